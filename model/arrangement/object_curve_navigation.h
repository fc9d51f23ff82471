#pragma once
// Finding and inserting the real points of an object curve by position:
// the nearest point, the point within 50 units, the next and previous key,
// and the ordered insertion of a point (with the rules for repeated
// positions). Positions are the points' own (curve time for an object's
// curve, arrangement samples for a merged key list).

#include <cstdint>

#include "model/arrangement/object_curves.h"

inline constexpr int32_t kPointNearDistance50 = 50;

// The real point nearest to the position (the walk stops once the distance
// grows), or null.
CurvePoint* NearestRealPoint(ObjectCurve* curve, int32_t position);
// The nearest real point when it lies strictly within 50 of the position;
// else, with create, a new point there with the effect's default value; else null.
CurvePoint* FindPointNear50(ObjectCurve* curve, int32_t position, bool create);
// FindPointNear50 at the arrangement position taken to the object's curve time.
CurvePoint* FindPointAtArrangementPos(PlayListEntry* ple, ObjectCurve* curve, int32_t position, bool create);
// The next (previous) real point; a point within 50 of the position counts
// as at the position and is skipped with the points sharing its place. The
// fallback forms answer the curve's last (first) real point instead of null.
CurvePoint* NextKeyAfter(ObjectCurve* curve, int32_t position);
CurvePoint* PrevKeyBefore(ObjectCurve* curve, int32_t position);
CurvePoint* NextKeyAfterOrLast(ObjectCurve* curve, int32_t position);
CurvePoint* PrevKeyBeforeOrFirst(ObjectCurve* curve, int32_t position);
// Clears the selection of every point.
void ClearPointSelection(ObjectCurve* curve);

// A new point before the first real point with a larger position (before
// that point's incoming control point). At a position already held by one
// point a second one is added (a step); at a position held by two or more,
// the last of them takes the new values and no point is added, whether or
// not a later point follows. The point, null on allocation failure.
CurvePoint* InsertSortedPoint(ObjectCurve* curve, int32_t position, int32_t value, uint32_t flags, double relative);
