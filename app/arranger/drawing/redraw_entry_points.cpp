/*
 * Brings the arranger's picture up to date after a change, at the cost the change calls for: all
 * views, one view, one track, one object or one cursor column. Complete redraws go through
 * DrawOneCompleteView, while the smaller ones work on the track's stored bitmap and copy from it
 * to the screen. Tracks are drawn before the play cursor, because drawing a track covers the
 * cursor's line. Selection and lock changes are found by comparing an object's present state with
 * the drawn state kept in its ple_Flags.
 */
#include "app/arranger/drawing/redraw_entry_points.h"

#include <algorithm>

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/arranger_thread.h"
#include "app/arranger/drawing/drawing_utilities.h"
#include "app/arranger/drawing/object_drawing.h"
#include "app/arranger/drawing/play_cursor_drawing.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/view_coordinates.h"
#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/track_invalidation.h"
#include "model/markers/play_cursor.h"

namespace {

// ple_Flags: drawn as selected, locked, drawn as locked.
constexpr uint32_t kDrawnSelected = 0x2;
constexpr uint32_t kLocked = 0x4;
constexpr uint32_t kDrawnLocked = 0x8;

// Held to kProjektViewCount so that loops over the result stay inside the fixed number of view
// records.
int32_t EntryViewCount(const ProjektInfo* pi) { return std::clamp(pi->pi_ViewCount, 0, kProjektViewCount); }

// View 1 while the overview flag is set; selection changes flag no objects on its account.
bool ViewIsSkipped(const ProjektInfo* pi, int32_t view) {
    return view == 1 && (pi->pi_Flags2 & PI_FLAG2_OVERVIEW_VIEW) != 0;
}

// Calls f for the tracks with index in [first, end) and tells it which is the view's first, the
// one that brings the markers. With first 2 and end 5 it gets tracks 2, 3 and 4, and true for 2
// alone. A list that runs out earlier just ends the loop.
template <typename F>
void ForVisibleTracks(ProjektInfo* pi, int32_t view, F&& f) {
    int32_t index = 0;
    const int32_t first = pi->pi_ViewFirstTrack[view], end = pi->pi_ViewEndTrack[view];
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr && index < end;
         si = ListNextAs(si), ++index)
        if (index >= first) f(si, index == first);
}

}  // namespace

void RedrawArrangement(ProjektInfo* pi, int) {
    AssertOnArrangerThread();
    if (pi == nullptr || pi->pi_SampleInfoCount <= 0) return;
    // Must come before the loop, which asks only for kViewDrawChanged.
    InvalidateAllTracks(pi, -1);
    for (int32_t v = 0; v < EntryViewCount(pi); ++v)
        ForVisibleTracks(pi, v, [&](SampleInfo* si, bool first) {
            DrawOneCompleteView(nullptr, pi, si, &si->si_ViewRecords[v].svr_Rect, first, 0, kViewDrawChanged,
                                __FILE__, __LINE__);
        });
    // The markers came with each view's first track; the cursor's line goes over both.
    DrawPlayCursorInAllViews(pi, GetPlayCursorPosition(pi), kNoCursorPosition);
}

void RedrawViewIntoDC(ProjektInfo* pi, int32_t view, HDC dc, int redrawMode) {
    if (pi == nullptr || pi->pi_SampleInfoCount <= 0 || dc == nullptr || view < 0 || view >= kProjektViewCount)
        return;
    ForVisibleTracks(pi, view, [&](SampleInfo* si, bool first) {
        ViewRect* r = &si->si_ViewRecords[view].svr_Rect;
        const RECT track{r->Left, r->Top, r->Left + r->Width, r->Top + r->Height};
        // The first track is drawn even outside the clip box, as the view's markers come with it.
        if (first || IntersectWithClipBox(dc, track, nullptr)) DrawOneCompleteViewQuick(dc, pi, si, r, first, redrawMode);
    });
    // No old position is passed: the tracks just drawn have already covered the former line.
    DrawPlayCursorInView(pi, GetPlayCursorPosition(pi), kNoCursorPosition, view, dc);
}

