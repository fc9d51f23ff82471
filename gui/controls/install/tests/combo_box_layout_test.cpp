// A skinned dialog builds a real combo box from a layout file and a control
// template written by the test; rows are chosen by keys through the program's
// message loop, and the dialog hears the plain moves and the confirmed choice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/controls/combobox/combo_box.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/library/library_settings.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/ui/message_queue.h"

namespace combo_box_layout_test {

namespace fs = std::filesystem;
using Log = std::vector<std::string>;

// An empty 200 × 100 dialog template.
std::vector<uint16_t> DialogTemplate() {
    // The words follow the order of DLGTEMPLATE: style, extended style, item count, rectangle,
    // then menu, class and title. Changing the order would make the dialog manager misread every
    // later field.
    std::vector<uint16_t> words;
    auto dword = [&](uint32_t v) {
        words.push_back(static_cast<uint16_t>(v));
        words.push_back(static_cast<uint16_t>(v >> 16));
    };
    dword(WS_POPUP | WS_VISIBLE);
    dword(0);
    words.push_back(0);
    for (short v : {short(0), short(0), short(200), short(100)}) words.push_back(static_cast<uint16_t>(v));
    words.push_back(0);  // no menu
    words.push_back(0);  // standard class
    words.push_back(0);  // no title
    return words;
}

// Records both kinds of notification in one list, so a test can check their order as well as their
// number.
class ModeDialog : public CQZ_BeautyDialog {
public:
    std::string folder;
    bool loaded = false;
    Log heard;
    BOOL OnInitDialog() override {
        CQZ_BeautyDialog::OnInitDialog();
        // Runs inside CreateIndirect, so `folder` has to be filled before the window is created,
        // and `loaded` is valid as soon as Open returns.
        loaded = LoadLayout(folder.c_str(), "layout.ini", this);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // The base class handles the command first and its answer is returned unchanged, so the
        // logging does not alter how commands are routed.
        const BOOL handled = CQZ_BeautyDialog::OnCommand(wParam, lParam);
        // WM_COMMAND packs two values into wParam: the notification code in the high word and the
        // control's id in the low word.
        if (HIWORD(static_cast<DWORD>(wParam)) == CBN_SELCHANGE)
            heard.push_back("CBN_SELCHANGE " + std::to_string(LOWORD(static_cast<DWORD>(wParam))));
        return handled;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kComboBoxSelectionMessage) heard.push_back("chosen " + std::to_string(wParam));
        return CQZ_BeautyDialog::WindowProc(message, wParam, lParam);
    }
    bool Open(const std::string& f) {
        folder = f;
        words_ = DialogTemplate();
        return CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words_.data())) != FALSE;
    }

private:
    std::vector<uint16_t> words_;
};

class ComboBoxLayout : public ::testing::Test {
protected:
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        // Input is reset here and again in TearDown, so scripted keys do not carry over from one
        // test to the next.
        plat::desktop::ResetInput();
        root_ = (fs::temp_directory_path() / ("vidcraft_combo_layout_" + std::to_string(::getpid()))).string() + "/";
        fs::create_directories(root_ + "templates");
        ASSERT_TRUE(InitGuiLibraryObject());
        ASSERT_TRUE(InstallGuiControls());
        Write("templates/controls.ini", "[Choice]\ncontrolClass=CQZ_ComboBox\n");
        // The style names neither CBS_OWNERDRAWFIXED nor CBS_HASSTRINGS, so when the test finds
        // both on the window, they were added while the control was built. CBS_SORT is absent too,
        // so rows keep the order in which they are added.
        Write("layout.ini",
              "[DIALOG]\nname=ComboLayout\nposition=0, 0, 200, 100\ncontrolTemplateFile=templates/controls.ini\n"
              "[Mode]\ntype=CQZ_ComboBox\ntemplate=Choice\ncreate=create\n"
              "style=WS_VISIBLE|WS_TABSTOP|WS_VSCROLL|CBS_DROPDOWNLIST\nposition=10, 10, 150, 90\n");
    }
    void TearDown() override {
        UninstallGuiControls();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        plat::desktop::ResetInput();
        fs::remove_all(root_);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root_ + name, std::ios::binary) << text;
    }
    static void Pump(HWND top) {
        MSG msg{};
        // The limit of 1000 messages ends the loop even if handling messages keeps producing new
        // ones.
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
            // A message claimed by a window's pre-translation is finished here. Dispatching it as
            // well would handle the same key twice.
            if (CWnd::WalkPreTranslateTree(top, &msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    // Only scripts the key going down and up; the windows react when Pump runs afterwards.
    static void Press(int key) {
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
    }
    std::string root_;
};

TEST_F(ComboBoxLayout, TheDesignerMakesARealComboBoxWhoseChoiceTheDialogHears) {
    ModeDialog dialog;
    ASSERT_TRUE(dialog.Open(root_));
    ASSERT_TRUE(dialog.loaded);
    QZLayoutControlEntry entry;
    ASSERT_GE(dialog.FindControlEntry("Mode", &entry), 0);
    auto* combo = dynamic_cast<CQZ_ComboBox*>(entry.control);
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(combo->m_hWnd, nullptr);
    EXPECT_EQ(combo->GetStyle() & (CBS_OWNERDRAWFIXED | CBS_HASSTRINGS), CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    // The layout gives no id, so the expected log is built from the one the control actually
    // received.
    const int id = combo->GetDlgCtrlID();
    // AddString returns the new row's index, which SetItemData takes at once: Fast is 0, Slow 1
    // and Off 2.
    for (const char* row : {"Fast", "Slow", "Off"}) combo->SetItemData(combo->AddString(row), QZCB_DATA_ENABLE);
    combo->SetItemData(2, 0);  // "Off" is disabled
    combo->SetCurSel(0);
    ::SetFocus(combo->m_hWnd);
    // Handles what creation and the focus change left waiting, so that clearing the log afterwards
    // leaves only the effects of the keys.
    Pump(dialog.m_hWnd);
    dialog.heard.clear();

    // Alt+Down drops the list, Down moves to "Slow", Enter confirms it.
    plat::desktop::Key(VK_MENU, true);
    Press(VK_DOWN);
    // Alt has to be up before the next Down; with it held, that key would be another Alt+Down,
    // which toggles the list instead of moving the selection.
    plat::desktop::Key(VK_MENU, false);
    Press(VK_DOWN);
    Press(VK_RETURN);
    Pump(dialog.m_hWnd);
    EXPECT_EQ(combo->GetCurSel(), 1);
    // The move from row 0 to row 1 is heard first and Enter's confirmation second. Comparing the
    // whole list also rules out a repeated notification.
    EXPECT_EQ(dialog.heard, (Log{"CBN_SELCHANGE " + std::to_string(id), "chosen " + std::to_string(id)}));

    // Typing the disabled row's letter changes nothing.
    dialog.heard.clear();
    // "Off" is the only row starting with O, and its item data is 0, so the letter has no enabled
    // row to select.
    Press('O');
    Pump(dialog.m_hWnd);
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_TRUE(dialog.heard.empty());
    // The window goes while the controls are still installed; TearDown removes them after the test
    // body ends.
    dialog.DestroyWindow();
}

}  // namespace combo_box_layout_test
