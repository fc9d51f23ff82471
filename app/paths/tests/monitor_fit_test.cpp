/*
 * Checks that a window is made to cover the monitor holding most of it, against two made-up
 * monitors side by side. The fixture installs the monitor list and a window class whose procedure
 * counts position changes, and Make opens a window and clears the count. The tests then compare
 * the window's rectangle and the count after each fit.
 */
#include "app/paths/monitor_fit.h"

#include <gtest/gtest.h>

#include "platform/afx/app.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace {

int g_moves = 0;
LRESULT CountingMoves(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    // This message comes before a change of place is carried out, so the count shows attempted
    // moves, even one that would end where it began.
    if (msg == WM_WINDOWPOSCHANGING) ++g_moves;
    return DefWindowProc(hwnd, msg, w, l);
}

class MonitorFit : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ui::SetMonitors({{RECT{0, 0, 1280, 1024}, RECT{0, 0, 1280, 990}, true, ""},
                               {RECT{1280, 0, 3200, 1080}, RECT{1280, 30, 3200, 1080}, false, ""}});
        plat::ui::RegisterWindowClass("MonitorFitWindow", 0, CountingMoves);
        g_moves = 0;
    }
    void TearDown() override {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
        plat::ui::UnregisterWindowClass("MonitorFitWindow");
        plat::ui::SetMonitors({});
    }
    void Make(int x, int y, int w, int h) {
        hwnd = CreateWindowEx(0, "MonitorFitWindow", "main", WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, nullptr,
                              nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        // Creating a visible window can send position messages too, so counting starts afresh
        // here.
        g_moves = 0;
    }
    RECT Rect() const {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return r;
    }
    HWND hwnd = nullptr;
};

TEST_F(MonitorFit, TheWindowCoversTheWholeMonitorHoldingMostOfItOnce) {
    // x runs from 1100 to 1700, so 180 columns lie on the first monitor and 420 on the second.
    Make(1100, 100, 600, 400);  // mostly on the second monitor
    EXPECT_TRUE(FitWindowToMonitor(hwnd));
    const RECT r = Rect();
    EXPECT_EQ(r.left, 1280);
    EXPECT_EQ(r.top, 0);  // the whole area, not the work area
    EXPECT_EQ(r.right, 3200);
    EXPECT_EQ(r.bottom, 1080);
    EXPECT_EQ(g_moves, 1);
    EXPECT_FALSE(FitWindowToMonitor(hwnd));  // covers it already: nothing happens
    EXPECT_EQ(g_moves, 1);
}

TEST_F(MonitorFit, OffEveryMonitorTheNearestOneIsTakenAndTheMainWindowIsTheApplications) {
    // x runs from -900 to -600, left of both monitors; the one starting at 0 is nearer.
    Make(-900, 200, 300, 200);
    CWinApp app;
    CWnd main;
    main.Attach(hwnd);
    app.m_pMainWnd = &main;
    FitMainWindowToMonitor();
    const RECT r = Rect();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 1280);
    EXPECT_EQ(r.bottom, 1024);
    // The handle is taken back before main goes out of scope, because the test destroys the window
    // itself.
    main.Detach();
    app.m_pMainWnd = nullptr;
    FitMainWindowToMonitor();  // without a main window: nothing
    DestroyWindow(hwnd);
    EXPECT_FALSE(FitWindowToMonitor(hwnd));
}

}  // namespace
