/*
 * Turns clicks, presses and drags on a track's curve into changes of its points, and brings the
 * picture up to date. Clicks first test the line and then add or remove a point; presses test the
 * handle rectangles stored by the last drawing, so the curve has to be drawn before a handle can
 * be hit. Selection lives in the points' state flags, and the last hit is kept in one global for
 * Shift. Moving works on the selected points of every curve and track. Lists and values are
 * changed under CListAccess, while drawing is done after the lock is released.
 */
#include "app/arranger/curves/track_curve_editing.h"

#include <algorithm>
#include <cstdlib>

#include "app/arranger/curves/curve_geometry.h"
#include "app/arranger/curves/track_curve_drawing.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/views/view_coordinates.h"
#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/envelope_points.h"
#include "model/markers/track_curve_edits.h"
#include "model/markers/track_curve_levels.h"
#include "model/markers/track_curve_values.h"
#include "platform/ui/input_state.h"

namespace {

// The last point hit, for Shift's run selection.
struct LastHit {
    // Compared but not dereferenced. The point is remembered by its position, so removing it
    // leaves no dangling pointer here.
    const ProjektInfo* project = nullptr;
    int32_t track = -1;
    // -1 matches no curve, so the next press with Shift selects its point alone.
    int32_t id = -1;
    int32_t position = 0;
};
LastHit g_lastHit;

// Exclusive limit: a click three rows from the line hits it, one four rows away does not.
constexpr int32_t kSegmentNearPixels = 4;

// Eight by eight pixels, with one more to the left and above: dx = -4 is on the point, dx = 4 is
// not.
bool InPointBox(int32_t dx, int32_t dy) { return dx >= -4 && dx <= 3 && dy >= -4 && dy <= 3; }

template <class F>
void ForEachTrack(ProjektInfo* pi, F&& f) {
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) f(t);
}

RubberListEntry* FirstPoint(SampleInfo* track, int32_t id) {
    return ListFirstAs<RubberListEntry>(&track->si_TrackCurves[id].tec_Points);
}

bool IsSelected(const RubberListEntry* p) { return (p->rle_State & kTrackCurvePointSelected) != 0; }

// Walks the segments of the curve from (0, start value) through its points
// to (project length, end value); stops when f answers true.
template <class F>
bool WalkSegments(ProjektInfo* pi, SampleInfo* track, int32_t id, F&& f) {
    // A curve without points still has one segment, from the start value to the end value. The
    // next point is read after f returns, so f must not remove points unless it also ends the walk
    // by answering true.
    int32_t a = 0, u = GetTrackStartValue(track, id);
    for (auto* p = FirstPoint(track, id); p != nullptr; p = ListNextAs(p)) {
        if (f(a, u, p->rle_StartZeit, p->rle_Upper)) return true;
        a = p->rle_StartZeit;
        u = p->rle_Upper;
    }
    return f(a, u, std::max(a, pi->pi_Size), GetTrackEndValue(track, id));
}

bool HandleHolds(const RubberListEntry* p, const ViewRect* area, int32_t x, int32_t y) {
    // Both sides must be negative. A handle at the left edge may begin left of the area, for
    // instance at -3, and still reach into it.
    if (p->rle_HandleRect[0] < 0 && p->rle_HandleRect[2] < 0) return false;  // never drawn
    // A point outside the view keeps the rectangle of an older drawing.
    if (p->rle_StartZeit < area->StartSample || p->rle_StartZeit > area->EndSample) return false;
    // Back to the area's own coordinates, in which the handles are stored. Right and bottom are
    // exclusive, so a 6-pixel handle takes six columns.
    const int32_t rx = x - area->Left, ry = y - area->Top;
    return rx >= p->rle_HandleRect[0] && rx < p->rle_HandleRect[2] && ry >= p->rle_HandleRect[1] &&
           ry < p->rle_HandleRect[3];
}

}  // namespace

