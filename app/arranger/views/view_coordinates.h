#pragma once
// Mapping between pixels, samples and values inside one view rectangle, the
// distances between a point and a rectangle, and the bookkeeping of a view's
// range: copying it from a view's first track to its other tracks, telling
// whether a rectangle must be drawn again and recording that it was drawn.
//
// A view's range is the five values TopValue, BottomValue, StartSample,
// EndSample and HeaderWidth. Divisions truncate toward zero unless a function
// says otherwise; products are taken in 64 bits, so no intermediate wraps. A
// missing rectangle gives the neutral answer each function names.

#include <cstdint>

#include "model/arrangement/view_rect.h"
#include "model/editing/project_length_view_records.h"

struct ProjektInfo;

// StartSample + (EndSample - StartSample) * (x - Left) / Width; 0 for a
// missing rectangle, Width <= 0 or a negative result.
int32_t PixelToSample(const ViewRect* r, int32_t x);
// Left for positions <= StartSample, Left + Width for positions > EndSample,
// else Left + (position - StartSample) * Width / (EndSample - StartSample)
// rounded to nearest; 0 for a missing rectangle.
int32_t SampleToPixel(const ViewRect* r, int32_t position);
// Left + round((position - StartSample) / (EndSample - StartSample) * Width);
// -1 for a missing rectangle, Width < 1 or EndSample <= StartSample.
int32_t SampleToPixelRounded(const ViewRect* r, int32_t position);
// TopValue - (TopValue - BottomValue) * (y - Top) / Height; TopValue for
// Height <= 0, 0 for a missing rectangle.
int32_t PixelToValue(const ViewRect* r, int32_t y);
// Top + Height below BottomValue, Top above TopValue, else
// Top + (TopValue - value) * Height / (TopValue - BottomValue). An empty value
// range (TopValue == BottomValue) has no scale: Top. 0 for a missing rectangle.
int32_t ValueToPixel(const ViewRect* r, int32_t value);
// Height * distance / (TopValue - BottomValue), Width * distance /
// (EndSample - StartSample), (EndSample - StartSample) * distance / Width;
// 0 for a missing rectangle or an empty scale.
int32_t ValueDistanceToPixels(const ViewRect* r, int32_t distance);
int32_t SampleDistanceToPixels(const ViewRect* r, int32_t distance);
int32_t PixelDistanceToSamples(const ViewRect* r, int32_t distance);
// 0 inside (edges included), the gap beside or above/below it, the
// Euclidean distance (truncated) to the nearest corner diagonally outside;
// INT32_MAX for a missing rectangle.
int32_t DistanceToViewRect(const ViewRect* r, int32_t x, int32_t y);

// View ranges (ViewRange, CopyViewRange, CopyViewRangeFrom, ViewRangeOf,
// SpreadViewRangeFrom) are the model's: model/editing/project_length_view_records.h.

// Drawing modes of the bookkeeping: 0 everything, 1 what changed, 2 what
// changed, drawn fast.
inline constexpr int kViewDrawAll = 0;
inline constexpr int kViewDrawChanged = 1;
inline constexpr int kViewDrawChangedFast = 2;
// A range or value field differs from its last drawn copy, the rectangle is
// marked kViewRectMustRedraw, it was last drawn fast and mode <= 1, or
// ForceRedraw is set. False for a missing rectangle.
bool ViewRectNeedsRedraw(const ViewRect* r, int mode);
// Records the drawing: the four scale values into their drawn copies,
// ForceRedraw and kViewRectMustRedraw cleared, kViewRectQuickDrawn set for
// mode 2 and cleared otherwise.
void CommitViewRectDrawn(ViewRect* r, int mode);
