/*
 * Turns a view's visible span into the pixels of a scroll bar's thumb and a moved thumb back into
 * a visible span. The forward path sets the bar's range and maps both ends of the span; the way
 * back takes the span from that same forward calculation, so dragging keeps its length. The
 * storyboard functions work in row pixels, keep the span inside the range, and convert to samples
 * last. The bar passed in is written to as well as read, because its range is set anew before it
 * is used.
 */
#include "app/arranger/drawing/scroll_bar_geometry.h"

#include <algorithm>
#include <cmath>

#include "model/arrangement/project_info.h"

namespace {

// Rounded to nearest, halves away from zero, in 64 bits.
int32_t RoundedDiv(int64_t numerator, int64_t denominator) {
    // A zero divisor gives 0, so a caller that adds the result to an edge stays on that edge.
    if (denominator == 0) return 0;
    const double q = static_cast<double>(numerator) / static_cast<double>(denominator);
    return static_cast<int32_t>(std::lround(q));
}

int32_t ThumbStart(const ViewRect& thumb) { return thumb.StartSample; }
int32_t ThumbSpan(const ViewRect& thumb) { return thumb.EndSample - thumb.StartSample; }

// The project is only lengthened here: an end before pi_Size leaves it as it is, and without a
// project nothing happens.
void GrowProjectTo(ProjektInfo* pi, int32_t end) {
    if (pi != nullptr && pi->pi_Size < end) pi->pi_Size = end;
}

// The value mapping of the bar.
int32_t BarPixelOfValue(const ViewRect& rect, int32_t value) {
    const int64_t range = static_cast<int64_t>(rect.TopValue) - rect.BottomValue;
    // An empty value range has no scale: its top edge is the one fixed pixel.
    if (range == 0) return rect.Top;
    // The product is formed in 64 bits and the division truncates. With Top 100, Height 90 and
    // values 4 to 0, the value 3 gives 1 * 90 / 4 = 22 and so pixel 122.
    return rect.Top + static_cast<int32_t>((static_cast<int64_t>(rect.TopValue) - value) * rect.Height / range);
}

}  // namespace

bool SetScrollBarRange(ViewRect* bar, const ProjektInfo* pi, const StoryboardScroll* storyboard) {
    if (bar == nullptr) return true;
    bar->StartSample = 0;
    bar->EndSample = kDefaultScrollRange;
    // The storyboard takes precedence over the project's length. A margin of 12 and a row 500 wide
    // give -12..488, so the range can show room before the first slot.
    if (storyboard != nullptr) {
        bar->StartSample = -storyboard->Margin();
        bar->EndSample = storyboard->RowWidth() - storyboard->Margin();
    } else if (pi != nullptr && pi->pi_Size != 0) {
        bar->EndSample = pi->pi_Size;
    }
    return true;
}

int32_t ScrollBarPixelOf(const ViewRect& bar, int32_t position) {
    if (position <= bar.StartSample) return bar.Left;
    if (position > bar.EndSample) return bar.Left + bar.Width;
    // The two returns above leave StartSample < position <= EndSample, so the divisor is positive
    // even for an empty range. On a bar at Left 10, 200 wide, over 0..16000, position 4040 gives
    // 50.5, rounded to 51, and so pixel 61.
    return bar.Left + RoundedDiv(static_cast<int64_t>(position - bar.StartSample) * bar.Width,
                                 static_cast<int64_t>(bar.EndSample) - bar.StartSample);
}

