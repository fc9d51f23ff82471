/*
 * Turns mouse presses, moves and releases in the rulers and tracks into marker moves, range
 * changes, zooming and scrolling. A press resets g_drag and fills it with the selected marker and
 * the state to return to; moves, release and cancel read it from there. A move is offered to the
 * scroll bar, then the Ctrl zoom, then the ruler marker, then the objects or the range. g_record
 * separately tells AutoScrollDrag, which has to be called repeatedly while the button is down,
 * which project and window the drag belongs to.
 */
#include "app/arranger/mouse/ruler_mouse_actions.h"

#include "app/arranger/mouse/object_mouse_editing.h"
#include "app/arranger/mouse/range_markers_together.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/arranger/arranger_view_services.h"
#include "app/arranger/drawing/play_cursor_drawing.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/draw_mode_table.h"
#include "app/arranger/editing/set_view_range.h"
#include "app/arranger/editing/snap_positions.h"
#include "app/arranger/mouse/object_area_mouse_entry.h"
#include "app/arranger/mouse/object_mouse_editing.h"
#include "app/arranger/mouse/ruler_strip.h"
#include "app/arranger/mouse/scroll_bar_mouse_actions.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/view_coordinates.h"
#include "app/arranger/views/view_hit_tests.h"
#include "app/views/project_view.h"
#include "core/events/program_events.h"
#include "core/log/logger.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/project_length_view_records.h"
#include "model/editing/track_invalidation.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/records/marker_list_entry.h"
#include "model/undo/numbered_ranges.h"
#include "platform/desktop/input.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window_tree.h"

namespace {

// Snap kinds of the ruler: a press (frames, near grid lines, other objects'
// edges, the play cursor, the range start), the PLAY marker and a release.
constexpr uint32_t kPressSnapKinds = 0x5B;
constexpr uint32_t kPlaySnapKinds = 0x1B;
constexpr uint32_t kReleaseSnapKinds = 0x1C;
constexpr uint32_t kChapterReleaseSnapKinds = 0x5C;
// A Ctrl-drag zooms only beyond this many pixels above or below the press.
constexpr int32_t kZoomDeadZone = 30;
// A click shorter than this while playing is a click, not a drag.
constexpr int32_t kClickMs = 500;
// A draw mode whose first word has this bit does not auto-scroll.
constexpr uint32_t kDrawModeNoAutoScroll = 0x8000;

// The axis a drag has locked after leaving the range it began in; with None the range follows the
// pointer on both axes.
enum class ChangedEnd { None, Horizontal, Vertical };

// The state of one gesture, from the press to the release or cancel. The marker pointer is not
// owned and may outlive its marker, so it goes through StillListed before a later step
// dereferences it.
struct DragState {
    // -1 when the press did not land in a ruler.
    int rulerView = -1;
    MarkerListEntry* selected = nullptr;
    int32_t selectedAtPress = 0;  // where the selected marker was before the press moved it
    POINT press{0, 0};
    int32_t pressPlay = 0;
    // Visible samples at the press, the base from which the Ctrl zoom is computed; 0 keeps the
    // zoom off.
    int32_t pressLength = 0;
    // Where the selected marker stood after the press had moved and snapped it; -1 when nothing
    // was selected.
    int32_t snappedPress = -1;
    // Shift extends the range in the record only; in the ruler the marker then stays still during
    // the moves.
    bool shiftExtend = false;
    bool rangeDrag = false;
    // Sample position the range drag measures from; it advances when the whole range is moved or
    // the view scrolls.
    int32_t anchor = 0;
    // The press fell inside the existing range, which stays unchanged until the pointer leaves it
    // or Shift moves it.
    bool inside = false;
    ChangedEnd changedEnd = ChangedEnd::None;
    bool zoomed = false;
    int lastSpeed = 0;
    bool markerMoved = false;
    // Copied before the press changes anything, for CancelRulerAction.
    RangeInfo rangeAtPress{};
    // Pixels beyond the top or bottom track, summed over several AutoScrollDrag calls until they
    // make a whole track.
    int32_t verticalAccumulator = 0;
};

DragState g_drag;              // user-interface thread
MouseDragRecord g_record;  // user-interface thread

// The high bit tells that the key is down at this moment, which can differ from the key state a
// mouse message carried.
bool KeyDown(int key) { return (::GetAsyncKeyState(key) & 0x8000) != 0; }

int ActiveView(const ProjektInfo* pi) {
    const int view = pi->pi_CurrentView;
    // An index outside the views falls back to view 0.
    return view < 0 || view >= kProjektViewCount ? 0 : view;
}

bool IsPlaying(ProjektInfo* pi) { return ArrangerServices().IsPlaying(pi, 0); }
bool TempoDialogOpen() { return ArrangerServices().IsBpmFinderOpen(); }

// An arrangement's range always covers the whole height of its tracks.
bool RangeFullHeight(const ProjektInfo* pi) { return pi->pi_Type != PI_TYPE_WAVE; }

bool IsStart(const MarkerListEntry* m) { return m != nullptr && m->mle_Kind == MARKER_START; }
bool IsEnd(const MarkerListEntry* m) { return m != nullptr && m->mle_Kind == MARKER_END; }
bool IsPlay(const MarkerListEntry* m) { return m != nullptr && m->mle_Kind == MARKER_PLAY; }
bool IsRangeOrPlay(const MarkerListEntry* m) { return IsStart(m) || IsEnd(m) || IsPlay(m); }
// Unlike the tests above, this one needs a marker that is not null.
bool IsChapterOrCommercial(const MarkerListEntry* m) {
    return m->mle_Kind == MARKER_CHAPTER || m->mle_Kind == MARKER_COMM_START || m->mle_Kind == MARKER_COMM_END;
}

// The marker that stands for the play cursor: PLAY with the separate play cursor, else START.
MarkerListEntry* PlayCursorMarker(ProjektInfo* pi) {
    return FindCursorEntry(pi, UsesSeparatePlayCursor() ? MARKER_PLAY : MARKER_START, nullptr);
}

// The marker is still one of the project's (a gesture never holds on to a deleted one).
bool StillListed(ProjektInfo* pi, const MarkerListEntry* m) {
    if (m == nullptr) return false;
    for (auto* e = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); e != nullptr; e = ListNextAs(e))
        if (e == m) return true;
    return false;
}

