#pragma once
// Bezier control points of object curves and the limits of point moves.
//
// A control point is an entry of the curve's point list that carries
// POINT_HANDLE_BEFORE (incoming: directly before its real point) or
// POINT_HANDLE_AFTER (outgoing: directly after it); every other entry is a
// real point. The segment from real point A to the next real point B is the
// cubic Bezier A, A's outgoing control point (or A), B's incoming control
// point (or B), B. A curve is a function of time, so no move may leave a
// segment that folds back on itself (two values at one time).
//
// Point pointers are into the curve's point storage: an insertion or removal
// invalidates them; the functions that change the list return the pointer
// that stays meaningful. Every change of the list takes the list lock.

#include <cstdint>

#include "model/arrangement/object_curves.h"
#include "platform/base/hresult.h"

inline constexpr uint32_t POINT_MIRRORED = 0x400;          // moving it moves its sibling point-symmetrically
inline constexpr uint32_t CURVE_HAS_CONTROL_POINTS = 0x08;
inline constexpr uint32_t CURVE_AUTO_CONTROL_POINTS = 0x80;  // control points recomputed after every edit
inline constexpr long kCurveAmbiguousStringId = 9165;

inline bool IsControlPoint(const CurvePoint& p) { return (p.Flags & (POINT_HANDLE_BEFORE | POINT_HANDLE_AFTER)) != 0; }

// The real point a point belongs to: itself, the entry after an incoming and
// the entry before an outgoing control point. Null (and a log line) for a
// control point whose real point is missing; null for null input.
CurvePoint* GetNodeRLE(ObjectCurve* curve, CurvePoint* point);
CurvePoint* FirstRealPoint(ObjectCurve* curve);
CurvePoint* LastRealPoint(ObjectCurve* curve);
CurvePoint* NextRealPoint(ObjectCurve* curve, const CurvePoint* point);
CurvePoint* PrevRealPoint(ObjectCurve* curve, const CurvePoint* point);
CurvePoint* IncomingControlPoint(ObjectCurve* curve, const CurvePoint* real);
CurvePoint* OutgoingControlPoint(ObjectCurve* curve, const CurvePoint* real);
// The other control point of the same real point, or null.
CurvePoint* SiblingControlPoint(ObjectCurve* curve, CurvePoint* control);
// a has an outgoing or b an incoming control point.
bool IsCurvedSegment(ObjectCurve* curve, const CurvePoint* a, const CurvePoint* b);

bool IsSegmentMultivalued(ObjectCurve* curve, const CurvePoint* a, const CurvePoint* b);
// The segment after the point's real point, or else the one before it, folds back.
bool IsPointMultivalued(ObjectCurve* curve, CurvePoint* point);

// A copy of the real point with the flags added, linked directly before it
// (POINT_HANDLE_BEFORE) or after it; the new entry, null on failure.
CurvePoint* AddControlPoint(ObjectCurve* curve, CurvePoint* real, uint32_t flags);
// The control point a drag of the point (or control point) towards curve
// time x moves: a point without control points gets a mirrored pair, both at
// its place (the incoming one returned when x is before it); an existing pair
// is no longer mirrored and the one nearer to x is returned (the outgoing one
// on a tie). The argument when it has no real point.
CurvePoint* PullOutControlPoints(ObjectCurve* curve, CurvePoint* point, int32_t x);
// Moves a point (a mirrored control point's sibling, a real point's control
// points with it) and stores position, value and relative place.
void SetPointPosition(ObjectCurve* curve, CurvePoint* point, int32_t position, int32_t value, double relative);
// Sets or clears the selection on the point and its control points (or a
// mirrored control point's sibling).
void SetPointSelected(ObjectCurve* curve, CurvePoint* point, bool on);

// Moves a point or control point to curve time `position` with `value`
// within its limits: between its neighbours and inside the object's media
// range, the value inside the effect's range. A move that would make a curved
// segment fold back stops at the nearest place (within one sample) between the
// old and the asked position where it does not, or, when even the old
// position folds, puts the point back where it was (with a log line).
// Nothing for a null object or point, an object without media length, or the
// value 0x80000000.
void ORFXSetRLE(PlayListEntry* ple, ObjectCurve* curve, CurvePoint* point, int32_t position, int32_t value);

// Removes every control point and clears CURVE_HAS_CONTROL_POINTS.
void RemoveAllControlPoints(ObjectCurve* curve);
// Control points half-way to each neighbour, at their point's value (the
// curve leaves every point horizontally); sets CURVE_HAS_CONTROL_POINTS.
// False (and no control points) when one cannot be added.
bool AutoControlPoints(ObjectCurve* curve);

// Removes one entry; the entry that followed it (null at the end).
CurvePoint* RemovePoint(ObjectCurve* curve, CurvePoint* point);
// A real point goes with its control points; the entry that followed.
CurvePoint* RemovePointWithControlPoints(ObjectCurve* curve, CurvePoint* point);
// A real point is removed with its control points. A control point is
// removed only when the curve stays single-valued without it; otherwise the
// user is told (string 9165) and nothing changes. True when removed.
bool DeletePointSafely(ObjectCurve* curve, CurvePoint* point);

// Makes a real point just inserted between two real points keep the shape of
// the curved segment it landed in: the segment is cut at the point by de
// Casteljau subdivision, the point gets the control points of both halves and
// its neighbours' control points move to the halves' outer ones (made when
// they differ from the neighbour itself). A missing neighbour is taken at the
// object's start or end with the other's value. 1 when the segment is
// straight, S_OK when split, E_INVALIDARG without curve or point (or for a
// point that is not on the segment's time range), E_OUTOFMEMORY; the curve
// is unchanged on failure. The point must sit directly after its left
// neighbour (and its outgoing control point) and before its right one.
HRESULT SplitCurvedSegment(PlayListEntry* ple, ObjectCurve* curve, CurvePoint* point);
// A new real point at curve time `time` with `value`, placed after the real
// point before it and that point's outgoing control point, with its relative
// place; inside a curved segment the segment is split (SplitCurvedSegment)
// and the point takes the value the curve has there. The new point's index,
// or -1 (and nothing changed) when it could not be made or the split failed.
// A real point already at `time` only takes the value.
int32_t InsertPointKeepingShape(PlayListEntry* ple, ObjectCurve* curve, int32_t time, int32_t value);
