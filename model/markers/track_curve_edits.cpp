/*
 * Changes the point lists of a track's effect curves and keeps each list sorted by position. A
 * new, moved or copied point is placed by a walk from the head and goes behind those already at
 * its position, so two points at one place form a vertical step in the order they came. Walks and
 * changes run under CListAccess; the local helpers take no lock of their own and count on the
 * caller's. tec_PointCount is handed to each insert and removal so that it stays in step with the
 * list.
 */
#include "model/markers/track_curve_edits.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/envelope_points.h"
#include "model/markers/track_curve_levels.h"
#include "model/records/effect_count.h"

namespace {

bool IsEditableCurveId(int32_t id) { return id >= 0 && id < kEffectIdCount; }

// Indexes the array unchecked, so callers test the track for null and the id with
// IsEditableCurveId first.
TrackEffectCurve& EditedCurveOf(SampleInfo* track, int32_t id) { return track->si_TrackCurves[id]; }

// Takes 64 bits so that callers can add or negate 32-bit values without overflow before the clamp:
// 30000 + 5000 gives 32767.
int32_t ClampCurveLevel(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, kTrackCurveMinValue, kTrackCurveMaxValue));
}

// Puts the point back in position order after its position changed (caller locked).
void ReorderCurvePoint(TrackEffectCurve& curve, RubberListEntry* point) {
    // Unlinked before the search, so that the walk compares against the sorted rest and cannot
    // meet the point itself. With points at 100 and 200, the first one moved to 200 ends up behind
    // the second.
    ListRemove(&point->rle_Node, &curve.tec_PointCount, kListCallerLocked);
    RubberListEntry* before = ListFirstAs<RubberListEntry>(&curve.tec_Points);
    while (before != nullptr && before->rle_StartZeit <= point->rle_StartZeit) before = ListNextAs(before);
    ListInsertBefore(&curve.tec_Points, &point->rle_Node, before != nullptr ? &before->rle_Node : nullptr,
                     &curve.tec_PointCount);
}

// The track at the 0-based index; null beyond the list.
SampleInfo* TrackAt(ProjektInfo* pi, int32_t index) {
    if (pi == nullptr || index < 0) return nullptr;
    auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    for (int32_t i = 0; track != nullptr && i < index; ++i) track = ListNextAs(track);
    return track;
}

// Puts an unlinked point into the curve after the points at or before its position (caller locked).
void InsertInOrder(TrackEffectCurve& curve, RubberListEntry* point) {
    RubberListEntry* before = ListFirstAs<RubberListEntry>(&curve.tec_Points);
    while (before != nullptr && before->rle_StartZeit <= point->rle_StartZeit) before = ListNextAs(before);
    ListInsertBefore(&curve.tec_Points, &point->rle_Node, before != nullptr ? &before->rle_Node : nullptr,
                     &curve.tec_PointCount);
}

}  // namespace

// With start 1000 and end 3000 a point at 1000 goes, one at 999 stays, and closeGap brings one at
// 3000 to 1000. A shifted point cannot pass an unshifted one, since those left in front all lie
// before start.
int32_t CutTrackCurveRange(SampleInfo* track, int32_t start, int32_t end, bool closeGap) {
    if (track == nullptr || start >= end) return 0;
    int32_t removed = 0;
    CListAccess lock;
    for (TrackEffectCurve& curve : track->si_TrackCurves) {
        auto* p = ListFirstAs<RubberListEntry>(&curve.tec_Points);
        while (p != nullptr) {
            // Read before the point may be freed, as its link goes with it.
            RubberListEntry* next = ListNextAs(p);
            if (p->rle_StartZeit >= start && p->rle_StartZeit < end) {
                ListRemove(&p->rle_Node, &curve.tec_PointCount, kListCallerLocked);
                FreeRubberListEntry(p);
                ++removed;
            } else if (closeGap && p->rle_StartZeit >= end) {
                // The points keep their order: every later one moves by the same length.
                p->rle_StartZeit -= end - start;
            }
            p = next;
        }
    }
    return removed;
}

bool CopyTrackCurves(ProjektInfo* source, ProjektInfo* target, int32_t firstSource, int32_t firstTarget, int32_t count) {
    CListAccess lock;
    for (int32_t i = 0; i < count; ++i) {
        SampleInfo* from = TrackAt(source, firstSource + i);
        SampleInfo* to = TrackAt(target, firstTarget + i);
        // A track copied onto itself has to be skipped: each copy would land behind its original,
        // where the walk below would meet it next and copy it again.
        if (from == nullptr || to == nullptr || from == to) continue;
        for (int32_t id = 0; id < kEffectIdCount; ++id) {
            TrackEffectCurve& in = from->si_TrackCurves[id];
            TrackEffectCurve& out = to->si_TrackCurves[id];
            out.tec_Flags = in.tec_Flags;
            out.tec_Value = in.tec_Value;
            for (auto* p = ListFirstAs<RubberListEntry>(&in.tec_Points); p != nullptr; p = ListNextAs(p)) {
                RubberListEntry* copy = CopyRubberListEntry(p);
                // Leaves at once: this curve already has the source's flags and value, while the
                // curves and tracks still to come stay untouched.
                if (copy == nullptr) return false;
                InsertInOrder(out, copy);
            }
        }
    }
    return true;
}

