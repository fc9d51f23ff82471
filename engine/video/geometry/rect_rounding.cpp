#include "engine/video/geometry/rect_rounding.h"

#include <algorithm>

#include "core/text/round_to_int.h"

void RoundDoubleRect(double x, double y, double width, double height, DibRect* out, double mode) {
    if (out == nullptr) return;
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
    const double rows = (width <= 0 || height <= 0) ? top + 1.0 : double(height);
    out->x0 = left;
    out->x1 = left + std::max(right - left - 1.0, 0.0);
    out->y0 = rows - 1.0 - top;
    out->y1 = out->y0 - std::max(bottom - top - 1.0, 0.0);
}
