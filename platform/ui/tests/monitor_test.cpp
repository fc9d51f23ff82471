#include "platform/ui/monitors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/window_tree.h"
#include "tree_test_support.h"

namespace {

using plat::ui::Monitor;

Monitor At(RECT area, bool primary = false, RECT work = RECT{}) {
    Monitor m;
    m.area = area;
    m.work = work.right > work.left ? work : area;
    m.primary = primary;
    return m;
}

// The place of a monitor handle in the list (-1 for null).
int Place(HMONITOR monitor) {
    if (!monitor) return -1;
    MONITORINFO info{sizeof info, {}, {}, 0};
    if (!GetMonitorInfo(monitor, &info)) return -2;
    const auto list = plat::ui::GetMonitors();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].area.left == info.rcMonitor.left && list[i].area.top == info.rcMonitor.top) return static_cast<int>(i);
    return -3;
}

class MonitorTest : public ::testing::Test {
protected:
    void TearDown() override { plat::ui::SetVirtualScreen(1024, 768); }
};

TEST_F(MonitorTest, RectanglesFindTheirMonitorOrFallBack) {
    struct Layout {
        const char* name;
        std::vector<Monitor> monitors;
    };
    const Layout layouts[] = {
        {"one", {At({0, 0, 1280, 1024}, true)}},
        {"side by side", {At({0, 0, 1280, 1024}, true), At({1280, 0, 2560, 1024})}},
        {"unequal", {At({0, 0, 1920, 1200}, true), At({1920, 0, 3840, 1080})}},
        {"left of the primary", {At({0, 0, 1920, 1080}, true), At({-1920, 0, 0, 1080})}},
    };
    struct Case {
        const char* layout;
        RECT rect;
        int none, primary, nearest;  // the monitor's place, -1 for null
    };
    const Case cases[] = {
        {"one", {10, 10, 100, 100}, 0, 0, 0},
        {"one", {2000, 10, 2100, 100}, -1, 0, 0},
        {"side by side", {1300, 10, 1400, 100}, 1, 1, 1},
        {"side by side", {1200, 10, 1400, 100}, 1, 1, 1},   // more of it on the second
        {"side by side", {1180, 10, 1380, 100}, 0, 0, 0},   // half and half: the earlier one
        {"side by side", {3000, 10, 3100, 100}, -1, 0, 1},
        {"side by side", {100, 2000, 200, 2100}, -1, 0, 0},
        {"unequal", {2000, 1100, 2100, 1150}, -1, 0, 1},    // below the shorter one: nearer to it
        {"unequal", {1900, 1150, 1950, 1190}, 0, 0, 0},
        {"left of the primary", {-500, 100, -400, 200}, 1, 1, 1},
        {"left of the primary", {-3000, 100, -2900, 200}, -1, 0, 1},
        {"left of the primary", {500, 100, 400, 50}, 0, 0, 0},  // inverted: its top-left point
    };
    for (const Layout& layout : layouts) {
        plat::ui::SetMonitors(layout.monitors);
        for (const Case& c : cases) {
            if (std::string(c.layout) != layout.name) continue;
            SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.rect.left) + "," + std::to_string(c.rect.top));
            EXPECT_EQ(Place(MonitorFromRect(&c.rect, MONITOR_DEFAULTTONULL)), c.none);
            EXPECT_EQ(Place(MonitorFromRect(&c.rect, MONITOR_DEFAULTTOPRIMARY)), c.primary);
            EXPECT_EQ(Place(MonitorFromRect(&c.rect, MONITOR_DEFAULTTONEAREST)), c.nearest);
        }
    }
    // A tie for the nearest goes to the earlier monitor.
    plat::ui::SetMonitors({At({0, 0, 100, 100}, true), At({301, 0, 401, 100})});  // pixel 200 is 101 from both
    const RECT between{200, 10, 200, 20};
    EXPECT_EQ(Place(MonitorFromRect(&between, MONITOR_DEFAULTTONEAREST)), 0);
    EXPECT_EQ(Place(MonitorFromPoint(POINT{250, 50}, MONITOR_DEFAULTTONEAREST)), 1);
    EXPECT_EQ(Place(MonitorFromPoint(POINT{99, 99}, MONITOR_DEFAULTTONULL)), 0);
    EXPECT_EQ(Place(MonitorFromPoint(POINT{100, 99}, MONITOR_DEFAULTTONULL)), -1);
    EXPECT_EQ(MonitorFromRect(nullptr, MONITOR_DEFAULTTONEAREST), nullptr);
}

