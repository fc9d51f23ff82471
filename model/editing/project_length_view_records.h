#pragma once
// The fields of a track's per-view layout record (SampleViewRecord) that
// the project length and the overview keep, and the two model-level copies
// of visible ranges between tracks and views.

#include <cstdint>

#include "model/arrangement/sample_info.h"

struct ProjektInfo;

// svr_Values indexes (index 3, kSampleViewTrackHeight, is the track height).
inline constexpr int32_t kViewVisibleStart = 0;   // first visible sample
inline constexpr int32_t kViewVisibleEnd = 1;     // end of the visible range
inline constexpr int32_t kViewRecordFlags = 2;    // flag word
// Flag word bit: the track asks for a redraw in this view.
inline constexpr int32_t kViewRedrawBit = 0x2;
// Flag word bit: this view is the project's active view (pi_CurrentView).
inline constexpr int32_t kViewActiveBit = 0x1;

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
// active view (a negative or too large pi_CurrentView counts as view 0).
void MarkActiveViewFlags(ProjektInfo* pi);