RubberListEntry* InsertTrackCurveNode(SampleInfo* track, int32_t position, int32_t value, int32_t id) {
    if (track == nullptr || !IsEditableCurveId(id) || position < 0 || value < kTrackCurveMinValue ||
        value > kTrackCurveMaxValue)
        return nullptr;
    RubberListEntry* point = NewRubberListEntry(__FILE__, __LINE__, position, value, 0, 0.0, 0, nullptr, -1.0);
    if (point == nullptr) return nullptr;
    // Done while the point is still unlinked, so that no reader meets it without its level. For
    // the volume and filter curves the level is taken against the track's present fader; for other
    // ids nothing is stored.
    StoreTrackCurveLevel(track, point, id);
    CListAccess lock;
    TrackEffectCurve& curve = EditedCurveOf(track, id);
    RubberListEntry* before = ListFirstAs<RubberListEntry>(&curve.tec_Points);
    while (before != nullptr && before->rle_StartZeit <= position) before = ListNextAs(before);
    ListInsertBefore(&curve.tec_Points, &point->rle_Node, before != nullptr ? &before->rle_Node : nullptr,
                     &curve.tec_PointCount);
    return point;
}

// Returns the first hit in list order, not the closest: with points at 950 and 1000, position 1040
// yields the one at 950, 90 samples away. The 64-bit difference cannot overflow, even for
// positions at opposite ends of the range.
RubberListEntry* FindTrackCurveNodeNear(SampleInfo* track, int32_t id, int32_t position) {
    if (track == nullptr || !IsEditableCurveId(id)) return nullptr;
    CListAccess lock;
    for (auto* p = ListFirstAs<RubberListEntry>(&EditedCurveOf(track, id).tec_Points); p != nullptr; p = ListNextAs(p))
        if (std::abs(int64_t{p->rle_StartZeit} - position) <= kTrackCurveNearSamples) return p;
    return nullptr;
}

// The lock is released on return, so the pointer holds only until a later change frees the point.
RubberListEntry* FindSelectedTrackCurveNode(SampleInfo* track, int32_t id) {
    if (track == nullptr || !IsEditableCurveId(id)) return nullptr;
    CListAccess lock;
    for (auto* p = ListFirstAs<RubberListEntry>(&EditedCurveOf(track, id).tec_Points); p != nullptr; p = ListNextAs(p))
        if ((p->rle_State & kTrackCurvePointSelected) != 0) return p;
    return nullptr;
}

// Clears the selection bit alone. kTrackCurveLevelStored shares rle_State and has to survive, or
// the next fader change would take the level anew from the rounded value.
void ClearTrackCurveNodeSelection(ProjektInfo* pi) {
    if (pi == nullptr) return;
    CListAccess lock;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track))
        for (TrackEffectCurve& curve : track->si_TrackCurves)
            for (auto* p = ListFirstAs<RubberListEntry>(&curve.tec_Points); p != nullptr; p = ListNextAs(p))
                p->rle_State &= ~kTrackCurvePointSelected;
}

int32_t MoveSelectedTrackCurveNodes(ProjektInfo* pi, int32_t timeOffset, int32_t valueOffset) {
    if (pi == nullptr) return 0;
    int32_t moved = 0;
    CListAccess lock;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr;
         track = ListNextAs(track)) {
        for (TrackEffectCurve& curve : track->si_TrackCurves) {
            // The selection is gathered before any point moves, because ReorderCurvePoint relinks
            // points. With points at 100 and 200 and an offset of 150, the first goes to 250,
            // behind the second, and a walk along the live list would move it twice.
            std::vector<RubberListEntry*> selected;
            for (auto* p = ListFirstAs<RubberListEntry>(&curve.tec_Points); p != nullptr; p = ListNextAs(p))
                if ((p->rle_State & kTrackCurvePointSelected) != 0) selected.push_back(p);
            // Taken in list order, the selected points keep their order among themselves, even
            // when several are clamped to position 0.
            for (RubberListEntry* p : selected) {
                p->rle_Upper = ClampCurveLevel(int64_t{p->rle_Upper} + valueOffset);
                if (timeOffset != 0) {
                    // A point at 50 moved by -80 stops at 0. The sum is 64 bits wide, so a large
                    // offset cannot wrap round.
                    p->rle_StartZeit = static_cast<int32_t>(
                        std::clamp<int64_t>(int64_t{p->rle_StartZeit} + timeOffset, 0, INT32_MAX));
                    ReorderCurvePoint(curve, p);
                }
                ++moved;
            }
        }
    }
    return moved;
}

int32_t ClearTrackCurve(SampleInfo* track, int32_t id) {
    if (track == nullptr || !IsEditableCurveId(id)) return 0;
    CListAccess lock;
    TrackEffectCurve& curve = EditedCurveOf(track, id);
    // Counted while the points are still in the curve.
    const int32_t removed = curve.tec_PointCount;
    FreeRubberList(&curve);
    return removed;
}

bool InvertTrackCurve(SampleInfo* track) {
    // Gives -1 for a null track as well, so the one id check below covers both cases.
    const int32_t id = GetEditedTrackCurve(track);
    if (!IsEditableCurveId(id)) return false;
    CListAccess lock;
    TrackEffectCurve& curve = EditedCurveOf(track, id);
    if (curve.tec_PointCount == 0) return false;
    for (auto* p = ListFirstAs<RubberListEntry>(&curve.tec_Points); p != nullptr; p = ListNextAs(p))
        p->rle_Upper = ClampCurveLevel(-int64_t{p->rle_Upper});
    return true;
}

// Reads a stored id outside the range as none, so that InvertTrackCurve can index with what it
// gets.
int32_t GetEditedTrackCurve(const SampleInfo* track) {
    if (track == nullptr || !IsEditableCurveId(track->si_EditedCurve)) return -1;
    return track->si_EditedCurve;
}

void SetEditedTrackCurve(SampleInfo* track, int32_t id) {
    if (track != nullptr) track->si_EditedCurve = IsEditableCurveId(id) ? id : -1;
}
