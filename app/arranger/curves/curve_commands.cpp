/*
 * Shows and hides curves of objects and tracks and deletes their selected points. Each command
 * first checks the project with IsCurveArrangement and leaves with false or 0 when that fails.
 * Object commands walk the object list of each track, change the curve, then broadcast the
 * parameter event and mark object and track for drawing. Track commands work through the edited
 * curve's id and the kTrackEffectsOn flag. Most redraw by themselves, but
 * DeleteSelectedObjectCurvePoints leaves both the redraw and the undo step to its caller.
 */
#include "app/arranger/curves/curve_commands.h"

#include <algorithm>
#include <vector>

#include "app/arranger/curves/curve_geometry.h"
#include "app/arranger/curves/track_curve_drawing.h"
#include "app/arranger/curves/object_curve_drawing.h"
#include "app/arranger/curves/track_curve_editing.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/project_view.h"
#include "core/events/program_events.h"
#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "model/arrangement/object_curve_bezier.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/track_curve_edits.h"
#include "model/markers/track_curve_levels.h"
#include "model/markers/track_curve_values.h"
#include "model/undo/undo_history.h"

namespace {

// One of these flags is enough to rule the object out, and so is having no media;
// ToggleObjectEffectCurve then passes over it even when it is selected.
bool SoundsOut(const PlayListEntry* o) {
    const SampleInfo* m = o->ple_SampleInfo;
    return m != nullptr && (m->si_Flags & (SI_FLAG_VIDEO | SI_FLAG_PICTURE | SI_FLAG_TITLE | SI_FLAG_3D_EFFECT |
                                           SI_FLAG_MIDI | SI_FLAG_SYNTH)) == 0;
}

// Sets flags only and paints nothing. The object and its track are marked together, and the
// drawing comes later, once for all the objects changed.
void MarkForDrawing(SampleInfo* track, PlayListEntry* o) {
    o->ple_Flags |= PLE_NEEDS_REDRAW;
    track->si_RedrawFlags |= SI_REDRAW_CHANGED;
}

}  // namespace

bool IsObjectCurveShown(PlayListEntry* object, int32_t id) {
    if (object == nullptr || id < 0 || id >= kCurveIdCount) return false;
    const ObjectCurve* curve = ORFXFindCurve(object, id);
    return curve != nullptr && ORFXIsActive(object, id) && (curve->oc_Flags & kCurveShown) != 0;
}

bool ToggleObjectEffectCurve(ProjektInfo* pi, int32_t id) {
    if (!IsCurveArrangement(pi) || id < 0 || id >= kCurveIdCount) return false;
    bool any = false;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if ((o->ple_Flags & PLE_SELECTED) == 0 || !SoundsOut(o)) continue;
            {
                // The lock covers only the change to the curve. The inner block ends before the
                // event is broadcast, so listeners do not run while it is held.
                CListAccess lock;
                if (!ORFXIsActive(o, id)) {
                    // An object that can get no curve is skipped without event or redraw mark, and
                    // does not count as handled.
                    if (ORFXFindOrCreateCurve(o, id, nullptr, nullptr) == nullptr) continue;
                    ORFXSelectCurve(o, id);
                } else if (IsObjectCurveShown(o, id)) {
                    ORFXSetActive(o, id, false);
                    // The shown and edited bits are cleared along with the active state; the
                    // points are not touched here.
                    if (ObjectCurve* c = ORFXFindCurve(o, id)) c->oc_Flags &= ~(kCurveShown | kCurveEdited);
                } else {
                    if (ORFXFindOrCreateCurve(o, id, nullptr, nullptr) == nullptr) continue;
                    ORFXSelectCurve(o, id);
                }
            }
            BroadcastObjectParameterEvent(pi, o, 34, id);
            MarkForDrawing(t, o);
            any = true;
        }
    }
    // When no object was handled there is nothing to redraw, and no empty undo step is taken.
    if (!any) return false;
    DrawInvalidatedTracks(pi);
    if (HWND window = GetDrawModeWnd(GetProjectView(pi), pi->pi_DrawMode)) ::InvalidateRect(window, nullptr, FALSE);
    CreateUndoSnapshot(pi);
    SetChangeCount(pi, 1);
    return true;
}

