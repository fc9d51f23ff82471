#pragma once
// The multi-line storyboard's geometry: the base cell that fits whole rows
// of slots into the content height and keeps the slide picture's aspect, the
// cell width that keeps the picture area's aspect (4:3 without a skin), the
// rectangles inside one slot, and the slots wrapped into lines at the
// window's width.

#include <cstdint>

#include "platform/base/wintypes.h"
#include "platform/ui/ui_types.h"  // RECT, POINT

struct StoryboardCellSize {
    int32_t width = 0;
    int32_t height = 0;
};

// The slide picture's size (0 when not loaded: 100 by 1 counts) and the
// content height: the rows that fit, each cell as high as one row.
StoryboardCellSize StoryboardBaseCellSize(int32_t slideWidth, int32_t slideHeight, int32_t contentHeight);
// The width for a cell height so that the picture area (the slot less the
// thumb borders) keeps the slide's inner aspect; 4:3 without slide picture.
int32_t StoryboardCellWidthFor(int32_t height, const RECT& thumbBorders, int32_t slideWidth, int32_t slideHeight);

struct StoryboardSlotRects {
    RECT frame{}, inner{}, picture{}, text{}, pictureArea{};
};
// Inside one cell: the frame, the inner slot, the picture area (inner less
// the thumb borders), the name (inner less the text borders), and the
// picture fitted centred into the picture area at the aspect (0: the area).
StoryboardSlotRects StoryboardSlotRectsFor(const RECT& cell, const RECT& thumbBorders, const RECT& textBorders,
                                           double aspect);

// Slots wrapped into lines of as many cells as fit the width (at least one).
struct StoryboardLines {
    int32_t perLine = 1;
    int32_t lines = 0;
    int32_t cellWidth = 0, cellHeight = 0;
    RECT CellRect(int32_t index) const;
    // The slot under a point, -1 for none (right of a line's last cell, below the last line).
    int32_t SlotAt(POINT p, int32_t count) const;
    // The boundary before which a drop at the point lands (0..count).
    int32_t BoundaryAt(POINT p, int32_t count) const;
};
StoryboardLines StoryboardLinesFor(int32_t count, StoryboardCellSize cell, int32_t areaWidth);
