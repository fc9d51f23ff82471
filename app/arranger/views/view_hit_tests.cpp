/*
 * Finds the track, track index or rectangle that belongs to a point in a project's views. The
 * searches share WalkVisibleTracks, which visits the visible tracks view by view and stops when
 * the visitor returns true; each visitor records its match in the caller's variables. Exact hits
 * use Contains, while the nearest-track searches compare distances and still answer for points
 * outside. The two window-based entry points run on the arranger thread and end in
 * HitTestTrackIndex with client coordinates. Output pointers are cleared before the search, so a
 * miss leaves them null.
 */
#include "app/arranger/views/view_hit_tests.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "app/arranger/arranger_thread.h"
#include "app/arranger/views/view_coordinates.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/project_view.h"
#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "platform/desktop/input.h"
#include "platform/ui/window_tree.h"

namespace {


// Right and bottom edges are excluded, so stacked tracks never share a pixel: with Top 20 and
// Height 60, y 79 is inside and y 80 belongs to the track below. The sums are widened so that a
// large Left or Top cannot overflow.
bool Contains(const ViewRect& r, int32_t x, int32_t y) {
    return x >= r.Left && static_cast<int64_t>(x) < static_cast<int64_t>(r.Left) + r.Width && y >= r.Top &&
           static_cast<int64_t>(y) < static_cast<int64_t>(r.Top) + r.Height;
}

// The clamp keeps view numbers within the per-view arrays even if the stored count is out of
// range.
int ViewCount(const ProjektInfo* pi) { return std::clamp(pi->pi_ViewCount, 0, kProjektViewCount); }

// Calls `visit(view, index, track)` for each visible track of each view in
// order (view 1 left out while it is the overview) until it returns true.
template <class Visit>
bool WalkVisibleTracks(ProjektInfo* pi, int onlyView, bool skipOverview, Visit visit) {
    for (int view = 0; view < ViewCount(pi); ++view) {
        // A negative onlyView means every view.
        if (onlyView >= 0 && view != onlyView) continue;
        if (skipOverview && view == 1 && (pi->pi_Flags2 & PI_FLAG2_OVERVIEW_VIEW) != 0) continue;
        const int32_t first = std::max(0, pi->pi_ViewFirstTrack[view]);
        SampleInfo* track = GetTrack(pi, first);
        // pi_ViewEndTrack is exclusive. The list may also end before it, so both conditions are
        // needed.
        for (int32_t index = first; track != nullptr && index < pi->pi_ViewEndTrack[view];
             ++index, track = ListNextAs(track))
            if (visit(view, index, track)) return true;
    }
    return false;
}

HWND ProjectViewWindow(ProjektInfo* pi) {
    CWem4View* view = GetProjectView(pi);
    if (view == nullptr) return nullptr;
    // The window of the current draw mode goes first; the project view's own window is the
    // fallback.
    if (HWND window = GetDrawModeWnd(view, pi->pi_DrawMode)) return window;
    return view->m_hWnd;
}

// Returns the index of the track whose edge is closest to y. It relies on the edges growing down
// the view and stops at the first one that is no closer: tops 20, 80 and 140 with y 100 give
// distances 80, 20 and 40, so index 1. A tie keeps the upper track. Since 0 also means that
// nothing was found, a caller has to look at `out` to tell that from track 0.
template <class Edge>
int32_t FindTrackByEdge(ProjektInfo* pi, int view, int32_t y, SampleInfo** out, Edge edge) {
    if (out != nullptr) *out = nullptr;
    if (pi == nullptr || view < 0 || view >= ViewCount(pi)) return 0;
    int32_t best = -1;
    int64_t bestDistance = INT64_MAX;
    WalkVisibleTracks(pi, view, false, [&](int, int32_t index, SampleInfo* track) {
        const int64_t distance = std::llabs(static_cast<int64_t>(edge(track->si_ViewRecords[view].svr_Rect)) - y);
        if (distance >= bestDistance) return true;  // top to bottom: it only grows from here
        bestDistance = distance;
        best = index;
        if (out != nullptr) *out = track;
        return false;
    });
    return best < 0 ? 0 : best;
}

}  // namespace

ViewRect* HitTestTrack(ProjektInfo* pi, int32_t x, int32_t y, SampleInfo** track) {
    if (track != nullptr) *track = nullptr;
    if (pi == nullptr) return nullptr;
    ViewRect* found = nullptr;
    WalkVisibleTracks(pi, -1, true, [&](int view, int32_t, SampleInfo* si) {
        // The result points into the track's own record, so it is only good while that track
        // exists.
        ViewRect& r = si->si_ViewRecords[view].svr_Rect;
        if (!Contains(r, x, y)) return false;
        found = &r;
        if (track != nullptr) *track = si;
        return true;
    });
    return found;
}

