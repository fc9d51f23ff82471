#pragma once
// The rectangles a rich tooltip draws its bands in and where its static
// images go in them, from a measured tool.

#include "gui/controls/tooltip/tool_tip_records.h"
#include "platform/gdi/gdi.h"

struct ToolTipBandRects {
    // Each band's rectangle inside its frame; empty for a band without lines
    // (the body always has one).
    RECT header{0, 0, 0, 0};
    RECT body{0, 0, 0, 0};
    RECT footer{0, 0, 0, 0};
    RECT client{0, 0, 0, 0};
};

// The bands stacked inside the tip's border and spacing, header first, for a
// tool measured at `measured`, shifted by the body offset.
ToolTipBandRects LayOutToolTipBands(const ToolTipEntry& tool, SIZE measured, POINT bodyOffset);

// The top-left corner of a static image of size (w, h) in its band's
// rectangle by its alignment (0 to 8: rows top, middle, bottom; columns left,
// centre, right); negative start values count as 0.
POINT PlaceToolTipStatic(const ToolTipStaticImage& item, SIZE image, const RECT& band);

// The rectangle a static image is placed in: its band's (1 header, 2 body,
// 4 footer), else the client area.
RECT ToolTipStaticBand(const ToolTipStaticImage& item, const ToolTipBandRects& bands);