TrackCurveClick ClickTrackCurvePoint(ProjektInfo* pi, SampleInfo* track, const ViewRect* area, int32_t x, int32_t y,
                                     int32_t id) {
    if (!IsCurveArrangement(pi) || area == nullptr || !IsTrackCurveShown(track, id)) return TrackCurveClick::None;
    RubberListEntry* hit = nullptr;
    {
        // Covers the search, the unlinking and the freeing, so a reader that takes the lock cannot
        // meet a freed point. It ends before the redraw, which would otherwise hold up playback.
        CListAccess lock;
        for (auto* p = FirstPoint(track, id); p != nullptr && hit == nullptr; p = ListNextAs(p)) {
            if (p->rle_StartZeit < area->StartSample || p->rle_StartZeit > area->EndSample) continue;
            const int32_t dx = x - SampleToPixel(area, p->rle_StartZeit);
            const int32_t dy = y - TrackYFromValue(area, p->rle_Upper, id);
            if (InPointBox(dx, dy)) hit = p;
        }
        if (hit != nullptr) {
            ListRemove(&hit->rle_Node, &track->si_TrackCurves[id].tec_PointCount, 0);
            FreeRubberListEntry(hit);
        }
    }
    // The point is already freed here; the pointer only tells whether there was one.
    if (hit != nullptr) {
        RedrawArrangementWithCurves(pi);
        return TrackCurveClick::Removed;
    }
    // A row near or beyond the area's edge can stand for a value outside the curve's range, so it
    // is limited before it is stored.
    const int32_t value = std::clamp(TrackValueFromY(area, y, id), kTrackCurveMinValue, kTrackCurveMaxValue);
    if (InsertTrackCurveNode(track, PixelToSample(area, x), value, id) == nullptr) return TrackCurveClick::None;
    RedrawTrackWithCurves(pi, track);
    return TrackCurveClick::Added;
}

bool HitTrackCurveSegment(ProjektInfo* pi, SampleInfo* track, const ViewRect* area, int32_t a, int32_t u, int32_t b,
                          int32_t w, int32_t x, int32_t y, int32_t id, bool insert, TrackCurveClick* click) {
    if (!IsCurveArrangement(pi) || area == nullptr || !IsTrackCurveShown(track, id)) return false;
    const int32_t at = PixelToSample(area, x);
    // Both ends belong to the segment, so a click on a joint fits two segments and the first one
    // in the walk that accepts it decides.
    if (at < a || at > b) return false;
    // Two points at one position make a vertical step: it is hit at every row, and the division
    // below is avoided.
    if (a != b) {
        // The line's value under the pointer. From (50000, 0) to (200000, 16000) at 125000 it is 0
        // + 75000 * 16000 / 150000 = 8000. The distance is then taken in rows, so the tolerance is
        // the same at every track height.
        const int32_t value =
            static_cast<int32_t>(u + (static_cast<int64_t>(at) - a) * (static_cast<int64_t>(w) - u) / (b - a));
        if (std::abs(TrackYFromValue(area, value, id) - y) >= kSegmentNearPixels) return false;
    }
    if (insert) {
        // The click may remove a point instead of adding one. The answer stays true even if
        // nothing came of it, so the result has to be read from `click`.
        const TrackCurveClick done = ClickTrackCurvePoint(pi, track, area, x, y, id);
        if (click != nullptr) *click = done;
    }
    return true;
}

bool HoverTrackCurve(ProjektInfo* pi, SampleInfo* track, const ViewRect* area, int32_t x, int32_t y) {
    if (!IsCurveArrangement(pi) || track == nullptr || area == nullptr) return false;
    const int32_t id = ShownTrackCurve(track);
    if (id < 0) return false;
    // Uses the same segment test as a click but without inserting, so the pointer reacts exactly
    // where ClickTrackCurves would go on to act.
    return WalkSegments(pi, track, id, [&](int32_t a, int32_t u, int32_t b, int32_t w) {
        return HitTrackCurveSegment(pi, track, area, a, u, b, w, x, y, id, false);
    });
}

