// A skinned dialog builds a real skinned list box from a layout file and a
// control template file written by the test: the rows take the template's
// colours, the skinned vertical bar its own template and its place beside
// the list, and a click on a row is told to the dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/install/tests/layout_test_support.h"
#include "gui/controls/listbox/list_box.h"

namespace list_box_layout_test {

using layout_test_support::LayoutDialog;
using layout_test_support::LayoutFolderTest;

constexpr int kClipsItem = 320;

// Its resource would hold a plain list box item that the layout's second entry subclasses.
class FilesDialog : public LayoutDialog {
public:
    int selectionChanges = 0;
    void BeforeLayout() override {
        ::CreateWindowEx(0, "ListBox", "", WS_CHILD | WS_VISIBLE, 10, 100, 150, 60, m_hWnd,
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(kClipsItem)), nullptr, nullptr);
        RegisterControlName("Clips", kClipsItem, nullptr, nullptr);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(static_cast<DWORD>(wParam)) == LBN_SELCHANGE) ++selectionChanges;
        return LayoutDialog::OnCommand(wParam, lParam);
    }
};

class ListBoxLayout : public LayoutFolderTest {
protected:
    ListBoxLayout() : LayoutFolderTest("vidcraft_list_box_layout_") {}
    void SetUp() override {
        LayoutFolderTest::SetUp();
        Write("templates/controls.ini",
              "[Files]\ncontrolClass=CQZ_ListBox\n"
              "options=QZL_OPT_INIT|QZL_OPT_SETCOLOR|QZL_OPT_QZSCROLLBARS|QZL_OPT_SETITEMHEIGHT\n"
              "flags=QZL_FLG_QZ_VSCROLLBAR\nitemHeight=16\nvScrollBar.template=Bar\n"
              "textColor=250 250 250\nbackgroundColor=20 30 40\nselectedTextColor=0 0 0\n"
              "backgroundSelectedColor=200 120 0\n"
              "[Bar]\ncontrolClass=CQZ_ScrollBar\noptions=QZSB_OPT_INIT\nflags=QZSB_FLAG_VERTICAL\n");
        Write("layout.ini",
              "[DIALOG]\nname=ListBoxLayout\nposition=0, 0, 300, 200\ncontrolTemplateFile=templates/controls.ini\n"
              "[Media]\ntype=CQZ_ListBox\ntemplate=Files\ncreate=create\nstyle=WS_VISIBLE|LBS_NOTIFY|LBS_NOINTEGRALHEIGHT\n"
              "position=10, 10, 160, 90\n"
              "[Clips]\ntype=CQZ_ListBox\ntemplate=Files\ncreate=subclass\nstyle=WS_CHILD|WS_VISIBLE|LBS_NOTIFY\n");
    }
};

TEST_F(ListBoxLayout, TheDesignersListBoxTakesItsTemplateAndScrollsWithItsSkinnedBar) {
    FilesDialog dialog;
    ASSERT_TRUE(dialog.Open(root_));
    ASSERT_TRUE(dialog.loaded);
    QZLayoutControlEntry entry;
    ASSERT_GE(dialog.FindControlEntry("Media", &entry), 0);
    auto* list = dynamic_cast<CQZ_ListBox*>(entry.control);
    ASSERT_NE(list, nullptr) << "made by the designer by its class name";
    ASSERT_NE(list->m_hWnd, nullptr);
    EXPECT_EQ(list->GetBackgroundColor(), RGB(20, 30, 40));
    EXPECT_EQ(list->GetSelectedBackgroundColor(), RGB(200, 120, 0));
    EXPECT_EQ(list->SendMessage(LB_GETITEMHEIGHT), 16);
    CQZ_ScrollBar* bar = list->GetScrollBar(true);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->m_hWnd, nullptr);
    RECT r{};
    ::GetWindowRect(bar->m_hWnd, &r);
    ::MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 160);
    EXPECT_EQ(r.right, 175);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.bottom, 90);

    for (int i = 0; i < 9; ++i) list->AddString(("clip " + std::to_string(i)).c_str());
    ::RedrawWindow(list->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    bar->GetScrollInfo(&info, SIF_ALL);
    EXPECT_EQ(info.nMax, 8);
    EXPECT_EQ(info.nPage, 5u) << "80 pixels of 16-pixel rows";
    // The bar asks for a page down, as its skin's parts would.
    list->SendMessage(WM_VSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(bar->m_hWnd));
    EXPECT_EQ(list->SendMessage(LB_GETTOPINDEX), 4);

    list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 20));
    list->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 20));
    EXPECT_EQ(list->GetCurSel(), 5);
    EXPECT_EQ(dialog.selectionChanges, 1) << "without QZL_FLG_REFLECT_TO_PARENT the dialog hears it";

    // The subclassed item keeps drawing its own rows after the layout's style is set.
    ASSERT_GE(dialog.FindControlEntry("Clips", &entry), 0);
    auto* clips = dynamic_cast<CQZ_ListBox*>(entry.control);
    ASSERT_NE(clips, nullptr);
    EXPECT_EQ(clips->m_hWnd, ::GetDlgItem(dialog.m_hWnd, kClipsItem));
    EXPECT_NE(clips->GetStyle() & LBS_NOTIFY, 0u) << "the layout's style";
    EXPECT_EQ(clips->GetStyle() & (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS), LBS_OWNERDRAWFIXED | LBS_HASSTRINGS);
    EXPECT_NE(clips->GetScrollBar(true), nullptr);
    dialog.DestroyWindow();
}

}  // namespace list_box_layout_test