void RedrawView(ProjektInfo* pi, int32_t view, int redrawMode) {
    HDC dc = FetchViewDC(pi, view);
    if (dc == nullptr) return;
    RedrawViewIntoDC(pi, view, dc, redrawMode);
    ReturnViewDC(pi, view, dc);
}

int RedrawTrack(ProjektInfo* pi, SampleInfo* track) {
    if (pi == nullptr || track == nullptr) return 0;
    const int32_t views = EntryViewCount(pi);
    for (int32_t v = 0; v < views; ++v)
        if (IsTrackVisibleInView(pi, v, track))
            DrawOneCompleteView(nullptr, pi, track, &track->si_ViewRecords[v].svr_Rect, false, 0, kViewDrawChanged,
                                __FILE__, __LINE__);
    return views;
}

// Compares each object's selection and lock with the bits saying how it was last drawn, and
// updates those bits at once, so a second call without a new change does nothing. On storyboard
// tracks a selection change redraws the object directly through MarkPlayList; otherwise the object
// is flagged and its track drawn once after the object loop, however many objects changed. A lock
// change alone only sets the flag.
int MarkSelectionChangesForRedraw(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    int tracks = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si), ++tracks) {
        bool redraw = false;
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            const bool selected = IsObjectHighlighted(o);
            bool selectionChanged = false, lockChanged = false;
            if (((o->ple_Flags & kDrawnSelected) != 0) != selected) {
                o->ple_Flags = selected ? (o->ple_Flags | kDrawnSelected) : (o->ple_Flags & ~kDrawnSelected);
                selectionChanged = true;
            }
            if (((o->ple_Flags & kDrawnLocked) != 0) != ((o->ple_Flags & kLocked) != 0)) {
                // The two bits are known to differ here, so flipping the drawn one makes it equal
                // to the lock bit.
                o->ple_Flags ^= kDrawnLocked;
                lockChanged = true;
            }
            if (!selectionChanged && !lockChanged) continue;
            for (int32_t v = 0; v < EntryViewCount(pi); ++v) {
                if (ViewIsSkipped(pi, v) || !IsTrackVisibleInView(pi, v, si)) continue;
                ViewRect* r = &si->si_ViewRecords[v].svr_Rect;
                // Objects outside this view's range need no drawing here, though their drawn bits
                // are already up to date.
                if (!IsObjectInViewRange(o, r)) continue;
                if (selectionChanged && IsStoryboardTrack(si, pi)) {
                    MarkPlayList(pi, si, o, r);
                } else {
                    o->ple_Flags |= kObjectSelectionChanged;
                    if (selectionChanged) redraw = true;
                }
            }
        }
        if (redraw) {
            RedrawTrack(pi, si);
            // The complete drawing covered the cursor's line in that track.
            if (!IsStoryboardViewMode(pi))
                for (int32_t v = 0; v < EntryViewCount(pi); ++v)
                    if (IsTrackVisibleInView(pi, v, si))
                        DrawPlayCursorInTrackView(pi, si, v, GetPlayCursorPosition(pi), kNoCursorPosition, nullptr);
        }
    }
    return tracks;
}

