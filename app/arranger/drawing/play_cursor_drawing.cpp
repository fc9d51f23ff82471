/*
 * Moves the play cursor by erasing its line at the old position and drawing it at the new one,
 * working down from all views to one view to one track. The view level fetches a single device
 * context and hands it to each track it reaches, and whichever level fetched a context gives it
 * back. The line itself is left to DrawCursorLineInTrack.
 */
#include "app/arranger/drawing/play_cursor_drawing.h"

#include <algorithm>

#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/views/arrangement_views.h"
#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"

bool DrawPlayCursorInTrackView(ProjektInfo* pi, SampleInfo* track, int32_t view, int32_t newPosition,
                               int32_t oldPosition, HDC dc) {
    if (pi == nullptr || track == nullptr || view < 0 || view >= kProjektViewCount) return false;
    HDC target = dc != nullptr ? dc : FetchViewDC(pi, view);
    if (target == nullptr) return false;
    const ViewRect* rect = &track->si_ViewRecords[view].svr_Rect;
    const auto colour = static_cast<COLORREF>(GetCursorColor());
    RangeInfo at{};
    // An unchanged position is not erased, only drawn over, which spares a bitmap copy.
    if (oldPosition != kNoCursorPosition && oldPosition != newPosition) {
        at.ri_Left = oldPosition;
        DrawCursorLineInTrack(target, pi, track, rect, &at, true, colour);
    }
    if (newPosition != kNoCursorPosition) {
        at.ri_Left = newPosition;
        DrawCursorLineInTrack(target, pi, track, rect, &at, false, colour);
    }
    // Only a context fetched above is returned; the caller's own stays with the caller.
    if (dc == nullptr) ReturnViewDC(pi, view, target);
    return true;
}

int DrawPlayCursorInView(ProjektInfo* pi, int32_t newPosition, int32_t oldPosition, int32_t view, HDC dc) {
    if (pi == nullptr || view < 0 || view >= kProjektViewCount) return 0;
    // One context for the whole view when none is given.
    HDC target = dc != nullptr ? dc : FetchViewDC(pi, view);
    if (target == nullptr) return 0;
    int reached = 0;
    int32_t index = 0;
    // The range is half-open: first 2 and end 5 reach the tracks with index 2, 3 and 4.
    const int32_t first = pi->pi_ViewFirstTrack[view], end = pi->pi_ViewEndTrack[view];
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr && index < end;
         si = ListNextAs(si), ++index)
        if (index >= first && DrawPlayCursorInTrackView(pi, si, view, newPosition, oldPosition, target)) ++reached;
    if (dc == nullptr) ReturnViewDC(pi, view, target);
    return reached;
}

int DrawPlayCursorInAllViews(ProjektInfo* pi, int32_t newPosition, int32_t oldPosition) {
    if (pi == nullptr) return 0;
    int reached = 0;
    const int32_t views = std::clamp(pi->pi_ViewCount, 0, kProjektViewCount);
    // The null context makes each view fetch its own.
    for (int32_t v = 0; v < views; ++v) reached += DrawPlayCursorInView(pi, newPosition, oldPosition, v, nullptr);
    return reached;
}
