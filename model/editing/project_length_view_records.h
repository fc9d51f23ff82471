#pragma once
// The visible ranges of a track's per-view layout records (the StartSample
// and EndSample of each view rectangle) that the project length and the
// overview keep, and the two model-level copies of visible ranges between
// tracks and views. A range that changes sets the record's redraw bit
// (kViewRectMustRedraw).

#include <cstdint>

#include "model/arrangement/sample_info.h"

struct ProjektInfo;

// The track's layout record of the view (0..2), or null.
SampleViewRecord* GetTrackViewLayout(SampleInfo* track, int32_t view);
// Copies the first track's visible range of the view to every other track,
// setting the redraw bit where it changes.
void SpreadViewRange(ProjektInfo* pi, int32_t view);
// Copies the visible range of each track's record of one view into another,
// setting the redraw bit where it changes.
void CopyViewRecords(ProjektInfo* pi, int32_t sourceView, int32_t targetView);

// Clears the range selection and makes every view of every track show the
// whole project (0 to its length), setting the redraw bit where a view moves.
void ShowWholeProjectInViews(ProjektInfo* pi);
// Marks in every track's per-view layout whether that view is the project's
// active view (IsActiveView 1 or 0; a negative or too large pi_CurrentView
// counts as view 0).
void MarkActiveViewFlags(ProjektInfo* pi);
