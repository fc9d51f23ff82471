#pragma once
// The storyboard's row as its horizontal scroll bar sees it: the views' span
// mapping of the first track's slots (app/arranger/views/storyboard_spans.h)
// with the row's width and scroll margin. It reads the span table of the
// scope the caller opened for the drawing, so every conversion of one bar
// uses one table. User-interface thread only.

#include "app/arranger/drawing/scroll_bar_geometry.h"
#include "app/arranger/views/storyboard_spans.h"

class StoryboardRowScroll final : public StoryboardScroll {
public:
    // `scope` is open for `pi` while this lives.
    StoryboardRowScroll(ProjektInfo* pi, const StoryboardSpanScope& scope);
    int32_t Margin() const override;
    // The slot pitch times (the slots + 1): room for a drop after the last slot.
    int32_t RowWidth() const override;
    // Row pixels: the row's first slot starts at pixel 0.
    int32_t SampleToPixel(int32_t sample) const override;
    int32_t PixelToSample(int32_t pixel) const override;

private:
    ProjektInfo* pi_;
    const StoryboardSpanScope& scope_;
};
