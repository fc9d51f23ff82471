#pragma once
// Zooming the active view of a project: halving and doubling its visible
// range, one sample per pixel, the whole content and the range selection.
// The visible range is the active view's record of the view's first track
// (its StartSample and EndSample, its Width in pixels); a change is spread
// to every track and, when asked, redrawn. User-interface thread only.

#include <cstdint>

struct ProjektInfo;

// The longest an arrangement may grow to by zooming out (samples).
inline constexpr int64_t kMaximumViewLength = int64_t{1} << 30;
// "Maximum zoom level! Movie cannot get bigger!"
inline constexpr long kStringMaximumZoom = 381;

// Halves the visible range around the play cursor or the range end. Nothing
// when 7 samples or fewer are visible or the view already shows more than
// three pixels per sample. False when nothing changed.
bool ZoomInView(ProjektInfo* pi, bool redraw);
// Doubles the visible range; message 381 and nothing else when the end would
// pass 2^30 samples. An arrangement grows to the new end; a wave project's
// view stops at its length.
bool ZoomOutView(ProjektInfo* pi, bool redraw);
// The visible end becomes the start plus the view's width in pixels, at most the project length.
bool ZoomOneSamplePerPixel(ProjektInfo* pi);
// The visible range becomes 0 to the end of the last object.
bool ZoomViewToContent(ProjektInfo* pi, bool redraw);
// A non-empty range selection becomes the visible range; false for an empty one.
bool ZoomViewToRange(ProjektInfo* pi, bool redraw);
