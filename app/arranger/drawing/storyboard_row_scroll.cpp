/*
 * Answers the scroll bar geometry's questions about the storyboard row by forwarding to the layout
 * and span functions.
 */
#include "app/arranger/drawing/storyboard_row_scroll.h"

#include <algorithm>
#include <climits>

#include "app/arranger/storyboard_layout.h"

StoryboardRowScroll::StoryboardRowScroll(ProjektInfo* pi, const StoryboardSpanScope& scope)
    : pi_(pi), scope_(scope) {}

int32_t StoryboardRowScroll::Margin() const { return GetStoryboardScrollMargin(); }

int32_t StoryboardRowScroll::RowWidth() const {
    // Sum and product are formed in 64 bits and capped, so a very long row cannot wrap to a
    // negative width.
    const int64_t slots = static_cast<int64_t>(scope_.Table().Spans().size()) + 1;
    return static_cast<int32_t>(std::min<int64_t>(GetStoryboardSlotPitch(true) * slots, INT32_MAX));
}

int32_t StoryboardRowScroll::SampleToPixel(int32_t sample) const { return StoryboardSampleToPixel(sample, pi_); }

int32_t StoryboardRowScroll::PixelToSample(int32_t pixel) const { return StoryboardPixelToSample(pixel, pi_); }