// Selecting before a move keeps the old position as the one a cancel returns to.
void Select(MarkerListEntry* m) {
    g_drag.selected = m;
    g_drag.selectedAtPress = m != nullptr ? m->mle_StartSample : 0;
}

// The range's START and END markers put where the range record says, in order.
void RangeToMarkers(ProjektInfo* pi) {
    const int32_t left = pi->pi_RangeInfo.ri_Left;
    const int32_t right = pi->pi_RangeInfo.ri_Right;
    // Copied first, because moving the markers may change the record.
    const RangeInfo kept = pi->pi_RangeInfo;
    MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    // The markers move one after the other in the order that never lets
    // them cross, which would reset the range.
    constexpr uint32_t kQuiet = MCE_START_ALONE | MCE_NO_PREVIEW | MCE_NO_MARKER_REDRAW | MCE_NO_RANGE_RESET;
    if (start != nullptr && end != nullptr && left < right) {
        // With END at 500 and a new range of 800 to 1200, START would pass END if it went first,
        // so END goes to 1200 and then START to 800.
        if (left >= end->mle_StartSample) {
            MoveCursorEntry(pi, end, right, -1, kQuiet, nullptr);
            MoveCursorEntry(pi, start, left, -1, kQuiet, nullptr);
        } else {
            // With START at 400, END at 600 and a new range of 100 to 300, START goes first, so
            // that END does not drop below it.
            MoveCursorEntry(pi, start, left, -1, kQuiet, nullptr);
            MoveCursorEntry(pi, end, right, -1, kQuiet, nullptr);
        }
    } else if (start != nullptr) {
        // An empty or reversed range, or a project without END, moves START only.
        MoveCursorEntry(pi, start, left, -1, kQuiet, nullptr);
    }
    // The vertical bounds are the range's own; the markers know only the time.
    pi->pi_RangeInfo.ri_Upper = kept.ri_Upper;
    pi->pi_RangeInfo.ri_Lower = kept.ri_Lower;
}

// Compares addresses without reading through pi, so it can be asked about a project that may
// already be closed.
bool IsLoadedProject(const ProjektInfo* pi) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return false;
    for (auto* p = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); p != nullptr; p = ListNextAs(p))
        if (p == pi) return true;
    for (auto* p = ListFirstAs<ProjektInfo>(&root->sb_ProjektList); p != nullptr; p = ListNextAs(p))
        if (p == pi) return true;
    return false;
}

void DrawRangeChange(ProjektInfo* pi) {
    ArrangerServices().DrawMarkers(pi);
    ArrangerServices().RefreshRangeDisplay(pi);
    RedrawAllViews(pi, kViewDrawChangedFast);
}

// The marker jumps to a position in the ruler (no scrolling).
void MoveMarker(ProjektInfo* pi, MarkerListEntry* m, int32_t position, uint32_t flags,
                CursorMoveRange* change = nullptr) {
    MoveCursorEntry(pi, m, position, -1, flags, change);
}

}  // namespace

const MouseDragRecord& MouseDrag() { return g_record; }

// Records the project, the window and the modifier keys held at the start of a drag. Without a
// window the previous record stays as it was.
void BeginMouseDrag(ProjektInfo* pi, int view, bool inRuler) {
    if (pi == nullptr) return;
    CWem4View* owner = GetProjectView(pi);
    HWND window = owner != nullptr ? owner->m_hWnd : nullptr;
    if (window == nullptr) return;
    g_record = MouseDragRecord{};
    g_record.project = pi;
    g_record.view = view;
    g_record.window = window;
    g_record.active = true;
    if (inRuler) g_record.keys |= kDragKeyRuler;
    if (KeyDown(VK_SHIFT)) g_record.keys |= kDragKeyShift;
    // AutoScrollDrag compares this with the live key, to tell a Ctrl pressed during the drag from
    // one held since its start.
    if (KeyDown(VK_CONTROL)) g_record.keys |= kDragKeyControl;
}

// Only the active mark is cleared; the other fields stay readable through MouseDrag.
void EndMouseDrag() { g_record.active = false; }

RulerDragView RulerDragState() { return RulerDragView{g_drag.rulerView, g_drag.selected, g_drag.rangeDrag, g_drag.inside, g_drag.anchor}; }

void ResetRulerDrag() {
    g_drag = DragState{};
    g_record = MouseDragRecord{};
}

