#pragma once
// START and END dragged as one: with the separate play cursor a Ctrl press
// on the range markers (their labels or the ruler between them) groups the
// two, and the drag then moves the range by the pointer's distance, its
// length kept and held within the project. Also the range strip: the top
// row of a ruler strip between START and END. User-interface thread only.

#include <cstdint>

struct MarkerListEntry;
struct ProjektInfo;

// x lies on the label of START or END in the active view, or between their pixels.
bool IsPointOnRangeMarkers(ProjektInfo* pi, int32_t x);
// Neither marker is automatic (the mark a whole-movie range carries), or
// they share a group already.
bool AreMarkersGroupable(const MarkerListEntry* start, const MarkerListEntry* end);
// The drag of both starts at `position` (the pointer's place in samples); off ends it.
void SetRangeMarkersTogether(bool on, int32_t position = 0);
bool AreRangeMarkersTogether();
// START, and with it its grouped END, moves by the distance from the last
// position given, within 0 .. the project's length less the range's.
void MoveRangeMarkersTogether(ProjektInfo* pi, int32_t position);
// With the separate play cursor: the point lies in row 1 of a view's ruler
// strip between the pixels of START and END.
bool IsOverRangeStrip(ProjektInfo* pi, int32_t x, int32_t y);
