// The display list over the platform's monitors: scripted monitor lists
// (one screen, two side by side with the primary second, a desktop spanning
// two screens, exactly 2:1, 33 monitors) and two XRandR monitors on a
// private X server, set the way `xrandr --setmonitor` does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/video/modes/displays.h"
#include "engine/video/modes/tests/xrandr_monitors.h"
#include "platform/ui/window_tree.h"
#include "platform/x11/screen.h"
#include "platform/x11/tests/xvfb_server.h"

namespace displays_test {

using plat::ui::Monitor;

// Scripts the platform's monitor list for a test and empties it afterwards, so one test's monitors
// do not reach the next.
class Displays : public ::testing::Test {
protected:
    void TearDown() override { plat::ui::SetMonitors({}); }
    // Builds a monitor from its position and size. The work area is the same rectangle with 40
    // rows taken off the bottom: 1024 rows from the top edge 0 give a work area that ends at 984.
    static Monitor At(int left, int top, int width, int height, bool primary = false, const char* device = "") {
        return Monitor{RECT{left, top, left + width, top + height}, RECT{left, top, left + width, top + height - 40},
                       primary, device};
    }
};

// Rectangles are compared as text so that a failed check prints the coordinates.
std::string Text(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

TEST_F(Displays, ListsTheMonitorsPrimaryFirstWithTheirNames) {
    struct Expect {
        RECT area;
        const char* name;
        // Expected to be 1 for both halves of a split desktop and for an unsplit monitor of
        // exactly 2:1.
        int32_t wide;
    };
    struct Case {
        const char* what;
        std::vector<Monitor> monitors;
        std::vector<Expect> expected;
    };
    // 2560 by 1024 is wider than 2:1 and becomes two halves of 1280 that share a name, while 2048
    // by 1024 is exactly 2:1 and stays whole. The names follow the platform's order, not the
    // sorted one: a primary monitor that comes second is listed first but is still DISPLAY2.
    const Case cases[] = {
        {"one screen", {At(0, 0, 1280, 1024)}, {{{0, 0, 1280, 1024}, "DISPLAY1", 0}}},
        {"two, the primary second",
         {At(-1024, 0, 1024, 768), At(0, 0, 1920, 1080, true)},
         {{{0, 0, 1920, 1080}, "DISPLAY2", 0}, {{-1024, 0, 0, 768}, "DISPLAY1", 0}}},
        {"a desktop spanning two screens",
         {At(0, 0, 2560, 1024)},
         {{{0, 0, 1280, 1024}, "DISPLAY1", 1}, {{1280, 0, 2560, 1024}, "DISPLAY1", 1}}},
        {"exactly 2:1 is wide, not split", {At(0, 0, 2048, 1024)}, {{{0, 0, 2048, 1024}, "DISPLAY1", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::ui::SetMonitors(c.monitors);
        DisplayList list;
        ASSERT_EQ(EnumerateDisplays(&list), S_OK);
        // This must stop the test on a mismatch, because the loop below indexes the list by the
        // expected size.
        ASSERT_EQ(list.count, static_cast<int32_t>(c.expected.size()));
        // The primary is at index 0 in every case, even where no monitor is marked as primary.
        EXPECT_EQ(list.primary, 0);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(Text(list.monitor[i]), Text(c.expected[i].area)) << i;
            EXPECT_STREQ(list.name[i], c.expected[i].name) << i;
            EXPECT_EQ(list.wide[i], c.expected[i].wide) << i;
            EXPECT_EQ(list.overlayCapable[i], 0);
            EXPECT_EQ(list.maxOverlays[i], -1);
        }
        EXPECT_EQ(GetDisplayCount(), list.count);
    }
}

TEST_F(Displays, RectanglesFindTheirDisplayAndItsNeighbour) {
    // The first monitor is split, so the displays run from 0 to 1280, from 1280 to 2560, and from
    // 2560 to 3584 for the TV.
    plat::ui::SetMonitors({At(0, 0, 2560, 1024, true), At(2560, 0, 1024, 768, false, "TV")});
    DisplayList list;
    ASSERT_EQ(EnumerateDisplays(&list), S_OK);
    ASSERT_EQ(list.count, 3);  // the spanning desktop's two halves and the TV
    // The two halves are one monitor to the platform, so they share its handle.
    EXPECT_EQ(list.handle[0], list.handle[1]);
    EXPECT_EQ(DisplayIndexFromRect(list, RECT{100, 100, 300, 300}), 0);
    EXPECT_EQ(DisplayIndexFromRect(list, RECT{1800, 100, 2000, 300}), 1);  // centred on the right half
    EXPECT_EQ(DisplayIndexFromRect(list, RECT{2600, 10, 2700, 100}), 2);
    EXPECT_EQ(DisplayIndexFromRect(list, RECT{-500, -500, -400, -400}), -1);  // on no display
    EXPECT_STREQ(DisplayNameForRect(list, RECT{2600, 10, 2700, 100}), "TV");
    // A rectangle on no display still gets a name, DISPLAY1, although its index is -1.
    EXPECT_STREQ(DisplayNameForRect(list, RECT{-500, -500, -400, -400}), "DISPLAY1");

    // The sevens are a marker: if they are still there after the failed call, the output was not
    // touched.
    RECT out{7, 7, 7, 7};
    EXPECT_FALSE(GetMonitorOrWorkRect(list, RECT{-500, -500, -400, -400}, false, &out));
    EXPECT_EQ(Text(out), Text(RECT{7, 7, 7, 7}));
    ASSERT_TRUE(GetMonitorOrWorkRect(list, RECT{1800, 100, 2000, 300}, true, &out));
    // The work area of a half has the half's own left and right edges and the monitor's lowered
    // bottom, 1024 - 40 = 984.
    EXPECT_EQ(Text(out), Text(RECT{1280, 0, 2560, 984}));
    EXPECT_EQ(Text(GetDisplayWorkArea(list, 2)), Text(RECT{2560, 0, 3584, 728}));
    // Index 3 is one past the last display and gives a rectangle of -1 values.
    EXPECT_EQ(Text(GetDisplayWorkArea(list, 3)), Text(RECT{-1, -1, -1, -1}));

    // From the left half the right half is nearest; from the TV, the right half too.
    ASSERT_TRUE(NearestOtherDisplay(list, &out, RECT{100, 100, 300, 300}));
    // The neighbour comes back as its work area, hence 984 and not 1024 at the bottom.
    EXPECT_EQ(Text(out), Text(RECT{1280, 0, 2560, 984}));
    ASSERT_TRUE(NearestOtherDisplay(list, &out, RECT{2600, 10, 2700, 100}));
    EXPECT_EQ(Text(out), Text(RECT{1280, 0, 2560, 984}));
    EXPECT_FALSE(NearestOtherDisplay(list, &out, RECT{-500, -500, -400, -400}));
}

TEST_F(Displays, AThirtyThirdMonitorIsLeftOut) {
    std::vector<Monitor> monitors;
    // Each monitor is 800 wide, so the 33rd covers 25600 to 26400 and is the one that finds no
    // slot.
    for (int i = 0; i < 33; ++i) monitors.push_back(At(i * 800, 0, 800, 600, i == 0));
    plat::ui::SetMonitors(monitors);
    DisplayList list;
    ASSERT_EQ(EnumerateDisplays(&list), S_OK);
    EXPECT_EQ(list.count, kMaxDisplays);
    EXPECT_EQ(Text(list.monitor[31]), Text(RECT{31 * 800, 0, 32 * 800, 600}));
    // This rectangle lies wholly on the dropped monitor, so it belongs to no display.
    EXPECT_EQ(DisplayIndexFromRect(list, RECT{32 * 800 + 10, 10, 32 * 800 + 20, 20}), -1);
    // A full list has no slot for a spanning desktop's second half.
    monitors[31] = At(31 * 800, 0, 2000, 600);
    plat::ui::SetMonitors(monitors);
    ASSERT_EQ(EnumerateDisplays(&list), S_OK);
    EXPECT_EQ(list.count, kMaxDisplays);
    // At 2000 by 600 the monitor is wider than 2:1 and would normally be split, but it sits in the
    // last slot, so it keeps its whole width, 24800 to 26800.
    EXPECT_EQ(Text(list.monitor[31]), Text(RECT{31 * 800, 0, 31 * 800 + 2000, 600}));
}

TEST_F(Displays, ScreenHelpersAndTheVerticalBlank) {
    plat::ui::SetMonitors({At(0, 0, 1280, 1024, true), At(1280, 0, 800, 600)});
    EXPECT_EQ(Text(GetScreenRect()), Text(RECT{0, 0, 1280, 1024}));
    EXPECT_TRUE(IsMultiMonitor());
    RECT r{10, 10, 210, 110};
    CenterOnPrimaryScreen(&r);
    // The size of 200 by 100 is kept and the old position is ignored: (1280 - 200) / 2 = 540 and
    // (1024 - 100) / 2 = 462.
    EXPECT_EQ(Text(r), Text(RECT{540, 462, 740, 562}));
    // Not available here: the answer comes at once, so pacing stays with the clock.
    EXPECT_EQ(WaitForVerticalBlank(false), E_NOTIMPL);
    EXPECT_EQ(WaitForVerticalBlank(true), E_NOTIMPL);
}

// Uses no scripted list: the monitors come from the X server, so the fixture is left out.
TEST(DisplaysDisplay, TwoXRandRMonitorsBecomeTwoDisplays) {
    plat::x11::testing::XvfbServer server(1600, 600);
    if (server.display().empty()) GTEST_SKIP() << "no X server for this test: " << server.error();
    std::string why;
    // Not being able to set the monitors says nothing about the display list, so the test is
    // skipped, not failed.
    if (!xrandr_test::SetServerMonitors(server.display(), {RECT{0, 0, 800, 600}, RECT{800, 0, 1600, 600}}, &why))
        GTEST_SKIP() << why;
    ASSERT_TRUE(plat::x11::Connect(server.display().c_str()));
    DisplayList list;
    // From here on the checks do not stop the test, so the disconnect and the clearing of the
    // monitors at the end still run after a mismatch.
    EXPECT_EQ(EnumerateDisplays(&list), S_OK);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.primary, 0);
    EXPECT_EQ(Text(list.monitor[0]), Text(RECT{0, 0, 800, 600}));
    EXPECT_EQ(Text(list.monitor[1]), Text(RECT{800, 0, 1600, 600}));
    EXPECT_EQ(DisplayIndexFromRect(list, RECT{900, 100, 1000, 200}), 1);
    EXPECT_TRUE(IsMultiMonitor());
    plat::x11::Disconnect();
    xrandr_test::ClearServerMonitors(server.display(), 2);
}

}  // namespace displays_test