// Finds what a press in a ruler takes hold of, selects it and may already move it. Labels come
// first; only when none is taken does the row or the Ctrl key decide between PLAY, the whole
// range, START and END. The result is the view, or -1 when nothing was taken; markerTaken becomes
// true only for the label of a draggable marker.
int HitTestRuler(ProjektInfo* pi, int32_t x, int32_t y, UINT keys, bool allowPlayCursor, bool* markerTaken) {
    if (markerTaken != nullptr) *markerTaken = false;
    if (pi == nullptr) return -1;
    const bool separate = UsesSeparatePlayCursor();
    for (int view = 0; view < kProjektViewCount; ++view) {
        RECT strip{};
        if (!RulerStripOf(pi, view, &strip)) continue;
        const int row = RulerRowAt(strip, x, y);
        // Row 0 means the point is outside this view's strip.
        if (row == 0) continue;
        ViewRect area;
        if (!RulerViewArea(pi, view, &area)) continue;
        const int32_t pressed =
            SnapPositionInView(pi, &area, ClampedPixelToSampleInView(x, &area, pi), 0.5, kPressSnapKinds);

        MarkerListEntry* start = nullptr;
        MarkerListEntry* end = nullptr;
        MarkerListEntry* play = nullptr;
        MarkerListEntry* remembered = nullptr;
        // One walk does two jobs: it tests the labels and collects START, END and PLAY for the
        // fallbacks below.
        for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m)) {
            const bool draggable = IsCursorEntryDraggable(pi, m);
            if (IsStart(m) && draggable && start == nullptr) start = m;
            if (IsEnd(m) && draggable && end == nullptr) end = m;
            if (IsPlay(m) && play == nullptr) play = m;
            if (!IsCursorEntryClickable(m) || !IsOverMarkerLabelInStrip(x, y, m, pi, area, strip)) continue;
            // Returns at once, so that a range or play marker wins over another marker found
            // earlier at the same place.
            if (draggable && IsRangeOrPlay(m)) {
                Select(m);
                BroadcastMarkerEvent(pi, m, kMarkerEventHitTest);
                if (markerTaken != nullptr) *markerTaken = true;
                return view;
            }
            // Only remembered, since a START, END or PLAY label may still follow in the list. A
            // later hit replaces an earlier one.
            if (draggable) {
                Select(m);
                if (markerTaken != nullptr) *markerTaken = true;
                remembered = m;
                continue;
            }
            BroadcastMarkerEvent(pi, m, kMarkerEventHitTest);
            if (allowPlayCursor && !IsRangeOrPlay(m)) remembered = m;
        }
        if (remembered != nullptr) {
            // The play cursor jumps to the marker.
            const bool draggable = IsCursorEntryDraggable(pi, remembered);
            // START_ALONE is set only for a draggable marker with the separate play cursor;
            // otherwise no flag is passed.
            const uint32_t flags = draggable && separate ? MCE_START_ALONE : 0;
            if (separate)
                SetPlayCursor(pi, remembered->mle_StartSample, -1, flags);
            else if (start != nullptr)
                MoveMarker(pi, start, remembered->mle_StartSample, flags | MCE_NO_RANGE_RESET);
            // A marker that cannot be dragged hands the selection to the play cursor's marker, so
            // the following moves drag that one instead.
            if (!draggable) Select(PlayCursorMarker(pi));
            BroadcastMarkerEvent(pi, remembered, kMarkerEventHitTest);
            return view;
        }
        if (allowPlayCursor) {
            // PLAY answers a press on any row but START's, or on every row when there is no
            // draggable START.
            if (play != nullptr && (start == nullptr || GetMarkerRow(start) != row)) {
                const int32_t at = SnapPositionInView(pi, &area, PixelToSampleInView(x, &area, pi), 0.5, kPlaySnapKinds);
                MoveMarker(pi, play, at, 0);
                ArrangerServices().DrawMarkers(pi);
                Select(play);
                BroadcastMarkerEvent(pi, play, kMarkerEventMoved);
                return view;
            }
            if (start != nullptr && separate && (keys & MK_CONTROL) != 0 && IsPointOnRangeMarkers(pi, x)) {
                // Ctrl on the range: START and END are dragged as one.
                if (end != nullptr && AreMarkersGroupable(start, end)) JoinCursorGroup(start, end);
                // The base is the pointer's sample and not START's, so that the range does not
                // jump to the pointer on the first move.
                SetRangeMarkersTogether(true, ClampedPixelToSampleInView(x, &area, pi));
                Select(start);
                return view;
            }
            if (start != nullptr) {
                uint32_t flags = MCE_EXTERNAL_VIDEO_MODE | MCE_NO_RANGE_RESET;
                // Without Ctrl START leaves its grouped END behind; with Ctrl the flag stays off
                // unless the tempo dialog is open.
                if ((keys & MK_CONTROL) == 0) flags |= MCE_START_ALONE;
                if (TempoDialogOpen()) flags |= MCE_START_ALONE | MCE_NO_GROUP_UPDATE;
                // Selected before the move, so that selectedAtPress holds the old position.
                Select(start);
                MoveMarker(pi, start, pressed, flags);
                return view;
            }
        } else if (end != nullptr && (!separate || GetMarkerRow(end) == row)) {
            // Reached only when the play cursor is not allowed, as in a synthetic press: END then
            // goes to the grid position nearest the pointer's sample and becomes the selection.
            const int32_t at = SnapToGridInView(pi, &area, PixelToSampleInView(x, &area, pi), 0.5, 0);
            Select(end);
            MoveMarker(pi, end, at, (keys & 0x1) | (TempoDialogOpen() ? MCE_NO_GROUP_UPDATE : 0));
            BroadcastMarkerEvent(pi, end, kMarkerEventMoved);
            return view;
        }
    }
    return -1;
}

