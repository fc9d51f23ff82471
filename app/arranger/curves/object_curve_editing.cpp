#include "app/arranger/curves/object_curve_editing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/arranger/curves/curve_geometry.h"
#include "app/arranger/curves/object_curve_drawing.h"
#include "app/arranger/curves/track_curve_drawing.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/view_coordinates.h"
#include "core/events/program_events.h"
#include "core/log/logger.h"
#include "core/memory/list_access.h"
#include "model/arrangement/curve_values.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/editing/object_stretch_frame_snap.h"
#include "model/records/effect_parameter_table.h"
#include "platform/ui/input_state.h"

namespace {

constexpr int kCurvePointsChanged = 34;
constexpr int32_t kCurveNearPixels = 4;
constexpr uint32_t kControl = POINT_HANDLE_BEFORE | POINT_HANDLE_AFTER;

bool IsRealEntry(const CurvePoint& p) { return (p.Flags & kControl) == 0; }
size_t At(int32_t i) { return static_cast<size_t>(i); }

int32_t XOf(const ViewRect* area, const CurvePoint& p) { return SampleToPixelUnclamped(area, p.Position); }

bool Visible(const ViewRect* area, const CurvePoint& p) {
    return p.Position >= area->StartSample && p.Position <= area->EndSample;
}

// The real point a control point belongs to; -1 (logged) when it is missing.
int32_t RealPointOf(const ObjectCurve* curve, int32_t i) {
    const auto& pts = curve->oc_Points;
    const CurvePoint& p = pts[At(i)];
    if (IsRealEntry(p)) return i;
    const int32_t j = (p.Flags & POINT_HANDLE_BEFORE) != 0 ? i + 1 : i - 1;
    if (j >= 0 && j < static_cast<int32_t>(pts.size()) && IsRealEntry(pts[At(j)])) return j;
    TraceLine("%s(%ld) GetNodeRLE ERROR couldn't find node for control point\n", "RubbBandObject",
              static_cast<long>(__LINE__));
    return -1;
}

// The entries from `lo` to `hi` that make up the entry's group: a real
// point with the control points beside it, or a control point alone.
void GroupOf(const ObjectCurve* curve, int32_t i, int32_t* lo, int32_t* hi) {
    const auto& pts = curve->oc_Points;
    *lo = *hi = i;
    if (!IsRealEntry(pts[At(i)])) return;
    if (i > 0 && (pts[At(i - 1)].Flags & POINT_HANDLE_BEFORE) != 0) *lo = i - 1;
    if (i + 1 < static_cast<int32_t>(pts.size()) && (pts[At(i + 1)].Flags & POINT_HANDLE_AFTER) != 0) *hi = i + 1;
}

void RemoveGroup(PlayListEntry* object, ObjectCurve* curve, int32_t i) {
    int32_t lo = 0, hi = 0;
    GroupOf(curve, i, &lo, &hi);
    CListAccess lock;
    curve->oc_Points.erase(curve->oc_Points.begin() + lo, curve->oc_Points.begin() + hi + 1);
    ComputeObjectPointPlaces(object, curve);
}

void Announce(ProjektInfo* pi, PlayListEntry* object, const ObjectCurve* curve) {
    BroadcastObjectParameterEvent(pi, object, kCurvePointsChanged, curve->oc_EffectId);
}

// Arrangement positions are the curve's time base in this model.
int32_t CurveTimeFromArrangement(const PlayListEntry*, int32_t position) { return position; }

}  // namespace

void RedrawObjectWithCurves(ProjektInfo* pi, PlayListEntry* object) {
    if (pi == nullptr || object == nullptr) return;
    object->ple_Flags |= PLE_NEEDS_REDRAW;
    SampleInfo* track = GetTrack(pi, FindTrackIndexOfObject(pi, object));
    if (track == nullptr) return;
    track->si_RedrawFlags |= SI_REDRAW_CHANGED;
    DrawInvalidatedTracks(pi);
    for (int32_t v = 0; v < kProjektViewCount; ++v)
        if (v < pi->pi_ViewCount && IsTrackVisibleInView(pi, v, track)) ShowTrackAgain(pi, track, v);
}

int32_t FindPointUnderMouse(const ViewRect* area, ObjectCurve* curve, int32_t x, int32_t y) {
    if (area == nullptr || curve == nullptr) return -1;
    int32_t best = -1;
    double bestDistance = 0;
    CListAccess lock;
    for (size_t i = 0; i < curve->oc_Points.size(); ++i) {
        const CurvePoint& p = curve->oc_Points[i];
        if (!Visible(area, p)) continue;
        const double dx = XOf(area, p) - x, dy = ObjectCurveYFromValue(area, curve, p.Level) - y;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (best < 0 || d < bestDistance) {
            best = static_cast<int32_t>(i);
            bestDistance = d;
        }
    }
    return best >= 0 && std::ceil(bestDistance) <= kObjectPointHitRadius ? best : -1;
}

