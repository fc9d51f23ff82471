/*
 * Paints the curve a track shows as lines with square handles, and keeps selection marks and drag
 * feedback current by inverting pixels. DrawTrackCurves makes the full picture and records, in the
 * points it visits, the handle rectangle and whether the mark is drawn. The inverting functions
 * run one drawing on both the screen context and the track's kept bitmap. Two such calls cancel
 * only while points, flags and visible range are the same, so a change belongs after the erasing
 * call and before the one that draws the new state. Lines go through SegmentRun, which clips and
 * joins them.
 */
#include "app/arranger/curves/track_curve_drawing.h"

#include <algorithm>
#include <array>

#include "app/arranger/curves/curve_geometry.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/view_coordinates.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/project_view.h"
#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/track_curve_edits.h"
#include "model/markers/track_curve_values.h"

namespace {

// The value at `at` on the line from (a, u) to (b, w). The product needs 64 bits: from (0, -16000)
// to (300000, 16000) at 100000 it is 3200000000, and the result is -16000 + 10666 = -5334. Two
// points at one position would divide by zero, so the later value is taken.
int32_t Interpolate(int32_t a, int32_t u, int32_t b, int32_t w, int32_t at) {
    if (b == a) return w;
    return static_cast<int32_t>(u + (static_cast<int64_t>(at) - a) * (static_cast<int64_t>(w) - u) /
                                        (static_cast<int64_t>(b) - a));
}

// Clips the segment to the visible samples; false when none of it is visible.
bool ClipSegment(const ViewRect* area, int32_t* a, int32_t* u, int32_t* b, int32_t* w) {
    // A segment that only touches the first or last visible sample still counts as visible.
    if (*b < area->StartSample || *a > area->EndSample) return false;
    // Both ends are interpolated from the unclipped segment. Using an end that was already clipped
    // would add its rounding to the other one and tilt the line.
    const int32_t a0 = *a, u0 = *u, b0 = *b, w0 = *w;
    if (a0 < area->StartSample) {
        *a = area->StartSample;
        *u = Interpolate(a0, u0, b0, w0, area->StartSample);
    }
    if (b0 > area->EndSample) {
        *b = area->EndSample;
        *w = Interpolate(a0, u0, b0, w0, area->EndSample);
    }
    return true;
}

// Joins clipped segments into runs drawn with one Polyline each (twice: at
// their rows and one row lower), from a fixed buffer.
class SegmentRun {
public:
    SegmentRun(HDC dc, const ViewRect* area, int32_t id) : dc_(dc), area_(area), id_(id) {}
    // What is still buffered is drawn here, so a run has to go out of scope, or be flushed, while
    // its pen and drawing mode are still set in the context.
    ~SegmentRun() { Flush(); }
    void Add(int32_t a, int32_t u, int32_t b, int32_t w) {
        if (!ClipSegment(area_, &a, &u, &b, &w)) return;
        const POINT from{SampleToPixel(area_, a), TrackYFromValue(area_, u, id_)};
        const POINT to{SampleToPixel(area_, b), TrackYFromValue(area_, w, id_)};
        // A segment that starts on the pixel where the last one ended extends the run, and its
        // shared pixel is drawn once. This matters with R2_NOT, where drawing a pixel twice would
        // take it off again. A gap, as left by a skipped segment, starts a new run.
        if (count_ == 0 || points_[count_ - 1].x != from.x || points_[count_ - 1].y != from.y) {
            Flush();
            points_[count_++] = from;
        }
        points_[count_++] = to;
        if (count_ == points_.size()) {
            // The full buffer is drawn and its last point opens the next run. The point is copied
            // before Flush, because Flush moves the buffered points one row down. Polyline leaves
            // out its final pixel, so the joint is not drawn twice.
            const POINT last = points_[count_ - 1];
            Flush();
            points_[count_++] = last;
        }
    }
    void Flush() {
        // A single point makes no line and is dropped.
        if (count_ >= 2) {
            const int n = static_cast<int>(count_);
            ::Polyline(dc_, points_.data(), n);
            // The points are shifted in place for the second line, so after a flush they no longer
            // hold the curve's rows.
            for (size_t i = 0; i < count_; ++i) ++points_[i].y;
            ::Polyline(dc_, points_.data(), n);
            // The row below ends one pixel short like every line; its last
            // pixel is the one the next run starts at.
        }
        count_ = 0;
    }

private:
    HDC dc_;
    const ViewRect* area_;
    int32_t id_;
    std::array<POINT, 256> points_{};
    size_t count_ = 0;
};

// The outline of r with right and bottom exclusive: a rectangle from 10 to 16 covers the pixels 10
// to 15. The path closes on its first point, which Polyline leaves out at the end, so that corner
// is inverted once and not twice under R2_NOT.
void Outline(HDC dc, const RECT& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    const POINT p[5] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1},
                        {r.left, r.top}};
    ::Polyline(dc, p, 5);
}

