#include "layout/records/display_list.h"

#include <gtest/gtest.h>

#include "platform/ui/monitors.h"
#include "platform/ui/window_tree.h"

namespace {

using layout::DisplayList;

plat::ui::Monitor DisplayAt(RECT area, bool primary = false) {
    plat::ui::Monitor m;
    m.area = m.work = area;
    m.primary = primary;
    return m;
}

class DisplayListTest : public ::testing::Test {
protected:
    void TearDown() override { plat::ui::SetVirtualScreen(1024, 768); }
};

TEST_F(DisplayListTest, TheNearestOtherDisplay) {
    plat::ui::SetVirtualScreen(1280, 1024);
    RECT out{1, 1, 1, 1};
    EXPECT_FALSE(DisplayList().GetNearestOtherScreenRect(&out, RECT{0, 0, 100, 100}));  // one display: none
    EXPECT_EQ(out.left, 1);

    // Three in a row: from the middle the left one wins the tie (earlier in
    // the list); from a rectangle mostly on the right one, the middle one.
    plat::ui::SetMonitors({DisplayAt({-1920, 0, 0, 1080}), DisplayAt({0, 0, 1280, 1024}, true), DisplayAt({1280, 0, 2560, 1024})});
    DisplayList displays;
    ASSERT_EQ(displays.Displays().size(), 3u);
    EXPECT_TRUE(displays.Displays()[1].primary);
    ASSERT_TRUE(displays.GetNearestOtherScreenRect(&out, RECT{0, 0, 1280, 1024}));
    EXPECT_EQ(out.left, -1920);
    ASSERT_TRUE(displays.GetNearestOtherScreenRect(&out, RECT{1200, 10, 1600, 200}));
    EXPECT_EQ(out.left, 0);
    EXPECT_EQ(out.right, 1280);
    // A rectangle off every display counts for the nearest one.
    ASSERT_TRUE(displays.GetNearestOtherScreenRect(&out, RECT{3000, 0, 3100, 50}));
    EXPECT_EQ(out.left, 0);
}

TEST_F(DisplayListTest, CentredOnThePrimaryScreenKeepingTheSize) {
    plat::ui::SetVirtualScreen(1280, 1024);
    RECT r{5, 5, 406, 306};  // 401 x 301: halves by shifting
    layout::CentreRectOnPrimaryScreen(&r);
    EXPECT_EQ(r.left, 640 - 200);
    EXPECT_EQ(r.top, 512 - 150);
    EXPECT_EQ(r.right - r.left, 401);
    EXPECT_EQ(r.bottom - r.top, 301);
    layout::CentreRectOnPrimaryScreen(nullptr);
}

}  // namespace
