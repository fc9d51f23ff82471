/*
 * Runs one curve gesture at a time from press to release. The state of the running gesture lives
 * in g_gesture, and the press decides its kind: an object's edited curve is tried first, then a
 * handle of the shown track curve, then a click on the track curve. Moves and the release are
 * taken only for the project that took the press. Edits are made while the gesture runs; Finish
 * then records them as a single undo step if something changed.
 */
#include "app/arranger/curves/curve_mouse.h"

#include "app/arranger/curves/curve_geometry.h"
#include "app/arranger/curves/track_curve_drawing.h"
#include "app/arranger/curves/object_curve_drawing.h"
#include "app/arranger/curves/object_curve_editing.h"
#include "app/arranger/curves/track_curve_editing.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/view_coordinates.h"
#include "app/arranger/views/view_hit_tests.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/undo/undo_history.h"
#include "platform/ui/input_state.h"

namespace {

// TrackClick has done its edit by the end of the press, so moves are refused and the release only
// records the step.
enum class Kind { None, Object, TrackDrag, TrackClick };

struct CurveGesture {
    Kind kind = Kind::None;
    ProjektInfo* project = nullptr;
    SampleInfo* track = nullptr;
    ViewRect area{};
    int32_t id = -1;
    int32_t pressX = 0, pressY = 0;
    int64_t movedPosition = 0, movedValue = 0;  // what the drag applied so far
    bool changed = false;
};
CurveGesture g_gesture;
ObjectCurveMouseHandler g_objectHandler;

// The object of the track whose edited curve the point hits, the last drawn first.
PlayListEntry* ObjectCurveAt(ProjektInfo* pi, SampleInfo* track, const ViewRect* record, int32_t x, int32_t y,
                             ViewRect* area) {
    // area doubles as scratch for the objects that miss, so its content counts only when an object
    // is returned.
    for (ListNode* n = ListLast(&track->si_PlayListEntryList); n != nullptr; n = ListPrev(n)) {
        auto* o = reinterpret_cast<PlayListEntry*>(n);
        if (EditedObjectCurve(o) == nullptr || !ObjectCurveArea(area, record, o, track, pi)) continue;
        if (HitObjectCurve(area, o, x, y)) return o;
    }
    return nullptr;
}

// One snapshot at the end covers however many moves the gesture made; a null project skips the
// snapshot but still clears the state.
void Finish(ProjektInfo* pi) {
    if (g_gesture.changed && pi != nullptr) CreateUndoSnapshot(pi);
    g_gesture = CurveGesture{};
}

}  // namespace

bool IsCurveGestureActive() { return g_gesture.kind != Kind::None; }

bool CurveGestureDown(ProjektInfo* pi, int32_t x, int32_t y, UINT keys) {
    // A gesture whose release never arrived is cancelled first, against its own project, since pi
    // may be a different one.
    if (IsCurveGestureActive()) CurveGestureCancel(g_gesture.project);
    if (!IsCurveArrangement(pi)) return false;
    SampleInfo* track = nullptr;
    ViewRect* record = HitTestTrack(pi, x, y, &track);
    if (record == nullptr || track == nullptr) return false;
    ViewRect area{};
    TrackAreaOfView(&area, record);
    if (x < area.Left) return false;
    g_gesture.project = pi;
    g_gesture.track = track;
    g_gesture.pressX = x;
    g_gesture.pressY = y;

    ViewRect objectArea{};
    if (PlayListEntry* o = ObjectCurveAt(pi, track, record, x, y, &objectArea)) {
        // If the handler refuses the press, the track curves below still get their chance.
        if (g_objectHandler.OnButtonDown(pi, o, &objectArea, keys, x, y)) {
            g_gesture.kind = Kind::Object;
            g_gesture.area = objectArea;
            // A point made by the press is a change in itself, so a click without a move still
            // gives an undo step.
            g_gesture.changed = (g_objectHandler.flags() & ObjectCurveMouseHandler::kCreated) != 0;
            return true;
        }
    }

    // Exactly one of Shift and Ctrl adds to the selection; otherwise a press starts a new one.
    const bool shift = (keys & MK_SHIFT) != 0, control = (keys & MK_CONTROL) != 0;
    if (shift == control) DeselectAllTrackPoints(pi);
    if (HitTrackCurveHandle(pi, track, &area, x, y, keys) != nullptr) {
        g_gesture.kind = Kind::TrackDrag;
        g_gesture.area = area;
        // The mapping from rows to values depends on the id, so the moves must use the one the
        // press saw.
        g_gesture.id = ShownTrackCurve(track);
        return true;
    }
    const TrackCurveClick click = ClickTrackCurves(pi, track, &area, x, y);
    // Nothing was hit, so the project and track set above are dropped again; otherwise the click
    // has already edited the curve.
    if (click == TrackCurveClick::None) {
        g_gesture = CurveGesture{};
        return false;
    }
    g_gesture.kind = Kind::TrackClick;
    g_gesture.area = area;
    g_gesture.changed = true;
    return true;
}

