// The slot drag's boundaries and marker, and the multi-line storyboard's cells.

#include <gtest/gtest.h>

#include <vector>

#include "app/arranger/storyboard/storyboard_lines.h"
#include "app/arranger/storyboard/storyboard_slot_drag.h"

namespace storyboard_slot_geometry_test {

// Five slots of 100 pixels from x = 10; slots 1 and 2 in group 4, slot 3 a linked part.
std::vector<StoryboardSlotSpan> Row() {
    return {{10, 100, 0, false}, {110, 100, 4, false}, {210, 100, 4, false}, {310, 100, 0, true}, {410, 100, 0, false}};
}

TEST(StoryboardSlotIndex, BoundariesByPoint) {
    struct Case {
        int32_t x;
        bool exact;
        int32_t slot;
    };
    const Case cases[] = {
        {-500, true, 0},  // the first slot reaches to the left without end
        {50, true, 0},   {150, true, 1},  {250, true, 2}, {509, true, 4},
        {510, true, 5},  // right of the last slot: the count
        {150, false, 1},  // nearer the group's left edge: its first index
        {250, false, 3},  // nearer its right edge: behind its last
        {350, false, 3},  // a linked part is never grouped over
        {50, false, 0},   {900, false, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(SlotIndexAtX(Row(), c.x, c.exact), c.slot) << c.x << " " << c.exact;
    EXPECT_EQ(SlotIndexAtX({}, 40, false), 0);
}

TEST(StoryboardSlotDragState, MarkerFollowsThePointerWithinTheRow) {
    StoryboardSlotDrag drag;
    EXPECT_EQ(drag.Move(10, 0, 500), 0);  // nothing pressed: nothing moves
    drag.Begin(1, RECT{100, 0, 140, 50});
    EXPECT_FALSE(drag.Dragging());
    EXPECT_EQ(drag.Move(30, 10, 500), 30);
    EXPECT_TRUE(drag.Dragging());
    EXPECT_EQ(drag.Insert().left, 130);
    // Far right: the centre stops at the row's right edge.
    EXPECT_EQ(drag.Move(1000, 10, 500), 510 - 150);
    EXPECT_EQ((drag.Insert().left + drag.Insert().right) / 2, 510);
    EXPECT_EQ(drag.DropSlot(Row()), 5);
    // Far left: at the row's left edge.
    drag.Move(-5000, 10, 500);
    EXPECT_EQ((drag.Insert().left + drag.Insert().right) / 2, 10);
    EXPECT_EQ(drag.DropSlot(Row()), 0);
    drag.Reset();
    EXPECT_EQ(drag.PressedSlot(), -1);
    EXPECT_EQ(drag.Insert().left, -1);
}

TEST(StoryboardLineLayout, CellsFollowTheSlidePicture) {
    // A 160 x 120 slide in 300 pixels: round(299 / 121) = 2 rows of 148.
    StoryboardCellSize cell = StoryboardBaseCellSize(160, 120, 300);
    EXPECT_EQ(cell.height, 148);
    EXPECT_EQ(cell.width, 197);
    // A window lower than one row: cells of one pixel, never negative ones.
    cell = StoryboardBaseCellSize(0, 0, 1);
    EXPECT_EQ(cell.height, 1);
    EXPECT_EQ(cell.width, 100);  // without a slide picture: 100 by 1

    // Without a slide picture the picture area is 4:3.
    const RECT thumb{4, 6, 4, 20};
    EXPECT_EQ(StoryboardCellWidthFor(146, thumb, 0, 0), 160 + 8);
    // With one, the slide's inner aspect: (200 - 8) / (126 - 26) = 1.92.
    EXPECT_EQ(StoryboardCellWidthFor(126, thumb, 200, 126), 192 + 8);
    // Borders eating the slide: no width beyond the borders.
    EXPECT_EQ(StoryboardCellWidthFor(126, RECT{100, 0, 100, 0}, 150, 100), 200);

    const StoryboardSlotRects r = StoryboardSlotRectsFor(RECT{0, 0, 200, 150}, thumb, RECT{2, 120, 2, 2}, 16.0 / 9.0);
    EXPECT_EQ(r.inner.left, 2);
    EXPECT_EQ(r.inner.right, 199);
    EXPECT_EQ(r.pictureArea.left, 6);
    EXPECT_EQ(r.pictureArea.bottom, 129);
    // 16:9 into 189 x 121: the full width, centred vertically.
    EXPECT_EQ(r.picture.right - r.picture.left, 189);
    EXPECT_EQ(r.picture.bottom - r.picture.top, 106);
    EXPECT_EQ(r.text.top, 122);
}

TEST(StoryboardLineLayout, SlotsWrapAtTheWidth) {
    const StoryboardLines lines = StoryboardLinesFor(7, {100, 80}, 350);
    EXPECT_EQ(lines.perLine, 3);
    EXPECT_EQ(lines.lines, 3);
    EXPECT_EQ(lines.CellRect(4).left, 100);
    EXPECT_EQ(lines.CellRect(4).top, 80);
    EXPECT_EQ(lines.SlotAt({150, 90}, 7), 4);
    EXPECT_EQ(lines.SlotAt({320, 10}, 7), -1);  // right of the line's last cell
    EXPECT_EQ(lines.SlotAt({150, 170}, 7), -1);  // below the last slot
    EXPECT_EQ(lines.BoundaryAt({160, 90}, 7), 5);
    EXPECT_EQ(lines.BoundaryAt({10, 500}, 7), 6);
    EXPECT_EQ(lines.BoundaryAt({340, 500}, 7), 7);
    EXPECT_EQ(StoryboardLinesFor(3, {500, 80}, 100).perLine, 1);  // narrower than one cell
    EXPECT_EQ(StoryboardLinesFor(0, {100, 80}, 350).lines, 0);
}

}  // namespace storyboard_slot_geometry_test
