#pragma once
// Editing the points of a track's effect curves: inserting a point in
// position order, finding the point near a position or the selected one,
// moving the selected points, clearing and inverting a curve. Values are
// 16-bit curve levels (-32768..32767); a change that would leave that range
// is clamped to it. Every walk and change takes CListAccess, which the
// engines' readers of the curves take too. Redrawing and undo steps are the
// caller's.

#include <cstdint>

#include "model/records/rubber_list_entry.h"

struct ProjektInfo;
struct SampleInfo;

// rle_State of a track curve point: the point is selected for editing (kept
// in memory only, never written to a project file).
inline constexpr int32_t kTrackCurvePointSelected = 0x1;
// The distance in samples within which a point counts as "at" a position.
inline constexpr int32_t kTrackCurveNearSamples = 100;
inline constexpr int32_t kTrackCurveMinValue = -32768;
inline constexpr int32_t kTrackCurveMaxValue = 32767;

// A new point of curve `id` at `position` with `value`, after the points at
// or before that position; null for a null track, an id outside 0..118, a
// negative position, a value outside -32768..32767 or an empty point pool.
RubberListEntry* InsertTrackCurveNode(SampleInfo* track, int32_t position, int32_t value, int32_t id);
// The first point within kTrackCurveNearSamples of the position; null when none.
RubberListEntry* FindTrackCurveNodeNear(SampleInfo* track, int32_t id, int32_t position);
// The first selected point of the curve; null when none.
RubberListEntry* FindSelectedTrackCurveNode(SampleInfo* track, int32_t id);
// Clears the selected bit of every point of every track curve of the project.
void ClearTrackCurveNodeSelection(ProjektInfo* pi);
// Moves the selected points of all the project's track curves by the offsets:
// positions stay at 0 or after and values within -32768..32767; the points
// keep their position order. The number of points moved.
int32_t MoveSelectedTrackCurveNodes(ProjektInfo* pi, int32_t timeOffset, int32_t valueOffset);
// Removes every point of the curve; the number removed (0 for an empty
// curve, a null track or a bad id).
int32_t ClearTrackCurve(SampleInfo* track, int32_t id);
// Negates the values of the track's edited curve (-32768 becomes 32767);
// false when the track has no edited curve or the curve has no points.
bool InvertTrackCurve(SampleInfo* track);

// Removes the points of all the track's curves in [start, end); with closeGap
// the points at or after end move left by end - start. The number of points
// removed (0 for a null track or an empty range).
int32_t CutTrackCurveRange(SampleInfo* track, int32_t start, int32_t end, bool closeGap);
// Copies the effect curves (flag word, value and points, in position order)
// of `count` consecutive tracks from firstSource on of the source project to
// the tracks from firstTarget on of the target project; the targets' points
// are kept and the copies placed among them by position. Tracks beyond
// either list are left out. False when a point could not be made (the points
// copied before it stay).
bool CopyTrackCurves(ProjektInfo* source, ProjektInfo* target, int32_t firstSource, int32_t firstTarget, int32_t count);

// The curve the effects dialog edits (si_EditedCurve); -1 for none or a null track.
int32_t GetEditedTrackCurve(const SampleInfo* track);
// Sets it; an id outside 0..118 means none (-1). Null is ignored.
void SetEditedTrackCurve(SampleInfo* track, int32_t id);
