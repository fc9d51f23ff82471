#pragma once
// The geometry of a view's scroll bars, as pure arithmetic over the bar's
// and the view's rectangles. A horizontal bar holds its scroll range in
// StartSample..EndSample; its thumb is a rectangle of Depth 5 whose
// StartSample..EndSample is the visible span and whose Left/Width are its
// pixels. A vertical bar maps tracks: TopValue is the number of plain
// tracks, BottomValue 0. In a storyboard draw mode the horizontal range is
// in pixels of the storyboard's row of slots, given by StoryboardScroll.

#include <cstdint>

#include "model/arrangement/view_rect.h"
#include "platform/base/wintypes.h"

struct ProjektInfo;

inline constexpr int32_t kViewDepthScrollThumb = 5;
// The range of a bar of a project of length 0.
inline constexpr int32_t kDefaultScrollRange = 16000;
inline constexpr int32_t kMinimumThumbWidth = 20;

// What a storyboard draw mode adds: the row's extent and the view's mapping
// between samples and row pixels.
class StoryboardScroll {
public:
    virtual ~StoryboardScroll() = default;
    // Half the width of the storyboard's insert marker.
    virtual int32_t Margin() const = 0;
    // The slot pitch times (the first track's objects that are no linked parts + 1).
    virtual int32_t RowWidth() const = 0;
    virtual int32_t SampleToPixel(int32_t sample) const = 0;
    virtual int32_t PixelToSample(int32_t pixel) const = 0;
};

// Sets the bar's StartSample..EndSample: 0..16000 by default, -margin..row
// width - margin on the storyboard, else 0..pi_Size when the project has a
// length. Always true.
bool SetScrollBarRange(ViewRect* bar, const ProjektInfo* pi, const StoryboardScroll* storyboard);

// The pixel of a position on a horizontal bar: Left at or before the range
// start, Left + Width after its end, else rounded to the nearest pixel.
int32_t ScrollBarPixelOf(const ViewRect& bar, int32_t position);

// The thumb of the view on the horizontal bar (whose range it sets). Unless
// keepWidth a thumb is never narrower than 20 pixels and is then placed in
// proportion. False for missing arguments.
bool ComputeScrollBarThumb(ViewRect* out, ViewRect* bar, const ViewRect& view, const ProjektInfo* pi,
                           const StoryboardScroll* storyboard, bool keepWidth);
// The same thumb as left, top, right, bottom.
RECT ScrollBarThumbRect(ViewRect* bar, const ViewRect& view, const ProjektInfo* pi, const StoryboardScroll* storyboard);

// The view's range for a thumb moved to `thumb`: false (nothing changed)
// when the thumb fills the bar.
bool ViewRangeFromThumb(ViewRect* view, const RECT& thumb, const ProjektInfo* pi, ViewRect* bar,
                        const StoryboardScroll* storyboard);

// Storyboard scrolling: the thumb's span moved to start at `position` (row
// pixels), kept inside the range; pi_Size grows to the view's end.
void ScrollThumbToPosition(int32_t position, const ViewRect& thumb, ViewRect* bar, ViewRect* view, ProjektInfo* pi,
                           const StoryboardScroll& storyboard);
// The thumb moved by dx pixels inside the bar and the view following it.
void ScrollStoryboardByPixels(int32_t dx, ProjektInfo* pi, ViewRect* bar, ViewRect* view,
                              const StoryboardScroll& storyboard);
// By a percentage of the visible span.
void ScrollStoryboardByPercent(int32_t percent, ProjektInfo* pi, ViewRect* bar, ViewRect* view,
                               const StoryboardScroll& storyboard);
// To a sample: anchor 1 centres the span on it, 2 ends the span there,
// any other keeps the thumb's start.
void ScrollStoryboardToPosition(int32_t sample, ProjektInfo* pi, ViewRect* bar, ViewRect* view, int anchor,
                                const StoryboardScroll& storyboard);

// The vertical bar's thumb for the tracks first..end of `trackCount` plain
// tracks: its top and bottom pixel (the bar's value range is set to
// trackCount..0 and mapped Top + (TopValue - value) * Height / (TopValue -
// BottomValue), truncated; without plain tracks both are the bar's Top).
struct VerticalThumb {
    int32_t top = 0;
    int32_t bottom = 0;
};
VerticalThumb ComputeVerticalThumb(ViewRect* bar, int32_t trackCount, int32_t firstTrack, int32_t endTrack);