TrackCurveClick ClickTrackCurves(ProjektInfo* pi, SampleInfo* track, const ViewRect* area, int32_t x, int32_t y) {
    if (!IsCurveArrangement(pi) || track == nullptr || area == nullptr) return TrackCurveClick::None;
    const int32_t id = ShownTrackCurve(track);
    if (id < 0) return TrackCurveClick::None;
    // Hit first, then change: the walk must not go on over a list it changed.
    bool near = false;
    {
        near = WalkSegments(pi, track, id, [&](int32_t a, int32_t u, int32_t b, int32_t w) {
            return HitTrackCurveSegment(pi, track, area, a, u, b, w, x, y, id, false);
        });
    }
    // Being close to the line is required even for removing a point: four rows above a point on a
    // flat line is inside its box, yet nothing happens.
    return near ? ClickTrackCurvePoint(pi, track, area, x, y, id) : TrackCurveClick::None;
}

RubberListEntry* HitTrackCurveHandle(ProjektInfo* pi, SampleInfo* track, const ViewRect* area, int32_t x, int32_t y,
                                     UINT keys) {
    if (!IsCurveArrangement(pi) || track == nullptr || area == nullptr) return nullptr;
    const int32_t id = ShownTrackCurve(track);
    if (id < 0) return nullptr;
    const int32_t number = FindTrackIndex(pi, track);
    RubberListEntry* hit = nullptr;
    {
        // Where handles overlap, the earliest point in the list takes the press.
        for (auto* p = FirstPoint(track, id); p != nullptr && hit == nullptr; p = ListNextAs(p))
            if (HandleHolds(p, area, x, y)) hit = p;
        if (hit == nullptr) return nullptr;
        // Adds to the selection and clears nothing, with or without Shift. A caller that wants
        // this point alone calls DeselectAllTrackPoints first.
        hit->rle_State |= kTrackCurvePointSelected;
        if ((keys & MK_SHIFT) != 0 && g_lastHit.project == pi && g_lastHit.track == number && g_lastHit.id == id) {
            // The run goes either way and includes both ends. With points at 50000, 100000, 150000
            // and 200000, a press at 100000 and then one with Shift at 200000 select the last
            // three.
            const int32_t lo = std::min(g_lastHit.position, hit->rle_StartZeit);
            const int32_t hi = std::max(g_lastHit.position, hit->rle_StartZeit);
            for (auto* p = FirstPoint(track, id); p != nullptr; p = ListNextAs(p))
                if (p->rle_StartZeit >= lo && p->rle_StartZeit <= hi) p->rle_State |= kTrackCurvePointSelected;
        }
    }
    UpdateTrackSelectionMarks(pi);
    // Set after the run was selected, since that needed the previous hit. The next Shift run
    // starts from this point.
    g_lastHit = LastHit{pi, number, id, hit->rle_StartZeit};
    return hit;
}

// The same handle test as a press, but it leaves the selection and the last hit alone.
RubberListEntry* TrackCurveHandleAt(SampleInfo* track, const ViewRect* area, int32_t x, int32_t y) {
    const int32_t id = ShownTrackCurve(track);
    if (id < 0 || area == nullptr) return nullptr;
    for (auto* p = FirstPoint(track, id); p != nullptr; p = ListNextAs(p))
        if (HandleHolds(p, area, x, y)) return p;
    return nullptr;
}

void DeselectAllTrackPoints(ProjektInfo* pi) {
    if (pi == nullptr) return;
    // The selection is cleared before the marks are updated, because the update erases exactly
    // those marks whose point is no longer selected.
    ClearTrackCurveNodeSelection(pi);
    g_lastHit.id = -1;
    UpdateTrackSelectionMarks(pi);
}

bool AnyTrackPointSelected(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    bool any = false;
    ForEachTrack(pi, [&](SampleInfo* track) {
        // Looks at every curve, hidden ones included. Once a point is found, the loop condition
        // skips the remaining lists.
        for (TrackEffectCurve& curve : track->si_TrackCurves)
            for (auto* p = ListFirstAs<RubberListEntry>(&curve.tec_Points); p != nullptr && !any; p = ListNextAs(p))
                any = IsSelected(p);
    });
    return any;
}