// Starts a gesture by trying the scroll bar, the rulers and then the tracks. The result is 1 when
// the scroll bar or a ruler strip took the press and 0 for a synthetic press or a range drag; an
// object press returns its handler's own answer.
int RulerButtonDown(HDC, ProjektInfo* pi, int32_t x, int32_t y, UINT keys, bool synthetic) {
    if (pi == nullptr) return 0;
    // The old gesture is dropped before anything can return, so that nothing of it reaches the
    // next moves.
    g_drag = DragState{};
    SetRangeMarkersTogether(false);
    g_record.active = false;
    g_drag.press = POINT{x, y};
    IArrangerServices& ui = ArrangerServices();
    // Read before the hit test, which may move the play cursor; it later serves as the old
    // position when the cursor is redrawn.
    g_drag.pressPlay = IsPlaying(pi) ? ui.GetPlayStartPosition(pi) : GetPlayCursorPosition(pi);
    g_drag.rangeAtPress = pi->pi_RangeInfo;

    if (ScrollBarButtonDown(pi, x, y) != 0) return 1;

    bool taken = false;
    const int view = HitTestRuler(pi, x, y, keys, !synthetic, &taken);
    if (view >= 0) {
        g_drag.rulerView = view;
        ViewRect area;
        // Without an area the length stays 0, and ZoomDrag then does nothing.
        if (RulerViewArea(pi, view, &area)) g_drag.pressLength = area.EndSample - area.StartSample;
        BeginMouseDrag(pi, 0, true);
        // Read after the hit test, so it includes the move the press has made.
        if (g_drag.selected != nullptr) g_drag.snappedPress = g_drag.selected->mle_StartSample;
        if (taken && g_drag.selected != nullptr) {
            MarkerListEntry* m = g_drag.selected;
            const int32_t p = m->mle_StartSample;
            RangeInfo& range = pi->pi_RangeInfo;
            // With a range of 1000 to 2000, a marker at 3000 gives 1000 to 3000, while one at 400
            // gives 400 to 1000. Only the record changes here; the markers follow in
            // RulerButtonUp.
            if ((keys & MK_SHIFT) != 0) {
                g_drag.shiftExtend = true;
                if (p > range.ri_Left) {
                    range.ri_Right = p;
                } else if (p < range.ri_Left) {
                    range.ri_Right = range.ri_Left;
                    range.ri_Left = p;
                }
            } else if (IsEnd(m)) {
                range.ri_Right = p;
                // While playing, the preview is left alone.
                if (!IsPlaying(pi)) ui.DrawPreviewFrame(pi, p, false);
            } else if (m == PlayCursorMarker(pi)) {
                DrawPlayCursorInAllViews(pi, p, g_drag.pressPlay);
                if (IsStart(m)) range.ri_Left = p;
            }
        }
    }
    // A press in the strip ends here even when it hit no marker, so it never reaches the tracks
    // below.
    if (IsInRulerStrip(pi, x, y, nullptr)) return 1;
    // A synthetic click (the view's right click) never draws the range; in
    // the tracks it picks the object under it, whose menu the view shows.
    if (synthetic) {
        if (!RangeSelectionApplies(pi)) ObjectAreaMouse().ButtonDown(nullptr, pi, x, y, keys, true);
        return 0;
    }

    if (!RangeSelectionApplies(pi)) {
        const int taken = ObjectAreaMouse().ButtonDown(nullptr, pi, x, y, keys, false);
        // An object drag scrolls the view on the heartbeat past its edge, as a range drag does.
        if (IsObjectMouseGestureActive() && ObjectMouse().dragging) {
            SampleInfo* track = nullptr;
            if (ViewRect* r = HitTestTrack(pi, x, y, &track)) BeginMouseDrag(pi, r->ViewIndex, false);
        }
        return taken;
    }

    SampleInfo* track = nullptr;
    ViewRect* r = HitTestTrack(pi, x, y, &track);
    if (r == nullptr) return 0;
    // Taken without snapping; the moving end is snapped in DragRange.
    g_drag.anchor = PixelToSampleInView(x, r, pi);
    const int32_t value = PixelToValue(r, y);
    g_drag.rangeDrag = true;
    BeginMouseDrag(pi, r->ViewIndex, false);
    // Keeps the range as it was before this drag changes it.
    pi->pi_LastRangeInfo = pi->pi_RangeInfo;
    RangeInfo& range = pi->pi_RangeInfo;
    const bool inHeight = RangeFullHeight(pi) || (range.ri_Lower < value && value < range.ri_Upper);
    // The bounds are exclusive, so a press exactly on an edge starts a new range. Inside, nothing
    // is changed or drawn yet, because only the next move shows what is wanted.
    if (range.ri_Left < g_drag.anchor && g_drag.anchor < range.ri_Right && inHeight) {
        g_drag.inside = true;
        return 0;
    }
    // Shift pushes the nearer end outwards: a range of 1000 to 2000 and a press at 2500 give 1000
    // to 2500.
    if ((keys & MK_SHIFT) != 0) {
        g_drag.shiftExtend = true;
        if (g_drag.anchor > range.ri_Right) range.ri_Right = g_drag.anchor;
        if (g_drag.anchor < range.ri_Left) range.ri_Left = g_drag.anchor;
    } else {
        // A new range starts empty at the press; DragRange then moves its right end and, where the
        // height is free, its lower bound.
        range.ri_Left = range.ri_Right = g_drag.anchor;
        if (RangeFullHeight(pi)) {
            range.ri_Upper = kTrackUpperValue;
            range.ri_Lower = kTrackLowerValue;
        } else {
            range.ri_Upper = range.ri_Lower = value;
        }
    }
    if (IsPlaying(pi)) ui.MarkPlayingProjectChanged(pi);
    DrawRangeChange(pi);
    return 0;
}

// Turns the vertical distance from the press into a zoom speed. For a press at y 100 and a pointer
// at 150, the 20 pixels beyond the dead zone give 20 / 4 = 5 and so -20; the same distance upwards
// gives 20. Inside the dead zone the last speed is returned.
int ZoomDragSpeed(int32_t y) {
    const int32_t d = std::abs(y - g_drag.press.y);
    if (d <= kZoomDeadZone) return g_drag.lastSpeed;
    const int k = (d - kZoomDeadZone) / 4;
    g_drag.lastSpeed = y > g_drag.press.y ? -4 * k : 4 * k;
    return g_drag.lastSpeed;
}

// Gives the rectangle a new length while the position keeps its relative place in it, then fits
// the result into the project.
void ZoomViewRectAround(ProjektInfo* pi, ViewRect* rect, int32_t length, int32_t position) {
    if (pi == nullptr || rect == nullptr) return;
    length = std::max(length, 2);
    const int64_t s = rect->StartSample, e = rect->EndSample;
    int64_t start = 0;
    if (position >= s && position <= e) {
        // For a view of 1000 to 2000, position 1250 and length 400 the fraction is 0.25, so the
        // view becomes 1150 to 1550 and the position stays a quarter of the way in.
        const double f = e > s ? static_cast<double>(position - s) / static_cast<double>(e - s) : 0.5;
        start = position - static_cast<int64_t>(f * length);
    } else {
        // A position out of sight cannot be held in place, so the view is centred on the range's
        // left end if that is visible, else on its own middle.
        const int32_t left = pi->pi_RangeInfo.ri_Left;
        const bool leftShown = e > s ? (left > s && left <= e) : (left >= s && left <= e);
        const int64_t middle = leftShown ? left : (s + e) / 2;
        start = middle - length / 2;
    }
    int64_t end = start + length;
    const int64_t size = std::max(pi->pi_Size, 0);
    // Past the project's end the view slides back: with size 5000, 4800 to 5200 becomes 4600 to
    // 5000.
    if (end > size) {
        start = std::max<int64_t>(0, start - (end - size));
        end = size;
    }
    // Before 0 it slides forward: -100 to 300 becomes 0 to 400, cut short only when the project is
    // shorter than that.
    if (start < 0) {
        end = std::min(size, end - start);
        start = 0;
    }
    // Keeps at least one sample in the view, even in an empty project.
    if (end <= start) end = start + 1;
    rect->StartSample = static_cast<int32_t>(start);
    rect->EndSample = static_cast<int32_t>(end);
}

