// The bands of a measured tool stacked inside the tip's border and spacing,
// and where static images go in them by their nine alignments.
#include <gtest/gtest.h>

#include "gui/controls/tooltip/tool_tip_layout.h"

namespace tool_tip_layout_test {

TEST(ToolTipLayout, BandsStackInsideTheBorderAndSpacing) {
    ToolTipEntry tool;  // border 2, spacings 3
    tool.header.lines = 1;
    tool.header.height = 22;
    tool.body.height = 38;
    tool.body.borderSize = 1;
    const ToolTipBandRects r = LayOutToolTipBands(tool, SIZE{100, 70}, POINT{5, 14});
    EXPECT_EQ(r.client.left, 5);
    EXPECT_EQ(r.client.bottom, 84);
    EXPECT_EQ(r.header.left, 10);
    EXPECT_EQ(r.header.top, 19);
    EXPECT_EQ(r.header.right, 100);
    EXPECT_EQ(r.header.bottom, 41);
    // The body follows the header, inside its one-pixel frame.
    EXPECT_EQ(r.body.left, 11);
    EXPECT_EQ(r.body.top, 42);
    EXPECT_EQ(r.body.bottom, 78);
    EXPECT_EQ(r.footer.bottom - r.footer.top, 0);  // no footer lines
}

TEST(ToolTipLayout, StaticImagesByAlignment) {
    const RECT band{10, 20, 110, 70};  // 100 x 50
    const SIZE image{20, 10};
    struct Case {
        int alignment;
        POINT at;
    };
    // Start (3, 4); alignments 1, 3, 4 and 5 do not use it.
    const Case cases[] = {
        {0, {13, 24}}, {1, {50, 20}}, {2, {87, 24}}, {3, {10, 40}}, {4, {50, 40}},
        {5, {90, 40}}, {6, {13, 56}}, {7, {50, 56}}, {8, {87, 56}}, {9, {50, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        ToolTipStaticImage item;
        item.alignment = c.alignment;
        item.startX = 3;
        item.startY = 4;
        const POINT at = PlaceToolTipStatic(item, image, band);
        EXPECT_EQ(at.x, c.at.x);
        EXPECT_EQ(at.y, c.at.y);
    }
    // Negative starts count as 0.
    ToolTipStaticImage unset;
    unset.alignment = 0;
    const POINT corner = PlaceToolTipStatic(unset, image, band);
    EXPECT_EQ(corner.x, 10);
    EXPECT_EQ(corner.y, 20);
    // Band 1 is the header, 8 (and any other value) the client area.
    ToolTipBandRects rects;
    rects.header = RECT{1, 2, 3, 4};
    rects.client = RECT{0, 0, 9, 9};
    unset.band = 1;
    EXPECT_EQ(ToolTipStaticBand(unset, rects).left, 1);
    unset.band = 8;
    EXPECT_EQ(ToolTipStaticBand(unset, rects).right, 9);
}

}  // namespace tool_tip_layout_test
