#include "app/arranger/editing/set_view_range.h"

#include <algorithm>

#include "app/arranger/arranger_view_services.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/editing/fit_views_to_project_length.h"
#include "app/arranger/editing/scroll_view_to_position.h"
#include "app/views/view_refresh.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/project_length_services.h"
#include "model/editing/track_invalidation.h"
#include "model/placement/target_track.h"

namespace {

// The view's window of tracks, cut to the plain tracks; a window that keeps
// its count moves instead of shrinking.
void HoldViewTrackWindow(int32_t plain, bool keepCount, int32_t* first, int32_t* endTrack) {
    const int32_t count = *endTrack - *first;
    if (*endTrack > plain) {
        *endTrack = plain;
        if (keepCount) *first = std::max(0, plain - count);
    }
    if (*first > plain - 1) {
        *first = std::max(0, plain - 1);
        if (keepCount) {
            *first = std::max(0, plain - count);
            *endTrack = plain;
        }
    }
    if (*first < 0) {
        *first = 0;
        if (keepCount) *endTrack = std::min(count, plain);
    }
}

}  // namespace

bool SetViewRange(ProjektInfo* pi, int32_t view, int32_t start, int32_t end, int32_t first, int32_t endTrack,
                  bool redraw) {
    SampleInfo* track = GetTrack(pi, 0);
    if (track == nullptr || view < 0 || view >= kProjektViewCount) return false;
    if (start < 0 || end < 0 || first < 0 || endTrack < 0 || start >= end || first >= endTrack) return false;

    ViewRect& rect = track->si_ViewRecords[view].svr_Rect;
    const bool rangeChanged = rect.StartSample != start || rect.EndSample != end;
    if (rangeChanged) {
        rect.StartSample = start;
        rect.EndSample = end;
        rect.RedrawBits |= kViewRectMustRedraw;
        SpreadViewRangeToAllTracks(pi, &rect, view);
    }

    int32_t& oldFirst = pi->pi_ViewFirstTrack[view];
    int32_t& oldEnd = pi->pi_ViewEndTrack[view];
    bool tracksChanged = oldFirst != first || oldEnd != endTrack;
    const bool keepCount = endTrack - first == oldEnd - oldFirst;
    if (tracksChanged && IsSlotDrawMode(pi)) {
        // A storyboard shows all of its one track row: only the range is refitted.
        FitViewsToProjectLength(pi, redraw);
        tracksChanged = false;
    } else if (tracksChanged) {
        HoldViewTrackWindow(CountPlainTracks(pi), keepCount, &first, &endTrack);
        tracksChanged = (oldFirst != first || oldEnd != endTrack) && first < endTrack;
        if (tracksChanged) {
            oldFirst = first;
            oldEnd = endTrack;
        }
    }

    if (redraw) {
        if (tracksChanged && keepCount) {
            pi->pi_RedrawAllTracks = 1;
            RedrawView(pi, view, 1);
            if (view == 1 && pi->pi_ViewCount > 1) RedrawViewTracks(pi, 1, 1);
        } else if (tracksChanged) {
            RefreshProjectViews(pi, 0);
        } else if (rangeChanged) {
            RedrawAllViews(pi, 1);
        }
    } else if (rangeChanged || tracksChanged) {
        InvalidateAllTracks(pi, view);
        if (tracksChanged) {
            pi->pi_RedrawAllTracks = 1;
            ProjectLengthServices().RebuildViewWindows(pi);
        }
    }
    const bool changed = rangeChanged || tracksChanged;
    if (changed) NoteViewChanged();
    return changed;
}

bool SetActiveViewRange(ProjektInfo* pi, int32_t start, int32_t end) {
    ViewRect* rect = ActiveViewTrackRect(pi);
    if (rect == nullptr) return false;
    if (start == end) return ScrollViewToPosition(pi, rect, start, kScrollAnchorMiddle, 0);
    if (start > end) std::swap(start, end);
    const int32_t view = ActiveViewIndex(pi);
    int32_t first = pi->pi_ViewFirstTrack[view];
    int32_t endTrack = pi->pi_ViewEndTrack[view];
    if (first < 0 || first >= endTrack) {
        // A view whose track window was never set shows all plain tracks.
        first = 0;
        endTrack = std::max(1, CountPlainTracks(pi));
    }
    return SetViewRange(pi, view, start, end, first, endTrack, true);
}