// Puts the active view back to the length it had at the press, around the given position, and ends
// the zoomed state.
void ZoomActiveViewAround(ProjektInfo* pi, int32_t position) {
    if (pi == nullptr) return;
    const int view = ActiveView(pi);
    SampleViewRecord* record = GetViewTrackRecord(pi, view);
    if (record == nullptr) return;
    ZoomViewRectAround(pi, &record->svr_Rect, g_drag.pressLength, position);
    SpreadViewRange(pi, view);
    NoteViewChanged();
    RedrawChangedViews(pi, 1, 0);
    g_drag.zoomed = false;
}

namespace {

// A Ctrl-drag of START or END zooms the active view around the marker; true when the move ends there.
bool ZoomDrag(ProjektInfo* pi, int32_t y, UINT keys) {
    if (g_drag.rulerView < 0 || (keys & MK_CONTROL) == 0 || g_drag.pressLength <= 0) return false;
    if (!IsStart(g_drag.selected) && !IsEnd(g_drag.selected)) return false;
    // Taken from the range record, which holds the time of both ends.
    const int32_t anchor = IsStart(g_drag.selected) ? pi->pi_RangeInfo.ri_Left : pi->pi_RangeInfo.ri_Right;
    const int view = ActiveView(pi);
    SampleViewRecord* record = GetViewTrackRecord(pi, view);
    if (record == nullptr) return false;
    if (std::abs(y - g_drag.press.y) > kZoomDeadZone) {
        const int speed = ZoomDragSpeed(y);
        // Computed from the length at the press and not from the current one, so repeated moves at
        // the same height do not add up. Speed -20 gives exp(-1), about 0.37 of that length.
        double length = std::exp(0.05 * speed) * g_drag.pressLength;
        length = std::min(length, static_cast<double>(pi->pi_Size));
        // Never closer than a fraction of a frame's worth of the label scale.
        length = std::max(length, 2.0);
        const int32_t wanted = static_cast<int32_t>(length);
        ViewRect& rect = record->svr_Rect;
        // An unchanged length skips the redraw, but the move still counts as used, so the marker
        // does not travel while zooming.
        if (wanted != rect.EndSample - rect.StartSample) {
            g_drag.zoomed = true;
            ZoomViewRectAround(pi, &rect, wanted, anchor);
            SpreadViewRange(pi, view);
            NoteViewChanged();
            RedrawChangedViews(pi, 0, 0);
            RedrawChangedViews(pi, 1, 0);
        }
        return true;
    }
    // Back in the dead zone, one move restores the length of the press; the moves after it drag
    // the marker again.
    if (g_drag.zoomed) {
        ZoomActiveViewAround(pi, anchor);
        return true;
    }
    return false;
}

// A START dragged right takes its grouped END along; once END can go no
// further (the movie's end) and the pointer is more than a twentieth of the
// view beyond START, END is let go (automatic when it lies at the end of the
// content) and START goes on alone.
void ReleaseStoppedEnd(ProjektInfo* pi, MarkerListEntry* start, int32_t x, int32_t p, const ViewRect& area) {
    MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    // Markers with group 0 are not tied together, even though their group values are equal.
    if (end == nullptr || end->mle_Group == 0 || end->mle_Group != start->mle_Group) return;
    // In a view 800 pixels wide the pointer has to be more than 40 pixels beyond START.
    if (x - SampleToPixelInView(start->mle_StartSample, &area, pi) <= area.Width / 20) return;
    ClearCursorGroup(end);
    // With this flag and no shared group, AreMarkersGroupable refuses to join the two again.
    if (end->mle_StartSample >= GetEndOfLastObject(pi, 0)) end->mle_Flags |= kMarkerFlagRangeBlock;
    // START can now reach the pointer, since END no longer belongs to its group.
    MoveCursorEntry(pi, start, p, -1, MCE_NO_RANGE_RESET | MCE_START_ALONE | MCE_NO_GROUP_UPDATE, nullptr);
}

void DragMarker(ProjektInfo* pi, int32_t x) {
    ViewRect area;
    // The marker may have been deleted since the press, so it is checked on each move.
    if (!RulerViewArea(pi, g_drag.rulerView, &area) || !StillListed(pi, g_drag.selected)) return;
    MarkerListEntry* m = g_drag.selected;
    // Held within the visible time: beyond the edge the marker waits there until AutoScrollDrag
    // scrolls and repeats the move.
    const int32_t p = std::clamp(ClampedPixelToSampleInView(x, &area, pi), area.StartSample, area.EndSample);
    const bool separate = UsesSeparatePlayCursor();
    const bool playing = IsPlaying(pi);
    // Asked before the single markers, because START is the selected one here as well.
    if (separate && AreRangeMarkersTogether()) {
        MoveRangeMarkersTogether(pi, p);
        g_drag.markerMoved = true;
        return;
    }
    if (IsEnd(m)) {
        MoveCursorEntry(pi, m, p, 0, MCE_NO_PREVIEW | 0x1, nullptr);
        // The record takes the place END really reached, which may differ from the one asked for.
        pi->pi_RangeInfo.ri_Right = m->mle_StartSample;
        if (!playing) ArrangerServices().DrawPreviewFrame(pi, p, false);
        g_drag.markerMoved = true;
        return;
    }
    if (!IsCursorEntryDraggable(pi, m)) return;
    g_drag.markerMoved = true;
    if (separate) {
        MoveCursorEntry(pi, m, p, 0, MCE_START_ALONE | MCE_EXTERNAL_VIDEO_MODE, nullptr);
        // The separate play cursor goes along with a dragged marker, unless PLAY is itself the one
        // dragged.
        if (!IsPlay(m)) SetPlayCursor(pi, p, 0, MCE_START_ALONE | MCE_EXTERNAL_VIDEO_MODE);
        return;
    }
    // Read before the move, since START is the play cursor here and its old place is needed for
    // redrawing.
    const int32_t old = GetPlayCursorPosition(pi);
    MoveCursorEntry(pi, m, p, -1, IsStart(m) ? MCE_NO_RANGE_RESET : 0, nullptr);
    // START falling short of the wanted position is the sign that something held it back.
    if (IsStart(m) && m->mle_StartSample < p) ReleaseStoppedEnd(pi, m, x, p, area);
    if (IsStart(m) && !playing) {
        DrawPlayCursorInAllViews(pi, m->mle_StartSample, old);
        ArrangerServices().PublishPlayPosition(pi, m->mle_StartSample);
    }
}

// Changes the range in one of three ways: an end follows the pointer, Shift moves the whole range,
// or a drag begun inside waits until the pointer crosses an edge and then takes that edge along.
void DragRange(ProjektInfo* pi, int32_t x, int32_t y, bool shift) {
    ViewRect* r = HitTestTrack(pi, x, y, nullptr);
    // Off the tracks the range stays as it is.
    if (r == nullptr) return;
    const int32_t e = SnapToGridInView(pi, r, PixelToSampleInView(x, r, pi), 0.5, 0);
    const int32_t v = RangeFullHeight(pi) ? kTrackLowerValue : PixelToValue(r, y);
    // The changes are made on a copy and written back in one step at the end.
    RangeInfo c = pi->pi_RangeInfo;
    if (!g_drag.inside) {
        // Right may fall below left while dragging; RulerButtonUp puts the two in order. A locked
        // axis leaves the other one untouched.
        if (g_drag.changedEnd != ChangedEnd::Vertical) c.ri_Right = e;
        if (g_drag.changedEnd != ChangedEnd::Horizontal) c.ri_Lower = v;
        if (c.ri_Right < c.ri_Left && c.ri_Lower > c.ri_Upper) TraceLine("Zeichnen\n");
    } else if (shift) {
        // The range moves with the pointer, its length kept at the project's edges.
        const int64_t length = int64_t{c.ri_Right} - c.ri_Left;
        // With a range of 1000 to 3000, anchor 1500 and pointer 1800, the range becomes 1300 to
        // 3300 and the anchor 1800. Without moving the anchor the same distance would be added
        // again on the next move.
        int64_t left = int64_t{c.ri_Left} + (e - g_drag.anchor);
        left = std::clamp<int64_t>(left, 0, std::max<int64_t>(0, pi->pi_Size - length));
        c.ri_Left = static_cast<int32_t>(left);
        c.ri_Right = static_cast<int32_t>(left + length);
        g_drag.anchor = e;
    } else {
        const int32_t value = PixelToValue(r, y);
        const bool inTime = e > c.ri_Left && e < c.ri_Right;
        const bool inHeight = RangeFullHeight(pi) || (value > c.ri_Lower && value < c.ri_Upper);
        // Still inside, so the range stays as it was.
        if (inTime && inHeight) return;
        if (e <= c.ri_Left) {
            // Crossing the left edge swaps the ends, because only the right one follows the
            // pointer later: 1000 to 3000 with the pointer at 900 becomes left 3000 and right 900,
            // and the release turns it into 900 to 3000.
            const int32_t oldRight = c.ri_Right;
            c.ri_Left = oldRight;
            c.ri_Right = e;
            g_drag.changedEnd = ChangedEnd::Horizontal;
        } else if (e >= c.ri_Right) {
            c.ri_Right = e;
            g_drag.changedEnd = ChangedEnd::Horizontal;
        } else if (value <= c.ri_Lower) {
            c.ri_Lower = v;
            g_drag.changedEnd = ChangedEnd::Vertical;
        } else {
            // Crossing the upper edge swaps the bounds in the same way, since only the lower one
            // follows the pointer.
            const int32_t oldLower = c.ri_Lower;
            c.ri_Upper = oldLower;
            c.ri_Lower = v;
            g_drag.changedEnd = ChangedEnd::Vertical;
        }
        // From the next move on, the first branch carries the chosen end.
        g_drag.inside = false;
    }
    CopyRangeRecord(&pi->pi_RangeInfo, &c);
    DrawRangeChange(pi);
}

}  // namespace