// Both deltas are subtracted, so positive ones move points left and lower their values. Selected
// points of hidden curves move too, though without feedback.
int32_t MoveSelectedTrackPoints(ProjektInfo* pi, int32_t deltaPosition, int32_t deltaValue) {
    if (!IsCurveArrangement(pi)) return 0;
    const int32_t length = std::max(pi->pi_Size, 0);
    for (int32_t id = 0; id < kCurveIdCount; ++id) {
        // The room the selected points have on either side.
        int64_t leftRoom = length, rightRoom = length;
        bool any = false;
        {
            ForEachTrack(pi, [&](SampleInfo* track) {
                // For points selected at 10000 and 20000 and one unselected at 50000, the left
                // room is 10000 - 0 and the right room 50000 - 20000 = 30000. A delta of 30000 is
                // thus cut to 10000 and one of -45000 to -30000. Starting lastSelected at -length
                // keeps unselected points with no selected one before them from limiting the move.
                int64_t lastUnselected = 0, lastSelected = -static_cast<int64_t>(length);
                bool here = false;
                for (auto* p = FirstPoint(track, id); p != nullptr; p = ListNextAs(p)) {
                    if (IsSelected(p)) {
                        leftRoom = std::min<int64_t>(leftRoom, p->rle_StartZeit - lastUnselected);
                        lastSelected = p->rle_StartZeit;
                        here = true;
                    } else {
                        rightRoom = std::min<int64_t>(rightRoom, p->rle_StartZeit - lastSelected);
                        lastUnselected = p->rle_StartZeit;
                    }
                }
                if (here) {
                    track->si_ChangeCount[0] = track->si_ChangeCount[1] = 1;
                    any = true;
                }
            });
        }
        if (!any) continue;
        if (deltaPosition > 0) deltaPosition = static_cast<int32_t>(std::min<int64_t>(deltaPosition, leftRoom));
        if (deltaPosition < 0) deltaPosition = static_cast<int32_t>(std::max<int64_t>(deltaPosition, -rightRoom));
        // Inverts the old lines away while the points still hold their old positions. The same
        // call after the move draws the new ones, so selection and mark flags must not change in
        // between.
        ForEachTrack(pi, [&](SampleInfo* track) { XorSelectedTrackCurveParts(pi, track, id); });
        {
            CListAccess lock;
            ForEachTrack(pi, [&](SampleInfo* track) {
                for (auto* p = FirstPoint(track, id); p != nullptr; p = ListNextAs(p)) {
                    if (!IsSelected(p)) continue;
                    p->rle_StartZeit -= deltaPosition;
                    // Subtracted in 64 bits so that a large delta cannot overflow before the limit
                    // applies: 1100 - (-100000) = 101100 becomes 32767.
                    p->rle_Upper = static_cast<int32_t>(std::clamp<int64_t>(
                        static_cast<int64_t>(p->rle_Upper) - deltaValue, kTrackCurveMinValue, kTrackCurveMaxValue));
                    StoreTrackCurveLevel(track, p, id);
                }
            });
        }
        ForEachTrack(pi, [&](SampleInfo* track) { XorSelectedTrackCurveParts(pi, track, id); });
    }
    return deltaPosition;
}

int32_t DeleteSelectedShownTrackPoints(ProjektInfo* pi) {
    if (!IsCurveArrangement(pi)) return 0;
    int32_t removed = 0;
    for (int32_t id = 0; id < kCurveIdCount; ++id) {
        bool shown = false;
        // One track showing the curve is enough, as the deletion is called per curve id and not
        // per track. Ids that no track shows are left out.
        ForEachTrack(pi, [&](SampleInfo* track) { shown = shown || IsTrackCurveShown(track, id); });
        if (shown) removed += DeleteSelectedTrackPoints(pi, id);
    }
    return removed;
}
