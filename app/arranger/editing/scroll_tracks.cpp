#include "app/arranger/editing/scroll_tracks.h"

#include <algorithm>

#include "app/arranger/arranger_not_joined.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/editing/scroll_view_to_position.h"
#include "app/views/view_refresh.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/editing/project_length_services.h"

namespace {

// The active view's track window of an arrangement; false for a wave project (logged).
bool TrackWindowOf(ProjektInfo* pi, int32_t** first, int32_t** end) {
    if (pi == nullptr) return false;
    if (pi->pi_Type == PI_TYPE_WAVE) {
        NoteArrangerNotJoined("Arranger views", "scrolling a wave project's value window");
        return false;
    }
    const int32_t view = ActiveViewIndex(pi);
    *first = &pi->pi_ViewFirstTrack[view];
    *end = &pi->pi_ViewEndTrack[view];
    // A window never set shows the plain tracks.
    if (**first < 0 || **first >= **end) {
        **first = 0;
        **end = std::max(1, CountPlainTracks(pi));
    }
    return true;
}

bool MoveTrackWindow(ProjektInfo* pi, int32_t* first, int32_t* end, int32_t newFirst, int32_t newEnd,
                     int redrawMode) {
    if (newFirst == *first && newEnd == *end) return false;
    *first = newFirst;
    *end = newEnd;
    NoteViewChanged();
    pi->pi_RedrawAllTracks = 1;
    RedrawView(pi, ActiveViewIndex(pi), redrawMode);
    RedrawAllViews(pi, 1);
    return true;
}

bool ResizeTrackWindow(ProjektInfo* pi, int32_t* first, int32_t* end, int32_t newFirst, int32_t newEnd) {
    if (newFirst >= newEnd || (newFirst == *first && newEnd == *end)) return false;
    *first = newFirst;
    *end = newEnd;
    NoteViewChanged();
    pi->pi_RedrawAllTracks = 1;
    ProjectLengthServices().RebuildViewWindows(pi);
    RefreshProjectViews(pi, 0);
    return true;
}

}  // namespace

bool ScrollTracksUp(ProjektInfo* pi, int step, int redrawMode) {
    int32_t *first = nullptr, *end = nullptr;
    if (!TrackWindowOf(pi, &first, &end) || *first == 0) return false;
    const int32_t size = *end - *first;
    const int32_t k = step == 1 ? 1 : size;
    const int32_t to = std::max(0, *first - k);
    return MoveTrackWindow(pi, first, end, to, to + size, redrawMode);
}

bool ScrollTracksDown(ProjektInfo* pi, int step, int redrawMode) {
    int32_t *first = nullptr, *end = nullptr;
    if (!TrackWindowOf(pi, &first, &end)) return false;
    const int32_t plain = CountPlainTracks(pi);
    if (*end >= plain) return false;
    const int32_t size = *end - *first;
    const int32_t k = step == 1 ? 1 : size;
    const int32_t toEnd = std::min(plain, *end + k);
    return MoveTrackWindow(pi, first, end, std::max(0, toEnd - size), toEnd, redrawMode);
}

bool ZoomTracksIn(ProjektInfo* pi) {
    int32_t *first = nullptr, *end = nullptr;
    if (!TrackWindowOf(pi, &first, &end) || *end - *first < 2) return false;
    return ResizeTrackWindow(pi, first, end, *first, *end - 1);
}

bool ZoomTracksOut(ProjektInfo* pi) {
    int32_t *first = nullptr, *end = nullptr;
    if (!TrackWindowOf(pi, &first, &end)) return false;
    const int32_t plain = CountPlainTracks(pi);
    if (*end < plain) return ResizeTrackWindow(pi, first, end, *first, *end + 1);
    return *first > 0 && ResizeTrackWindow(pi, first, end, *first - 1, *end);
}

bool ShowAllTracks(ProjektInfo* pi, bool redraw) {
    int32_t *first = nullptr, *end = nullptr;
    if (!TrackWindowOf(pi, &first, &end)) return false;
    const int32_t plain = std::max(1, CountPlainTracks(pi));
    if (*first == 0 && *end == plain) return false;
    *first = 0;
    *end = plain;
    NoteViewChanged();
    pi->pi_RedrawAllTracks = 1;
    ProjectLengthServices().RebuildViewWindows(pi);
    if (redraw) RefreshProjectViews(pi, 0);
    return true;
}
