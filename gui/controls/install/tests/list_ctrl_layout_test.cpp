// A skinned dialog's designer makes a real skinned list view from a layout
// file written by the test; the dialog subclasses its list view item with it
// and sets it up, gives it columns, rows and backgrounds, and the list's
// listener hears each page the list draws into its layer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/controls/install/tests/empty_dialog_template.h"
#include "gui/controls/listview/list_ctrl.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/library/library_settings.h"
#include "platform/desktop/common_controls/common_controls.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/ui/update_region.h"

namespace list_ctrl_layout_test {

namespace fs = std::filesystem;

// One id ties the test together: the child window is created under it, GetDlgItem finds the child
// by it for subclassing, and the listener's sender id is compared with the id of the subclassed
// window.
constexpr int kListItem = 300;

class FilesDialog : public CQZ_BeautyDialog {
public:
    std::string folder;
    bool loaded = false;
    // Looked up, not made or deleted here. It stays null when the layout has no "Files" entry or
    // the entry's control is of another class.
    CQZ_ListCtrl* list = nullptr;
    BOOL OnInitDialog() override {
        CQZ_BeautyDialog::OnInitDialog();
        // The dialog's list view item, as its resource would hold it.
        ::CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 10, 10, 200, 120, m_hWnd,
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(kListItem)), nullptr, nullptr);
        // LoadLayout must come before the search, since FindControlEntry finds what the layout
        // brought in.
        loaded = LoadLayout(folder.c_str(), "layout.ini", this);
        QZLayoutControlEntry entry;
        // A negative index means no such entry. The dialog still opens, with list null, so the
        // test stops at its own check and not in here.
        if (FindControlEntry("Files", &entry) < 0) return TRUE;
        list = dynamic_cast<CQZ_ListCtrl*>(entry.control);
        // Setup runs only on a list that has taken over the window. After a failed subclassing
        // list is still set, which is why the test checks the pointer and m_hWnd separately.
        if (list != nullptr && list->SubclassWindow(::GetDlgItem(m_hWnd, kListItem))) list->Setup(QZLC_OPT_SKINNED);
        return TRUE;
    }
    bool Open(const std::string& f) {
        // Must be set before CreateIndirect, because OnInitDialog runs during that call and reads
        // the folder. That is also why loaded and list can be checked as soon as Open returns.
        folder = f;
        words_ = EmptyDialogTemplate(300, 200);
        return CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words_.data())) != FALSE;
    }

private:
    std::vector<uint16_t> words_;
};

// Counts the pages drawn and keeps the id of the last sender, so one forced redraw can be checked
// for both number and origin.
class Pages : public CQZ_ListCtrlListener {
public:
    int drawn = 0;
    int id = 0;
    void OnListCtrlDrawn(CQZ_Sender* sender, CQZDCLayer*) override {
        ++drawn;
        id = sender->id;
    }
};

class ListCtrlLayout : public ::testing::Test {
protected:
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::desktop::ResetInput();
        // The process id keeps runs side by side out of each other's folder. The closing slash
        // lets file names be appended directly.
        root_ = (fs::temp_directory_path() / ("vidcraft_list_layout_" + std::to_string(::getpid()))).string() + "/";
        fs::create_directories(root_);
        ASSERT_TRUE(InitGuiLibraryObject());
        ASSERT_TRUE(InstallGuiControls());
        // The stream is a temporary that closes at the end of this statement, so the layout is
        // complete on disk before a dialog loads it.
        std::ofstream(root_ + "layout.ini", std::ios::binary)
            << "[DIALOG]\nname=ListLayout\nposition=0, 0, 300, 200\n"
               "[Files]\ntype=CQZ_ListCtrl\ncreate=subclass\ntemplate=FileList\n";
    }
    // Undoes SetUp backwards, the controls before the library object. GoogleTest also calls it
    // when an ASSERT in SetUp or in the test has failed.
    void TearDown() override {
        UninstallGuiControls();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        plat::desktop::ResetInput();
        fs::remove_all(root_);
    }
    std::string root_;
};

TEST_F(ListCtrlLayout, TheDesignersListViewDrawsItsRowsIntoItsLayer) {
    FilesDialog dialog;
    ASSERT_TRUE(dialog.Open(root_));
    ASSERT_TRUE(dialog.loaded);
    CQZ_ListCtrl* list = dialog.list;
    ASSERT_NE(list, nullptr) << "made by the designer by its class name";
    ASSERT_NE(list->m_hWnd, nullptr);
    EXPECT_NE(list->GetOptions() & QZLC_OPT_SKINNED, 0u);
    // The item was created with LVS_REPORT alone, so the owner-draw bit must have come from the
    // list taking it over.
    EXPECT_EQ(list->GetStyle() & (LVS_REPORT | LVS_OWNERDRAWFIXED), LVS_REPORT | LVS_OWNERDRAWFIXED);
    EXPECT_NE(list->GetHeader().m_hWnd, nullptr) << "the list's own header, taken over";
    ASSERT_NE(list->GetScrollBar(false), nullptr);
    EXPECT_EQ(::GetParent(list->GetScrollBar(false)->m_hWnd), dialog.m_hWnd) << "the bars lie beside it";

    // Three columns of 60 pixels: column 0 covers x 0 to 59 and column 2 covers 120 to 179. The
    // rows below get text in column 0 only.
    for (int k = 0; k < 3; ++k) list->InsertColumn(k, ("C" + std::to_string(k)).c_str(), LVCFMT_LEFT, 60);
    CQZ_DIB picture;
    picture.CreateFromParams(8, 8, 24, 0);
    // With a single colour, stretching cannot change a pixel's value, so a pixel of another colour
    // in the row must come from something drawn on top.
    picture.Fill(RGB(30, 60, 90));
    const RECT whole{0, 0, 8, 8};
    QZBitmapPlacement stretch;
    stretch.centerMode = QZDIB_IMG_STRETCH;
    ASSERT_TRUE(list->SetBackground(0, &picture, &whole, &stretch));
    ASSERT_TRUE(list->SetBackground(1, &picture, &whole, &stretch));
    Pages pages;
    list->AddListenerForEvents(&pages, CQZ_ListCtrlListener::kDrawn);
    for (int i = 0; i < 4; ++i) list->InsertItem(i, ("file " + std::to_string(i)).c_str());
    // Inserting the rows may already have caused drawing. From here the count covers only the
    // redraw below, which RDW_UPDATENOW completes before it returns.
    pages.drawn = 0;

    ::RedrawWindow(list->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(pages.drawn, 1);
    EXPECT_EQ(pages.id, list->GetDlgCtrlID());
    RECT row{};
    list->GetItemRect(1, &row, LVIR_BOUNDS);
    HDC layer = list->GetLayer().GetDC();
    int text = 0;
    // Scans column 0 of row 1 in the layer itself, not in the window. The mask drops the top byte,
    // leaving the three colour bytes to compare.
    for (int y = row.top; y < row.bottom; ++y)
        for (int x = 0; x < 60; ++x) text += (::GetPixel(layer, x, y) & 0xFFFFFF) != RGB(30, 60, 90) ? 1 : 0;
    EXPECT_GT(text, 0) << "the row's text";
    // x = 150 lies in column 2, which has no text in this row.
    EXPECT_EQ(::GetPixel(layer, 150, row.top + 1) & 0xFFFFFF, RGB(30, 60, 90)) << "an empty cell shows the background";
    dialog.DestroyWindow();
}

}  // namespace list_ctrl_layout_test
