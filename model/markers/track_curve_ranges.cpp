/*
 * Carries the points of tracks' effect curves along when ranges of an arrangement are copied,
 * pasted or edited. CopyTrackCurvesRange and PasteTrackCurves both go through CopyCurvePoints,
 * which handles one pair of tracks and adds copies to the points already there; a curve's flags
 * and value are not copied. AdjustTrackCurvesForRangeEdit instead shifts or frees the existing
 * points in place, without reinserting them. The public functions hold CListAccess over the whole
 * walk, and the helpers rely on it.
 */
#include "model/markers/track_curve_ranges.h"

#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/envelope_points.h"
#include "model/records/effect_count.h"

namespace {

// Puts an unlinked point after the points at or before its position (caller locked).
void InsertOrdered(TrackEffectCurve& curve, RubberListEntry* point) {
    RubberListEntry* before = ListFirstAs<RubberListEntry>(&curve.tec_Points);
    while (before != nullptr && before->rle_StartZeit <= point->rle_StartZeit) before = ListNextAs(before);
    ListInsertBefore(&curve.tec_Points, &point->rle_Node, before != nullptr ? &before->rle_Node : nullptr,
                     &curve.tec_PointCount);
}

// Copies of the source's points in [a, b] shifted by `shift` (caller locked).
bool CopyCurvePoints(SampleInfo* target, SampleInfo* source, int32_t a, int32_t b, int64_t shift) {
    // One missing track counts as nothing to copy and gives true. A track copied onto itself gives
    // false, as the walk would add to the list it is reading.
    if (target == nullptr || source == nullptr || target == source) return target != source;
    for (int32_t id = 0; id < kEffectIdCount; ++id) {
        TrackEffectCurve& out = target->si_TrackCurves[id];
        for (auto* p = ListFirstAs<RubberListEntry>(&source->si_TrackCurves[id].tec_Points); p != nullptr;
             p = ListNextAs(p)) {
            if (p->rle_StartZeit < a || p->rle_StartZeit > b) continue;
            RubberListEntry* copy = CopyRubberListEntry(p);
            // The copies made so far stay in the target.
            if (copy == nullptr) return false;
            copy->rle_StartZeit = static_cast<int32_t>(p->rle_StartZeit + shift);
            InsertOrdered(out, copy);
        }
    }
    return true;
}

}  // namespace

bool CopyTrackCurvesRange(SampleInfo* target, SampleInfo* source, int32_t a, int32_t b) {
    CListAccess lock;
    // Positions in the target count from a: with a = 1000 and b = 3000, a point at 3000 lands at
    // 2000. Widened first, since negating the lowest int32_t would overflow.
    return CopyCurvePoints(target, source, a, b, -int64_t{a});
}

bool PasteTrackCurves(ProjektInfo* source, ProjektInfo* target, int32_t offset) {
    if (source == nullptr || target == nullptr) return false;
    CListAccess lock;
    auto* to = ListFirstAs<SampleInfo>(&target->pi_SampleInfoList);
    // Tracks are paired by their place in the two lists, and the shorter list ends the paste.
    for (auto* from = ListFirstAs<SampleInfo>(&source->pi_SampleInfoList); from != nullptr && to != nullptr;
         from = ListNextAs(from), to = ListNextAs(to))
        if (!CopyCurvePoints(to, from, INT32_MIN, INT32_MAX, offset)) return false;
    return true;
}

int32_t AdjustTrackCurvesForRangeEdit(ProjektInfo* pi, int32_t a, int32_t b, int kind) {
    if (pi == nullptr || pi->pi_Type != PI_TYPE_VIRTUAL) return 0;
    if (kind != kCurveRangeRemoved && kind != kCurveRangeInserted && kind != kCurveRangeKept) return 0;
    const int32_t span = b - a;
    int32_t touched = 0;
    CListAccess lock;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (TrackEffectCurve& curve : si->si_TrackCurves) {
            auto* p = ListFirstAs<RubberListEntry>(&curve.tec_Points);
            while (p != nullptr) {
                RubberListEntry* next = ListNextAs(p);
                const int32_t at = p->rle_StartZeit;
                // With a = 1000 and b = 3000 the point at 1000 stays, 1001 to 3000 go and 3001
                // moves to 1001. CutTrackCurveRange treats the edges the other way round.
                if (kind == kCurveRangeRemoved && at > a && at <= b) {
                    ListRemove(&p->rle_Node, &curve.tec_PointCount, kListCallerLocked);
                    FreeRubberListEntry(p);
                    ++touched;
                } else if (kind == kCurveRangeRemoved && at > b) {
                    p->rle_StartZeit = at - span;
                    ++touched;
                } else if (kind == kCurveRangeInserted && at > a) {
                    p->rle_StartZeit = at + span;
                    ++touched;
                } else if (kind == kCurveRangeKept) {
                    // No point is dropped here: for the same range 500 becomes 0, 1500 becomes 500
                    // and 4000 becomes pi_Size. The list stays sorted only if pi_Size is at least
                    // b - a.
                    p->rle_StartZeit = at > b ? pi->pi_Size : at >= a ? at - a : 0;
                    ++touched;
                }
                p = next;
            }
        }
    }
    return touched;
}
