/*
 * Turns pages, percentages, project ends and range markers into a target position and an anchor,
 * and leaves clamping, storing and drawing to ScrollViewToPosition. Only ScrollViewByPercent
 * treats the storyboard mode apart, and the page functions inherit that from it.
 */
#include "app/arranger/editing/scroll_view_by_percent.h"

#include "app/arranger/arranger_view_services.h"
#include "app/arranger/draw_mode_table.h"
#include "app/arranger/drawing/scroll_bar_geometry.h"
#include "app/arranger/drawing/storyboard_row_scroll.h"
#include "app/arranger/editing/scroll_view_to_position.h"
#include "core/text/round_to_int.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/view_rect.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"

namespace {

int32_t PercentScrollMarkerPosition(ProjektInfo* pi, int32_t kind) {
    const MarkerListEntry* m = FindCursorEntry(pi, kind, nullptr);
    return m != nullptr ? m->mle_StartSample : 0;
}

bool PercentScrollToMiddle(ProjektInfo* pi, int32_t position) {
    return ScrollViewToPosition(pi, ActiveViewTrackRect(pi), position, kScrollAnchorMiddle, 0);
}

}  // namespace

bool ScrollViewByPercent(ProjektInfo* pi, double percent, uint32_t flags) {
    ViewRect* rect = ActiveViewTrackRect(pi);
    if (rect == nullptr) return false;
    if (IsStoryboardViewMode(pi)) {
        const StoryboardSpanScope spans(pi);
        const StoryboardRowScroll row(pi, spans);
        // The storyboard scrolls by its rows and takes whole percents, so a fraction is dropped.
        // This path bypasses ScrollViewToPosition and therefore has to note the change and draw by
        // itself.
        ScrollStoryboardByPercent(static_cast<int32_t>(percent), pi, ActiveHorizontalBar(pi), rect, row);
        NoteViewChanged();
        SpreadAndDraw(pi, rect, flags);
        return true;
    }
    const double length = static_cast<double>(rect->EndSample) - rect->StartSample;
    // A view 1000..5000 moved by 50 percent: the length is 4000, d is 2000, and the new left edge
    // is 3000.
    const int64_t d = RoundToInt64(percent * 0.01 * length, kRoundNearest);
    const int64_t to = rect->StartSample + d;
    // The percentage has no limit here, so the 64-bit sum is held to the 32-bit range before the
    // cast; a negative position later becomes 0.
    const int32_t position = static_cast<int32_t>(to < INT32_MIN ? INT32_MIN : to > INT32_MAX ? INT32_MAX : to);
    return ScrollViewToPosition(pi, rect, position, kScrollAnchorLeft, flags);
}

bool ScrollViewPageBack(ProjektInfo* pi) { return ScrollViewByPercent(pi, -100.0, 0); }
bool ScrollViewPageForward(ProjektInfo* pi) { return ScrollViewByPercent(pi, 100.0, kScrollMayGrow); }
bool ScrollViewHalfPageBack(ProjektInfo* pi) { return ScrollViewByPercent(pi, -50.0, 0); }
bool ScrollViewHalfPageForward(ProjektInfo* pi) { return ScrollViewByPercent(pi, 50.0, kScrollMayGrow); }

// The position -1 is raised to 0 by ScrollViewToPosition, so the view starts at the first sample.
bool ScrollViewToProjectStart(ProjektInfo* pi) {
    return ScrollViewToPosition(pi, ActiveViewTrackRect(pi), -1, kScrollAnchorLeft, 0);
}

// With flags 0 the project does not grow; a view longer than the project ends up showing
// 0..pi_Size.
bool ScrollViewToProjectEnd(ProjektInfo* pi) {
    return pi != nullptr && ScrollViewToPosition(pi, ActiveViewTrackRect(pi), pi->pi_Size, kScrollAnchorRight, 0);
}

bool ScrollToRangeStart(ProjektInfo* pi) { return pi != nullptr && PercentScrollToMiddle(pi, PercentScrollMarkerPosition(pi, MARKER_START)); }
bool ScrollToRangeEnd(ProjektInfo* pi) { return pi != nullptr && PercentScrollToMiddle(pi, PercentScrollMarkerPosition(pi, MARKER_END)); }