int32_t HitTestTrackIndex(ProjektInfo* pi, int32_t x, int32_t y) {
    if (pi == nullptr) return -1;
    int32_t found = -1;
    WalkVisibleTracks(pi, -1, true, [&](int view, int32_t index, SampleInfo* si) {
        if (!Contains(si->si_ViewRecords[view].svr_Rect, x, y)) return false;
        found = index;
        return true;
    });
    return found;
}

int32_t HitTestTrackIndexInWindow(ProjektInfo* pi, int32_t x, int32_t y, HWND window, uint32_t flags) {
    AssertOnArrangerThread();
    if (pi == nullptr) return -1;
    // The draw-mode windows answer no track hit test of their own yet: the
    // views' rectangles decide.
    HWND target = window != nullptr ? window : ProjectViewWindow(pi);
    if (target == nullptr) return -1;
    POINT p{x, y};
    // The window serves only this conversion; without the flag the point is taken as client
    // coordinates already.
    if ((flags & kHitTestScreenPoint) != 0 && !ScreenToClient(target, &p)) return -1;
    return HitTestTrackIndex(pi, p.x, p.y);
}

int32_t TrackIndexUnderMouse(ProjektInfo* pi) {
    AssertOnArrangerThread();
    if (pi == nullptr) return -1;
    HWND window = ProjectViewWindow(pi);
    POINT p{};
    // The cursor position comes in screen coordinates and has to be converted before it can be
    // compared with the views' rectangles.
    if (window == nullptr || !GetCursorPos(&p) || !ScreenToClient(window, &p)) return -1;
    return HitTestTrackIndex(pi, p.x, p.y);
}

SampleInfo* HitTestTrackHeader(ProjektInfo* pi, int32_t x, int32_t y) {
    if (pi == nullptr) return nullptr;
    SampleInfo* found = nullptr;
    // The overview is not left out here, unlike in the track hit tests.
    WalkVisibleTracks(pi, -1, false, [&](int view, int32_t, SampleInfo* si) {
        const ViewRect& r = si->si_ViewRecords[view].svr_Rect;
        // The strip ends at the last pixel before the track's own area (at
        // Left itself for a record without a header of its own).
        const int64_t end = std::max<int64_t>(r.Left, static_cast<int64_t>(r.Left) + r.HeaderWidth - 1);
        // The strip starts at the window's left edge, not at Left: with Left 10 and HeaderWidth
        // 100, x 0 to 109 hit.
        if (x < 0 || x > end || y < r.Top || static_cast<int64_t>(y) > static_cast<int64_t>(r.Top) + r.Height)
            return false;
        found = si;
        return true;
    });
    return found;
}

int32_t FindNearestTrack(ProjektInfo* pi, int view, int32_t x, int32_t y, SampleInfo** track, ViewRect** rect) {
    if (track != nullptr) *track = nullptr;
    if (rect != nullptr) *rect = nullptr;
    if (pi == nullptr) return -1;
    int32_t best = -1;
    int32_t bestDistance = INT32_MAX;
    WalkVisibleTracks(pi, view, false, [&](int v, int32_t index, SampleInfo* si) {
        ViewRect* r = &si->si_ViewRecords[v].svr_Rect;
        const int32_t distance = DistanceToViewRect(r, x, y);
        // The first track is taken whatever its distance, so any visible track yields an answer;
        // later ones must be strictly closer.
        if (best >= 0 && distance >= bestDistance) return false;
        best = index;
        bestDistance = distance;
        if (track != nullptr) *track = si;
        if (rect != nullptr) *rect = r;
        // No track can beat a distance of 0, so the walk ends there.
        return distance == 0;
    });
    return best;
}

int32_t FindTrackByTop(ProjektInfo* pi, int view, int32_t y, SampleInfo** track) {
    return FindTrackByEdge(pi, view, y, track, [](const ViewRect& r) { return static_cast<int64_t>(r.Top); });
}

// For tracks 20 to 80, 80 to 140 and 140 to 200, y 100 is closest to the bottom at 80 and gives
// index 0, while FindTrackByTop gives 1.
int32_t FindTrackByBottom(ProjektInfo* pi, int view, int32_t y, SampleInfo** track) {
    return FindTrackByEdge(pi, view, y, track,
                           [](const ViewRect& r) { return static_cast<int64_t>(r.Top) + r.Height; });
}
