#include "model/markers/track_curve_edits.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/envelope_points.h"
#include "model/records/effect_count.h"

namespace {

bool IsEditableCurveId(int32_t id) { return id >= 0 && id < kEffectIdCount; }

TrackEffectCurve& EditedCurveOf(SampleInfo* track, int32_t id) { return track->si_TrackCurves[id]; }

int32_t ClampCurveLevel(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, kTrackCurveMinValue, kTrackCurveMaxValue));
}

// Puts the point back in position order after its position changed (caller locked).
void ReorderCurvePoint(TrackEffectCurve& curve, RubberListEntry* point) {
    ListRemove(&point->rle_Node, &curve.tec_PointCount, kListCallerLocked);
    RubberListEntry* before = ListFirstAs<RubberListEntry>(&curve.tec_Points);
    while (before != nullptr && before->rle_StartZeit <= point->rle_StartZeit) before = ListNextAs(before);
    ListInsertBefore(&curve.tec_Points, &point->rle_Node, before != nullptr ? &before->rle_Node : nullptr,
                     &curve.tec_PointCount);
}

}  // namespace

RubberListEntry* InsertTrackCurveNode(SampleInfo* track, int32_t position, int32_t value, int32_t id) {
    if (track == nullptr || !IsEditableCurveId(id) || position < 0 || value < kTrackCurveMinValue ||
        value > kTrackCurveMaxValue)
        return nullptr;
    RubberListEntry* point = NewRubberListEntry(__FILE__, __LINE__, position, value, 0, 0.0, 0, nullptr, -1.0);
    if (point == nullptr) return nullptr;
    CListAccess lock;
    TrackEffectCurve& curve = EditedCurveOf(track, id);
    RubberListEntry* before = ListFirstAs<RubberListEntry>(&curve.tec_Points);
    while (before != nullptr && before->rle_StartZeit <= position) before = ListNextAs(before);
    ListInsertBefore(&curve.tec_Points, &point->rle_Node, before != nullptr ? &before->rle_Node : nullptr,
                     &curve.tec_PointCount);
    return point;
}

RubberListEntry* FindTrackCurveNodeNear(SampleInfo* track, int32_t id, int32_t position) {
    if (track == nullptr || !IsEditableCurveId(id)) return nullptr;
    CListAccess lock;
    for (auto* p = ListFirstAs<RubberListEntry>(&EditedCurveOf(track, id).tec_Points); p != nullptr; p = ListNextAs(p))
        if (std::abs(int64_t{p->rle_StartZeit} - position) <= kTrackCurveNearSamples) return p;
    return nullptr;
}

RubberListEntry* FindSelectedTrackCurveNode(SampleInfo* track, int32_t id) {
    if (track == nullptr || !IsEditableCurveId(id)) return nullptr;
    CListAccess lock;
    for (auto* p = ListFirstAs<RubberListEntry>(&EditedCurveOf(track, id).tec_Points); p != nullptr; p = ListNextAs(p))
        if ((p->rle_State & kTrackCurvePointSelected) != 0) return p;
    return nullptr;
}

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
            std::vector<RubberListEntry*> selected;
            for (auto* p = ListFirstAs<RubberListEntry>(&curve.tec_Points); p != nullptr; p = ListNextAs(p))
                if ((p->rle_State & kTrackCurvePointSelected) != 0) selected.push_back(p);
            for (RubberListEntry* p : selected) {
                p->rle_Upper = ClampCurveLevel(int64_t{p->rle_Upper} + valueOffset);
                if (timeOffset != 0) {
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
    const int32_t removed = curve.tec_PointCount;
    FreeRubberList(&curve);
    return removed;
}

bool InvertTrackCurve(SampleInfo* track) {
    const int32_t id = GetEditedTrackCurve(track);
    if (!IsEditableCurveId(id)) return false;
    CListAccess lock;
    TrackEffectCurve& curve = EditedCurveOf(track, id);
    if (curve.tec_PointCount == 0) return false;
    for (auto* p = ListFirstAs<RubberListEntry>(&curve.tec_Points); p != nullptr; p = ListNextAs(p))
        p->rle_Upper = ClampCurveLevel(-int64_t{p->rle_Upper});
    return true;
}

int32_t GetEditedTrackCurve(const SampleInfo* track) {
    if (track == nullptr || !IsEditableCurveId(track->si_EditedCurve)) return -1;
    return track->si_EditedCurve;
}

void SetEditedTrackCurve(SampleInfo* track, int32_t id) {
    if (track != nullptr) track->si_EditedCurve = IsEditableCurveId(id) ? id : -1;
}
