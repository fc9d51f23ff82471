// The shortcut editor as the user meets it: the main frame's command opens it
// in the shipped skin, the commands list shows the selected command, the
// hot-key control and "Assign" change the working copy, Close commits to the
// frame and the settings while Escape leaves both, the list opens over the
// working copy, and a skin without the editor's layout closes it unopened.
#include "app/dialogs/shortcuts/shortcut_editor_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/dialogs/shortcuts/shortcut_frame_stand_in.h"
#include "app/dialogs/shortcuts/tests/shortcut_fixture.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "gui/program/tests/shipped_skin_test_support.h"
#include "platform/desktop/common_controls/common_controls.h"

namespace shortcut_editor_window_test {

using shortcut_test::SameEntries;
using shortcut_test::TempFolder;

constexpr WORD kRedo = 33071;

// The extra character makes room for the terminating null that GetWindowText writes. The call
// returns the length without it, and the second resize cuts the string to that, so an empty
// control gives an empty string.
std::string ItemText(HWND dialog, int id) {
    HWND item = ::GetDlgItem(dialog, id);
    std::string text(static_cast<size_t>(::GetWindowTextLength(item)) + 1, '\0');
    text.resize(static_cast<size_t>(::GetWindowText(item, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Reads the packed row values back from the list box, so it finds rows as the window really holds
// them. Popup rows are skipped first because their value carries a count where others carry the
// command.
int RowOfCommand(HWND list, uint32_t cmd) {
    const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const auto data = static_cast<uint32_t>(::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        if (!IsPopupRow(data) && RowCommand(data) == cmd) return i;
    }
    return -1;
}

// Sends the notification a control would send to its parent. It is sent and not posted, so the
// dialog's handler has finished when this returns and the next line can read the result.
void Command(HWND dialog, int id, int code) {
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// The editor runs modally, so a test cannot act on it from outside. The tests install a script in
// the static OnShown hook, let the script operate the controls, and check the recorded results
// after the dialog has ended.
class ShortcutEditorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shipped_skin_test::OpenShippedSkin(VIDCRAFT_SHIPPED_SKIN_FOLDER));
        SetMessageBoxUi(&boxes_);
        HeadlessRequesters().Reset();
        shortcut_test::ForgetStoredShortcuts();
        ASSERT_TRUE(frame_.Create());
        // Taken once the frame exists and the stored shortcuts are gone, so "unchanged" is
        // measured against the table the frame really starts with.
        original_ = frame_.GetShortcutTable();
    }
    void TearDown() override {
        // The hooks are static and their scripts capture the fixture or locals of a test. Left in
        // place, they would run in a later test with references to destroyed objects.
        CEditAccelerators::OnShown() = nullptr;
        CAccelList::OnShown() = nullptr;
        frame_.Destroy();
        shortcut_test::ForgetStoredShortcuts();
        HeadlessRequesters().Reset();
        SetMessageBoxUi(nullptr);
        shipped_skin_test::CloseShippedSkin();
    }
    // Opens the editor through the frame's command; the script gives Ctrl+Alt+Q
    // to Redo, then ends the dialog with `closing` (IDCANCEL: the Escape key).
    void AssignThroughTheEditor(int closing) {
        // The results go into members, because the controls no longer exist when the test makes
        // its checks.
        CEditAccelerators::OnShown() = [this, closing](CEditAccelerators& editor) {
            ++shown_;
            HWND dialog = editor.m_hWnd;
            HWND commands = ::GetDlgItem(dialog, kShortcutCommandsId);
            // A popup row: the message, and the editor stays open.
            ::SendMessage(commands, LB_SETSEL, TRUE, 0);
            // LB_SETSEL changes the selection without notifying the parent, so the notification
            // has to be sent by hand; otherwise the description would still show the former state.
            Command(dialog, kShortcutCommandsId, LBN_SELCHANGE);
            popup_ = ItemText(dialog, kShortcutDescriptionId);
            Command(dialog, kShortcutAssignId, BN_CLICKED);
            // Assigning to a popup row must only give the message. The window must still exist,
            // and its Assign button must still be enabled for the second attempt.
            stayedOpen_ = ::IsWindow(dialog) != FALSE && ::IsWindowEnabled(::GetDlgItem(dialog, kShortcutAssignId));
            ::SendMessage(commands, LB_SETSEL, FALSE, 0);
            // Row 0 has been deselected by now. The list takes several rows at once, and with two
            // selected the editor shows no description and disables its buttons.
            const int row = RowOfCommand(commands, kRedo);
            ASSERT_GE(row, 0);
            ::SendMessage(commands, LB_SETSEL, TRUE, row);
            Command(dialog, kShortcutCommandsId, LBN_SELCHANGE);
            description_ = ItemText(dialog, kShortcutDescriptionId);
            ::SendMessage(::GetDlgItem(dialog, kShortcutHotKeyId), HKM_SETHOTKEY,
                          'Q' | ((HOTKEYF_CONTROL | HOTKEYF_ALT) << 8), 0);
            // The hot-key control now holds 0x0651: the key 'Q' (0x51) in the low byte and Ctrl
            // (2) plus Alt (4) in the high byte. Assign has to turn these into the different flag
            // values of the table.
            Command(dialog, kShortcutAssignId, BN_CLICKED);
            keys_ = static_cast<int>(::SendMessage(::GetDlgItem(dialog, kShortcutKeysId), LB_GETCOUNT, 0, 0));
            // The closing input is posted, not sent, so this script returns first and the dialog's
            // own message loop then handles it. Escape goes in as a key press, to test the
            // keyboard path and not just the IDCANCEL command.
            if (closing == IDCANCEL) {
                // The Escape key, as the focused control gets it.
                HWND focus = ::GetFocus() != nullptr ? ::GetFocus() : dialog;
                ::PostMessage(focus, WM_KEYDOWN, VK_ESCAPE, 0);
                ::PostMessage(focus, WM_KEYUP, VK_ESCAPE, 0);
            } else {
                ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(closing, BN_CLICKED), 0);
            }
        };
        ::SendMessage(frame_.GetFrameWindow(), WM_COMMAND, kCommandEditShortcuts, 0);
    }
    // The flags are compared as a whole, so an entry with an additional Shift or without FNOINVERT
    // does not count.
    static bool HasCtrlAltQForRedo(const ShortcutTable& table) {
        for (const ACCEL& e : table)
            if (e.key == 'Q' && e.fVirt == (FVIRTKEY | FNOINVERT | FCONTROL | FALT) && e.cmd == kRedo) return true;
        return false;
    }
    ShortcutFrameStandIn frame_;
    FakeMessageBoxes boxes_;
    ShortcutTable original_;
    // Counts the scripts run by the hook: 1 proves that the checks rest on a real dialog, and 0
    // that the dialog was never shown.
    int shown_ = 0;
    std::string description_;
    std::string popup_;
    bool stayedOpen_ = false;
    int keys_ = 0;
};

TEST_F(ShortcutEditorWindow, EscapeAfterAnAssignLeavesTheFrameAndTheSettings) {
    AssignThroughTheEditor(IDCANCEL);
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(description_, "Does the last change taken back again");
    // The assignment did reach the working copy, so the unchanged frame below is due to Escape.
    // The count is a lower bound, as Redo may have shortcuts in the frame's table already.
    EXPECT_GE(keys_, 1);
    EXPECT_TRUE(SameEntries(frame_.GetShortcutTable(), original_));
    ShortcutTable stored;
    EXPECT_FALSE(LoadShortcutTable(&stored, nullptr));
    // The single message belongs to the attempt on the popup row; the assignment to Redo went
    // through without one.
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].text, "The selected row is a popup menu and can not be assigned a shortcut!");
    EXPECT_EQ(popup_, "Popup");
    EXPECT_TRUE(stayedOpen_);
}