RECT PointHandle(const ViewRect* area, const RubberListEntry* p, int32_t id) {
    return CurveHandleRect(area, SampleToPixel(area, p->rle_StartZeit), TrackYFromValue(area, p->rle_Upper, id));
}

// Includes both edges. Handles use this test, whereas selection marks use the strict one below, so
// a point exactly at the visible start has a handle but no mark.
bool Inside(const ViewRect* area, int32_t position) {
    return position >= area->StartSample && position <= area->EndSample;
}
bool StrictlyInside(const ViewRect* area, int32_t position) {
    return position > area->StartSample && position < area->EndSample;
}

// Runs f(dc, area) on the view's screen context and on the track's kept
// picture of that view, each in its own coordinates, so the two stay alike.
template <class F>
void OnViewSurfaces(ProjektInfo* pi, SampleInfo* track, int32_t view, F&& f) {
    // f can run twice, for the screen and for the bitmap. It must draw the same both times, so
    // flags are changed outside it.
    const ViewRect& record = track->si_ViewRecords[view].svr_Rect;
    if (record.Height <= 2 || record.Width <= 2) return;
    ViewRect area{};
    TrackAreaOfView(&area, &record);
    if (HDC dc = FetchViewDC(pi, view)) {
        f(dc, &area);
        ReturnViewDC(pi, view, dc);
    }
    // Without a kept picture of the record's present size, only the screen is changed. Drawing
    // into a bitmap of another size would put the lines in the wrong place.
    HBITMAP kept = TrackStoredBitmap(track, view);
    if (kept == nullptr || !BitmapMatchesRect(kept, record)) return;
    // The window then shows the kept picture, which holds the change too.
    ShowTrackAgain(pi, track, view);
    HDC memory = ::CreateCompatibleDC(nullptr);
    if (memory == nullptr) return;
    if (HGDIOBJ old = ::SelectObject(memory, kept)) {
        // The bitmap holds this track alone, so its area is worked out from a copy of the record
        // moved to (0, 0). The sample range and size stay the same, which gives the same picture
        // as on the screen.
        ViewRect local = record;
        local.Left = 0;
        local.Top = 0;
        local.Origin = kViewOriginRect;
        ViewRect localArea{};
        TrackAreaOfView(&localArea, &local);
        f(memory, &localArea);
        ::SelectObject(memory, old);
    }
    ::DeleteDC(memory);
}

// Bounds the loops over the views even if the project holds a count below 0 or above
// kProjektViewCount.
int32_t ViewCount(const ProjektInfo* pi) { return std::clamp(pi->pi_ViewCount, 0, kProjektViewCount); }

template <class F>
void ForTracks(ProjektInfo* pi, F&& f) {
    // The next track is read after f returns, so f must not remove or free the track it is given.
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) f(t);
}

}  // namespace

