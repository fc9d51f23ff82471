/*
 * Works out a new sample range for one view rectangle from a position and an anchor, fits it to
 * the project's length or lengthens the project, and stores it. Only a range that differs is then
 * spread to the view's other tracks and drawn, as far as the flags allow.
 */
#include "app/arranger/editing/scroll_view_to_position.h"

#include <algorithm>

#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/editing/set_view_range.h"
#include "app/arranger/view_zoom.h"
#include "app/arranger/views/view_coordinates.h"
#include "core/messages/message_box.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/project_length_view_records.h"

bool ScrollViewToPosition(ProjektInfo* pi, ViewRect* rect, int32_t position, int anchor, uint32_t flags) {
    if (pi == nullptr || rect == nullptr) return false;
    NoteViewChanged();
    // An empty or reversed range counts as one sample, so the end worked out below lies past the
    // start.
    const int64_t length = std::max<int64_t>(int64_t{rect->EndSample} - rect->StartSample, 1);
    int64_t start = rect->StartSample;
    // For a length of 8000 and position 10000 the start is 10000 at the left, 6000 in the middle,
    // 2000 at the right and 9000 at the eighth.
    switch (anchor) {
        case kViewAnchorAtLeft: start = position; break;
        case kViewAnchorAtMiddle: start = position - length / 2; break;
        case kViewAnchorAtRight: start = position - length; break;
        case kViewAnchorAtEighth: start = position - length / 8; break;
        default: break;
    }
    start = std::max<int64_t>(start, 0);
    int64_t end = start + length;
    const int64_t size = std::max(pi->pi_Size, 0);
    if (end > size) {
        if (pi->pi_Type == PI_TYPE_WAVE || flags == 0) {
            end = size;
            // The view slides back rather than shrinking: size 100000, length 8000 and start 96000
            // give 92000..100000. A project shorter than the view is shown whole, with a reduced
            // length.
            start = std::max<int64_t>(0, end - length);
        } else if (length + position > kMaximumViewLength) {
            ShowMessageID(kStringMaximumZoom, 0);
            return false;
        } else {
            // The project itself becomes longer here, not just the view.
            pi->pi_Size = static_cast<int32_t>(end);
        }
    }
    // Reached with an empty project, where both ends were held at 0.
    if (end <= start) return false;
    const bool moved = start != rect->StartSample || end != rect->EndSample;
    rect->StartSample = static_cast<int32_t>(start);
    rect->EndSample = static_cast<int32_t>(end);
    if (!moved) return false;
    rect->RedrawBits |= kViewRectMustRedraw;
    // The rectangle's own index is only a first guess; the view whose first-track record holds
    // this very rectangle takes precedence.
    int view = rect->ViewIndex >= 0 && rect->ViewIndex < kProjektViewCount ? rect->ViewIndex : 0;
    for (int v = 0; v < kProjektViewCount; ++v)
        if (SampleViewRecord* first = GetViewTrackRecord(pi, v); first != nullptr && &first->svr_Rect == rect) view = v;
    if ((flags & kScrollNoSpread) == 0) SpreadViewRangeFrom(pi, rect, view);
    if ((flags & kScrollNoRedraw) == 0) RedrawAllViews(pi, kViewDrawChanged);
    return true;
}

void ScrollActiveViewForCursor(ProjektInfo* pi, int32_t position, int direction) {
    if (pi == nullptr || direction == 0) return;
    SampleViewRecord* record = GetCurrentViewTrackRecord(pi);
    if (record == nullptr) return;
    // Flags 0 keep a cursor step from lengthening the project.
    ScrollViewToPosition(pi, &record->svr_Rect, position, direction < 0 ? kViewAnchorAtRight : kViewAnchorAtLeft, 0);
}
