/*
 * Checks the answers the program's services give before an application installs its own, and how a
 * modal dialog without a parent gets one. For the second part a fixture registers a service that
 * calls one chosen window a layout window, and each test activates a window before asking for the
 * new parent. The dialog moves to the main window only when it has no parent yet and the active
 * window is a layout window.
 */
#include <gtest/gtest.h>

#include "gui/program/gui_app_services.h"
#include "gui/program/layout_window_services.h"
#include "gui/program/modal_parent.h"
#include "platform/afx/app.h"
#include "platform/afx/dialog.h"

namespace program_services_test {

TEST(ProgramServices, TheDefaultsHoldUntilTheApplicationAnswers) {
    IGuiAppServices& app = GuiAppServices();
    EXPECT_EQ(app.GetDefaultFontName(), "Arial");
    EXPECT_EQ(app.GetFontQuality(), 5);
    EXPECT_EQ(app.SelectSkinFile("/skin/a.ini"), "/skin/a.ini");
    EXPECT_EQ(app.CurrentSkinNumber(), 0);
    EXPECT_FALSE(app.ShowHelp("IDD_NUMBER"));
    EXPECT_EQ(app.ProgramOptionFlags(), kProgramOptionTooltips);
    CWnd window;
    EXPECT_FALSE(LayoutWindowServices().IsLayoutWindow(&window));
}

// Layout windows as the engine will answer: here, one chosen window.
struct OneLayoutWindow : ILayoutWindowServices {
    const CWnd* layout = nullptr;
    bool IsLayoutWindow(const CWnd* window) const override {
        // Compares window handles, not CWnd addresses, so another CWnd object for the same window
        // also matches.
        return layout != nullptr && window != nullptr && window->GetSafeHwnd() == layout->GetSafeHwnd();
    }
};

struct ModalParent : testing::Test {
    CWinApp app;
    CWnd main;
    CWnd floating;
    OneLayoutWindow services;
    void SetUp() override {
        // Both are top-level popups, because a child window cannot be made the active one.
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(floating.CreateEx(0, nullptr, "layout", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100, nullptr, nullptr));
        app.m_pMainWnd = &main;
        services.layout = &floating;
        SetLayoutWindowServices(&services);
    }
    void TearDown() override {
        // The registered service is a member of this fixture, so it is withdrawn before it is
        // destroyed.
        SetLayoutWindowServices(nullptr);
        app.m_pMainWnd = nullptr;
        floating.DestroyWindow();
        main.DestroyWindow();
    }
};

TEST_F(ModalParent, ADialogOverAFloatingLayoutWindowGetsTheMainWindow) {
    ::SetActiveWindow(floating.GetSafeHwnd());
    EXPECT_EQ(ProspectiveModalOwner()->GetSafeHwnd(), floating.GetSafeHwnd());
    CDialog dialog(280);
    EXPECT_TRUE(ReparentModalDialog(dialog, "QZTuvo_BeautyDialog", 42));
    EXPECT_EQ(dialog.m_pParentWnd, &main);
    // Once it has a parent nothing changes.
    EXPECT_FALSE(ReparentModalDialog(dialog, "QZTuvo_BeautyDialog", 42));
}

TEST_F(ModalParent, AParentTheMainWindowOrAnOrdinaryOwnerIsLeftAlone) {
    ::SetActiveWindow(floating.GetSafeHwnd());
    CDialog withParent(280, &floating);
    EXPECT_FALSE(ReparentModalDialog(withParent, "QZTuvo_BeautyDialog", 1));
    EXPECT_EQ(withParent.m_pParentWnd, &floating);

    ::SetActiveWindow(main.GetSafeHwnd());
    CDialog overMain(280);
    EXPECT_FALSE(ReparentModalDialog(overMain, "QZTuvo_BeautyDialog", 1));
    EXPECT_EQ(overMain.m_pParentWnd, nullptr);

    // The service stays registered but now answers false for every window.
    services.layout = nullptr;  // the floating window is no layout window
    ::SetActiveWindow(floating.GetSafeHwnd());
    CDialog overOther(280);
    EXPECT_FALSE(ReparentModalDialog(overOther, "QZTuvo_BeautyDialog", 1));
    EXPECT_EQ(overOther.m_pParentWnd, nullptr);
}

}  // namespace program_services_test