void ShowTrackAgain(ProjektInfo* pi, SampleInfo* track, int32_t view) {
    if (pi == nullptr || track == nullptr || view < 0 || view >= kProjektViewCount) return;
    HWND window = GetDrawModeWnd(GetProjectView(pi), pi->pi_DrawMode);
    if (window == nullptr) return;
    const ViewRect& r = track->si_ViewRecords[view].svr_Rect;
    // Only marks the place for a later WM_PAINT and draws nothing now. FALSE leaves the background
    // unerased.
    const RECT place{r.Left, r.Top, r.Left + r.Width, r.Top + r.Height};
    ::InvalidateRect(window, &place, FALSE);
}

void RedrawTrackWithCurves(ProjektInfo* pi, SampleInfo* track) {
    if (pi == nullptr || track == nullptr) return;
    RedrawTrack(pi, track);
    for (int32_t v = 0; v < ViewCount(pi); ++v)
        if (IsTrackVisibleInView(pi, v, track)) ShowTrackAgain(pi, track, v);
}

void RedrawArrangementWithCurves(ProjektInfo* pi) {
    if (pi == nullptr) return;
    RedrawArrangement(pi, 1);
    if (HWND window = GetDrawModeWnd(GetProjectView(pi), pi->pi_DrawMode)) ::InvalidateRect(window, nullptr, FALSE);
}

bool TrackCurveArea(ProjektInfo* pi, SampleInfo* track, int32_t view, ViewRect* area) {
    if (pi == nullptr || track == nullptr || area == nullptr || view < 0 || view >= ViewCount(pi)) return false;
    if (!IsTrackVisibleInView(pi, view, track)) return false;
    const ViewRect& record = track->si_ViewRecords[view].svr_Rect;
    if (record.Height <= 2 || record.Width <= 2) return false;
    // The area may already be filled in when the answer is false, so callers use it only after
    // true.
    TrackAreaOfView(area, &record);
    return area->Width > 2;
}

void DrawTrackCurveSegment(const ViewRect* area, HDC dc, int32_t a, int32_t u, int32_t b, int32_t w, int32_t id) {
    if (area == nullptr || dc == nullptr) return;
    // The run draws when it is destroyed on return.
    SegmentRun run(dc, area, id);
    run.Add(a, u, b, w);
}

void DrawSelectionMark(HDC dc, const RubberListEntry* point, const ViewRect* area, int32_t id) {
    if (dc == nullptr || point == nullptr || area == nullptr || !Inside(area, point->rle_StartZeit)) return;
    const int rop = ::SetROP2(dc, R2_NOT);
    Outline(dc, PointHandle(area, point, id));
    ::SetROP2(dc, rop);
}

