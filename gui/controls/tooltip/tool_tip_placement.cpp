/*
 * Turns a measured size and a point into window coordinates for a tip. The size first grows by
 * beak and corners, then the grown window is mirrored about the point where it would cross the
 * right or bottom edge. Nothing is kept between calls.
 */
#include "gui/controls/tooltip/tool_tip_placement.h"

#include <algorithm>

#include "gui/controls/tooltip/tool_tip_records.h"

namespace {
constexpr int kBeakRows = 14;
}  // namespace

ToolTipPlacement PlaceToolTip(POINT point, SIZE measured, int outlineStyle, SIZE corner, bool above,
                              const RECT& desktop, const RECT& virtualScreen) {
    const RECT screen = point.x > desktop.right ? virtualScreen : desktop;
    ToolTipPlacement p;
    LONG w = measured.cx;
    LONG h = measured.cy;
    LONG x = point.x + 2;
    LONG y = above ? point.y - h - 5 : point.y + 18;

    if ((outlineStyle & kToolTipBalloon) != 0) {
        LONG g = h + kBeakRows;
        p.hasBeak = true;
        p.beakOnTop = y + g < screen.bottom;
        // With the beak at the bottom the window ends at the point: shown below a point at y 100
        // with h 40, 118 - 72 gives 46, and 46 plus a g of 54 is 100.
        if (!p.beakOnTop) y -= h + 32;
        p.bodyOffset.y = p.beakOnTop ? kBeakRows : 0;
        const LONG cornerY = p.beakOnTop ? 0 : g;
        p.beak[0] = POINT{0, cornerY};
        p.beak[1] = POINT{std::min<LONG>(g / 2, w / 4), g / 2};
        p.beak[2] = POINT{std::min<LONG>(g, w / 2), g / 2};
        const LONG overflow = x + w - screen.right;
        if (overflow > 0) {
            for (POINT& c : p.beak) c.x += overflow;
            if (overflow > w / 2) {
                p.beak[1].x = -p.beak[1].x;
                p.beak[2].x = -p.beak[2].x;
            }
        }
        if ((outlineStyle & kToolTipRounded) != 0) {
            w += corner.cx;
            g += corner.cy;
            p.bodyOffset.x += corner.cx / 2;
            p.bodyOffset.y += corner.cy / 2;
            p.roundedBody = true;
        }
        const LONG bodyTop = p.beakOnTop ? kBeakRows : 0;
        p.body = RECT{0, bodyTop, w, bodyTop + g - kBeakRows};
        h = g;
    } else if ((outlineStyle & kToolTipRounded) != 0) {
        w += corner.cx;
        h += corner.cy;
        p.bodyOffset = POINT{corner.cx / 2, corner.cy / 2};
        p.body = RECT{0, 0, w, h};
        p.roundedBody = true;
    } else {
        p.body = RECT{0, 0, w, h};
    }
    // Mirroring keeps the gap: point.x 100 and w 50 turn x 102 into 48, so the right edge sits at
    // 98. It needs w and h in their grown form.
    if (x + w > screen.right) x = 2 * point.x - w - x;
    if (y + h > screen.bottom) y = 2 * point.y - h - y;
    p.position = POINT{x, y};
    p.size = SIZE{w, h};
    return p;
}
