/*
 * Turns presses, drags and double clicks on an object's edited curve into changes of its point
 * list. A pointer column becomes an arrangement sample, is snapped to a frame and then converted
 * to curve time, the unit points are stored in. After an edit, Announce tells listeners and
 * RedrawObjectWithCurves repaints the object. ObjectCurveMouseHandler links a press, its moves and
 * the release: it keeps the object, the curve and the index of the dragged entry, and its flags
 * tell the caller what happened. Undo steps are left to the caller.
 */
#include "app/arranger/curves/object_curve_editing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/arranger/curves/curve_geometry.h"
#include "app/arranger/curves/object_curve_drawing.h"
#include "app/arranger/curves/track_curve_drawing.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/view_coordinates.h"
#include "app/frame/main_frame_access.h"
#include "core/events/program_events.h"
#include "core/log/logger.h"
#include "core/memory/list_access.h"
#include "model/arrangement/curve_values.h"
#include "model/arrangement/object_curve_bezier.h"
#include "model/arrangement/object_curve_navigation.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/editing/object_stretch_frame_snap.h"
#include "model/records/effect_parameter_table.h"
#include "platform/ui/input_state.h"

namespace {

constexpr int kCurvePointsChanged = 34;
// Compared with <, so the pointer may be up to 3 rows away from the line.
constexpr int32_t kCurveNearPixels = 4;

size_t At(int32_t i) { return static_cast<size_t>(i); }
// Insertions and removals can move the vector's storage, so an entry is remembered by index; null
// or a pointer outside the storage gives -1.
int32_t IndexOf(const ObjectCurve* curve, const CurvePoint* p) {
    if (curve == nullptr || p == nullptr || curve->oc_Points.empty()) return -1;
    const ptrdiff_t i = p - curve->oc_Points.data();
    return i >= 0 && i < static_cast<ptrdiff_t>(curve->oc_Points.size()) ? static_cast<int32_t>(i) : -1;
}

// An entry's arrangement position (points hold curve time).
int32_t PlaceOf(const PlayListEntry* object, const CurvePoint& p) { return ArrangementFromCurveTime(object, p.Position); }
bool Visible(const ViewRect* area, const PlayListEntry* object, const CurvePoint& p) {
    const int32_t at = PlaceOf(object, p);
    return at >= area->StartSample && at <= area->EndSample;
}

void Announce(ProjektInfo* pi, PlayListEntry* object, const ObjectCurve* curve) {
    BroadcastObjectParameterEvent(pi, object, kCurvePointsChanged, curve->oc_EffectId);
}

// The hint line shows the dragged entry's place and value.
void ShowPointHint(const CurvePoint& p) {
    // The position shown is the stored curve time, not the arrangement position.
    char text[200];
    std::snprintf(text, sizeof text, "%8ld %8ld", static_cast<long>(p.Position), static_cast<long>(p.Level));
    SetMainFrameHintText(text);
}

void RemoveEntry(PlayListEntry* object, ObjectCurve* curve, int32_t i) {
    CListAccess lock;
    RemovePointWithControlPoints(curve, &curve->oc_Points[At(i)]);
    ComputeObjectPointPlaces(object, curve);
}

}  // namespace

void RedrawObjectWithCurves(ProjektInfo* pi, PlayListEntry* object) {
    if (pi == nullptr || object == nullptr) return;
    // The object and its track are marked before DrawInvalidatedTracks so that it finds them; the
    // views showing the track are refreshed after that.
    object->ple_Flags |= PLE_NEEDS_REDRAW;
    SampleInfo* track = GetTrack(pi, FindTrackIndexOfObject(pi, object));
    if (track == nullptr) return;
    track->si_RedrawFlags |= SI_REDRAW_CHANGED;
    DrawInvalidatedTracks(pi);
    for (int32_t v = 0; v < kProjektViewCount; ++v)
        if (v < pi->pi_ViewCount && IsTrackVisibleInView(pi, v, track)) ShowTrackAgain(pi, track, v);
}

// Returns the nearest visible entry, control points included; at equal distance the lower index
// wins.
int32_t FindPointUnderMouse(const ViewRect* area, PlayListEntry* object, ObjectCurve* curve, int32_t x, int32_t y) {
    if (area == nullptr || object == nullptr || curve == nullptr) return -1;
    int32_t best = -1;
    double bestDistance = 0;
    for (size_t i = 0; i < curve->oc_Points.size(); ++i) {
        const CurvePoint& p = curve->oc_Points[i];
        if (!Visible(area, object, p)) continue;
        const double dx = SampleToPixelUnclamped(area, PlaceOf(object, p)) - x;
        const double dy = ObjectCurveYFromValue(area, curve, p.Level) - y;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (best < 0 || d < bestDistance) {
            best = static_cast<int32_t>(i);
            bestDistance = d;
        }
    }
    // The distance is rounded up before the comparison: an offset of 3 and 3 pixels is 4.24 and
    // counts as 5.
    return best >= 0 && std::ceil(bestDistance) <= kObjectPointHitRadius ? best : -1;
}

