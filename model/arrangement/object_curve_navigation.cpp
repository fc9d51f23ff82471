// Finding and inserting the real points of an object curve by position.

#include "model/arrangement/object_curve_navigation.h"

#include <cstdlib>
#include <new>

#include "core/memory/list_access.h"
#include "model/arrangement/object_curve_bezier.h"
#include "model/records/effect_parameter_table.h"

namespace {

// The subtraction runs in 64 bits, so positions at opposite ends of the int32_t range give their
// true distance instead of overflowing.
int64_t PointDistance(const CurvePoint& p, int32_t position) { return std::llabs(int64_t{p.Position} - position); }

}  // namespace

CurvePoint* NearestRealPoint(ObjectCurve* curve, int32_t position) {
    CurvePoint* best = nullptr;
    for (CurvePoint* p = FirstRealPoint(curve); p != nullptr; p = NextRealPoint(curve, p)) {
        // Stopping here relies on the real points being in position order: once the distance grows
        // it cannot shrink again. An equal distance does not stop the walk, so points sharing a
        // position are passed over.
        if (best != nullptr && PointDistance(*p, position) > PointDistance(*best, position)) break;
        // The strict comparison keeps the earlier of two equally near points: with points at 100
        // and 200, position 150 gives the one at 100.
        if (best == nullptr || PointDistance(*p, position) < PointDistance(*best, position)) best = p;
    }
    return best;
}

CurvePoint* FindPointNear50(ObjectCurve* curve, int32_t position, bool create) {
    if (curve == nullptr) return nullptr;
    CurvePoint* near = NearestRealPoint(curve, position);
    if (near != nullptr && PointDistance(*near, position) < kPointNearDistance50) return near;
    if (!create) return nullptr;
    // The relative place -1.0 is negative, which marks it as not computed yet for
    // ComputeCurvePointPlaces and ComputeObjectPointPlaces.
    return InsertSortedPoint(curve, position, SFXGetDefaultValue(curve->oc_EffectId, 0), 0, -1.0);
}

CurvePoint* FindPointAtArrangementPos(PlayListEntry* ple, ObjectCurve* curve, int32_t position, bool create) {
    if (ple == nullptr || curve == nullptr) return nullptr;
    // Nearness is measured after the conversion, in curve time: with a tempo factor of 2, 50 curve
    // units are 25 arrangement samples.
    return FindPointNear50(curve, CurveTimeFromArrangement(ple, position), create);
}

CurvePoint* NextKeyAfter(ObjectCurve* curve, int32_t position) {
    for (CurvePoint* p = FirstRealPoint(curve); p != nullptr; p = NextRealPoint(curve, p))
        if (p->Position > position && PointDistance(*p, position) >= kPointNearDistance50) return p;
    return nullptr;
}

CurvePoint* PrevKeyBefore(ObjectCurve* curve, int32_t position) {
    for (CurvePoint* p = LastRealPoint(curve); p != nullptr; p = PrevRealPoint(curve, p))
        if (p->Position < position && PointDistance(*p, position) >= kPointNearDistance50) return p;
    return nullptr;
}

CurvePoint* NextKeyAfterOrLast(ObjectCurve* curve, int32_t position) {
    CurvePoint* p = NextKeyAfter(curve, position);
    return p != nullptr ? p : LastRealPoint(curve);
}

CurvePoint* PrevKeyBeforeOrFirst(ObjectCurve* curve, int32_t position) {
    CurvePoint* p = PrevKeyBefore(curve, position);
    return p != nullptr ? p : FirstRealPoint(curve);
}

void ClearPointSelection(ObjectCurve* curve) {
    if (curve == nullptr) return;
    for (CurvePoint& p : curve->oc_Points) p.Flags &= ~POINT_SELECTED;
}

CurvePoint* InsertSortedPoint(ObjectCurve* curve, int32_t position, int32_t value, uint32_t flags, double relative) {
    if (curve == nullptr) return nullptr;
    std::vector<CurvePoint>& pts = curve->oc_Points;
    size_t at = pts.size();
    size_t same = 0;
    size_t lastSame = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        if (IsControlPoint(pts[i])) continue;
        if (pts[i].Position == position) {
            ++same;
            lastSame = i;
        }
        if (pts[i].Position > position) {
            // An incoming control point sits directly before its real point. Inserting ahead of
            // the pair keeps them adjacent, which CurvedValueAt needs to find the control point.
            at = i > 0 && (pts[i - 1].Flags & POINT_HANDLE_BEFORE) != 0 ? i - 1 : i;
            break;
        }
    }
    CListAccess lock;
    // With points at 100, 100 and 200, inserting at 100 overwrites the second one; with a single
    // point at 100, the new one goes in before 200.
    if (same >= 2) {
        CurvePoint& p = pts[lastSame];
        p.Level = value;
        p.Flags = flags;
        p.Param = relative;
        return &p;
    }
    CurvePoint point{position, value, 0, relative};
    point.Flags = flags;
    try {
        // The result points into the vector's storage, so a later insertion or removal can
        // invalidate it.
        return &*pts.insert(pts.begin() + static_cast<ptrdiff_t>(at), point);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
