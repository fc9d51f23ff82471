/*
 * Computes where a tooltip's bands and static images go; it neither measures nor draws. The band
 * heights come from the measuring step, so LayOutToolTipBands needs a tool already measured with
 * its current text. Its rectangles feed ToolTipStaticBand, whose pick is the band that
 * PlaceToolTipStatic aligns an image in.
 */
#include "gui/controls/tooltip/tool_tip_layout.h"

#include <algorithm>

namespace {

RECT Inside(const RECT& r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

}  // namespace

ToolTipBandRects LayOutToolTipBands(const ToolTipEntry& tool, SIZE measured, POINT bodyOffset) {
    ToolTipBandRects rects;
    rects.client = RECT{bodyOffset.x, bodyOffset.y, bodyOffset.x + measured.cx, bodyOffset.y + measured.cy};
    const int border = tool.borderSize;
    const RECT content{rects.client.left + border + tool.spacing[0], rects.client.top + border + tool.spacing[1],
                       rects.client.right - border - tool.spacing[2],
                       rects.client.bottom - border - tool.spacing[3]};
    LONG top = content.top;
    // A band's height already includes its own border and spacing, so the next band starts at the
    // outer bottom. The stored rectangle leaves out the border only; the band's spacing is still
    // inside it.
    auto stack = [&](const ToolTipBand& band, RECT* out) {
        const RECT whole{content.left, top, content.right, top + band.height};
        *out = Inside(whole, band.borderSize);
        top = whole.bottom;
    };
    // Measuring adds a frame even to a band without lines, so stacking an empty header would push
    // the body down.
    if (tool.header.lines > 0) stack(tool.header, &rects.header);
    stack(tool.body, &rects.body);
    if (tool.footer.lines > 0) stack(tool.footer, &rects.footer);
    return rects;
}

POINT PlaceToolTipStatic(const ToolTipStaticImage& item, SIZE image, const RECT& band) {
    const LONG w = image.cx;
    const LONG h = image.cy;
    const LONG sx = std::max(item.startX, 0);
    const LONG sy = std::max(item.startY, 0);
    const LONG centreX = band.left + (band.right - band.left - w) / 2;
    const LONG middleY = band.top + (band.bottom - band.top - h) / 2;
    switch (item.alignment) {
        case 0: return POINT{band.left + sx, band.top + sy};
        case 1: return POINT{centreX, band.top};
        case 2: return POINT{band.right - sx - w, band.top + sy};
        case 3: return POINT{band.left, middleY};
        case 5: return POINT{band.right - w, middleY};
        case 6: return POINT{band.left + sx, band.bottom - sy - h};
        case 7: return POINT{centreX, band.bottom - sy - h};
        case 8: return POINT{band.right - sx - w, band.bottom - sy - h};
        // Alignment 4, the centre, lands here, as does any value outside 0 to 8.
        default: return POINT{centreX, middleY};
    }
}

RECT ToolTipStaticBand(const ToolTipStaticImage& item, const ToolTipBandRects& bands) {
    switch (item.band) {
        case 1: return bands.header;
        case 2: return bands.body;
        case 4: return bands.footer;
        default: return bands.client;
    }
}