TEST_F(ShortcutEditorWindow, CloseCommitsTheAssignToTheFrameTheSettingsAndTheActiveKeys) {
    AssignThroughTheEditor(IDOK);
    EXPECT_EQ(shown_, 1);
    EXPECT_TRUE(HasCtrlAltQForRedo(frame_.GetShortcutTable()));
    // One entry more than before means that Ctrl+Alt+Q was appended and took no other command's
    // entry.
    EXPECT_EQ(frame_.GetShortcutTable().size(), original_.size() + 1);
    ShortcutTable stored;
    ASSERT_TRUE(LoadShortcutTable(&stored, nullptr));
    EXPECT_TRUE(SameEntries(stored, frame_.GetShortcutTable()));
    // The key is built with command 0 and still has to find the entry, since a key press knows
    // only the key and its modifiers. The command comes out as the value found.
    const auto found = ShortcutLookup().find(ShortcutKeyOf({FVIRTKEY | FNOINVERT | FCONTROL | FALT, 'Q', 0}));
    ASSERT_NE(found, ShortcutLookup().end());
    EXPECT_EQ(found->second, kRedo);
}

TEST_F(ShortcutEditorWindow, TheListShowsTheWorkingCopyWithItsUnsavedChange) {
    std::string listed;
    // The text is copied while the list window still exists, and the posted IDOK closes it after
    // this script has returned.
    CAccelList::OnShown() = [&listed](CAccelList& list) {
        listed = ItemText(list.m_hWnd, kShortcutListTextId);
        ::PostMessage(list.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    // Two scripts are nested here: the List button below opens the second dialog from within this
    // one. Row 1 is the first item under the File popup, and the hot key 0x014A is Shift (1) with
    // 'J' (0x4A).
    CEditAccelerators::OnShown() = [](CEditAccelerators& editor) {
        Command(editor.m_hWnd, kShortcutResetId, BN_CLICKED);
        ::SendMessage(::GetDlgItem(editor.m_hWnd, kShortcutCommandsId), LB_SETSEL, TRUE, 1);
        Command(editor.m_hWnd, kShortcutCommandsId, LBN_SELCHANGE);
        ::SendMessage(::GetDlgItem(editor.m_hWnd, kShortcutHotKeyId), HKM_SETHOTKEY, 'J' | (HOTKEYF_SHIFT << 8), 0);
        Command(editor.m_hWnd, kShortcutAssignId, BN_CLICKED);
        Command(editor.m_hWnd, kShortcutListId, BN_CLICKED);
        ::PostMessage(editor.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    ShowShortcutEditor();
    // Also proves that the list was opened at all, because only its script fills the string.
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.rfind("File\r\n", 0), 0u);
    EXPECT_NE(listed.find("\tShift+J\r\n"), std::string::npos);
    EXPECT_TRUE(SameEntries(frame_.GetShortcutTable(), original_));
}

TEST_F(ShortcutEditorWindow, LoadAndSaveGoThroughTheFileDialogsFromTheShortcutFolder) {
    TempFolder folder;
    const std::string mine = folder.File("mine.ssc"), export_ = folder.File("keys.csv");
    const ShortcutTable loaded = {{FVIRTKEY | FNOINVERT | FSHIFT, 'K', kRedo}};
    SaveShortcutTable(loaded.data(), loaded.size(), mine.c_str());
    std::vector<std::string> titles, folders;
    // One name for each file dialog in the order they open, first Load and then Save. The script
    // picks the name by the number of titles recorded so far, so another dialog in this test needs
    // another name here.
    std::vector<std::string> typed = {mine, export_};
    CQzFileDialog::OnShown() = [&titles, &folders, &typed](CQzFileDialog& d) {
        CString title;
        d.GetWindowText(title);
        titles.push_back(title.str());
        folders.push_back(d.CurrentFolder());
        d.SetDlgItemText(CFileDialog::IDC_FILENAME, typed[titles.size() - 1].c_str());
        d.SendMessage(WM_COMMAND, IDOK, 0);
        // Without an accepted file the dialog would stay open and the test would wait in it, so it
        // is cancelled.
        if (d.GetStartPosition() == nullptr) d.EndDialog(IDCANCEL);
    };
    ShortcutTable afterLoad;
    CEditAccelerators::OnShown() = [&afterLoad](CEditAccelerators& editor) {
        Command(editor.m_hWnd, kShortcutLoadId, BN_CLICKED);
        // Copied between Load and Save, while the editor still exists; after the cancelled dialog
        // the loaded table would be gone.
        afterLoad = editor.Editor().WorkingCopy();
        Command(editor.m_hWnd, kShortcutSaveId, BN_CLICKED);
        ::PostMessage(editor.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    ShowShortcutEditor();
    // TearDown does not clear this hook, and it refers to locals of this test, so it has to be
    // removed here.
    CQzFileDialog::OnShown() = nullptr;
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0], "Name for Shortcut  file...");
    char shortcutFolder[260] = {};
    ASSERT_TRUE(GetShortcutFolder(shortcutFolder));
    // Both sides lose a trailing separator first, so the comparison is about the folder and not
    // about how its path is written.
    EXPECT_EQ(FolderWithoutSeparator(folders[0]), FolderWithoutSeparator(shortcutFolder));
    EXPECT_TRUE(SameEntries(afterLoad, loaded));
    // The semicolon stands between shortcut and description in the text export, so finding it
    // shows that the .csv name reached the saving code.
    EXPECT_NE(shortcut_test::ReadWhole(export_).find(";"), std::string::npos);
    EXPECT_TRUE(SameEntries(frame_.GetShortcutTable(), original_));
}

TEST_F(ShortcutEditorWindow, WithoutItsLayoutTheEditorClosesAndChangesNothing) {
    TempFolder empty;
    ::setenv("VIDCRAFT_DATA_DIR", empty.Path().c_str(), 1);
    // Counts only. The script does not close the dialog, because with an empty data folder the
    // editor has to end before the hook is reached.
    CEditAccelerators::OnShown() = [this](CEditAccelerators&) { ++shown_; };
    CEditAccelerators editor;
    EXPECT_EQ(editor.DoModal(), IDCANCEL);
    EXPECT_EQ(shown_, 0);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    // The message must name the layout file that could not be found, so the user can tell what is
    // missing.
    EXPECT_NE(boxes_.shown[0].text.find("CEditAccelerators.ini"), std::string::npos) << boxes_.shown[0].text;
    EXPECT_TRUE(SameEntries(frame_.GetShortcutTable(), original_));
}

}  // namespace shortcut_editor_window_test