bool ComputeScrollBarThumb(ViewRect* out, ViewRect* bar, const ViewRect& view, const ProjektInfo* pi,
                           const StoryboardScroll* storyboard, bool keepWidth) {
    if (out == nullptr || bar == nullptr) return false;
    SetScrollBarRange(bar, pi, storyboard);
    *out = ViewRect{};
    out->Depth = kViewDepthScrollThumb;
    out->Origin = kViewOriginWindow;
    // The view is read after *out was cleared, so out must not be the same rectangle as view.
    int32_t start = view.StartSample, end = view.EndSample;
    if (storyboard != nullptr) {
        // A row narrower than the view is visible as a whole, so the thumb takes the full range
        // whatever the view's samples say.
        if (storyboard->RowWidth() < view.Width) {
            start = bar->StartSample;
            end = bar->EndSample;
        } else {
            // HeaderWidth is the empty space shown before the first slot. Taking it off makes the
            // start negative there: a StartSample at row pixel 0 with a HeaderWidth of 12 starts
            // at -12.
            start = storyboard->SampleToPixel(view.StartSample) - view.HeaderWidth;
            end = storyboard->SampleToPixel(view.EndSample);
        }
    }
    out->StartSample = start;
    out->EndSample = end;
    out->Left = ScrollBarPixelOf(*bar, start);
    // Both edges come from the clamped mapping, so the pixels stay on the bar even when the span
    // runs past the range. StartSample and EndSample above keep the unclamped span.
    out->Width = ScrollBarPixelOf(*bar, end) - out->Left;
    out->Top = bar->Top;
    out->Height = bar->Height;
    if (!keepWidth && out->Width <= kMinimumThumbWidth - 1) {
        out->Width = kMinimumThumbWidth;
        // The free room of the range (its length less the span) spread over
        // the free pixels of the bar; a span as long as the range sits left.
        const int64_t room = static_cast<int64_t>(bar->EndSample) + start - bar->StartSample - end;
        // Scaling over the free pixels lets the widened thumb end flush with the bar at the
        // range's end. For a bar 400 wide at Left 0 over 0..16000, the span 8000..8100 would be 3
        // pixels wide. It becomes 20, the room is 15900, and Left is 8000 * 380 / 15900, rounded
        // to 191.
        out->Left = bar->Left + (room == 0 ? 0
                                           : RoundedDiv(static_cast<int64_t>(start - bar->StartSample) *
                                                            (bar->Width - kMinimumThumbWidth),
                                                        room));
    }
    return true;
}

RECT ScrollBarThumbRect(ViewRect* bar, const ViewRect& view, const ProjektInfo* pi, const StoryboardScroll* storyboard) {
    ViewRect thumb{};
    if (!ComputeScrollBarThumb(&thumb, bar, view, pi, storyboard, false)) return RECT{};
    return RECT{thumb.Left, thumb.Top, thumb.Left + thumb.Width, thumb.Top + thumb.Height};
}

bool ViewRangeFromThumb(ViewRect* view, const RECT& thumb, const ProjektInfo* pi, ViewRect* bar,
                        const StoryboardScroll* storyboard) {
    if (view == nullptr || bar == nullptr) return false;
    ViewRect present{};
    // This call also sets the bar's range, which the arithmetic below relies on. The range is
    // therefore updated even when the function then returns false.
    ComputeScrollBarThumb(&present, bar, *view, pi, storyboard, false);
    const int32_t thumbWidth = thumb.right - thumb.left;
    // Without free pixels the thumb has nowhere to move, and the division below would have a zero
    // divisor.
    if (bar->Width == thumbWidth) return false;
    const int32_t span = ThumbSpan(present);
    const int64_t room = static_cast<int64_t>(bar->EndSample) - bar->StartSample - span;
    // The inverse of the thumb's placement. With a range of 0..16000, a span of 100, a bar 400
    // wide at Left 0 and a thumb 20 wide at 190, the start is 15900 * 190 / 380 = 7950 and the end
    // 8050.
    int32_t start = RoundedDiv(room * (thumb.left - bar->Left), bar->Width - thumbWidth) + bar->StartSample;
    int32_t end = start + span;
    if (storyboard != nullptr) {
        // A negative start is the space before the first slot. It is kept in HeaderWidth and the
        // samples are taken from pixel 0: a start of -12 gives HeaderWidth 12.
        view->HeaderWidth = std::max(0, -start);
        start = storyboard->PixelToSample(start + view->HeaderWidth);
        end = storyboard->PixelToSample(end + view->HeaderWidth);
    }
    view->StartSample = start;
    view->EndSample = end;
    return true;
}