bool CurveGestureMove(ProjektInfo* pi, int32_t x, int32_t y, UINT keys) {
    if (!IsCurveGestureActive() || pi != g_gesture.project) return false;
    switch (g_gesture.kind) {
    case Kind::Object:
        if (!g_objectHandler.OnMouseMove(pi, keys, x, y)) return false;
        if ((g_objectHandler.flags() & (ObjectCurveMouseHandler::kMovedTime | ObjectCurveMouseHandler::kMovedValue)) != 0)
            g_gesture.changed = true;
        return true;
    case Kind::TrackDrag: {
        const ViewRect& a = g_gesture.area;
        // The whole distance from the press, less what was applied, so that
        // truncation does not gather over many small moves.
        const int64_t wantPosition = PixelDistanceToSamples(&a, g_gesture.pressX - x);
        const int64_t wantValue = static_cast<int64_t>(TrackValueFromY(&a, g_gesture.pressY, g_gesture.id)) -
                                  TrackValueFromY(&a, y, g_gesture.id);
        const auto dp = static_cast<int32_t>(wantPosition - g_gesture.movedPosition);
        const auto dv = static_cast<int32_t>(wantValue - g_gesture.movedValue);
        if (dp == 0 && dv == 0) return true;
        // Positions may move by less than asked, so the amount returned is what counts: with 900
        // wanted and 600 applied, dp is 300, and if 250 comes back the total is 850 and the next
        // move asks for the missing 50 again.
        g_gesture.movedPosition += MoveSelectedTrackPoints(pi, dp, dv);
        g_gesture.movedValue += dv;
        // Assigned, not accumulated: a drag brought back to where it began leaves no undo step.
        g_gesture.changed = g_gesture.movedPosition != 0 || g_gesture.movedValue != 0;
        return true;
    }
    default: return false;
    }
}

bool CurveGestureUp(ProjektInfo* pi, int32_t x, int32_t y, UINT keys) {
    if (!IsCurveGestureActive() || pi != g_gesture.project) return false;
    if (g_gesture.kind == Kind::Object) {
        // The flags are read before OnButtonUp, which resets them. An unmoved Shift+Ctrl click
        // makes OnButtonUp delete the point, and that needs an undo step too.
        const bool unmoved =
            (g_objectHandler.flags() & (ObjectCurveMouseHandler::kMovedTime | ObjectCurveMouseHandler::kMovedValue |
                                        ObjectCurveMouseHandler::kCreated)) == 0;
        if (unmoved && (keys & (MK_SHIFT | MK_CONTROL)) == (MK_SHIFT | MK_CONTROL)) g_gesture.changed = true;
        g_objectHandler.OnButtonUp(pi, keys, x, y);
    } else if (g_gesture.kind == Kind::TrackDrag && g_gesture.changed && FindTrackIndex(pi, g_gesture.track) >= 0) {
        // The feedback drawn with R2_NOT gives way to the curve drawn anew.
        RedrawTrackWithCurves(pi, g_gesture.track);
    }
    Finish(pi);
    return true;
}

void CurveGestureCancel(ProjektInfo* pi) {
    if (!IsCurveGestureActive()) return;
    if (pi == nullptr) pi = g_gesture.project;
    // The track is held by pointer across messages, so it is looked up in the project before use.
    if (g_gesture.kind == Kind::TrackDrag && pi == g_gesture.project && FindTrackIndex(pi, g_gesture.track) >= 0 &&
        (g_gesture.movedPosition != 0 || g_gesture.movedValue != 0)) {
        // Back by what was applied: positions had that room before.
        MoveSelectedTrackPoints(pi, static_cast<int32_t>(-g_gesture.movedPosition),
                                static_cast<int32_t>(-g_gesture.movedValue));
        RedrawTrackWithCurves(pi, g_gesture.track);
    }
    // Passing no keys keeps OnButtonUp from reading Shift+Ctrl as a request to delete the point.
    if (g_gesture.kind == Kind::Object) {
        // An object curve's entry stays where the drag left it, as one step.
        g_objectHandler.OnButtonUp(pi, 0, 0, 0);
        Finish(pi);
        return;
    }
    g_gesture = CurveGesture{};
}

// Tests object curves before track curves, as the press does, so the cursor foretells which curve
// a click would take.
uint16_t CurveCursorAt(ProjektInfo* pi, int32_t x, int32_t y) {
    if (!IsCurveArrangement(pi)) return 0;
    SampleInfo* track = nullptr;
    ViewRect* record = HitTestTrack(pi, x, y, &track);
    if (record == nullptr || track == nullptr) return 0;
    ViewRect objectArea{};
    if (PlayListEntry* o = ObjectCurveAt(pi, track, record, x, y, &objectArea))
        return FindPointUnderMouse(&objectArea, o, EditedObjectCurve(o), x, y) >= 0 ? kCursorEnvelopePoint
                                                                                     : kCursorEnvelopeAdd;
    ViewRect area{};
    TrackAreaOfView(&area, record);
    if (TrackCurveHandleAt(track, &area, x, y) != nullptr) return kCursorEnvelopePoint;
    return HoverTrackCurve(pi, track, &area, x, y) ? kCursorEnvelopeAdd : 0;
}

bool CurveDoubleClick(ProjektInfo* pi, int32_t x, int32_t y) {
    if (!IsCurveArrangement(pi)) return false;
    SampleInfo* track = nullptr;
    ViewRect* record = HitTestTrack(pi, x, y, &track);
    if (record == nullptr || track == nullptr) return false;
    for (ListNode* n = ListLast(&track->si_PlayListEntryList); n != nullptr; n = ListPrev(n)) {
        auto* o = reinterpret_cast<PlayListEntry*>(n);
        ViewRect area{};
        if (EditedObjectCurve(o) == nullptr || !ObjectCurveArea(&area, record, o, track, pi)) continue;
        // Only the column is tested here; DoubleClickObjectCurve judges the row, and a refusal
        // passes the click on to the next object beneath.
        if (x < area.Left || x >= area.Left + area.Width) continue;
        if (DoubleClickObjectCurve(pi, &area, o, x, y)) {
            // The edit is made outside a gesture, so its undo step is recorded here and not in
            // Finish.
            CreateUndoSnapshot(pi);
            return true;
        }
    }
    return false;
}