bool HitObjectCurve(const ViewRect* area, PlayListEntry* object, int32_t x, int32_t y) {
    ObjectCurve* curve = EditedObjectCurve(object);
    if (curve == nullptr || area == nullptr) return false;
    if (x < area->Left || x >= area->Left + area->Width) return false;
    const int32_t fallback = SFXGetDefaultValue(curve->oc_EffectId, 0);
    const int32_t value = CurveValueAt(curve, PixelToSample(area, x), fallback);
    if (std::abs(ObjectCurveYFromValue(area, curve, value) - y) < kCurveNearPixels) return true;
    return FindPointUnderMouse(area, curve, x, y) >= 0;
}

int32_t ClickObjectCurve(ProjektInfo* pi, const ViewRect* area, PlayListEntry* object, int32_t x, int32_t y,
                         bool* removed) {
    if (removed != nullptr) *removed = false;
    ObjectCurve* curve = EditedObjectCurve(object);
    if (!IsCurveArrangement(pi) || area == nullptr || curve == nullptr) return -1;
    auto& pts = curve->oc_Points;
    for (size_t i = 0; i < pts.size(); ++i) {
        if (!Visible(area, pts[i])) continue;
        const int32_t dx = x - XOf(area, pts[i]), dy = y - ObjectCurveYFromValue(area, curve, pts[i].Level);
        if (dx < -4 || dx > 3 || dy < -4 || dy > 3) continue;
        RemoveGroup(object, curve, static_cast<int32_t>(i));
        if (removed != nullptr) *removed = true;
        Announce(pi, object, curve);
        RedrawObjectWithCurves(pi, object);
        return -1;
    }
    const int32_t at = SnapToFrame(pi, PixelToSample(area, x), 0.5);
    const int32_t time = CurveTimeFromArrangement(object, at);
    const int32_t value = CurveValueAt(curve, time, SFXGetDefaultValue(curve->oc_EffectId, 0));
    const auto after = std::upper_bound(pts.begin(), pts.end(), time,
                                        [](int32_t p, const CurvePoint& c) { return p < c.Position; });
    const auto index = static_cast<int32_t>(after - pts.begin());
    // Between a point and its control point the new point would part them;
    // keeping a curved segment's shape through a split is the Bezier code's.
    if ((index < static_cast<int32_t>(pts.size()) && (pts[At(index)].Flags & POINT_HANDLE_AFTER) != 0) ||
        (index > 0 && (pts[At(index - 1)].Flags & POINT_HANDLE_BEFORE) != 0)) {
        TraceLine("Object curve: a point inside a curved segment needs the segment split, which is not available\n");
        return -1;
    }
    {
        CListAccess lock;
        pts.insert(after, CurvePoint{time, value, 0, -1.0, 0});
        ComputeObjectPointPlaces(object, curve);
    }
    Announce(pi, object, curve);
    RedrawObjectWithCurves(pi, object);
    return index;
}

bool DoubleClickObjectCurve(ProjektInfo* pi, const ViewRect* area, PlayListEntry* object, int32_t x, int32_t y) {
    ObjectCurve* curve = EditedObjectCurve(object);
    if (!IsCurveArrangement(pi) || area == nullptr || curve == nullptr) return false;
    const int32_t i = FindPointUnderMouse(area, curve, x, y);
    if (i >= 0) {
        const int32_t real = RealPointOf(curve, i);
        if (real < 0) return false;
        CListAccess lock;
        CurvePoint& p = curve->oc_Points[At(i)];
        p.Level = real == i ? SFXGetDefaultValue(curve->oc_EffectId, 0) : curve->oc_Points[At(real)].Level;
    } else if (!HitObjectCurve(area, object, x, y) || ClickObjectCurve(pi, area, object, x, y) < 0) {
        return false;
    }
    Announce(pi, object, curve);
    RedrawObjectWithCurves(pi, object);
    return true;
}

void ObjectCurveMouseHandler::Reset() { *this = ObjectCurveMouseHandler{}; }

