#pragma once
// The visible ranges of a track's per-view layout records that the project
// length and the overview keep, and the copies of view ranges between tracks
// and views. A view's range is five values of its rectangle: TopValue,
// BottomValue, StartSample, EndSample and HeaderWidth; every copy of a range
// goes through CopyViewRange, which sets the target's redraw bit
// (kViewRectMustRedraw) when any of the five changed.

#include <cstdint>

#include "model/arrangement/sample_info.h"

struct ProjektInfo;

// The track's layout record of the view (0..2), or null.
SampleViewRecord* GetTrackViewLayout(SampleInfo* track, int32_t view);

// The five range values of a view (and of a saved view state).
struct ViewRange {
    int32_t TopValue = 0;
    int32_t BottomValue = 0;
    int32_t StartSample = 0;
    int32_t EndSample = 0;
    int32_t HeaderWidth = 0;
};
ViewRange ViewRangeOf(const ViewRect& r);
// Copies the range into the target, setting its redraw bit when any of the
// five values changed. Nothing for a missing rectangle.
void CopyViewRangeFrom(ViewRect* target, const ViewRange& range);
void CopyViewRange(ViewRect* target, const ViewRect* source);
// CopyViewRange from the source into that view's rectangle of every track
// but the first (the source may be one of the targets).
void SpreadViewRangeFrom(ProjektInfo* pi, const ViewRect* source, int32_t view);
// The same from the first track's rectangle of the view.
void SpreadViewRange(ProjektInfo* pi, int32_t view);
// For every track, CopyViewRange from its rectangle of one view into its
// rectangle of another.
void CopyViewRecords(ProjektInfo* pi, int32_t sourceView, int32_t targetView);

// Clears the range selection and makes every view of every track show the
// whole project (0 to its length), setting the redraw bit where a view moves.
void ShowWholeProjectInViews(ProjektInfo* pi);
// Marks in every track's per-view layout whether that view is the project's
// active view (IsActiveView 1 or 0; a negative or too large pi_CurrentView
// counts as view 0).
void MarkActiveViewFlags(ProjektInfo* pi);
