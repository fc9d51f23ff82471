/*
 * Moves and resizes what the active view shows vertically. Each entry point branches on the
 * project type first: a wave project ends in ShowValues, which holds the top and bottom sample
 * values in range and stores them in the view rectangle, while an arrangement gets pointers to its
 * first and end track fields from TrackWindowOf and has them written through. The end track is
 * exclusive, so 3..8 shows five tracks. A move keeps that count and only redraws; a resize has the
 * view windows rebuilt as well.
 */
#include "app/arranger/editing/scroll_tracks.h"

#include <algorithm>

#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/editing/scroll_view_to_position.h"
#include "app/views/view_refresh.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/project_length_services.h"

namespace {

// A wave project's view shows a window of sample values instead of tracks.
bool IsWaveView(const ProjektInfo* pi) { return pi != nullptr && pi->pi_Type == PI_TYPE_WAVE; }

// The value window of the active view becomes top..bottom, held within the
// first channel's value range keeping its height; every channel takes it.
bool ShowValues(ProjektInfo* pi, int64_t top, int64_t bottom) {
    ViewRect* rect = ActiveViewTrackRect(pi);
    SampleInfo* first = GetTrack(pi, 0);
    if (rect == nullptr || first == nullptr || top <= bottom) return false;
    const int64_t height = top - bottom;
    const int64_t max = first->si_MaxValue, min = first->si_MinValue;
    // Shifting at a limit keeps the height where it fits: with channel values 32767..-32768, a
    // window 20000..0 moved up asks for 40000..20000 and becomes 32767..12767. A height greater
    // than the whole range is cut to it.
    if (top > max) top = max, bottom = std::max(min, max - height);
    if (bottom < min) bottom = min, top = std::min(max, min + height);
    if (top == rect->TopValue && bottom == rect->BottomValue) return false;
    rect->TopValue = static_cast<int32_t>(top);
    rect->BottomValue = static_cast<int32_t>(bottom);
    rect->RedrawBits |= kViewRectMustRedraw;
    NoteViewChanged();
    SpreadAndDraw(pi, rect, 0);
    return true;
}

int64_t ValueHeight(ProjektInfo* pi) {
    const ViewRect* rect = ActiveViewTrackRect(pi);
    return rect != nullptr ? int64_t{rect->TopValue} - rect->BottomValue : 0;
}

// By `by` value windows up (negative: down).
bool MoveValues(ProjektInfo* pi, int64_t by) {
    const ViewRect* rect = ActiveViewTrackRect(pi);
    // Worked out in 64 bits, since a shifted edge can leave the 32-bit range before ShowValues
    // pulls it back.
    const int64_t shift = by * ValueHeight(pi);
    return rect != nullptr && ShowValues(pi, rect->TopValue + shift, rect->BottomValue + shift);
}

// Each edge moves by the part of the height (negative: outwards).
bool ResizeValues(ProjektInfo* pi, int64_t edgeParts, bool wider) {
    const ViewRect* rect = ActiveViewTrackRect(pi);
    // Parts of 4 inwards halve the height (8000..0 becomes 6000..2000) and parts of 2 outwards
    // double it again. The integer division gives 0 for fewer than four values, so narrowing stops
    // at a height of 2 or 3, which can still widen.
    const int64_t edge = ValueHeight(pi) / edgeParts;
    if (rect == nullptr || edge <= 0) return false;
    return wider ? ShowValues(pi, rect->TopValue + edge, rect->BottomValue - edge)
                 : ShowValues(pi, rect->TopValue - edge, rect->BottomValue + edge);
}

// The active view's track window of an arrangement.
bool TrackWindowOf(ProjektInfo* pi, int32_t** first, int32_t** end) {
    if (pi == nullptr || IsWaveView(pi)) return false;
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

// The callers have already limited the new window and kept its size. Both fields are stored before
// the redraw calls, which are to draw the new window.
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

// For a window whose track count changes: an empty one is refused, so at least one track stays
// visible.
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
    if (IsWaveView(pi)) return MoveValues(pi, 1);
    int32_t *first = nullptr, *end = nullptr;
    if (!TrackWindowOf(pi, &first, &end) || *first == 0) return false;
    const int32_t size = *end - *first;
    const int32_t k = step == 1 ? 1 : size;
    // A page up from 3..8 asks for track -2, is held at 0 and gives 0..5.
    const int32_t to = std::max(0, *first - k);
    return MoveTrackWindow(pi, first, end, to, to + size, redrawMode);
}

bool ScrollTracksDown(ProjektInfo* pi, int step, int redrawMode) {
    if (IsWaveView(pi)) return MoveValues(pi, -1);
    int32_t *first = nullptr, *end = nullptr;
    if (!TrackWindowOf(pi, &first, &end)) return false;
    const int32_t plain = CountPlainTracks(pi);
    if (*end >= plain) return false;
    const int32_t size = *end - *first;
    const int32_t k = step == 1 ? 1 : size;
    // The end is limited first and the first track derived from it: with 10 plain tracks, a page
    // down from 3..8 gives 5..10, not 8..10.
    const int32_t toEnd = std::min(plain, *end + k);
    return MoveTrackWindow(pi, first, end, std::max(0, toEnd - size), toEnd, redrawMode);
}

bool ZoomTracksIn(ProjektInfo* pi) {
    if (IsWaveView(pi)) return ResizeValues(pi, 4, false);
    int32_t *first = nullptr, *end = nullptr;
    if (!TrackWindowOf(pi, &first, &end) || *end - *first < 2) return false;
    return ResizeTrackWindow(pi, first, end, *first, *end - 1);
}

bool ZoomTracksOut(ProjektInfo* pi) {
    if (IsWaveView(pi)) return ResizeValues(pi, 2, true);
    int32_t *first = nullptr, *end = nullptr;
    if (!TrackWindowOf(pi, &first, &end)) return false;
    const int32_t plain = CountPlainTracks(pi);
    // Tracks are added below until the last plain one shows, then above. With the first track at 0
    // too, there is nothing to add and the result is false.
    if (*end < plain) return ResizeTrackWindow(pi, first, end, *first, *end + 1);
    return *first > 0 && ResizeTrackWindow(pi, first, end, *first - 1, *end);
}