void RulerMouseMove(ProjektInfo* pi, int32_t x, int32_t y, bool shift, UINT keys) {
    if (pi == nullptr) return;
    // A scroll bar being pressed takes every move.
    if (ScrollBarMouseMove(pi, x, y)) return;
    // Comes before the marker drag, so that a vertical Ctrl-drag zooms instead of moving START or
    // END.
    if (ZoomDrag(pi, y, keys)) return;
    if (g_drag.rulerView >= 0) {
        if (!g_drag.shiftExtend && g_drag.selected != nullptr) DragMarker(pi, x);
        // A press that began in a ruler stays there, even when the pointer moves down into the
        // tracks.
        return;
    }
    if (!g_drag.rangeDrag) {
        ObjectAreaMouse().MouseMove(pi, x, y, shift, keys, 0, 1);
        return;
    }
    DragRange(pi, x, y, shift);
}

// Ends the gesture: a ruler marker lands on its snapped position, a dragged range is put in order
// and handed to the markers, and anything else goes to the objects.
void RulerButtonUp(HDC, ProjektInfo* pi, int32_t x, int32_t y, UINT keys, int32_t pressMs) {
    if (pi == nullptr) return;
    // Asked before the scroll bar handles the release, so that its press is not passed on to the
    // objects below.
    const bool barWasPressed = IsScrollBarPressed();
    ScrollBarButtonUp(pi, x, y);
    EndMouseDrag();
    const bool separate = UsesSeparatePlayCursor();
    if (g_drag.rulerView >= 0) {
        ViewRect area{};
        RulerViewArea(pi, g_drag.rulerView, &area);
        MarkerListEntry* m = StillListed(pi, g_drag.selected) ? g_drag.selected : nullptr;
        if (g_drag.shiftExtend) {
            // The extension has so far changed the record only; here START and END catch up with
            // it.
            RangeToMarkers(pi);
            ArrangerServices().DrawMarkers(pi);
        } else if (AreRangeMarkersTogether()) {
            // The range dragged as one lands with its START on the grid, its length kept.
            if (m != nullptr && IsStart(m)) {
                const int32_t from = m->mle_StartSample;
                // Taking START's own position as the base makes the next move exactly the distance
                // to the grid: from 1030 to a grid line at 1000 the whole range goes back by 30.
                SetRangeMarkersTogether(true, from);
                MoveRangeMarkersTogether(pi, SnapToGridInView(pi, &area, from, 0.5, 0));
                BroadcastMarkerEvent(pi, m, kMarkerEventMoved);
            }
            SetRangeMarkersTogether(false);
            ArrangerServices().DrawMarkers(pi);
        } else if (m != nullptr && !IsStoryboardViewMode(pi)) {
            uint32_t flags = MCE_JUMP_OR_MILLISECONDS | 0x1;
            if (TempoDialogOpen()) flags |= MCE_START_ALONE | MCE_NO_GROUP_UPDATE;
            int32_t position = ClampedPixelToSampleInView(x, &area, pi);
            // A negative pressMs counts as no quick click.
            const bool sameClick = pressMs >= 0 && pressMs < kClickMs && x == g_drag.press.x;
            if (IsPlaying(pi)) {
                const bool quick = pressMs >= 0 && pressMs < kClickMs;
                if (IsStart(m) && quick && !IsOverLabelAt(x, m, g_drag.selectedAtPress, pi, area)) flags |= MCE_KEEP_REQUESTED_START;
                if (pi->pi_RasterOn != 0) position = SnapPositionInView(pi, &area, position, 0.5, kReleaseSnapKinds);
                // A quick click on START during playback leaves it where the press put it.
                if (!(IsStart(m) && sameClick)) MoveMarker(pi, m, position, flags & ~MCE_START_ALONE);
                if (separate && IsPlay(m)) ArrangerServices().MarkPlayingProjectChanged(pi);
            } else {
                if (pi->pi_RasterOn != 0)
                    position = SnapPositionInView(pi, &area, position, 0.5,
                                                  IsChapterOrCommercial(m) ? kChapterReleaseSnapKinds : kReleaseSnapKinds);
                if (!IsRangeOrPlay(m)) {
                    // A marker of the user's: where the drag left it, or where the press put it.
                    const int32_t target = g_drag.markerMoved ? position : g_drag.snappedPress;
                    if (IsCursorEntryDraggable(pi, m) && target >= 0 && target != m->mle_StartSample) {
                        MoveMarker(pi, m, target, flags);
                        if (FindCursorEntry(pi, MARKER_PLAY, nullptr) != nullptr)
                            SetPlayCursor(pi, m->mle_StartSample, -1, 0);
                    }
                } else if (g_drag.snappedPress < 0 || g_drag.markerMoved) {
                    MoveMarker(pi, m, position, flags | MCE_START_ALONE | MCE_NO_RANGE_RESET);
                } else {
                    // A click without a drag keeps the position of the press, even if the release
                    // would snap elsewhere.
                    MoveMarker(pi, m, g_drag.snappedPress, flags | MCE_NO_RANGE_RESET);
                }
            }
            BroadcastMarkerEvent(pi, m, kMarkerEventMoved);
        }
    } else if (g_drag.rangeDrag) {
        RangeInfo& range = pi->pi_RangeInfo;
        // The drag may have carried the right end past the left one.
        if (range.ri_Left > range.ri_Right) std::swap(range.ri_Left, range.ri_Right);
        // An empty range gets half the track height in both directions.
        if (range.ri_Left == range.ri_Right) {
            range.ri_Lower = kTrackLowerValue / 2;
            range.ri_Upper = kTrackUpperValue / 2;
        } else if (range.ri_Lower > range.ri_Upper) {
            std::swap(range.ri_Lower, range.ri_Upper);
        }
        // Comes after the ordering, because RangeToMarkers places END only when left is below
        // right.
        RangeToMarkers(pi);
        DrawRangeChange(pi);
    } else if (!barWasPressed && !RangeSelectionApplies(pi)) {
        ObjectAreaButtonUpIfProject(pi, x, y, keys);
    }
    g_drag.rangeDrag = false;
    g_drag.rulerView = -1;
    // Cleared so that no pointer to a marker is kept between gestures.
    g_drag.selected = nullptr;
}

