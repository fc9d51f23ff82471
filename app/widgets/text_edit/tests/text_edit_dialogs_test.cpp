// The one-line text dialog in the shipped skin (the caller's text, label and
// title, the whole text selected at opening, OK reading the edit back, Cancel
// keeping the text, a skin without its layout) and the window selection over
// real in-memory arrangements (99 of 120 listed by name, the current one
// selected, OK sending the window command to the owner, nothing on Cancel or
// without a selection).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/widgets/text_edit/text_edit_dialog.h"
#include "app/widgets/text_edit/window_selection_dialog.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "gui/program/tests/shipped_skin_test_support.h"
#include "model/arrangement/tests/project_test_support.h"
#include "platform/desktop/controls.h"
#include "platform/ui/window.h"

namespace text_edit_dialogs_test {

// GetWindowText counts the terminator in the buffer size but not in its result, so the string is
// made one longer than the text and then cut to the length returned: for "Track 2" 8, then 7. An
// empty text gives an empty string.
std::string ItemText(HWND dialog, int id) {
    HWND item = ::GetDlgItem(dialog, id);
    std::string text(static_cast<size_t>(::GetWindowTextLength(item)) + 1, '\0');
    text.resize(static_cast<size_t>(::GetWindowText(item, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The same reading for a window held directly by its handle, used here for the dialog's title.
std::string WindowText(HWND window) {
    std::string text(static_cast<size_t>(::GetWindowTextLength(window)) + 1, '\0');
    text.resize(static_cast<size_t>(::GetWindowText(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Opens the shipped skin for each test and routes message boxes to boxes_, where a test can count
// them and read their text.
class TextEditDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shipped_skin_test::OpenShippedSkin(VIDCRAFT_SHIPPED_SKIN_FOLDER));
        SetMessageBoxUi(&boxes_);
    }
    void TearDown() override {
        // The hook is shared by all dialogs of the class and its closures refer to locals of the
        // finished test, so it must not stay set for the next one.
        CZazuEditDlg::OnShown() = nullptr;
        SetMessageBoxUi(nullptr);
        shipped_skin_test::CloseShippedSkin();
    }
    FakeMessageBoxes boxes_;
};

TEST_F(TextEditDialog, ShowsTheCallersTextsAndOkReadsTheTypedTextBack) {
    struct Seen {
        std::string text, label, title;
        int selStart = -1, selEnd = -1;
    } seen;
    // DoModal does not return until the dialog ends, so the test's script runs from this hook: it
    // records what the dialog shows, types a new text and presses the button.
    CZazuEditDlg::OnShown() = [&seen](CZazuEditDlg& dialog) {
        seen.text = ItemText(dialog.m_hWnd, kZazuEditTextId);
        seen.label = ItemText(dialog.m_hWnd, kZazuEditLabelId);
        seen.title = WindowText(dialog.m_hWnd);
        // The positions are fetched through pointers because the message's packed return value has
        // only 16 bits for each.
        DWORD start = 0, end = 0;
        ::SendMessage(::GetDlgItem(dialog.m_hWnd, kZazuEditTextId), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                      reinterpret_cast<LPARAM>(&end));
        seen.selStart = static_cast<int>(start);
        seen.selEnd = static_cast<int>(end);
        // Changed only after the readings above. The OK that follows is posted, not sent, so it is
        // handled after the hook has returned.
        dialog.SetDlgItemText(kZazuEditTextId, "Commentary");
        ::PostMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    CZazuEditDlg dialog;
    dialog.SetText("Track 2", true);
    dialog.m_label = "Name of the track:";
    dialog.m_title = "Audio track";
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(seen.text, "Track 2");
    EXPECT_EQ(seen.label, "Name of the track:");
    EXPECT_EQ(seen.title, "Audio track");
    EXPECT_EQ(seen.selStart, 0);
    // "Track 2" has 7 characters, so 0 to 7 is the whole text; the initial -1 would remain if the
    // hook had not run.
    EXPECT_EQ(seen.selEnd, 7);
    EXPECT_EQ(dialog.GetText(), "Commentary");
    EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(TextEditDialog, EmptyLabelAndTitleKeepTheTemplatesAndCancelKeepsTheText) {
    std::string label, title;
    CZazuEditDlg::OnShown() = [&label, &title](CZazuEditDlg& dialog) {
        label = ItemText(dialog.m_hWnd, kZazuEditLabelId);
        title = WindowText(dialog.m_hWnd);
        // Differs from "Kept", so a Cancel that read the edit back would be noticed.
        dialog.SetDlgItemText(kZazuEditTextId, "typed");
        ::PostMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    CZazuEditDlg dialog;
    dialog.SetText("Kept", false);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // These are the layout's own words, as m_label and m_title were left alone; new wording in the
    // shipped skin needs a change here too.
    EXPECT_EQ(label, "New name:");
    EXPECT_EQ(title, "Rename DVD audio track");
    EXPECT_EQ(dialog.GetText(), "Kept");
}

TEST_F(TextEditDialog, WithoutItsLayoutTheDialogEndsUnshown) {
    // The test does not create this folder. The data directory is pointed at it, so that the
    // layout file is not found.
    const std::string empty = ::testing::TempDir() + "vidcraft_text_edit_no_skin";
    ::setenv("VIDCRAFT_DATA_DIR", empty.c_str(), 1);
    int shown = 0;
    CZazuEditDlg::OnShown() = [&shown](CZazuEditDlg&) { ++shown; };
    CZazuEditDlg dialog;
    dialog.SetText("Kept", false);
    // A dialog that cannot open answers like a cancelled one, so a caller that acts only on IDOK
    // needs no separate error case.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    // The box must name the missing layout file; if it does not, its text is printed with the
    // failure.
    EXPECT_NE(boxes_.shown[0].text.find(CZazuEditDlg::kLayoutFile), std::string::npos) << boxes_.shown[0].text;
    EXPECT_EQ(dialog.GetText(), "Kept");
}

// The window the selection's command goes to.
std::vector<UINT>* receivedCommands = nullptr;
// A window procedure is a plain function and cannot capture the fixture, so it reaches the running
// test's vector through the pointer above, which is null between tests. The low word of wParam is
// the command's number.
LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && receivedCommands != nullptr) receivedCommands->push_back(LOWORD(wParam));
    return ::DefWindowProc(hwnd, message, wParam, lParam);
}

// Gives each test a real owner window and collects the commands it receives in commands_, so that
// a test can tell which command the dialog sent, or that it sent none.
class WindowSelection : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        receivedCommands = &commands_;
        plat::ui::RegisterWindowClass("WindowSelectionOwner", 0, OwnerProc);
        owner_.Attach(::CreateWindowEx(0, "WindowSelectionOwner", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                       200, nullptr, nullptr, nullptr, nullptr));
        ASSERT_NE(owner_.m_hWnd, nullptr);
    }
    void TearDown() override {
        CMoreWindowsDlg::OnShown() = nullptr;
        // The window goes before its class, since a class with open windows cannot be
        // unregistered. The pointer is cleared after both, when OwnerProc has no window left to
        // serve.
        owner_.DestroyWindow();
        plat::ui::UnregisterWindowClass("WindowSelectionOwner");
        receivedCommands = nullptr;
        ProjektFixture::TearDown();
    }
    // A shown arrangement (it has a view).
    ProjektInfo* AddShown(const std::string& name) {
        ProjektParams p = VirtualParams(name.c_str());
        ProjektInfo* pi = CreateProjekt(&p, 0);
        // The address of a plain int serves as the view. An arrangement without one, like
        // "Hidden.ZUZ" below, is left out of the list.
        if (pi != nullptr) pi->pi_View = &view_;
        return pi;
    }
    // Runs the dialog; the script picks `row` (-1: none) and presses `button`.
    std::vector<std::string> Run(int row, int button, int* selectedAtStart = nullptr) {
        std::vector<std::string> listed;
        // The hook writes to a local of Run, which works because DoModal returns before Run does;
        // the next Run replaces the hook.
        CMoreWindowsDlg::OnShown() = [&listed, row, button, selectedAtStart](CMoreWindowsDlg& dialog) {
            HWND list = ::GetDlgItem(dialog.m_hWnd, kMoreWindowsListId);
            const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                // LB_GETTEXT is given no buffer size, so the array must be longer than the longest
                // row; the names in these tests stay below 32 characters.
                char text[300] = {};
                ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                listed.push_back(text);
            }
            // Read before the script makes its own selection, which would overwrite the dialog's
            // choice.
            if (selectedAtStart != nullptr) *selectedAtStart = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
            ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
            ::PostMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        };
        CMoreWindowsDlg dialog(&owner_);
        dialog.DoModal();
        return listed;
    }
    CWnd owner_;
    std::vector<UINT> commands_;
    int view_ = 0;
};

TEST_F(WindowSelection, ListsTheFirst99ShownArrangementsByCleanNameWithTheCurrentSelected) {
    for (int i = 0; i < 120; ++i) {
        char name[32];
        // Created in falling order, from 119 down to 000, so that a rising list proves sorting and
        // not the order of creation.
        std::snprintf(name, sizeof name, "Movie %03d.ZUZ", 119 - i);
        ASSERT_NE(AddShown(name), nullptr);
    }
    ProjektParams hidden = VirtualParams("Hidden.ZUZ");
    ASSERT_NE(CreateProjekt(&hidden, 0), nullptr);
    // The colon, the question mark and the ending must all go from the listed name, which leaves
    // "Abc".
    ProjektParams odd = VirtualParams("A:b?c.ZUZ");
    ProjektInfo* current = CreateProjekt(&odd, 0);
    ASSERT_NE(current, nullptr);
    current->pi_View = &view_;
    host_.current = current;
    // Not a possible answer, as a list box without a selection reports -1; a value never filled in
    // would therefore show.
    int selected = -2;
    const std::vector<std::string> listed = Run(3, IDOK, &selected);
    ASSERT_EQ(listed.size(), 99u);
    EXPECT_EQ(listed[0], "Abc");
    EXPECT_EQ(listed[1], "Movie 000");
    // Of 121 shown arrangements 99 fit. "Abc" takes row 0, so the movies begin at row 1 and the
    // last row, 98, holds number 97.
    EXPECT_EQ(listed[98], "Movie 097");
    // The current arrangement was created last, yet its name puts it in row 0, so the selection
    // must follow the sorted position.
    EXPECT_EQ(selected, 0);
    // The command carries the row as an offset from the first command: row 3 gives + 3.
    EXPECT_EQ(commands_, std::vector<UINT>{kCommandActivateWindowFirst + 3});
}

TEST_F(WindowSelection, CancelAndOkWithoutASelectionSendNothing) {
    for (const char* name : {"One.ZUZ", "Two.ZUZ"}) ASSERT_NE(AddShown(name), nullptr);
    // Row 1 is selected when Cancel is pressed, so it is the button that keeps the command back
    // and not a missing selection.
    EXPECT_EQ(Run(1, IDCANCEL), (std::vector<std::string>{"One", "Two"}));
    // Selecting row -1 clears the list's selection, so this OK finds none.
    Run(-1, IDOK);
    EXPECT_TRUE(commands_.empty());
    // A double click is OK.
    CMoreWindowsDlg::OnShown() = [](CMoreWindowsDlg& dialog) {
        HWND list = ::GetDlgItem(dialog.m_hWnd, kMoreWindowsListId);
        ::SendMessage(list, LB_SETCURSEL, 1, 0);
        ::PostMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(kMoreWindowsListId, LBN_DBLCLK),
                      reinterpret_cast<LPARAM>(list));
    };
    // Built here and not through Run, which would replace the hook just set with its own.
    CMoreWindowsDlg dialog(&owner_);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // No command had arrived before, so the double click must send exactly one, for row 1, "Two".
    EXPECT_EQ(commands_, std::vector<UINT>{kCommandActivateWindowFirst + 1});
}

}  // namespace text_edit_dialogs_test