// Draws the object into its own bitmap, copies that into the track's stored bitmap and then copies
// the visible part to the screen, so later copies from the track's bitmap show the new state as
// well. Each context is released in the reverse order of its preparation. If any step before the
// drawing fails, the whole track is drawn instead.
void MarkPlayList(ProjektInfo* pi, SampleInfo* track, PlayListEntry* o, ViewRect* rect) {
    AssertOnArrangerThread();
    if (pi == nullptr || track == nullptr || o == nullptr || rect == nullptr || rect->Height <= 0) return;
    // Linked parts are logged and left alone; they do not fall back to drawing the whole track
    // either.
    if ((o->ple_Flags2 & PLE2_LINKED_PART) != 0) {
        TraceLine("%s(%ld) IsSingleTrackTransitionPLE(PLE) is true in MarkPlayList\n", "redraw_entry_points.cpp",
                  static_cast<long>(__LINE__));
        return;
    }
    const int32_t view = rect->ViewIndex;
    bool drawn = false;
    HDC dc = FetchViewDC(pi, view);
    if (dc != nullptr) {
        TrackDCState state;
        if (PrepareTrackDC(pi, track, *rect, kTrackDCStoredAsIs, dc, &state)) {
            HDC trackDC = TrackTempDC(track);
            // The track's bitmap has its origin at the track's top left corner, so the layout is
            // computed with Left and Top at 0.
            ViewRect local = *rect;
            local.Left = 0;
            local.Top = 0;
            ViewRect area, r;
            TrackAreaOfView(&area, &local);
            if (GetView(&r, &area, o, track, pi, 0) && r.Width > 0 && r.Height > 0) {
                // Set after GetView has filled r, so that the object's drawing knows its view.
                r.ViewIndex = view;
                ObjectDCState objectState;
                if (PrepareObjectDC(o, r, trackDC, true, &objectState)) {
                    const int result = DrawObject(static_cast<HDC>(o->ple_TempDC), r, area, pi, track, o, 0, kViewDrawChanged);
                    // The drawn state is remembered for view 0 only, together with whether
                    // DrawObject returned something other than -1.
                    if (view == 0) RememberObjectDrawState(o, r, area, kViewDrawChanged, result != -1);
                    ++DrawingCounts().objectsDrawn;
                    ::BitBlt(trackDC, r.Left, r.Top, r.Width, r.Height, static_cast<HDC>(o->ple_TempDC), 0, 0, SRCCOPY);
                    ReleaseObjectDC(o, &objectState, view == 0);
                    // Only the object's part of the track reaches the screen.
                    RECT visible{};
                    // Back from bitmap to view coordinates: a track at 100, 50 and an object at
                    // 20, 5 sized 60 by 30 give 120, 55 to 180, 85. The copy below subtracts the
                    // track's corner again for its source.
                    const RECT onScreen{rect->Left + r.Left, rect->Top + r.Top, rect->Left + r.Left + r.Width,
                                        rect->Top + r.Top + r.Height};
                    if (IntersectWithClipBox(dc, onScreen, &visible))
                        ::BitBlt(dc, visible.left, visible.top, visible.right - visible.left,
                                 visible.bottom - visible.top, trackDC, visible.left - rect->Left,
                                 visible.top - rect->Top, SRCCOPY);
                    // Set even when the clip box hides the object, since the stored bitmap is then
                    // current and nothing more is needed.
                    drawn = true;
                }
            }
            ReleaseTrackDC(track, &state, true);
        }
        ReturnViewDC(pi, view, dc);
    }
    // Runs after the contexts above are given back, because the complete drawing is passed none
    // and sees to its own.
    if (!drawn) DrawOneCompleteView(nullptr, pi, track, rect, false, 0, kViewDrawChanged, __FILE__, __LINE__);
}

void DrawCursorLineInTrack(HDC dc, ProjektInfo* pi, SampleInfo* track, const ViewRect* rect, const RangeInfo* range,
                           bool erase, COLORREF colour) {
    if (dc == nullptr || pi == nullptr || track == nullptr || rect == nullptr || range == nullptr) return;
    const int32_t p = range->ri_Left;
    // A position equal to EndSample passes here; the pixel test below then drops it if it falls on
    // or past the right edge.
    if (p < 0 || rect->Width < 3 || rect->Height < 3 || p < rect->StartSample || p > rect->EndSample) return;
    const int32_t x = SampleToPixelInView(p, rect, pi);
    if (x < rect->Left || x >= rect->Left + rect->Width) return;
    const int32_t top = rect->Top, bottom = rect->Top + rect->Height;
    if (erase) {
        // The column comes back from the track's stored bitmap, unless a
        // drawing holds that bitmap now.
        if (TrackTempDC(track) != nullptr) return;
        TrackDCState state;
        if (!PrepareTrackDC(pi, track, *rect, kTrackDCStoredAsIs, dc, &state)) return;
        ::BitBlt(dc, x, top, 1, bottom - top, TrackTempDC(track), x - rect->Left, 0, SRCCOPY);
        // The bitmap was only read here, hence false, where MarkPlayList passes true after drawing
        // into it.
        ReleaseTrackDC(track, &state, false);
        return;
    }
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    // The former pen is kept because the new one must be out of the context before it is deleted.
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, x, top, nullptr);
    ::LineTo(dc, x, bottom);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}
