/*
 * Takes each view's start and pixel width, works out which sample falls at its right edge and
 * pulls the range back when it runs past the storyboard's content. The fitted range then goes to
 * all tracks. Transition bounds are updated before the content's end is read, and drawing waits
 * until the views are done.
 */
#include "app/arranger/editing/fit_views_to_project_length.h"

#include <algorithm>

#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/editing/scroll_view_to_position.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/storyboard_spans.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_transition_bounds.h"
#include "model/placement/target_track.h"

namespace {

// A view end left negative by the mapping: as far as a position can reach.
constexpr int32_t kFitOpenViewEnd = 0x7FFFFFFE;

// Where the storyboard's content ends: the end of the last slot's span.
int32_t FitStoryboardContentEnd(ProjektInfo* pi, SampleInfo* first) {
    // An empty list or a last entry without a span gives 0.
    auto* last = reinterpret_cast<PlayListEntry*>(ListLast(&first->si_PlayListEntryList));
    int32_t start = 0, end = 0;
    if (last == nullptr || !GetStoryboardSpan(pi, last, &start, &end)) return 0;
    return end;
}

}  // namespace

void FitViewsToProjectLength(ProjektInfo* pi, bool redraw) {
    if (pi == nullptr || !IsSlotDrawMode(pi)) return;
    SampleInfo* first = GetTrack(pi, 0);
    if (first == nullptr) return;
    UpdateObjectTransitionBounds(pi, first);
    if (ListFirst(&first->si_PlayListEntryList) == nullptr) return;
    StoryboardSpanScope spans(pi);
    const int32_t limit = FitStoryboardContentEnd(pi, first);
    for (int32_t v = 0; v < kProjektViewCount && v < std::max(1, pi->pi_ViewCount); ++v) {
        if (v == 1 && (pi->pi_Flags2 & PI_FLAG2_OVERVIEW_VIEW) != 0) continue;
        ViewRect& rect = first->si_ViewRecords[v].svr_Rect;
        const int32_t right = rect.Left + rect.Width;
        rect.EndSample = PixelToSampleInView(right, &rect, pi);
        // A view starting at 0 may run past the content, having nothing earlier to show; an empty
        // or inverted range is always refitted.
        if ((rect.StartSample > 0 && rect.EndSample > limit) || rect.StartSample >= rect.EndSample) {
            // The content's end at the right edge.
            const int32_t limitPixel = SampleToPixelInView(limit, &rect, pi);
            // Mapped while the rectangle still holds its old start. With Left 100, Width 800 and
            // limitPixel 700 the new start is what lay at pixel -100, so the content slides 200
            // pixels right.
            rect.StartSample = std::max(0, PixelToSampleInView(rect.Left - right + limitPixel, &rect, pi));
            rect.EndSample = limit;
        }
        if (rect.EndSample < 0) rect.EndSample = kFitOpenViewEnd;
        // The project only grows here, and an end above kMaximumViewLength leaves its size alone.
        if (pi->pi_Size < rect.EndSample && rect.EndSample <= kMaximumViewLength) pi->pi_Size = rect.EndSample;
        rect.RedrawBits |= kViewRectMustRedraw;
        SpreadViewRangeToAllTracks(pi, &rect, v);
    }
    NoteViewChanged();
    if (redraw) RedrawAllViews(pi, 1);
}