bool HitObjectCurve(const ViewRect* area, PlayListEntry* object, int32_t x, int32_t y) {
    ObjectCurve* curve = EditedObjectCurve(object);
    if (curve == nullptr || area == nullptr) return false;
    if (x < area->Left || x >= area->Left + area->Width) return false;
    // Closeness to the line is measured straight up or down at the pointer's column.
    const int32_t value =
        ObjectCurveValueAt(object, curve, PixelToSample(area, x), ObjectCurveTempoFactor(object));
    if (std::abs(ObjectCurveYFromValue(area, curve, value) - y) < kCurveNearPixels) return true;
    // Control points can lie away from the line, so the entries are tested as well.
    return FindPointUnderMouse(area, object, curve, x, y) >= 0;
}

// Returns the index of the new point. -1 means none was made; removed tells whether a point was
// taken away instead.
int32_t ClickObjectCurve(ProjektInfo* pi, const ViewRect* area, PlayListEntry* object, int32_t x, int32_t y,
                         bool* removed) {
    if (removed != nullptr) *removed = false;
    ObjectCurve* curve = EditedObjectCurve(object);
    if (!IsCurveArrangement(pi) || area == nullptr || curve == nullptr) return -1;
    auto& pts = curve->oc_Points;
    for (size_t i = 0; i < pts.size(); ++i) {
        if (!Visible(area, object, pts[i])) continue;
        const int32_t dx = x - SampleToPixelUnclamped(area, PlaceOf(object, pts[i]));
        const int32_t dy = y - ObjectCurveYFromValue(area, curve, pts[i].Level);
        // An 8 x 8 pixel box: with a point at column 100, 96 to 103 hit and 104 does not. The
        // first entry in list order is taken, not the nearest.
        if (dx < -4 || dx > 3 || dy < -4 || dy > 3) continue;
        RemoveEntry(object, curve, static_cast<int32_t>(i));
        if (removed != nullptr) *removed = true;
        Announce(pi, object, curve);
        RedrawObjectWithCurves(pi, object);
        return -1;
    }
    const int32_t at = SnapToFrame(pi, PixelToSample(area, x), 0.5);
    const int32_t time = CurveTimeFromArrangement(object, at);
    // The value comes from the curve, not from y, so the new point lies on the line already drawn.
    const int32_t value = CurveValueAt(curve, time, SFXGetDefaultValue(curve->oc_EffectId, 0));
    // Where control points are, a point goes between its neighbours and
    // their handles, and a curved segment it lands in is split so the curve
    // keeps its shape.
    if (std::any_of(pts.begin(), pts.end(), [](const CurvePoint& p) { return IsControlPoint(p); })) {
        const int32_t made = InsertPointKeepingShape(object, curve, time, value);
        if (made < 0) return -1;
        Announce(pi, object, curve);
        RedrawObjectWithCurves(pi, object);
        return made;
    }
    int32_t made = -1;
    {
        CListAccess lock;
        CurvePoint* point = InsertSortedPoint(curve, time, value, 0, -1.0);
        if (point != nullptr) UpdateRelativePosition(point, object);
        made = IndexOf(curve, point);
    }
    if (made < 0) return -1;
    Announce(pi, object, curve);
    RedrawObjectWithCurves(pi, object);
    return made;
}

bool DoubleClickObjectCurve(ProjektInfo* pi, const ViewRect* area, PlayListEntry* object, int32_t x, int32_t y) {
    ObjectCurve* curve = EditedObjectCurve(object);
    if (!IsCurveArrangement(pi) || area == nullptr || curve == nullptr) return false;
    const int32_t i = FindPointUnderMouse(area, object, curve, x, y);
    if (i >= 0) {
        CurvePoint* p = &curve->oc_Points[At(i)];
        CurvePoint* real = GetNodeRLE(curve, p);  // logs a control point without its point
        if (real == nullptr) return false;
        // A real point falls back to the effect's default; a control point is levelled with the
        // real point it belongs to.
        const int32_t level = real == p ? SFXGetDefaultValue(curve->oc_EffectId, 0) : real->Level;
        CListAccess lock;
        p->Level = level;
    } else if (!HitObjectCurve(area, object, x, y) || ClickObjectCurve(pi, area, object, x, y) < 0) {
        return false;
    }
    Announce(pi, object, curve);
    RedrawObjectWithCurves(pi, object);
    return true;
}

void ObjectCurveMouseHandler::Reset() { *this = ObjectCurveMouseHandler{}; }

// The order matters: object_ is used further only once the project is known to list it, and curve_
// is merely compared. The test also fails when another curve has become the edited one.
bool ObjectCurveMouseHandler::StillHeld(ProjektInfo* pi) const {
    // An undo step or a deletion may have freed the object or its curve meanwhile.
    return object_ != nullptr && FindTrackIndexOfObject(pi, object_) >= 0 && EditedObjectCurve(object_) == curve_;
}