TEST_F(MonitorTest, TheVirtualScreenWorkAreasAndInformation) {
    plat::ui::SetMonitors({At({0, 0, 1920, 1080}, false), At({-1280, -200, 0, 824}, true, {-1280, -200, 0, 794})});
    EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), -1280);
    EXPECT_EQ(GetSystemMetrics(SM_YVIRTUALSCREEN), -200);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
    EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);  // the primary's
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXMAXTRACK), 3200 + 12);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.bottom, 794);

    MONITORINFOEX info{};
    info.cbSize = sizeof info;
    const HMONITOR second = MonitorFromPoint(POINT{-5, 5}, MONITOR_DEFAULTTONULL);
    ASSERT_TRUE(GetMonitorInfo(second, &info));
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_EQ(info.rcWork.bottom, 794);
    EXPECT_STREQ(info.szDevice, "DISPLAY2");
    info.cbSize = 3;
    EXPECT_FALSE(GetMonitorInfo(second, &info));
    EXPECT_EQ(plat::ui::NearestOtherMonitor(second), MonitorFromPoint(POINT{5, 5}, MONITOR_DEFAULTTONULL));

    // A changed list makes the old handles stale.
    plat::ui::SetVirtualScreen(800, 600);
    info.cbSize = sizeof(MONITORINFO);
    EXPECT_FALSE(GetMonitorInfo(second, &info));
    EXPECT_EQ(plat::ui::NearestOtherMonitor(MonitorFromPoint(POINT{5, 5}, MONITOR_DEFAULTTONULL)), nullptr);

    // Bad lists: nothing, an inverted area, a work area outside the area, two primaries.
    struct Bad {
        const char* what;
        std::vector<Monitor> monitors;
        RECT area, work;
        int count;
    };
    const Bad bad[] = {
        {"empty", {}, {0, 0, 1024, 768}, {0, 0, 1024, 768}, 1},
        {"inverted", {At({800, 600, 0, 0}, true)}, {0, 0, 800, 600}, {0, 0, 800, 600}, 1},
        {"work outside", {At({0, 0, 800, 600}, true, {900, 0, 1000, 100})}, {0, 0, 800, 600}, {0, 0, 800, 600}, 1},
        {"two primaries", {At({0, 0, 800, 600}, true), At({800, 0, 1600, 600}, true)}, {0, 0, 800, 600},
         {0, 0, 800, 600}, 2},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        plat::ui::SetMonitors(b.monitors);
        const auto list = plat::ui::GetMonitors();
        ASSERT_EQ(static_cast<int>(list.size()), b.count);
        const HMONITOR primary = MonitorFromPoint(POINT{-99999, -99999}, MONITOR_DEFAULTTOPRIMARY);
        MONITORINFO mi{sizeof mi, {}, {}, 0};
        ASSERT_TRUE(GetMonitorInfo(primary, &mi));
        EXPECT_EQ(mi.rcMonitor.right, b.area.right);
        EXPECT_EQ(mi.rcMonitor.bottom, b.area.bottom);
        EXPECT_EQ(mi.rcWork.right, b.work.right);
        EXPECT_EQ(mi.rcWork.left, b.work.left);
        int primaries = 0;
        for (const Monitor& m : list) primaries += m.primary ? 1 : 0;
        EXPECT_EQ(primaries, 1);
    }

    BOOL full = FALSE;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &full, 0));
    EXPECT_TRUE(full);
    ASSERT_TRUE(SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, FALSE, nullptr, 0));
    SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &full, 0);
    EXPECT_FALSE(full);
    SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, 0);
}

TEST_F(MonitorTest, ChangesReachEveryTopLevelWindowAndMaximiseOnTheirMonitor) {
    TreeLog log;
    const HWND a = log.Create("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 300, 200);
    const HWND b = log.Create("B", WS_POPUP | WS_VISIBLE, 1500, 50, 100, 100);
    log.Take();
    plat::ui::SetMonitors({At({0, 0, 1280, 1024}, true), At({1280, 0, 2560, 1024}, false, {1280, 0, 2560, 1000})});
    Lines heard = log.Take();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "A:DISPLAYCHANGE"), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), "B:DISPLAYCHANGE"), heard.end());
    // The same list again changes nothing and says nothing.
    plat::ui::SetMonitors({At({0, 0, 1280, 1024}, true), At({1280, 0, 2560, 1024}, false, {1280, 0, 2560, 1000})});
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(Place(MonitorFromWindow(b, MONITOR_DEFAULTTONULL)), 1);
    EXPECT_EQ(MonitorFromWindow(nullptr, MONITOR_DEFAULTTONULL), nullptr);

    // A window on the second monitor is maximised over that monitor's work area.
    SetWindowLongPtr(b, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SendMessage(b, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    RECT r{};
    GetWindowRect(b, &r);
    EXPECT_EQ(r.left, 1280 - 4);
    EXPECT_EQ(r.right, 2560 + 4);
    EXPECT_EQ(r.bottom, 1000 + 4);
    DestroyWindow(a);
    DestroyWindow(b);
}

}  // namespace
