#pragma once
// Envelope points (RubberListEntry) of track and object effect curves: made,
// filled, copied and freed through the common entry pool, never through the
// general allocator, because the curve editor makes and drops them in large
// numbers. The curve code keeps the points ordered; nothing here sorts them.

#include <cstdint>

#include "model/records/rubber_list_entry.h"

struct NodeList;
struct SampleInfo;
struct TrackEffectCurve;

// A new unlinked point: level 30000, curve parameter -1.0, everything else 0.
// Null (with "List error in CreateRubberListEntry" and the caller's file and
// line in the internal error box) when the pool gives none.
RubberListEntry* CreateRubberListEntry(const char* file, int line);
// Tests only: after `successes` more points are made, the next
// CreateRubberListEntry finds the pool without memory, once (negative: disarmed).
void FailPointAllocationAfter(int32_t successes);
// Stores the arguments, marks the handle rectangle as not placed (-1 x 4) and
// clears the state word; the reserved word keeps its value. Null is ignored.
void InitRubberListEntry(RubberListEntry* entry, int32_t position, int32_t level, int32_t pointFlags,
                         double scaledLevel, int32_t linkValue, void* linkPointer, double curveParam);
// CreateRubberListEntry followed by InitRubberListEntry; null when creation fails.
RubberListEntry* NewRubberListEntry(const char* file, int line, int32_t position, int32_t level,
                                    int32_t pointFlags, double scaledLevel, int32_t linkValue, void* linkPointer,
                                    double curveParam);
// A new unlinked point equal to the given one in every field but the links;
// null for null or when the pool gives none.
RubberListEntry* CopyRubberListEntry(const RubberListEntry* entry);
// Returns an unlinked point to the pool; null is ignored.
void FreeRubberListEntry(RubberListEntry* entry);

// Unlinks every point of the list from the head and frees it; the count ends
// at 0 and the header stays valid for reuse.
void FreeRubberPointList(NodeList* points, int32_t* count);
// FreeRubberPointList of the curve's points.
void FreeRubberList(TrackEffectCurve* curve);
// Empties all 119 track effect curves of the track.
void FreeTrackCurves(SampleInfo* track);