// Abandons the gesture and puts back what it changed: the joined range, the range record or the
// single marker.
void CancelRulerAction(ProjektInfo* pi) {
    CancelScrollBarPress();
    EndMouseDrag();
    // Has to be read before the mode is switched off on the next line.
    const bool together = AreRangeMarkersTogether();
    SetRangeMarkersTogether(false);
    if (pi != nullptr) {
        if (together && StillListed(pi, g_drag.selected)) {
            // The range dragged as one goes back whole.
            SetRangeMarkersTogether(true, g_drag.selected->mle_StartSample);
            // With the base set to START's present place, the position of the press as target
            // moves the range back by the whole distance travelled.
            MoveRangeMarkersTogether(pi, g_drag.selectedAtPress);
            SetRangeMarkersTogether(false);
        } else if (g_drag.rangeDrag || g_drag.shiftExtend) {
            // The vertical bounds return too, as the whole record is restored before the markers
            // follow it.
            pi->pi_RangeInfo = g_drag.rangeAtPress;
            RangeToMarkers(pi);
            // A marker already at its old place is neither moved nor announced.
            DrawRangeChange(pi);
        } else if (g_drag.rulerView >= 0 && StillListed(pi, g_drag.selected) && g_drag.selected->mle_StartSample != g_drag.selectedAtPress) {
            MoveMarker(pi, g_drag.selected, g_drag.selectedAtPress, MCE_START_ALONE | MCE_NO_RANGE_RESET);
            BroadcastMarkerEvent(pi, g_drag.selected, kMarkerEventMoved);
        }
    }
    g_drag = DragState{};
}

