#include "app/arranger/editing/scroll_view_to_position.h"

#include <algorithm>
#include <climits>

#include "app/arranger/arranger_view_services.h"
#include "app/arranger/draw_mode_table.h"
#include "app/arranger/drawing/scroll_bar_geometry.h"
#include "app/arranger/drawing/storyboard_row_scroll.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/drawing/view_scroll_bars.h"
#include "app/arranger/editing/set_view_range.h"
#include "app/arranger/views/storyboard_spans.h"
#include "app/views/view_services.h"
#include "core/messages/message_box.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/project_length_view_records.h"

int32_t ActiveViewIndex(const ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_CurrentView < 0) return 0;
    return std::min(pi->pi_CurrentView, kProjektViewCount - 1);
}

ViewRect* ActiveViewTrackRect(ProjektInfo* pi) {
    SampleViewRecord* record = pi != nullptr ? GetCurrentViewTrackRecord(pi) : nullptr;
    return record != nullptr ? &record->svr_Rect : nullptr;
}

void SpreadViewRangeToAllTracks(ProjektInfo* pi, const ViewRect* rect, int32_t view) {
    SampleInfo* first = GetTrack(pi, 0);
    if (first == nullptr || rect == nullptr || view < 0 || view >= kProjektViewCount) return;
    ViewRect* own = &first->si_ViewRecords[view].svr_Rect;
    if (own != rect) CopyViewRange(own, rect);
    SpreadViewRangeFrom(pi, rect, view);
}

bool ShowActiveViewRange(ProjektInfo* pi, ViewRect* rect, int64_t start, int64_t end, bool redraw) {
    if (rect->StartSample == start && rect->EndSample == end) return false;
    rect->StartSample = static_cast<int32_t>(start);
    rect->EndSample = static_cast<int32_t>(end);
    rect->RedrawBits |= kViewRectMustRedraw;
    NoteViewChanged();
    SpreadViewRangeToAllTracks(pi, rect, ActiveViewIndex(pi));
    if (redraw) RedrawAllViews(pi, 1);
    return true;
}

bool SetProjectLengthForViews(ProjektInfo* pi, int64_t length) {
    if (pi == nullptr) return false;
    if (length > kMaximumViewLength) {
        ShowMessageID(kStringMaximumZoom, MB_OK);
        return false;
    }
    pi->pi_Size = static_cast<int32_t>(std::max<int64_t>(0, length));
    // The bars take the new proportion when the views are drawn next.
    IProjectViewServices& views = ProjectViewServices();
    views.UpdateProjectCaption(pi, 0);
    views.UpdateRangeInfoDisplay(pi);
    return true;
}

ViewRect* ActiveHorizontalBar(ProjektInfo* pi) { return &pi->pi_ScrollBars[HorizontalBarIndex(ActiveViewIndex(pi))]; }

void SpreadAndDraw(ProjektInfo* pi, ViewRect* rect, uint32_t flags) {
    if ((flags & kScrollNoSpread) == 0) SpreadViewRangeToAllTracks(pi, rect, ActiveViewIndex(pi));
    if ((flags & kScrollNoRedraw) == 0) RedrawAllViews(pi, 1);
}

bool ScrollViewToPosition(ProjektInfo* pi, ViewRect* rect, int32_t position, int anchor, uint32_t flags) {
    if (pi == nullptr || rect == nullptr) return false;
    NoteViewChanged();
    if (IsStoryboardViewMode(pi)) {
        // A storyboard scrolls its row of slots, in the row's pixels.
        const StoryboardSpanScope spans(pi);
        const StoryboardRowScroll row(pi, spans);
        ViewRect* bar = ActiveHorizontalBar(pi);
        ViewRect thumb{};
        if (!ComputeScrollBarThumb(&thumb, bar, *rect, pi, &row, false)) return false;
        // The thumb's range is in row pixels: the position's pixel goes to the anchor.
        const int64_t x = row.SampleToPixel(position);
        const int64_t span = int64_t{thumb.EndSample} - thumb.StartSample;
        int64_t at = thumb.StartSample;
        switch (anchor) {
            case kScrollAnchorLeft: at = x; break;
            case kScrollAnchorMiddle: at = x - span / 2; break;
            case kScrollAnchorRight: at = x - span; break;
            case kScrollAnchorEighth: at = x - span / 8; break;
            default: break;
        }
        ScrollThumbToPosition(static_cast<int32_t>(std::clamp<int64_t>(at, INT32_MIN, INT32_MAX)), thumb, bar, rect, pi,
                              row);
        SpreadAndDraw(pi, rect, flags);
        return true;
    }
    const int64_t length = int64_t{rect->EndSample} - rect->StartSample;
    int64_t start = rect->StartSample;
    switch (anchor) {
        case kScrollAnchorLeft: start = position; break;
        case kScrollAnchorMiddle: start = position - length / 2; break;
        case kScrollAnchorRight: start = position - length; break;
        case kScrollAnchorEighth: start = position - length / 8; break;
        default: break;
    }
    start = std::max<int64_t>(0, start);
    int64_t end = start + length;
    if (end > pi->pi_Size) {
        if (pi->pi_Type == PI_TYPE_WAVE || flags == 0) {
            end = pi->pi_Size;
            start = std::max<int64_t>(0, end - length);
        } else if (length + position > kMaximumViewLength) {
            ShowMessageID(kStringMaximumZoom, MB_OK);
            return false;
        } else if (!SetProjectLengthForViews(pi, end)) {
            return false;
        }
    }
    if (start == rect->StartSample && end == rect->EndSample) return false;
    rect->StartSample = static_cast<int32_t>(start);
    rect->EndSample = static_cast<int32_t>(end);
    rect->RedrawBits |= kViewRectMustRedraw;
    SpreadAndDraw(pi, rect, flags);
    return true;
}

bool ScrollViewToLeft(ProjektInfo* pi, ViewRect* rect, int32_t position) {
    return ScrollViewToPosition(pi, rect, position, kScrollAnchorLeft, 0);
}

bool ScrollViewToRight(ProjektInfo* pi, ViewRect* rect, int32_t position) {
    return ScrollViewToPosition(pi, rect, position, kScrollAnchorRight, 0);
}

void ScrollActiveViewForCursor(ProjektInfo* pi, int32_t position, int direction) {
    if (pi == nullptr || direction == 0) return;
    ScrollViewToPosition(pi, ActiveViewTrackRect(pi), position, direction < 0 ? kScrollAnchorRight : kScrollAnchorLeft,
                         0);
}
