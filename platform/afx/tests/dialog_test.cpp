#include "platform/afx/dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/afx/app.h"
#include "platform/desktop/input.h"
#include "platform_afx_test_resources_resource_ids.h"

using namespace platform_afx_test_resources_ids;

namespace {

std::vector<std::string> g_boxes;

class CNumberDialog : public CDialog {
public:
    explicit CNumberDialog(CWnd* parent = nullptr) : CDialog(IDD_NUMBER, parent) {}
    int m_value = 42;
    int m_round = 1;
    int f1Presses = 0;
    bool ownerWasDisabled = false;
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, IDC_VALUE, m_value);
        DDV_MinMaxInt(dx, m_value, 1, 100);
        DDX_Check(dx, IDC_ROUND, m_round);
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
            ++f1Presses;
            ownerWasDisabled = m_pParentWnd && !m_pParentWnd->IsWindowEnabled();
            return TRUE;
        }
        return CDialog::PreTranslateMessage(msg);
    }
};

class AfxDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_boxes.clear();
        plat::desktop::ResetInput();
        AfxSetMessageBoxHandler([](const char* text, UINT, UINT) {
            g_boxes.emplace_back(text);
            return IDOK;
        });
        ASSERT_TRUE(owner_.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                                    nullptr));
    }
    void TearDown() override {
        AfxSetMessageBoxHandler(nullptr);
        plat::desktop::ResetInput();
        CWnd::DeleteTempMap();
    }
    static void Press(int key) {
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
    }
    static void Type(const char* keys) {
        for (const char* k = keys; *k; ++k) Press(*k);
    }
    // Moves to the end of the edit and takes out `n` characters.
    static void Erase(int n) {
        Press(VK_END);
        for (int i = 0; i < n; ++i) Press(VK_BACK);
    }
    CWnd owner_;
};

}  // namespace

TEST_F(AfxDialogTest, NumberEntryByKeysEndsWithTheValue) {
    CNumberDialog dlg(&owner_);
    Erase(2);
    Press(VK_F1);  // taken by the dialog's PreTranslateMessage, never reaches the edit
    Type("75");
    Press(VK_RETURN);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_value, 75);
    EXPECT_EQ(dlg.f1Presses, 1);
    EXPECT_TRUE(dlg.ownerWasDisabled);
    EXPECT_TRUE(owner_.IsWindowEnabled());
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(dlg.m_hWnd, nullptr);  // the object let go of the window
}

TEST_F(AfxDialogTest, AValueOutOfRangeKeepsTheDialogOpenUntilCorrected) {
    CNumberDialog dlg(&owner_);
    Erase(2);
    Type("500");
    Press(VK_RETURN);  // refused: message, focus back on the edit with its text selected
    Type("9");         // replaces the selection
    Press(VK_TAB);
    Press(VK_SPACE);  // the check box: cleared
    Press(VK_RETURN);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_value, 9);
    EXPECT_EQ(dlg.m_round, 0);
    EXPECT_EQ(g_boxes, (std::vector<std::string>{"Please enter an integer between 1 and 100."}));
}

TEST_F(AfxDialogTest, EscapeCancelsWithoutSaving) {
    CNumberDialog dlg(&owner_);
    Erase(2);
    Type("7");
    Press(VK_ESCAPE);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_value, 42);
    CDialog missing(9999u, &owner_);
    EXPECT_EQ(missing.DoModal(), -1);  // no such template
}

TEST_F(AfxDialogTest, ExchangeFailuresAnswerFalseAndName) {
    CNumberDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_NUMBER, &owner_));
    dlg.ShowWindow(SW_SHOW);
    CString shown;
    dlg.GetDlgItem(IDC_VALUE)->GetWindowText(shown);
    EXPECT_EQ(shown, "42");
    struct Case {
        const char* text;
        bool ok;
        const char* box;
    } const cases[] = {
        {" 12 ", true, nullptr},
        {"abc", false, "Please enter an integer."},
        {"", false, "Please enter an integer."},
        {"12x", false, "Please enter an integer."},
        {"99999999999", false, "Please enter an integer."},
        {"0", false, "Please enter an integer between 1 and 100."},
    };
    for (const Case& c : cases) {
        g_boxes.clear();
        dlg.SetDlgItemText(IDC_VALUE, c.text);
        dlg.GetDlgItem(IDC_EXTRA)->SetFocus();
        EXPECT_EQ(dlg.UpdateData(TRUE), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(dlg.m_value, 12);
            EXPECT_TRUE(g_boxes.empty());
        } else {
            EXPECT_EQ(g_boxes, std::vector<std::string>{c.box}) << c.text;
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg.m_hWnd, IDC_VALUE)) << c.text;
        }
    }
    // A control the template lacks stops the exchange without a message.
    struct CBroken : CNumberDialog {
        int m_missing = 0;
        void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, IDC_MISSING, m_missing); }
    } broken;
    ASSERT_TRUE(broken.Create(IDD_NUMBER, &owner_));
    g_boxes.clear();
    EXPECT_FALSE(broken.UpdateData(TRUE));
    broken.SendMessage(WM_COMMAND, IDOK, 0);  // OnOK: the dialog stays
    EXPECT_TRUE(::IsWindow(broken.m_hWnd));
    EXPECT_TRUE(g_boxes.empty());
    broken.DestroyWindow();
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