void DrawTrackCurves(HDC dc, ProjektInfo* pi, SampleInfo* track, const ViewRect* area) {
    if (dc == nullptr || track == nullptr || area == nullptr || !IsCurveArrangement(pi)) return;
    if (area->Width <= 2 || area->Height <= 2) return;
    const int32_t id = ShownTrackCurve(track);
    // A negative id means that no curve is shown. The check has to come before the id is used as
    // an index.
    if (id < 0) return;
    HPEN pen = ::CreatePen(PS_SOLID, 1, CurveColour(id, track));
    if (pen == nullptr) return;
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    const int rop = ::SetROP2(dc, R2_COPYPEN);
    TrackEffectCurve& curve = track->si_TrackCurves[id];
    // The curve begins at position 0 with the track's start value, which serves as the left end of
    // the first segment when no point lies before the visible start.
    int32_t prevPos = 0, prevVal = GetTrackStartValue(track, id);
    auto* p = ListFirstAs<RubberListEntry>(&curve.tec_Points);
    while (p != nullptr && p->rle_StartZeit < area->StartSample) {
        prevPos = p->rle_StartZeit;
        prevVal = p->rle_Upper;
        p = ListNextAs(p);
    }
    // May be null or already past the visible end; the two loops below test for both.
    RubberListEntry* firstVisible = p;
    bool ended = false;
    {
        SegmentRun run(dc, area, id);
        for (; p != nullptr; p = ListNextAs(p)) {
            run.Add(prevPos, prevVal, p->rle_StartZeit, p->rle_Upper);
            prevPos = p->rle_StartZeit;
            prevVal = p->rle_Upper;
            // The segment to the first point past the visible end is still needed, as it crosses
            // the right edge. Anything after it is out of view, and so is the closing segment.
            if (prevPos > area->EndSample) {
                ended = true;
                break;
            }
        }
        // The last value leads on to the end value at the project's end. With the maximum, a point
        // beyond that end gives a segment of no length and not one running backwards.
        if (!ended) run.Add(prevPos, prevVal, std::max(prevPos, pi->pi_Size), GetTrackEndValue(track, id));
    }
    // Handles, then the marks over everything, so a later line never covers
    // part of a mark that R2_NOT is to take off again.
    for (auto* q = firstVisible; q != nullptr && q->rle_StartZeit <= area->EndSample; q = ListNextAs(q)) {
        const RECT h = PointHandle(area, q, id);
        Outline(dc, h);
        // Stored relative to the area so that a press is tested correctly even when the track has
        // moved in the window since. HandleHolds subtracts the same corner.
        q->rle_HandleRect[0] = h.left - area->Left;
        q->rle_HandleRect[1] = h.top - area->Top;
        q->rle_HandleRect[2] = h.right - area->Left;
        q->rle_HandleRect[3] = h.bottom - area->Top;
    }
    for (auto* q = firstVisible; q != nullptr && q->rle_StartZeit <= area->EndSample; q = ListNextAs(q)) {
        if ((q->rle_State & kTrackCurvePointSelected) == 0) {
            // The flag describes the picture just drawn. Left set without a mark, it would make
            // the next update invert an outline that is not there, and so draw one.
            q->rle_State &= ~kTrackCurveMarkDrawn;
            continue;
        }
        // Marks only strictly inside, as UpdateTrackSelectionMarks draws
        // them, so that a mark drawn here is always one it can take off.
        if (!StrictlyInside(area, q->rle_StartZeit)) {
            q->rle_State &= ~kTrackCurveMarkDrawn;
            continue;
        }
        DrawSelectionMark(dc, q, area, id);
        q->rle_State |= kTrackCurveMarkDrawn;
    }
    ::SetROP2(dc, rop);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

// Compares two flags of each point, selected and mark drawn, and inverts the mark where they
// differ. A second call with nothing changed therefore draws nothing.
void UpdateTrackSelectionMarks(ProjektInfo* pi) {
    if (!IsCurveArrangement(pi)) return;
    ForTracks(pi, [&](SampleInfo* track) {
        const int32_t id = ShownTrackCurve(track);
        if (id < 0) return;
        for (auto* p = ListFirstAs<RubberListEntry>(&track->si_TrackCurves[id].tec_Points); p != nullptr;
             p = ListNextAs(p)) {
            const bool selected = (p->rle_State & kTrackCurvePointSelected) != 0;
            const bool drawn = (p->rle_State & kTrackCurveMarkDrawn) != 0;
            if (selected == drawn) continue;
            // Flipped once per point and before the views are visited, since the one flag stands
            // for all of them.
            p->rle_State ^= kTrackCurveMarkDrawn;
            for (int32_t v = 0; v < ViewCount(pi); ++v) {
                ViewRect area{};
                if (!TrackCurveArea(pi, track, v, &area) || !StrictlyInside(&area, p->rle_StartZeit)) continue;
                OnViewSurfaces(pi, track, v, [&](HDC dc, const ViewRect* a) { DrawSelectionMark(dc, p, a, id); });
            }
        }
    });
}

void XorSelectedTrackCurveParts(ProjektInfo* pi, SampleInfo* track, int32_t id) {
    // A hidden curve has nothing on the screen to invert.
    if (!IsCurveArrangement(pi) || !IsTrackCurveShown(track, id)) return;
    auto* first = ListFirstAs<RubberListEntry>(&track->si_TrackCurves[id].tec_Points);
    bool any = false;
    for (auto* p = first; p != nullptr && !any; p = ListNextAs(p)) any = (p->rle_State & kTrackCurvePointSelected) != 0;
    if (!any) return;
    auto draw = [&](HDC dc, const ViewRect* a) {
        const int rop = ::SetROP2(dc, R2_NOT);
        {
            SegmentRun run(dc, a, id);
            int32_t prevPos = 0, prevVal = GetTrackStartValue(track, id);
            bool prevSelected = false;
            for (auto* p = first; p != nullptr; p = ListNextAs(p)) {
                const bool selected = (p->rle_State & kTrackCurvePointSelected) != 0;
                // A segment moves when either of its ends does. With only the middle one of three
                // points selected, the segments on both sides of it are inverted and the rest of
                // the curve is left alone.
                if (selected || prevSelected) run.Add(prevPos, prevVal, p->rle_StartZeit, p->rle_Upper);
                prevPos = p->rle_StartZeit;
                prevVal = p->rle_Upper;
                prevSelected = selected;
            }
            if (prevSelected) run.Add(prevPos, prevVal, std::max(prevPos, pi->pi_Size), GetTrackEndValue(track, id));
        }
        // Goes by the drawn flag and not by the selection, since inverting a mark that was never
        // drawn would leave a stray outline behind.
        for (auto* p = first; p != nullptr; p = ListNextAs(p))
            if ((p->rle_State & kTrackCurveMarkDrawn) != 0 && StrictlyInside(a, p->rle_StartZeit))
                Outline(dc, PointHandle(a, p, id));
        ::SetROP2(dc, rop);
    };
    for (int32_t v = 0; v < ViewCount(pi); ++v) {
        ViewRect a{};
        if (TrackCurveArea(pi, track, v, &a)) OnViewSurfaces(pi, track, v, draw);
    }
}

void XorDrawTrackCurve(ProjektInfo* pi, SampleInfo* track, int32_t id, const ViewRect* area, int32_t view) {
    if (!IsCurveArrangement(pi) || !IsTrackCurveShown(track, id)) return;
    auto draw = [&](HDC dc, const ViewRect* a) {
        const int rop = ::SetROP2(dc, R2_NOT);
        int32_t prevPos = 0, prevVal = GetTrackStartValue(track, id);
        SegmentRun run(dc, a, id);
        for (auto* p = ListFirstAs<RubberListEntry>(&track->si_TrackCurves[id].tec_Points); p != nullptr;
             p = ListNextAs(p)) {
            run.Add(prevPos, prevVal, p->rle_StartZeit, p->rle_Upper);
            prevPos = p->rle_StartZeit;
            prevVal = p->rle_Upper;
        }
        run.Add(prevPos, prevVal, std::max(prevPos, pi->pi_Size), GetTrackEndValue(track, id));
        // The lines have to be out before the drawing mode is restored below. Left to the
        // destructor, they would be drawn after that, in the old mode.
        run.Flush();
        for (auto* p = ListFirstAs<RubberListEntry>(&track->si_TrackCurves[id].tec_Points); p != nullptr;
             p = ListNextAs(p))
            if (Inside(a, p->rle_StartZeit)) Outline(dc, PointHandle(a, p, id));
        ::SetROP2(dc, rop);
    };
    // With an area given, only the screen context is inverted and the kept bitmap is left as it
    // was. The erasing call must therefore be made with the same area and view.
    if (area != nullptr) {
        HDC dc = FetchViewDC(pi, view);
        if (dc == nullptr) return;
        draw(dc, area);
        ReturnViewDC(pi, view, dc);
        return;
    }
    for (int32_t v = 0; v < ViewCount(pi); ++v) {
        ViewRect a{};
        if (TrackCurveArea(pi, track, v, &a)) OnViewSurfaces(pi, track, v, draw);
    }
}