bool ToggleTrackVolumeCurve(ProjektInfo* pi, int32_t n) {
    // IsCurveArrangement is false for a null project, so GetTrack is not reached with one.
    SampleInfo* track = IsCurveArrangement(pi) ? GetTrack(pi, n) : nullptr;
    if (track == nullptr) return false;
    if (IsTrackCurveShown(track, kCurveVolume)) {
        SetEditedTrackCurve(track, -1);
    } else {
        SetEditedTrackCurve(track, kCurveVolume);
        // IsTrackCurveShown needs both the edited id and this flag. A track that already has
        // volume as its edited curve but has the flag clear counts as not showing it, so the
        // command lands here and makes it visible. Hiding sets the id to -1 and leaves the flag
        // alone.
        track->si_TrackFlags |= kTrackEffectsOn;
    }
    RedrawTrackWithCurves(pi, track);
    return true;
}

bool ToggleTrackCurveDisplay(ProjektInfo* pi, int32_t n) {
    SampleInfo* track = IsCurveArrangement(pi) ? GetTrack(pi, n) : nullptr;
    if (track == nullptr) return false;
    track->si_TrackFlags ^= kTrackEffectsOn;
    RedrawTrackWithCurves(pi, track);
    return true;
}

int32_t DeleteSelectedTrackCurvePoints(ProjektInfo* pi, int32_t curves) {
    if (!IsCurveArrangement(pi)) return 0;
    int32_t removed = 0;
    // A negative count gives no pass at all, and one that is too large stops at kCurveIdCount, the
    // end of the valid ids.
    const int32_t end = std::clamp(curves, 0, kCurveIdCount);
    for (int32_t id = 0; id < end; ++id) {
        bool shown = false;
        // The deletion below takes the project and not a track, so the search stops at the first
        // track showing this curve and the deletion runs once per id.
        for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr && !shown; t = ListNextAs(t))
            shown = IsTrackCurveShown(t, id);
        if (shown) removed += DeleteSelectedTrackPoints(pi, id);
    }
    if (removed > 0) {
        RedrawArrangementWithCurves(pi);
        CreateUndoSnapshot(pi);
    }
    return removed;
}

int32_t DeleteSelectedObjectCurvePoints(ProjektInfo* pi) {
    if (!IsCurveArrangement(pi)) return 0;
    int32_t removed = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            ObjectCurve* curve = EditedObjectCurve(o);
            if (curve == nullptr) continue;
            int32_t here = 0;
            // The selected points go first, each with its control points;
            // then the selected control points, each only when the curve
            // stays single-valued without it (else the user is told and it
            // stays). The list changes under its lock inside each removal.
            auto& pts = curve->oc_Points;
            // Walks by index, because a removal shifts the entries and would leave an iterator or
            // pointer stale. Selected control points are stepped over here and left for the second
            // loop.
            for (size_t i = 0; i < pts.size();) {
                if ((pts[i].Flags & POINT_SELECTED) == 0 || IsControlPoint(pts[i])) {
                    ++i;
                    continue;
                }
                const size_t before = pts.size();
                CurvePoint* next = RemovePointWithControlPoints(curve, &pts[i]);
                // Counted from the change in size, since one removal may take control points
                // along: a list going from 7 entries to 4 adds 3.
                here += static_cast<int32_t>(before - pts.size());
                // The returned pointer is turned back into an index into the shortened list; null
                // ends the loop.
                i = next != nullptr ? static_cast<size_t>(next - pts.data()) : pts.size();
            }
            for (size_t i = 0; i < pts.size();) {
                // After a deletion the index stays, as the following entry has moved into its
                // place. After a refusal it must advance, or the same entry would be tried
                // forever.
                if ((pts[i].Flags & POINT_SELECTED) != 0 && DeletePointSafely(curve, &pts[i])) {
                    ++here;
                    continue;
                }
                ++i;
            }
            if (here == 0) continue;
            removed += here;
            BroadcastObjectParameterEvent(pi, o, 34, curve->oc_EffectId);
            MarkForDrawing(t, o);
        }
    }
    return removed;
}