bool ObjectCurveMouseHandler::OnButtonDown(ProjektInfo* pi, PlayListEntry* object, const ViewRect* area, UINT,
                                           int32_t x, int32_t y) {
    Reset();
    ObjectCurve* curve = EditedObjectCurve(object);
    if (!IsCurveArrangement(pi) || area == nullptr || curve == nullptr) return false;
    {
        CListAccess lock;
        // The selection is cleared even if the press then misses, hence the redraw before that
        // refusal below.
        ClearPointSelection(curve);
    }
    int32_t entry = FindPointUnderMouse(area, object, curve, x, y);
    if (entry < 0) {
        if (!HitObjectCurve(area, object, x, y)) {
            RedrawObjectWithCurves(pi, object);
            return false;
        }
        entry = ClickObjectCurve(pi, area, object, x, y);
        if (entry < 0) return false;
        // For the rest of the gesture Shift+Ctrl neither deletes a point made by this press nor
        // pulls control points out of it.
        flags_ |= kCreated;
    }
    {
        CListAccess lock;
        SetPointSelected(curve, &curve->oc_Points[At(entry)], true);
    }
    RedrawObjectWithCurves(pi, object);
    Announce(pi, object, curve);
    // The area is copied, so the whole drag maps pixels as the press did.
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
    if (!StillHeld(pi)) {
        Reset();
        return false;
    }
    if (entry_ >= static_cast<int32_t>(curve_->oc_Points.size())) return false;
    const UINT m = keys & (MK_SHIFT | MK_CONTROL);
    // Shift alone moves only the value, Ctrl alone only the time; neither or both move the two
    // together. Both also pull control points out, unless the press made the point or the curve
    // has automatic control points.
    const bool pull = m == (MK_SHIFT | MK_CONTROL) && (flags_ & kCreated) == 0 &&
                      (curve_->oc_Flags & CURVE_AUTO_CONTROL_POINTS) == 0;
    CurvePoint* p = &curve_->oc_Points[At(entry_)];
    int32_t t = p->Position, v = p->Level;
    // An axis stays untouched until the pointer leaves its start: a point grabbed two columns off
    // centre and dragged straight up keeps its time. Once moved, it follows the pointer even back
    // over the start.
    if (m != MK_SHIFT && (x != startX_ || (flags_ & kMovedTime) != 0)) {
        t = CurveTimeFromArrangement(object_, SnapToFrame(pi, PixelToSample(&area_, x), 0.5));
        if (t != p->Position) flags_ |= kMovedTime;
    }
    if (m != MK_CONTROL && (y != startY_ || (flags_ & kMovedValue) != 0)) {
        v = ObjectCurveValueFromY(&area_, curve_, y);
        if (v != p->Level) flags_ |= kMovedValue;
    }
    // Done once in a gesture; a real point waits for a change of time, which is passed on as t.
    if (pull && (flags_ & (kMovedTime | kMovedValue)) != 0 && (flags_ & kPulled) == 0 &&
        (IsControlPoint(*p) || t != p->Position)) {
        CListAccess lock;
        p = PullOutControlPoints(curve_, p, t);
        // The pull can add entries, so p and entry_ are both taken anew, and the drag goes on with
        // the entry returned.
        entry_ = IndexOf(curve_, p);
        flags_ |= kPulled;
        if (entry_ < 0) return false;
    }
    if (t == p->Position && v == p->Level) return true;
    {
        // Within its limits: between its neighbours, inside the media, never folding a segment.
        CListAccess lock;
        ORFXSetRLE(object_, curve_, p, t, v);
    }
    // Shown after ORFXSetRLE, so the hint gives the limited position and value.
    ShowPointHint(*p);
    RedrawObjectWithCurves(pi, object_);
    Announce(pi, object_, curve_);
    return true;
}

bool ObjectCurveMouseHandler::OnButtonUp(ProjektInfo* pi, UINT keys, int32_t, int32_t) {
    if (!IsActive() || object_ == nullptr || curve_ == nullptr || entry_ < 0 || !StillHeld(pi)) {
        Reset();
        return false;
    }
    const bool both = (keys & (MK_SHIFT | MK_CONTROL)) == (MK_SHIFT | MK_CONTROL);
    // Shift+Ctrl released without a move deletes the point, unless this same press made it.
    if (both && (flags_ & (kMovedTime | kMovedValue | kCreated)) == 0 &&
        entry_ < static_cast<int32_t>(curve_->oc_Points.size())) {
        CListAccess lock;
        DeletePointSafely(curve_, &curve_->oc_Points[At(entry_)]);
        ComputeObjectPointPlaces(object_, curve_);
        Announce(pi, object_, curve_);
    }
    // Reset clears object_, so the redraw must come first.
    RedrawObjectWithCurves(pi, object_);
    Reset();
    return true;
}
