#pragma once
// Snapping an object that is dragged in a view: its start, its end or its
// hot point, whichever lands on a target, then the object edges of its own
// track and of the tracks above and below, then the grid. (The delta of a
// drag is snapped by SnapDragDelta, model/editing/edit_limits.h.)
// User-interface thread.

#include <cstdint>

#include "model/arrangement/view_rect.h"
#include "model/editing/edit_limits.h"

struct ProjektInfo;
struct SampleInfo;

// The best snapped start of an object of that length at `position`: the
// start snapped by the kinds; the end snapped, less the length, when nothing
// held yet or it lies nearer to the position; while the right mouse button
// is up the hot point (position + hot offset) likewise. *snapped tells
// whether any target held. The position itself while the project's snapping
// is off.
int32_t SnapObjectSpan(ProjektInfo* pi, SampleInfo* track, const ViewRect* rect, int32_t position,
                       int32_t hotOffset, int32_t length, uint32_t kinds, bool* snapped);
// The snapped start of a dragged object: onto the range start or the play
// cursor, else the object edges of its track, else those of the nearest
// tracks above and below (the nearer result wins), else the grid and
// frames; finally onto the grid, rounding to nearest. A content drag snaps
// to the grid rounding down only.
int32_t SnapDraggedObject(ProjektInfo* pi, SampleInfo* track, const ViewRect* rect, int32_t position,
                          int32_t hotOffset, int32_t length, DragMode mode = DragMode::WholeObject);