bool ObjectCurveMouseHandler::OnButtonDown(ProjektInfo* pi, PlayListEntry* object, const ViewRect* area, UINT,
                                           int32_t x, int32_t y) {
    Reset();
    ObjectCurve* curve = EditedObjectCurve(object);
    if (!IsCurveArrangement(pi) || area == nullptr || curve == nullptr) return false;
    {
        CListAccess lock;
        for (CurvePoint& p : curve->oc_Points) p.Flags &= ~POINT_SELECTED;
    }
    int32_t entry = FindPointUnderMouse(area, curve, x, y);
    if (entry < 0) {
        if (!HitObjectCurve(area, object, x, y)) {
            RedrawObjectWithCurves(pi, object);
            return false;
        }
        entry = ClickObjectCurve(pi, area, object, x, y);
        if (entry < 0) return false;
        flags_ |= kCreated;
    }
    int32_t lo = 0, hi = 0;
    GroupOf(curve, entry, &lo, &hi);
    {
        CListAccess lock;
        for (int32_t i = lo; i <= hi; ++i) curve->oc_Points[At(i)].Flags |= POINT_SELECTED;
    }
    RedrawObjectWithCurves(pi, object);
    Announce(pi, object, curve);
    area_ = *area;
    object_ = object;
    curve_ = curve;
    entry_ = entry;
    startX_ = x;
    startY_ = y;
    flags_ |= kActive;
    return true;
}

bool ObjectCurveMouseHandler::OnMouseMove(ProjektInfo* pi, UINT keys, int32_t x, int32_t y) {
    if (!IsActive() || object_ == nullptr || curve_ == nullptr || entry_ < 0) return false;
    auto& pts = curve_->oc_Points;
    if (entry_ >= static_cast<int32_t>(pts.size())) return false;
    const UINT m = keys & (MK_SHIFT | MK_CONTROL);
    const bool pull = m == (MK_SHIFT | MK_CONTROL) && (flags_ & kCreated) == 0 &&
                      (curve_->oc_Flags & kCurveAutoControls) == 0;
    CurvePoint& p = pts[At(entry_)];
    int32_t t = p.Position, v = p.Level;
    if (m != MK_SHIFT && (x != startX_ || (flags_ & kMovedTime) != 0)) {
        t = CurveTimeFromArrangement(object_, SnapToFrame(pi, PixelToSample(&area_, x), 0.5));
        if (t != p.Position) flags_ |= kMovedTime;
    }
    if (m != MK_CONTROL && (y != startY_ || (flags_ & kMovedValue) != 0)) {
        v = ObjectCurveValueFromY(&area_, curve_, y);
        if (v != p.Level) flags_ |= kMovedValue;
    }
    if (pull && (flags_ & (kMovedTime | kMovedValue)) != 0 && (flags_ & kPulled) == 0) {
        // Pulling control points out of a point belongs to the Bezier code.
        TraceLine("Object curve: pulling out control points is not available\n");
        flags_ |= kPulled;
    }
    if (t == p.Position && v == p.Level) return true;
    // The grabbed entry moves with its group between its neighbours, so the
    // list stays in time order and control points stay beside their point.
    int32_t lo = 0, hi = 0;
    GroupOf(curve_, entry_, &lo, &hi);
    int64_t delta = static_cast<int64_t>(t) - p.Position;
    if (lo > 0) delta = std::max<int64_t>(delta, static_cast<int64_t>(pts[At(lo - 1)].Position) - pts[At(lo)].Position);
    if (hi + 1 < static_cast<int32_t>(pts.size()))
        delta = std::min<int64_t>(delta, static_cast<int64_t>(pts[At(hi + 1)].Position) - pts[At(hi)].Position);
    if (!IsRealEntry(p)) {
        const int32_t real = RealPointOf(curve_, entry_);
        if (real < 0) return false;
        const int64_t to = static_cast<int64_t>(p.Position) + delta;
        const int32_t rp = pts[At(real)].Position;
        if ((p.Flags & POINT_HANDLE_BEFORE) != 0 && to > rp) delta = rp - static_cast<int64_t>(p.Position);
        if ((p.Flags & POINT_HANDLE_AFTER) != 0 && to < rp) delta = rp - static_cast<int64_t>(p.Position);
    }
    {
        CListAccess lock;
        for (int32_t i = lo; i <= hi; ++i) pts[At(i)].Position = static_cast<int32_t>(pts[At(i)].Position + delta);
        p.Level = v;
        ComputeObjectPointPlaces(object_, curve_);
    }
    RedrawObjectWithCurves(pi, object_);
    Announce(pi, object_, curve_);
    return true;
}

bool ObjectCurveMouseHandler::OnButtonUp(ProjektInfo* pi, UINT keys, int32_t, int32_t) {
    if (!IsActive() || object_ == nullptr || curve_ == nullptr || entry_ < 0) {
        Reset();
        return false;
    }
    const bool both = (keys & (MK_SHIFT | MK_CONTROL)) == (MK_SHIFT | MK_CONTROL);
    if (both && (flags_ & (kMovedTime | kMovedValue | kCreated)) == 0 &&
        entry_ < static_cast<int32_t>(curve_->oc_Points.size())) {
        RemoveGroup(object_, curve_, entry_);
        Announce(pi, object_, curve_);
    }
    RedrawObjectWithCurves(pi, object_);
    Reset();
    return true;
}