namespace {

class CRouteDialog : public CNumberDialog {
    DECLARE_MESSAGE_MAP()
public:
    void OnUpdateRound(CCmdUI* ui) {
        ui->SetCheck(1);
        ui->Enable(FALSE);
    }
};

class CRouteApp : public CWinApp {
    DECLARE_MESSAGE_MAP()
public:
    void OnUpdateValue(CCmdUI* ui) { ui->SetText("33"); }
};

}  // namespace

BEGIN_MESSAGE_MAP(CRouteDialog, CNumberDialog)
    ON_UPDATE_COMMAND_UI(IDC_ROUND, OnUpdateRound)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CRouteApp, CWinApp)
    ON_UPDATE_COMMAND_UI(IDC_VALUE, OnUpdateValue)
END_MESSAGE_MAP()

TEST_F(AfxDialogTest, CommandStatesComeFromTheDialogThenTheApplication) {
    CRouteApp app;
    ASSERT_EQ(AfxGetApp(), &app);
    CRouteDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_NUMBER, &owner_));
    ::CheckDlgButton(dlg.m_hWnd, IDC_ROUND, 0);
    dlg.UpdateDialogControls(&dlg, TRUE);
    EXPECT_EQ(::IsDlgButtonChecked(dlg.m_hWnd, IDC_ROUND), BST_CHECKED);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDC_ROUND)));
    CString value;
    dlg.GetDlgItem(IDC_VALUE)->GetWindowText(value);
    EXPECT_EQ(value, "33");                                              // the application's handler
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDC_EXTRA)));  // nobody handles it
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDOK)));       // the dialog's own command
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDC_LABEL)));  // not a button: left alone
    dlg.DestroyWindow();
}

namespace {

// Counts the idle kicks of its modal loop and runs the test's step on each.
class CIdleDialog : public CNumberDialog {
public:
    using CNumberDialog::CNumberDialog;
    std::vector<LPARAM> kicks;
    std::function<void(CIdleDialog&)> onKick;
    LRESULT OnKickIdle(WPARAM wParam, LPARAM count) {
        EXPECT_EQ(wParam, static_cast<WPARAM>(MSGF_DIALOGBOX));
        kicks.push_back(count);
        if (onKick) onKick(*this);
        return TRUE;  // more idle work wanted
    }
    DECLARE_MESSAGE_MAP()
};

// The owner notes WM_ENTERIDLE.
class CIdleOwner : public CWnd {
public:
    int enterIdle = 0;
    HWND idleDialog = nullptr;
    LRESULT OnEnterIdle(WPARAM wParam, LPARAM dialog) {
        if (wParam == static_cast<WPARAM>(MSGF_DIALOGBOX)) ++enterIdle;
        idleDialog = reinterpret_cast<HWND>(dialog);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

}  // namespace

BEGIN_MESSAGE_MAP(CIdleDialog, CNumberDialog)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CIdleOwner, CWnd)
    ON_MESSAGE(WM_ENTERIDLE, OnEnterIdle)
END_MESSAGE_MAP()

TEST_F(AfxDialogTest, ModalLoopKicksIdleWorkAndTheHelpGoesToTheHandler) {
    CIdleOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "idle owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                               nullptr));
    std::vector<std::pair<DWORD_PTR, UINT>> help;
    AfxSetHelpHandler([&help](DWORD_PTR data, UINT command) { help.emplace_back(data, command); });
    CIdleDialog dlg(&owner);
    dlg.onKick = [](CIdleDialog& d) {
        if (d.kicks.size() == 2) d.SendMessage(WM_COMMANDHELP, 0, 0);
        if (d.kicks.size() == 3) d.EndDialog(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // One idle period with a growing count: the dialog's own help request in
    // between is no message of the queue.
    EXPECT_EQ(dlg.kicks, (std::vector<LPARAM>{0, 1, 2}));
    EXPECT_EQ(owner.enterIdle, 1);
    EXPECT_NE(owner.idleDialog, nullptr);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].first, HID_BASE_RESOURCE + IDD_NUMBER);  // the template's context
    EXPECT_EQ(help[0].second, HELP_CONTEXT);

    // Without a handler the request goes nowhere and says so, also to the
    // dialog's own request; a dialog with no help id of its own leaves the
    // message to others.
    AfxSetHelpHandler(nullptr);
    EXPECT_FALSE(AfxCallHelp(1, HELP_CONTEXT));
    CDialog plain;
    ASSERT_TRUE(plain.Create(IDD_NUMBER, &owner));
    ASSERT_EQ(AfxGetApp(), nullptr);
    plain.m_nIDHelp = IDD_NUMBER;
    EXPECT_EQ(plain.SendMessage(WM_COMMANDHELP, 0, 0), FALSE);
    plain.m_nIDHelp = 0;
    EXPECT_EQ(plain.SendMessage(WM_COMMANDHELP, 0, 0), FALSE);
    plain.DestroyWindow();
    owner.DestroyWindow();
}

TEST_F(AfxDialogTest, AKeyStartsANewIdlePeriod) {
    CIdleDialog dlg(&owner_);
    CString textAtSecondKick;
    dlg.onKick = [&textAtSecondKick](CIdleDialog& d) {
        if (d.kicks.size() == 1) Press('5');  // the key ends this idle period
        if (d.kicks.size() == 2) {
            d.GetDlgItem(IDC_VALUE)->GetWindowText(textAtSecondKick);
            d.EndDialog(IDOK);
        }
    };
    Erase(2);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.kicks, (std::vector<LPARAM>{0, 0}));
    EXPECT_EQ(textAtSecondKick, "5");  // the key reached the edit before the second period
}
