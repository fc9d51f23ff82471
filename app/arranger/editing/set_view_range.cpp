/*
 * Applies a time range and a track window to one view in a single step. SetViewRange writes the
 * range into the view's first-track record, fits the track window to the plain tracks, spreads the
 * range from whichever track is then first, and finally lays out, draws or invalidates. A
 * module-wide flag collects changes until TakeViewChanged reads it.
 */
#include "app/arranger/editing/set_view_range.h"

#include <algorithm>

#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/views/view_coordinates.h"
#include "app/arranger/draw_mode_table.h"
#include "app/views/project_view.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/project_length_view_records.h"
#include "model/editing/track_invalidation.h"

namespace {

bool g_viewChanged = false;  // user-interface thread

// The view's windows laid out again for a changed window of tracks (the
// track rectangles follow the first visible track).
void LayOutAgain(ProjektInfo* pi) {
    if (CWem4View* view = GetProjectView(pi)) view->SetMyViews(0);
}

}  // namespace

// Reading clears the flag, so several changes in a row give one true, and a second call without a
// change between gives false.
bool TakeViewChanged() {
    const bool changed = g_viewChanged;
    g_viewChanged = false;
    return changed;
}

void NoteViewChanged() { g_viewChanged = true; }

bool SetViewRange(ProjektInfo* pi, int view, int32_t start, int32_t end, int32_t first, int32_t endTrack,
                  bool redraw) {
    if (pi == nullptr || pi->pi_SampleInfoCount <= 0 || view < 0 || view >= kProjektViewCount) return false;
    if (start < 0 || end < 0 || first < 0 || endTrack < 0 || start >= end || first >= endTrack) return false;
    SampleViewRecord* record = GetViewTrackRecord(pi, view);
    if (record == nullptr) return false;

    ViewRect& master = record->svr_Rect;
    const bool rangeChanged = master.StartSample != start || master.EndSample != end;
    if (rangeChanged) {
        master.StartSample = start;
        master.EndSample = end;
        master.RedrawBits |= kViewRectMustRedraw;
    }

    bool tracksChanged = false;
    bool countKept = false;
    const int32_t oldFirst = pi->pi_ViewFirstTrack[view];
    const int32_t oldEnd = pi->pi_ViewEndTrack[view];
    // In storyboard mode the track window stays as it is; only the time range is taken over.
    if ((first != oldFirst || endTrack != oldEnd) && !IsStoryboardViewMode(pi)) {
        // Tells a scroll from a resize. With 10 plain tracks and an old window 4..8, a request for
        // 8..12 is shifted to 6..10, while 8..11 changes the count and is cut to 8..10.
        countKept = endTrack - first == oldEnd - oldFirst;
        const int32_t size = endTrack - first;
        const int32_t plain = CountPlainTracks(pi);
        if (endTrack > plain) {
            if (countKept) first = std::max(0, plain - size);
            endTrack = plain;
        }
        if (first > plain - 1) {
            first = std::max(0, plain - 1);
            if (countKept) first = std::max(0, plain - size);
        }
        if (first < 0) {
            first = 0;
            if (countKept) endTrack = std::min(plain, size);
        }
        // Compared again because the limits may have led back to the old window. Without plain
        // tracks both ends are 0 and the old window stays.
        if (first < endTrack && (first != oldFirst || endTrack != oldEnd)) {
            pi->pi_ViewFirstTrack[view] = first;
            pi->pi_ViewEndTrack[view] = endTrack;
            tracksChanged = true;
        }
    }
    // The range goes to every track once the window is final: a track that
    // came into view shows the same time as the others.
    if (rangeChanged || tracksChanged) {
        // With another first track the lookup can return another record, which still holds its old
        // range; it gets the new one before the range is spread from it.
        SampleViewRecord* now = GetViewTrackRecord(pi, view);
        if (now != nullptr && now != record) CopyViewRange(&now->svr_Rect, &master);
        SpreadViewRangeFrom(pi, now != nullptr ? &now->svr_Rect : &master, view);
    }

    if (tracksChanged) {
        pi->pi_RedrawAllTracks = 1;
        LayOutAgain(pi);
    }
    if (redraw) {
        if (rangeChanged || tracksChanged) RedrawAllViews(pi, kViewDrawChanged);
    } else if (rangeChanged || tracksChanged) {
        // The caller draws later, so the tracks of this view alone are marked.
        InvalidateAllTracks(pi, view);
    }
    if (rangeChanged || tracksChanged) g_viewChanged = true;
    return rangeChanged || tracksChanged;
}
