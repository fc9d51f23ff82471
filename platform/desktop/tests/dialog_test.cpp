/*
 * Runs modal and modeless dialogs built from in-memory templates and checks keyboard navigation,
 * owner handling, closing and dialog units. Keys are queued before the dialog is created and the
 * modal loop then reads them, so a test needs no second thread. OwnerProc and SettingsProc append
 * to one shared log, whose order shows when the owner was disabled and which command arrived.
 * SetUp clears that log and the input state before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/dialogs.h"
#include "platform/desktop/tests/dialog_template.h"
#include "platform/desktop/input.h"
#include "platform/ui/message_queue.h"

namespace {

using desktop_test::TemplateBuilder;

constexpr WORD kButton = 0x80;
constexpr WORD kEdit = 0x81;


std::vector<std::string> g_dialogLog;
HWND g_owner = nullptr;
bool g_killOwner = false;

LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_ENABLE) g_dialogLog.push_back(w ? "owner:ENABLE(1)" : "owner:ENABLE(0)");
    return DefWindowProc(hwnd, msg, w, l);
}

INT_PTR SettingsProc(HWND hwnd, UINT msg, WPARAM w, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG:
            g_dialogLog.push_back("INITDIALOG");
            // Posted rather than destroyed right here, so the owner dies once the modal loop is
            // dispatching and not while the dialog is still being set up.
            if (g_killOwner) PostMessage(hwnd, WM_USER + 5, 0, 0);
            return TRUE;
        case WM_USER + 5: DestroyWindow(g_owner); return TRUE;
        case WM_COMMAND:
            // BN_CLICKED is zero, so commands made from Enter, Escape or the close button, which
            // carry a zero high word, pass as well.
            if (HIWORD(w) != BN_CLICKED) return FALSE;  // the edit's focus notifications
            g_dialogLog.push_back("COMMAND " + std::to_string(LOWORD(w)) + " focus " +
                                  std::to_string(GetDlgCtrlID(GetFocus())));
            if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) EndDialog(hwnd, LOWORD(w));
            return TRUE;
        default: return FALSE;
    }
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_dialogLog.clear();
        g_killOwner = false;
        plat::desktop::ResetInput();
        plat::ui::RegisterWindowClass("DialogOwner", 0, OwnerProc);
        g_owner = CreateWindowEx(0, "DialogOwner", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                                 nullptr, nullptr, nullptr);
        // An edit, two buttons in a group, OK and Cancel.
        builder_.Item(kEdit, WS_TABSTOP | WS_GROUP, 5, 5, 100, 12, 10, "")
            .Item(kButton, WS_TABSTOP | WS_GROUP, 5, 20, 50, 12, 11, "Left")
            .Item(kButton, 0, 60, 20, 50, 12, 12, "Right")
            .Item(kButton, WS_TABSTOP | WS_GROUP, 5, 40, 50, 14, IDOK, "OK")
            .Item(kButton, WS_TABSTOP, 60, 40, 50, 14, IDCANCEL, "Cancel");
    }
    void TearDown() override {
        // One test destroys the owner itself, so the handle is checked first.
        if (IsWindow(g_owner)) DestroyWindow(g_owner);
        plat::ui::UnregisterWindowClass("DialogOwner");
        plat::desktop::ResetInput();
    }
    static void Press(int key) {
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
    }
    TemplateBuilder builder_{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 120, 60, "Tahoma", 8};
};

TEST_F(DialogTest, ModalLoopDisablesTheOwnerAndNavigatesByKeys) {
    // Tab from the edit to the first button, Right within its group, Tab to OK, Enter.
    Press(VK_TAB);
    // Button 12 lacks WS_GROUP and so belongs to the group that button 11 starts; Right moves
    // between the two, and the next Tab leaves the group for OK.
    Press(VK_RIGHT);
    Press(VK_TAB);
    Press(VK_RETURN);
    const INT_PTR result = DialogBoxIndirectParam(nullptr, builder_.Get(), g_owner, SettingsProc, 0);
    EXPECT_EQ(result, IDOK);
    // A single COMMAND entry shows that moving the focus clicked nothing; both 1s in it are IDOK.
    // The owner is enabled again before the call returns.
    EXPECT_EQ(g_dialogLog, (std::vector<std::string>{"INITDIALOG", "owner:ENABLE(0)", "COMMAND 1 focus 1",
                                                     "owner:ENABLE(1)"}));
    EXPECT_TRUE(IsWindowEnabled(g_owner));
    EXPECT_EQ(GetActiveWindow(), g_owner);
}

TEST_F(DialogTest, EscapeShiftTabAndTheCloseButtonCancel) {
    plat::desktop::Key(VK_SHIFT, true);
    Press(VK_TAB);  // backwards from the edit: wraps to Cancel
    plat::desktop::Key(VK_SHIFT, false);
    Press(VK_ESCAPE);
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, builder_.Get(), g_owner, SettingsProc, 0), IDCANCEL);
    // Entries 0 and 1 are INITDIALOG and the disabling of the owner, so the command is at index 2.
    EXPECT_EQ(g_dialogLog[2], "COMMAND 2 focus 2");

    // The close button goes the same way (WM_CLOSE becomes IDCANCEL).
    g_dialogLog.clear();
    const HWND modeless = CreateDialogIndirectParam(nullptr, builder_.Get(), g_owner, SettingsProc, 0);
    ASSERT_NE(modeless, nullptr);
    SendMessage(modeless, WM_SYSCOMMAND, SC_CLOSE, 0);
    // Nine characters cover the command and its id and leave out the focus, which this case does
    // not fix.
    EXPECT_EQ(g_dialogLog.back().substr(0, 9), "COMMAND 2");
    DestroyWindow(modeless);
}

TEST_F(DialogTest, OwnerDestroyedUnderTheModalLoopEndsIt) {
    g_killOwner = true;
    // SettingsProc never reaches EndDialog here, so there is no command id to return and the call
    // answers -1.
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, builder_.Get(), g_owner, SettingsProc, 0), -1);
    EXPECT_FALSE(IsWindow(g_owner));
}

TEST_F(DialogTest, DialogUnitsComeFromTheDialogFont) {
    const HWND dlg = CreateDialogIndirectParam(nullptr, builder_.Get(), g_owner, SettingsProc, 0);
    ASSERT_NE(dlg, nullptr);
    RECT unit{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(dlg, &unit));
    EXPECT_GT(unit.right, 0);
    EXPECT_GT(unit.bottom, 0);
    // Items are placed in those units, and the dialog frame is the modal one.
    RECT r{};
    GetWindowRect(GetDlgItem(dlg, IDOK), &r);
    POINT p{r.left, r.top};
    ScreenToClient(dlg, &p);
    // The OK item's template rectangle written as edges: 5 + 50 = 55 and 40 + 14 = 54.
    RECT ok{5, 40, 55, 54};
    MapDialogRect(dlg, &ok);
    EXPECT_EQ(p.x, ok.left);
    EXPECT_EQ(p.y, ok.top);
    EXPECT_NE(GetWindowLongPtr(dlg, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);
    char cls[16];
    GetClassName(dlg, cls, sizeof cls);
    EXPECT_STREQ(cls, "#32770");
    // Tahoma 8 (or its stand-in) gives the base units of 6 × 13 the dialogs are laid out for.
    RECT big{0, 0, 10000, 10000};
    MapDialogRect(dlg, &big);
    // Horizontal units are quarters of the base width and vertical ones eighths of the base
    // height: 10000 × 6 / 4 = 15000 and 10000 × 13 / 8 = 16250. The large rectangle makes a base
    // unit that is off by one show clearly.
    EXPECT_EQ(big.right, 15000);
    EXPECT_EQ(big.bottom, 16250);
    DestroyWindow(dlg);

    // A template naming a class atom nobody knows makes no dialog.
    TemplateBuilder missing(WS_POPUP, 50, 50);
    missing.Item(0x86, 0, 0, 0, 10, 10, 3, "");
    EXPECT_EQ(CreateDialogIndirectParam(nullptr, missing.Get(), g_owner, SettingsProc, 0), nullptr);
}

}  // namespace
