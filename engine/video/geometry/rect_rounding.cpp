/*
 * Turns rectangles of doubles into whole-pixel edges or into corners of a bottom-up pixel grid,
 * with small null-checked operations beside them. RoundDoubleRect rounds the edges, not the size,
 * and the flip goes through RectToBottomUpCorners, whose corners are inclusive. Nothing here keeps
 * state between calls.
 */
#include "engine/video/geometry/rect_rounding.h"

#include <algorithm>

#include "core/text/round_to_int.h"

void RoundDoubleRect(double x, double y, double width, double height, DibRect* out, double mode) {
    if (out == nullptr) return;
    // Left and top share one direction, right and bottom the other: 1.5 to 3.5 becomes 1 to 4 with
    // kRoundUp and 2 to 3 with kRoundDown.
    double nearLeft = kRoundNearest, farRight = kRoundNearest;
    if (mode == kRoundUp) {
        nearLeft = kRoundDown;
        farRight = kRoundUp;
    } else if (mode == kRoundDown) {
        nearLeft = kRoundUp;
        farRight = kRoundDown;
    }
    out->left = RoundToInt(x, nearLeft);
    out->top = RoundToInt(y, nearLeft);
    out->right = RoundToInt(x + width, farRight);
    out->bottom = RoundToInt(y + height, farRight);
}

DibRect RoundDoubleRect(double x, double y, double width, double height, double mode) {
    DibRect out{};
    RoundDoubleRect(x, y, width, height, &out, mode);
    return out;
}

void RectToBottomUpCorners(BottomUpCorners* out, int32_t width, int32_t height, double left, double top,
                           double right, double bottom) {
    if (out == nullptr) return;
    // Without a positive size the row count is top + 1, so y0 comes out as 0.
    const double rows = (width <= 0 || height <= 0) ? top + 1.0 : double(height);
    out->x0 = left;
    out->x1 = left + std::max(right - left - 1.0, 0.0);
    // With height 100, top 10 and bottom 30, y0 is 89 and y1 is 70; a rectangle under one pixel
    // high keeps both equal.
    out->y0 = rows - 1.0 - top;
    out->y1 = out->y0 - std::max(bottom - top - 1.0, 0.0);
}

bool CopyDoubleRect(DoubleRect* destination, const DoubleRect* source) {
    if (destination == nullptr || source == nullptr) return false;
    *destination = *source;
    return true;
}

bool IsDoubleRectEmpty(const DoubleRect* rect) {
    // The negated comparisons make a NaN edge count as empty.
    return rect == nullptr || !(rect->right > rect->left) || !(rect->bottom > rect->top);
}

bool OffsetDoubleRect(DoubleRect* rect, double dx, double dy) {
    if (rect == nullptr) return false;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return true;
}

void InflateDoubleRect(DoubleRect* rect, double dl, double dt, double dr, double db) {
    if (rect == nullptr) return;
    rect->left -= dl;
    rect->top -= dt;
    rect->right += dr;
    rect->bottom += db;
}

DoubleRect* FlipDoubleRectToBottomUp(DoubleRect* out, int32_t width, int32_t height, const DoubleRect& source) {
    if (out == nullptr) return nullptr;
    BottomUpCorners c{};
    RectToBottomUpCorners(&c, width, height, source.left, source.top, source.right, source.bottom);
    *out = DoubleRect{c.x0, c.y0, c.x1, c.y1};
    return out;
}