// Scrolls or widens view 0 while a drag holds the pointer beyond its edge. It reads the pointer
// itself, so it works without new mouse messages, and each call makes one step that grows with the
// distance.
void AutoScrollDrag() {
    if (!g_record.active || g_record.project == nullptr || g_record.window == nullptr) return;
    // The movie or its view closed while the button was down: the drag is over.
    if (!IsLoadedProject(g_record.project) || !::IsWindow(g_record.window)) {
        g_record.active = false;
        return;
    }
    ProjektInfo* pi = g_record.project;
    POINT mouse{};
    ::GetCursorPos(&mouse);
    ::ScreenToClient(g_record.window, &mouse);
    // The nearest track is used because the pointer is usually outside all of them.
    SampleInfo* nearest = nullptr;
    ViewRect* nearestRect = nullptr;
    if (FindNearestTrack(pi, 0, mouse.x, mouse.y, &nearest, &nearestRect) < 0 || nearestRect == nullptr) return;
    // The index is checked before the table is read.
    if (pi->pi_DrawMode >= 0 && pi->pi_DrawMode < 4 &&
        (GetDrawModeTable()[pi->pi_DrawMode].first & kDrawModeNoAutoScroll) != 0)
        return;
    if (IsPlaying(pi)) return;
    SampleViewRecord* record = GetViewTrackRecord(pi, 0);
    if (record == nullptr) return;
    ViewRect area;
    TrackAreaOfView(&area, &record->svr_Rect);
    if (area.Width <= 0) return;
    const bool storyboard = IsStoryboardViewMode(pi);
    const int64_t size = std::max(pi->pi_Size, 0);
    const int64_t length = int64_t{area.EndSample} - area.StartSample;
    const int32_t right = area.Left + area.Width;
    // A copy, written back only in the branches that change the range.
    RangeInfo range = pi->pi_RangeInfo;
    const bool ruler = (g_record.keys & kDragKeyRuler) != 0;

    // Ctrl pressed during the drag widens the view instead of scrolling it.
    if (KeyDown(VK_CONTROL) && (g_record.keys & kDragKeyControl) == 0 && !storyboard) {
        // The distance beyond the nearer edge, 0 while the pointer is inside.
        const int32_t d = mouse.x > right ? mouse.x - right : (mouse.x < area.Left ? area.Left - mouse.x : 0);
        if (d == 0) return;
        // With a view 800 pixels wide showing 10000 samples, 80 pixels beyond the edge add 1500
        // samples on each side per call.
        const int64_t grow = static_cast<int64_t>(d * 1.5 / area.Width * static_cast<double>(length));
        const int64_t start = std::max<int64_t>(0, area.StartSample - grow);
        const int64_t end = std::min<int64_t>(size - 1, area.EndSample + grow);
        // Also stops in an empty project, where the end would be -1.
        if (end <= start) return;
        // The dragged end goes to the new edge on the pointer's side.
        if (g_drag.rangeDrag) range.ri_Right = static_cast<int32_t>(mouse.x < area.Left ? start : end);
        CopyRangeRecord(&pi->pi_RangeInfo, &range);
        SetViewRange(pi, 0, static_cast<int32_t>(start), static_cast<int32_t>(end), pi->pi_ViewFirstTrack[0],
                     pi->pi_ViewEndTrack[0], false);
        RedrawChangedViews(pi, 0, 0);
        return;
    }

    // Vertically, whole tracks at a time, for drags in the tracks.
    int32_t trackStep = 0;
    if (!ruler && !storyboard && nearestRect->Height > 0) {
        // Only the first and last shown tracks collect distance. With tracks 60 pixels high and
        // the pointer 25 below the last one, the sum goes 25, 50, 75, and the third call scrolls
        // by one track and starts again from 0.
        const int32_t index = FindTrackIndex(pi, nearest);
        if (index == pi->pi_ViewFirstTrack[0] && mouse.y < nearestRect->Top)
            g_drag.verticalAccumulator -= nearestRect->Top - mouse.y;
        else if (index == pi->pi_ViewEndTrack[0] - 1 && mouse.y > nearestRect->Top + nearestRect->Height)
            g_drag.verticalAccumulator += mouse.y - (nearestRect->Top + nearestRect->Height);
        trackStep = g_drag.verticalAccumulator / nearestRect->Height;
        if (trackStep != 0) g_drag.verticalAccumulator = 0;
    }

    // Horizontally, in proportion to the distance beyond the edge.
    int64_t shift = 0;
    if (mouse.x > right) {
        // In a view 800 pixels wide, 40 pixels beyond the edge shift it by a tenth of its length,
        // but no further than the project's end.
        shift = static_cast<int64_t>((mouse.x - right) * 2.0 / area.Width * static_cast<double>(length));
        shift = std::min<int64_t>(shift, size - area.EndSample);
    } else if (mouse.x < area.Left) {
        shift = -static_cast<int64_t>((area.Left - mouse.x) * 2.0 / area.Width * static_cast<double>(length));
        shift = std::max<int64_t>(shift, -int64_t{area.StartSample});
    }
    const int64_t start = area.StartSample + shift;
    const int64_t end = area.EndSample + shift;
    // The right end travels with the view. The left end goes along only if Shift or Ctrl was held
    // at the press, and the anchor moves to the newly shown edge.
    if (g_drag.rangeDrag && shift != 0) {
        range.ri_Right = static_cast<int32_t>(std::clamp<int64_t>(range.ri_Right + shift, 0, size));
        if (g_record.keys != 0)
            range.ri_Left = static_cast<int32_t>(std::clamp<int64_t>(range.ri_Left + shift, 0, size));
        g_drag.anchor = static_cast<int32_t>(shift < 0 ? start : end);
        CopyRangeRecord(&pi->pi_RangeInfo, &range);
    }
    if (shift == 0 && trackStep == 0) return;

    bool changed = false;
    if (storyboard) {
        // 40 pixels beyond an area 800 wide are 5 percent, passed on below as 25.
        const int percent = static_cast<int>(mouse.x > right ? (mouse.x - right) * 100 / area.Width
                                                             : -((area.Left - mouse.x) * 100 / area.Width));
        changed = shift != 0;
        if (changed) {
            ArrangerViewServices().ScrollViewByPercent(pi, 5 * percent);
            InvalidateAllTracks(pi, 0);
        }
    } else {
        changed = SetViewRange(pi, 0, static_cast<int32_t>(start), static_cast<int32_t>(end),
                               pi->pi_ViewFirstTrack[0] + trackStep, pi->pi_ViewEndTrack[0] + trackStep, true);
    }
    // A range drag has already updated its record and only needs drawing. Other drags repeat the
    // move with the bits for the left button and Shift but without Ctrl, so that ZoomDrag does not
    // take it.
    if (g_drag.rangeDrag) {
        DrawRangeChange(pi);
    } else if (changed) {
        // The marker follows the pointer into the newly shown time.
        RulerMouseMove(pi, mouse.x, mouse.y, KeyDown(VK_SHIFT), KeyDown(VK_SHIFT) ? 5u : 1u);
        RedrawAllViews(pi, kViewDrawChanged);
    }
}
