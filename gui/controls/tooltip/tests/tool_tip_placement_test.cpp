// Where a tip of a measured size goes: below right of the point, above it
// when asked, flipped at the right and bottom screen edges, grown by a
// balloon's beak and by rounded corners.
#include <gtest/gtest.h>

#include "gui/controls/tooltip/tool_tip_placement.h"
#include "gui/controls/tooltip/tool_tip_records.h"

namespace tool_tip_placement_test {

const RECT kDesktop{0, 0, 800, 600};
const RECT kVirtual{0, 0, 1600, 600};

TEST(ToolTipPlacement, PlainTipAtEachScreenEdge) {
    struct Case {
        const char* name;
        POINT point;
        bool above;
        POINT position;
    };
    const Case cases[] = {
        {"middle", {300, 300}, false, {302, 318}},
        {"left edge", {0, 300}, false, {2, 318}},
        {"top edge, above the point", {300, 10}, true, {302, -35}},
        {"right edge flips left of the point", {750, 300}, false, {648, 318}},
        {"bottom edge flips above the point", {300, 580}, false, {302, 522}},
        {"bottom right corner flips both ways", {790, 590}, false, {688, 532}},
        {"right of the desktop: the virtual screen", {900, 300}, false, {902, 318}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolTipPlacement p = PlaceToolTip(c.point, SIZE{100, 40}, 0, SIZE{11, 11}, c.above, kDesktop, kVirtual);
        EXPECT_EQ(p.position.x, c.position.x);
        EXPECT_EQ(p.position.y, c.position.y);
        EXPECT_EQ(p.size.cx, 100);
        EXPECT_EQ(p.size.cy, 40);
        EXPECT_FALSE(p.hasBeak);
        EXPECT_FALSE(p.roundedBody);
    }
}

TEST(ToolTipPlacement, BalloonBeakTopBottomAndMirroredAtTheRightEdge) {
    const ToolTipPlacement top = PlaceToolTip({300, 300}, {100, 40}, kToolTipBalloon, {11, 11}, false, kDesktop,
                                              kVirtual);
    EXPECT_TRUE(top.beakOnTop);
    EXPECT_EQ(top.size.cy, 54);
    EXPECT_EQ(top.bodyOffset.y, 14);
    EXPECT_EQ(top.body.top, 14);
    EXPECT_EQ(top.body.bottom, 54);
    EXPECT_EQ(top.beak[0].x, 0);
    EXPECT_EQ(top.beak[0].y, 0);
    EXPECT_EQ(top.beak[1].x, 25);  // min(54 / 2, 100 / 4)
    EXPECT_EQ(top.beak[1].y, 27);
    EXPECT_EQ(top.beak[2].x, 50);  // min(54, 100 / 2)

    // No room below: the tip moves up by its height and 32, beak at the bottom.
    const ToolTipPlacement bottom = PlaceToolTip({300, 560}, {100, 40}, kToolTipBalloon, {11, 11}, false,
                                                 kDesktop, kVirtual);
    EXPECT_FALSE(bottom.beakOnTop);
    EXPECT_EQ(bottom.position.y, 506);
    EXPECT_EQ(bottom.beak[0].y, 54);
    EXPECT_EQ(bottom.body.top, 0);
    EXPECT_EQ(bottom.body.bottom, 40);

    // More than half over the right edge: corners shift by the overflow, the
    // inner ones mirrored, and the tip flips left of the point.
    const ToolTipPlacement right = PlaceToolTip({780, 300}, {100, 40}, kToolTipBalloon, {11, 11}, false,
                                                kDesktop, kVirtual);
    EXPECT_EQ(right.beak[0].x, 82);
    EXPECT_EQ(right.beak[1].x, -107);
    EXPECT_EQ(right.beak[2].x, -132);
    EXPECT_EQ(right.position.x, 678);
}

TEST(ToolTipPlacement, RoundedCornersGrowTheTipAndOffsetTheBody) {
    const ToolTipPlacement rounded = PlaceToolTip({300, 300}, {100, 40}, kToolTipRounded, {11, 9}, false,
                                                  kDesktop, kVirtual);
    EXPECT_TRUE(rounded.roundedBody);
    EXPECT_EQ(rounded.size.cx, 111);
    EXPECT_EQ(rounded.size.cy, 49);
    EXPECT_EQ(rounded.bodyOffset.x, 5);
    EXPECT_EQ(rounded.bodyOffset.y, 4);

    const ToolTipPlacement both = PlaceToolTip({300, 300}, {100, 40}, kToolTipRounded | kToolTipBalloon, {10, 10},
                                               false, kDesktop, kVirtual);
    EXPECT_TRUE(both.roundedBody);
    EXPECT_EQ(both.size.cx, 110);
    EXPECT_EQ(both.size.cy, 64);
    EXPECT_EQ(both.bodyOffset.x, 5);
    EXPECT_EQ(both.bodyOffset.y, 19);
    EXPECT_EQ(both.body.top, 14);
    EXPECT_EQ(both.body.bottom, 64);
}

}  // namespace tool_tip_placement_test
