/*
 * Converts between window pixels and the samples and values a view rectangle shows, and decides
 * when that rectangle has to be drawn again. The mappings only read the rectangle: they reject a
 * missing or empty scale first, compute in 64 bits or double, and saturate the result to 32 bits.
 * The redraw half compares the current scale with the copies stored at the last drawing.
 * CommitViewRectDrawn therefore belongs after the drawing, with the mode that was used, or
 * ViewRectNeedsRedraw answers from stale copies.
 */
#include "app/arranger/views/view_coordinates.h"

#include <climits>
#include <cmath>

namespace {

// Saturates instead of wrapping, so a far-off coordinate stays on its own side of the rectangle.
int32_t CoordClamp(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

int32_t PixelToSample(const ViewRect* r, int32_t x) {
    if (r == nullptr || r->Width <= 0) return 0;
    const int64_t span = static_cast<int64_t>(r->EndSample) - r->StartSample;
    // Multiplying before dividing keeps the fraction: with 100 samples over 200 pixels, pixel 50
    // gives 100 * 50 / 200 = 25, while dividing first would give 0.
    const int64_t result = r->StartSample + span * (static_cast<int64_t>(x) - r->Left) / r->Width;
    return result < 0 ? 0 : CoordClamp(result);
}

int32_t SampleToPixel(const ViewRect* r, int32_t position) {
    if (r == nullptr) return 0;
    if (position <= r->StartSample) return r->Left;
    if (position > r->EndSample) return CoordClamp(static_cast<int64_t>(r->Left) + r->Width);
    // The two tests above leave StartSample < position <= EndSample, so the span is positive and
    // the division is defined.
    const double span = static_cast<double>(r->EndSample) - r->StartSample;
    const double x = (static_cast<double>(position) - r->StartSample) * r->Width / span + r->Left + 0.5;
    return CoordClamp(static_cast<int64_t>(std::trunc(x)));
}

int32_t SampleToPixelRounded(const ViewRect* r, int32_t position) {
    if (r == nullptr || r->Width < 1 || r->EndSample <= r->StartSample) return -1;
    const double span = static_cast<double>(r->EndSample) - r->StartSample;
    const double offset = (static_cast<double>(position) - r->StartSample) / span * r->Width;
    // The offset is negative for positions before StartSample, and floor rounds those correctly
    // too: -1.2 + 0.5 = -0.7 becomes -1, where truncation would give 0.
    return CoordClamp(static_cast<int64_t>(std::floor(offset + 0.5)) + r->Left);
}

int32_t PixelToValue(const ViewRect* r, int32_t y) {
    if (r == nullptr) return 0;
    if (r->Height <= 0) return r->TopValue;
    const int64_t range = static_cast<int64_t>(r->TopValue) - r->BottomValue;
    // Nothing limits y to the rectangle: with values 1000 to -1000 over 100 pixels, 10 pixels
    // above Top gives 1200.
    return CoordClamp(r->TopValue - range * (static_cast<int64_t>(y) - r->Top) / r->Height);
}

int32_t ValueToPixel(const ViewRect* r, int32_t value) {
    if (r == nullptr) return 0;
    if (r->TopValue == r->BottomValue) return r->Top;
    if (value < r->BottomValue) return CoordClamp(static_cast<int64_t>(r->Top) + r->Height);
    if (value > r->TopValue) return r->Top;
    // Here value lies between two unequal ends, so the range is positive.
    const int64_t range = static_cast<int64_t>(r->TopValue) - r->BottomValue;
    return CoordClamp(r->Top + (static_cast<int64_t>(r->TopValue) - value) * r->Height / range);
}

int32_t ValueDistanceToPixels(const ViewRect* r, int32_t distance) {
    if (r == nullptr || r->TopValue == r->BottomValue) return 0;
    return CoordClamp(static_cast<int64_t>(r->Height) * distance / (static_cast<int64_t>(r->TopValue) - r->BottomValue));
}

int32_t SampleDistanceToPixels(const ViewRect* r, int32_t distance) {
    if (r == nullptr || r->EndSample == r->StartSample) return 0;
    return CoordClamp(static_cast<int64_t>(r->Width) * distance / (static_cast<int64_t>(r->EndSample) - r->StartSample));
}

int32_t PixelDistanceToSamples(const ViewRect* r, int32_t distance) {
    if (r == nullptr || r->Width == 0) return 0;
    return CoordClamp((static_cast<int64_t>(r->EndSample) - r->StartSample) * distance / r->Width);
}

int32_t DistanceToViewRect(const ViewRect* r, int32_t x, int32_t y) {
    if (r == nullptr) return INT32_MAX;
    const int64_t right = static_cast<int64_t>(r->Left) + r->Width;
    const int64_t bottom = static_cast<int64_t>(r->Top) + r->Height;
    // Each axis gives 0 between its edges, so a zero gap on one axis leaves the other as the whole
    // distance.
    const int64_t dx = x < r->Left ? static_cast<int64_t>(r->Left) - x : (x > right ? x - right : 0);
    const int64_t dy = y < r->Top ? static_cast<int64_t>(r->Top) - y : (y > bottom ? y - bottom : 0);
    if (dx == 0) return CoordClamp(dy);
    if (dy == 0) return CoordClamp(dx);
    // The squares are taken in double because a gap near 2^32 squared does not fit 64 bits.
    return CoordClamp(static_cast<int64_t>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy)));
}

bool ViewRectNeedsRedraw(const ViewRect* r, int mode) {
    if (r == nullptr) return false;
    // Position, size and HeaderWidth have no drawn copy here; a change to them must be announced
    // through kViewRectMustRedraw or ForceRedraw.
    if (r->TopValue != r->DrawnTopValue || r->BottomValue != r->DrawnBottomValue ||
        r->StartSample != r->DrawnStartSample || r->EndSample != r->DrawnEndSample)
        return true;
    if ((r->RedrawBits & kViewRectMustRedraw) != 0) return true;
    if ((r->RedrawBits & kViewRectQuickDrawn) != 0 && mode <= kViewDrawChanged) return true;
    return r->ForceRedraw != 0;
}

void CommitViewRectDrawn(ViewRect* r, int mode) {
    if (r == nullptr) return;
    r->DrawnTopValue = r->TopValue;
    r->DrawnBottomValue = r->BottomValue;
    r->DrawnStartSample = r->StartSample;
    r->DrawnEndSample = r->EndSample;
    r->ForceRedraw = 0;
    r->RedrawBits &= ~kViewRectMustRedraw;
    if (mode == kViewDrawChangedFast)
        r->RedrawBits |= kViewRectQuickDrawn;
    else
        r->RedrawBits &= ~kViewRectQuickDrawn;
}