void ScrollThumbToPosition(int32_t position, const ViewRect& thumb, ViewRect* bar, ViewRect* view, ProjektInfo* pi,
                           const StoryboardScroll& storyboard) {
    if (bar == nullptr || view == nullptr) return;
    SetScrollBarRange(bar, pi, &storyboard);
    const int32_t margin = storyboard.Margin();
    const int32_t span = ThumbSpan(thumb);
    int32_t start = std::max(position, -margin);
    int32_t end = start + span;
    if (end > bar->EndSample) {
        end = bar->EndSample;
        // A span that runs over the end is moved back rather than shortened: in -12..488, a span
        // of 200 asked for at 400 becomes 288..488. A span longer than the range starts at -margin
        // and is cut at the end.
        start = std::max(-margin, bar->EndSample - span);
    }
    view->HeaderWidth = std::max(0, -start);
    view->StartSample = storyboard.PixelToSample(start);
    view->EndSample = storyboard.PixelToSample(end);
    GrowProjectTo(pi, view->EndSample);
}

void ScrollStoryboardByPixels(int32_t dx, ProjektInfo* pi, ViewRect* bar, ViewRect* view,
                              const StoryboardScroll& storyboard) {
    if (bar == nullptr || view == nullptr) return;
    RECT thumb = ScrollBarThumbRect(bar, *view, pi, &storyboard);
    const int32_t width = thumb.right - thumb.left;
    // The inner max keeps the upper bound from falling below the lower one when the thumb is wider
    // than the bar, as std::clamp requires.
    thumb.left = std::clamp(thumb.left + dx, bar->Left, std::max(bar->Left, bar->Left + bar->Width - width));
    thumb.right = thumb.left + width;
    if (ViewRangeFromThumb(view, thumb, pi, bar, &storyboard)) GrowProjectTo(pi, view->EndSample);
}

void ScrollStoryboardByPercent(int32_t percent, ProjektInfo* pi, ViewRect* bar, ViewRect* view,
                               const StoryboardScroll& storyboard) {
    if (bar == nullptr || view == nullptr) return;
    ViewRect thumb{};
    ComputeScrollBarThumb(&thumb, bar, *view, pi, &storyboard, false);
    // A negative percentage scrolls back, and the result is truncated. From start 100 with a span
    // of 200, 50 percent leads to position 200; limits are applied by ScrollThumbToPosition.
    const auto position = static_cast<int32_t>(ThumbStart(thumb) + percent * 0.01 * ThumbSpan(thumb));
    ScrollThumbToPosition(position, thumb, bar, view, pi, storyboard);
}

void ScrollStoryboardToPosition(int32_t sample, ProjektInfo* pi, ViewRect* bar, ViewRect* view, int anchor,
                                const StoryboardScroll& storyboard) {
    if (bar == nullptr || view == nullptr) return;
    ViewRect thumb{};
    ComputeScrollBarThumb(&thumb, bar, *view, pi, &storyboard, false);
    const int32_t x = storyboard.SampleToPixel(sample);
    int32_t position = ThumbStart(thumb);
    // With the sample at row pixel 500 and a span of 200, anchor 1 starts the span at 400 and
    // anchor 2 at 300. For other anchors the sample has no influence, but the present start still
    // passes through the limits below.
    if (anchor == 1) position = x - ThumbSpan(thumb) / 2;
    if (anchor == 2) position = x - ThumbSpan(thumb);
    ScrollThumbToPosition(position, thumb, bar, view, pi, storyboard);
}

VerticalThumb ComputeVerticalThumb(ViewRect* bar, int32_t trackCount, int32_t firstTrack, int32_t endTrack) {
    VerticalThumb thumb;
    if (bar == nullptr) return thumb;
    bar->BottomValue = 0;
    bar->TopValue = trackCount;
    // Values run against the track order, so track 0 has the value trackCount and lands on the
    // bar's Top. For 4 tracks on a bar at Top 100 with Height 90, the tracks 1 to 3 give 122 and
    // 167.
    thumb.top = BarPixelOfValue(*bar, trackCount - firstTrack);
    thumb.bottom = BarPixelOfValue(*bar, trackCount - endTrack);
    return thumb;
}
