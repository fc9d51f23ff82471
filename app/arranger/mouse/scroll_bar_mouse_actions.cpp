/*
 * Turns presses, moves, releases and double clicks on the scroll bars and view buttons into
 * scrolling and zooming of the view they belong to. A press resets g_bar, then tries the track
 * heads, the view buttons and the bars in that order; on a thumb it records the starting values,
 * from which DragVertical or DragHorizontal work out the new range at each move. The release or a
 * cancel lets go of the held button and thumb and clears g_bar. The held button and thumb are kept
 * apart from g_bar, with their project, because they must be drawn up again later.
 */
#include "app/arranger/mouse/scroll_bar_mouse_actions.h"

#include <algorithm>
#include <utility>

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/arranger_view_services.h"
#include "app/arranger/drawing/scroll_bar_geometry.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/drawing/view_scroll_bars.h"
#include "app/arranger/draw_mode_table.h"
#include "app/arranger/editing/set_view_range.h"
#include "app/arranger/editing/show_all_tracks.h"
#include "app/arranger/editing/track_header_actions.h"
#include "app/arranger/mouse/mouse_handler.h"
#include "app/arranger/mouse/object_area_mouse_entry.h"
#include "app/arranger/mouse/range_markers_together.h"
#include "app/arranger/view_zoom.h"
#include "model/arrangement/arranger_services.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/view_coordinates.h"
#include "app/arranger/views/view_hit_tests.h"
#include "app/views/view_refresh.h"
#include "core/log/logger.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/project_length_view_records.h"

namespace {

constexpr int32_t kWaveTopValue = kTrackUpperValue;
constexpr int32_t kWaveBottomValue = kTrackLowerValue;
// The track scrolls of a page (any step but one track) and their redraw modes.
constexpr int kOneTrack = 1;
constexpr int kPage = 0;
constexpr int kRedrawWave = 1;
constexpr int kRedrawArrangement = 2;
// A horizontal edge drag never shows fewer samples than this.
constexpr int32_t kMinimumEdgeSpan = 8;

// Starts afresh at each press and is cleared by the release. With pressed set and bar still -1, a
// zoom button is held and there is nothing to drag.
struct BarDrag {
    bool pressed = false;
    int bar = -1;
    int32_t pressCoordinate = 0;  // x of a horizontal bar, y of a vertical one, at the press
    int32_t lastCoordinate = 0;
    bool thumbDrag = false;
    int part = 0;
    // What the drag started from: its moves are measured from here, so that
    // slow moves add up instead of being lost to rounding at each step.
    RECT thumbAtPress{};
    int32_t firstAtPress = 0, endAtPress = 0;
    int32_t topAtPress = 0, bottomAtPress = 0;
};

BarDrag g_bar;  // user-interface thread
ProjektInfo* g_buttonProject = nullptr;  // the project whose view button is held down

// The held view button is let go; drawn up again at once unless the project may be gone.
void LetGoOfViewButton(bool redraw) {
    ProjektInfo* pi = std::exchange(g_buttonProject, nullptr);
    if (pi == nullptr) return;
    // The pressed state goes before the redraw, which would otherwise draw the button down again.
    SetPressedViewButton(nullptr, -1, -1);
    if (redraw) DrawViewButtonsNow(pi);
}

// The project whose bar is held at its thumb, and that bar.
ProjektInfo* g_thumbProject = nullptr;
int g_thumbBar = -1;

// The thumb is shown held at once and while held.
void HoldThumb(ProjektInfo* pi, int bar) {
    g_thumbProject = pi;
    g_thumbBar = bar;
    SetPressedScrollBarThumb(pi, bar);
    DrawScrollBarNow(pi, bar);
}

// The held thumb is let go; drawn up again at once unless the project may be gone.
void LetGoOfThumb(bool redraw) {
    ProjektInfo* pi = std::exchange(g_thumbProject, nullptr);
    const int bar = std::exchange(g_thumbBar, -1);
    if (pi == nullptr) return;
    SetPressedScrollBarThumb(nullptr, -1);
    if (redraw) DrawScrollBarNow(pi, bar);
}

bool Inside(const ViewRect& r, int32_t x, int32_t y) {
    // A rectangle without width or height is never hit. The far edges count as inside, so where
    // two rectangles touch, the first one tried gets the shared pixel.
    return r.Width > 0 && r.Height > 0 && x >= r.Left && x <= r.Left + r.Width && y >= r.Top &&
           y <= r.Top + r.Height;
}

// The steps, zooms and track scrolls that follow get the project but no view, so the view under
// the pointer has to be made current before them.
void MakeActive(ProjektInfo* pi, int view) {
    pi->pi_CurrentView = view;
    MarkActiveViewFlags(pi);
}

ViewRect* FirstTrackRect(ProjektInfo* pi, int view) {
    SampleViewRecord* record = GetViewTrackRecord(pi, view);
    return record != nullptr ? &record->svr_Rect : nullptr;
}

// The horizontal thumb of the bar's view.
bool HorizontalThumb(ProjektInfo* pi, int bar, RECT* thumb) {
    const ViewRect* view = FirstTrackRect(pi, ViewOfScrollBar(bar));
    if (view == nullptr) return false;
    ViewRect area;
    TrackAreaOfView(&area, view);
    *thumb = ScrollBarThumbRect(&pi->pi_ScrollBars[bar], area, pi, nullptr);
    return thumb->right > thumb->left;
}

// The vertical thumb's top and bottom pixels on the bar's scale.
VerticalThumb VerticalThumbOf(ProjektInfo* pi, int bar) {
    const int view = ViewOfScrollBar(bar);
    // A copy, so that the wave scale set below does not reach the project's own bar.
    ViewRect scale = pi->pi_ScrollBars[bar];
    if (pi->pi_Type == PI_TYPE_WAVE) {
        const ViewRect* r = FirstTrackRect(pi, view);
        scale.TopValue = kWaveTopValue;
        scale.BottomValue = kWaveBottomValue;
        // Without a track the thumb shrinks to the bar's top pixel, and a press below it counts as
        // a page down.
        if (r == nullptr) return VerticalThumb{scale.Top, scale.Top};
        return VerticalThumb{ValueToPixel(&scale, r->TopValue), ValueToPixel(&scale, r->BottomValue)};
    }
    return ComputeVerticalThumb(&scale, CountPlainTracks(pi), pi->pi_ViewFirstTrack[view], pi->pi_ViewEndTrack[view]);
}

// The sample of a horizontal bar's pixel on a 0 .. pi_Size scale.
int32_t SampleOnBar(const ProjektInfo* pi, const ViewRect& bar, int32_t x) {
    if (bar.Width <= 0) return 0;
    // Points beyond the bar count as its ends. For a bar at Left 20 with Width 200 and a project
    // of 48000 samples, x 70 gives 50 * 48000 / 200 = 12000. The 64-bit product keeps long
    // projects from overflowing.
    const int64_t offset = std::clamp(x - bar.Left, 0, bar.Width);
    return static_cast<int32_t>(offset * std::max(pi->pi_Size, 0) / bar.Width);
}

void StepView(ProjektInfo* pi, int kind, int direction) {
    ArrangerViewServices().ScrollViewByStep(pi, kind, direction, 0, 0);
}

void DragVertical(ProjektInfo* pi, int32_t y) {
    const int view = ViewOfScrollBar(g_bar.bar);
    const ViewRect& bar = pi->pi_ScrollBars[g_bar.bar];
    if (bar.Height <= 0) return;
    const int32_t moved = y - g_bar.pressCoordinate;
    if (pi->pi_Type == PI_TYPE_WAVE) {
        ViewRect* r = FirstTrackRect(pi, view);
        if (r == nullptr) return;
        const int64_t span = int64_t{g_bar.topAtPress} - g_bar.bottomAtPress;
        const int64_t delta = int64_t{moved} * (int64_t{kWaveTopValue} - kWaveBottomValue) / bar.Height;
        // Values grow upwards while y grows downwards, so the delta is subtracted: 50 pixels down
        // on a bar 200 high lower the view by a quarter of the full scale. The lower bound
        // includes the span, so the bottom value stops at the scale's end and the height shown
        // does not change.
        const int64_t top = std::clamp<int64_t>(g_bar.topAtPress - delta, kWaveBottomValue + span, kWaveTopValue);
        r->TopValue = static_cast<int32_t>(top);
        r->BottomValue = static_cast<int32_t>(top - span);
        SpreadViewRange(pi, view);
        NoteViewChanged();
        RedrawChangedViews(pi, 1, 0);
        return;
    }
    const int32_t count = CountPlainTracks(pi);
    const int32_t size = g_bar.endAtPress - g_bar.firstAtPress;
    if (count <= 0 || size <= 0) return;
    // Rounds to whole tracks: 45 pixels on a bar 240 high with 12 tracks give 2. A view that
    // showed tracks 3 up to 7 at the press then starts at 5; with 4 tracks shown the first can be
    // at most 8, so the last page stays full.
    const int32_t tracks = static_cast<int32_t>(int64_t{moved} * count / bar.Height);
    const int32_t first = std::clamp(g_bar.firstAtPress + tracks, 0, std::max(0, count - size));
    const ViewRect* r = FirstTrackRect(pi, view);
    if (r == nullptr) return;
    pi->pi_RedrawAllTracks = 1;
    SetViewRange(pi, view, r->StartSample, r->EndSample, first, first + size, true);
}

void DragHorizontal(ProjektInfo* pi, int32_t x) {
    const int view = ViewOfScrollBar(g_bar.bar);
    ViewRect& bar = pi->pi_ScrollBars[g_bar.bar];
    ViewRect* r = FirstTrackRect(pi, view);
    if (r == nullptr || bar.Width <= 0) return;
    x = std::clamp(x, bar.Left, bar.Left + bar.Width);
    const int64_t size = std::max(pi->pi_Size, 0);
    int64_t start = r->StartSample, end = r->EndSample;
    // An edge drag zooms around this middle, moving both ends in opposite directions. With 1000 to
    // 3000 shown the middle is 2000; the right edge pulled to 3500 gives 500 to 3500.
    const int64_t middle = (start + end) / 2;
    int part = g_bar.part;
    if (part == 2) {
        const int64_t e = SampleOnBar(pi, bar, x);
        if (e > middle) {
            end = std::max(e, middle + kMinimumEdgeSpan / 2);
            start = std::max<int64_t>(0, 2 * middle - end);
        } else {
            // The right edge pulled to or past the middle goes on as a left edge drag: at 1500 the
            // range 1000 to 3000 becomes 1500 to 2500. Only the local part changes, so the next
            // move starts as a right edge drag again.
            part = 1;
        }
    }
    if (part == 1) {
        const int64_t s = SampleOnBar(pi, bar, x);
        if (s < middle) {
            // Keeps at least 4 samples between the start and the middle. The end is held at the
            // project's length, so close to it the range is no longer even around the middle.
            start = std::min(s, middle - kMinimumEdgeSpan / 2);
            end = std::min(size, 2 * middle - start);
        }
    }
    if (part == 0) {
        ViewRect area;
        TrackAreaOfView(&area, r);
        RECT thumb = g_bar.thumbAtPress;
        const int32_t width = thumb.right - thumb.left;
        // The thumb slides with its press width and stops at the bar's ends. The inner max keeps
        // the clamp's bounds in order when the thumb is wider than the bar.
        thumb.left = std::clamp(thumb.left + (x - g_bar.pressCoordinate), bar.Left,
                                std::max(bar.Left, bar.Left + bar.Width - width));
        thumb.right = thumb.left + width;
        SetScrollBarRange(&bar, pi, nullptr);
        if (!ViewRangeFromThumb(&area, thumb, pi, &bar, nullptr)) return;
        start = area.StartSample;
        end = area.EndSample;
        // Shifts the range back instead of cutting it, so the zoom is kept: 9000 to 10500 in a
        // project of 10000 becomes 8500 to 10000.
        if (end > size) {
            start -= end - size;
            end = size;
        }
    }
    start = std::max<int64_t>(start, 0);
    end = std::min(end, size);
    // An empty range, as in a project of length 0, leaves the view as it was.
    if (end <= start) return;
    if (start == r->StartSample && end == r->EndSample) return;
    r->StartSample = static_cast<int32_t>(start);
    r->EndSample = static_cast<int32_t>(end);
    SpreadViewRange(pi, view);
    NoteViewChanged();
    RedrawChangedViews(pi, 0, 0);
}

}  // namespace

int ViewOfScrollBar(int bar) {
    if (bar < 0 || bar >= kScrollBarCount) return -1;
    // Each view has two bars, and the second set follows the first in the same view order: bar
    // kProjektViewCount + 1 belongs to view 1.
    return bar < kProjektViewCount ? bar : bar - kProjektViewCount;
}

int HitTestView(ProjektInfo* pi, int32_t x, int32_t y) {
    if (pi == nullptr) return -1;
    for (int bar = 0; bar < kScrollBarCount; ++bar)
        if (Inside(pi->pi_ScrollBars[bar], x, y)) return bar;
    return -1;
}

int ViewButtonDown(ProjektInfo* pi, int32_t x, int32_t y) {
    if (pi == nullptr) return 0;
    for (int view = 0; view < kProjektViewCount; ++view) {
        for (int button = 0; button < kViewButtonCount; ++button) {
            if (!Inside(pi->pi_ViewButtons[view][button], x, y)) continue;
            MakeActive(pi, view);
            // Shown down at once and while held; the release shows it up again.
            g_buttonProject = pi;
            SetPressedViewButton(pi, view, button);
            DrawViewButtonsNow(pi);
            IArrangerMouseServices& mouse = ArrangerMouseServices();
            switch (button) {
                // The zoom buttons mark the press as held: ScrollBarMouseMove then takes the moves
                // until the release, and the release redraws the changed views. The scroll buttons
                // below do not set it.
                case kViewButtonVerticalZoomIn: mouse.ZoomTracksIn(pi); g_bar.pressed = true; break;
                case kViewButtonVerticalZoomOut: mouse.ZoomTracksOut(pi); g_bar.pressed = true; break;
                case kViewButtonHorizontalZoomIn: ZoomInView(pi, true); g_bar.pressed = true; break;
                case kViewButtonHorizontalZoomOut: ZoomOutView(pi, true); g_bar.pressed = true; break;
                case kViewButtonScrollLeft: StepView(pi, kStepSnapUnit, kStepLeft); break;
                case kViewButtonScrollRight: StepView(pi, kStepSnapUnit, kStepRight); break;
                case kViewButtonScrollUp: mouse.ScrollTracksUp(pi, kOneTrack, kRedrawArrangement); break;
                case kViewButtonScrollDown: mouse.ScrollTracksDown(pi, kOneTrack, kRedrawArrangement); break;
                default: break;
            }
            return 1;
        }
    }
    return 0;
}

int ScrollBarButtonDown(ProjektInfo* pi, int32_t x, int32_t y) {
    if (pi == nullptr) return 0;
    // A thumb can still be held here if its release never arrived. It is redrawn only when it
    // belongs to this project, since another one may be gone.
    LetGoOfThumb(g_thumbProject == pi);
    g_bar = BarDrag{};
    // The switches of the track heads come first.
    if (TrackHeaderButtonDown(pi, ArrangerWindowOf(pi), x, y) != 0) return 1;
    if (ViewButtonDown(pi, x, y) != 0) return 1;
    const int bar = HitTestView(pi, x, y);
    if (bar < 0) return 0;
    const int view = ViewOfScrollBar(bar);
    g_bar.pressed = true;
    g_bar.bar = bar;
    MakeActive(pi, view);
    IArrangerMouseServices& mouse = ArrangerMouseServices();
    if (IsVerticalScrollBar(bar)) {
        g_bar.pressCoordinate = g_bar.lastCoordinate = y;
        const VerticalThumb thumb = VerticalThumbOf(pi, bar);
        const int redraw = pi->pi_Type == PI_TYPE_WAVE ? kRedrawWave : kRedrawArrangement;
        if (y < thumb.top) {
            mouse.ScrollTracksUp(pi, kPage, redraw);
        } else if (y > thumb.bottom) {
            mouse.ScrollTracksDown(pi, kPage, redraw);
        } else {
            g_bar.thumbDrag = true;
            HoldThumb(pi, bar);
            g_bar.firstAtPress = pi->pi_ViewFirstTrack[view];
            g_bar.endAtPress = pi->pi_ViewEndTrack[view];
            // Both kinds of start are kept: the track numbers serve an arrangement's drag, these
            // values a wave project's.
            if (const ViewRect* r = FirstTrackRect(pi, view)) {
                g_bar.topAtPress = r->TopValue;
                g_bar.bottomAtPress = r->BottomValue;
            }
        }
    } else {
        g_bar.pressCoordinate = g_bar.lastCoordinate = x;
        RECT thumb{};
        if (HorizontalThumb(pi, bar, &thumb)) {
            g_bar.thumbAtPress = thumb;
            // With a thumb from 100 to 180, x 98 pages left, 99 to 106 takes the left edge, 107 to
            // 173 the whole thumb, 174 to 181 the right edge, and 182 pages right. On a very
            // narrow thumb the edge zones overlap and the left one wins, being tested first.
            if (x < thumb.left - 1) {
                StepView(pi, kStepPage, kStepLeft);
            } else if (x > thumb.right + 1) {
                StepView(pi, kStepPage, kStepRight);
            } else {
                // In the storyboard mode the part stays 0, so the thumb can slide but its edges do
                // not zoom.
                if (!IsStoryboardViewMode(pi)) {
                    if (x <= thumb.left + 6)
                        g_bar.part = 1;
                    else if (x >= thumb.right - 6)
                        g_bar.part = 2;
                }
                g_bar.thumbDrag = x >= thumb.left - 2 && x <= thumb.right + 2;
                if (g_bar.thumbDrag) HoldThumb(pi, bar);
            }
        }
    }
    TraceLine("PotiNum %ld\n", static_cast<long>(bar));
    return 1;
}

bool ScrollBarMouseMove(ProjektInfo* pi, int32_t x, int32_t y) {
    if (pi == nullptr || !g_bar.pressed) return false;
    // A press that drags nothing, such as a page step or a zoom button, still owns the move; true
    // tells the caller that it is taken.
    if (!g_bar.thumbDrag || g_bar.bar < 0) return true;
    const bool vertical = IsVerticalScrollBar(g_bar.bar);
    const int32_t coordinate = vertical ? y : x;
    // Movement across the bar's direction changes nothing, so it costs no redraw.
    if (coordinate == g_bar.lastCoordinate) return true;
    g_bar.lastCoordinate = coordinate;
    if (vertical)
        DragVertical(pi, y);
    else
        DragHorizontal(pi, x);
    return true;
}

int ScrollBarButtonUp(ProjektInfo* pi, int32_t x, int32_t y) {
    LetGoOfViewButton(true);
    LetGoOfThumb(true);
    // Has to come before g_bar is cleared, as it depends on the press.
    if (g_bar.pressed && pi != nullptr) RedrawChangedViews(pi, 1, 0);
    g_bar = BarDrag{};
    // The bar under the release point, which need not be the one that was pressed; -1 when there
    // is none.
    return HitTestView(pi, x, y);
}

// Also true while a zoom button is held, when no bar is involved.
bool IsScrollBarPressed() { return g_bar.pressed; }
void CancelScrollBarPress(bool redraw) {
    LetGoOfViewButton(redraw);
    LetGoOfThumb(redraw);
    g_bar = BarDrag{};
}

ScrollBarDragView ScrollBarDragState() { return ScrollBarDragView{g_bar.pressed, g_bar.bar, g_bar.thumbDrag, g_bar.part}; }

void ViewDoubleClick(ProjektInfo* pi, int32_t x, int32_t y, UINT keys) {
    if (pi == nullptr) return;
    // A track's name is edited where it stands.
    if (EditTrackNameAt(pi, ArrangerWindowOf(pi), x, y) != 0) return;
    const bool storyboard = IsStoryboardViewMode(pi);
    if (!storyboard) {
        const int bar = HitTestView(pi, x, y);
        if (bar >= 0 && !IsVerticalScrollBar(bar)) {
            MakeActive(pi, ViewOfScrollBar(bar));
            RECT thumb{};
            if (!HorizontalThumb(pi, bar, &thumb)) return;
            // Within two pixels of the thumb the double click shows the whole project; beyond that
            // it scrolls by a full view width to that side.
            if (x < thumb.left - 2)
                ArrangerViewServices().ScrollViewByPercent(pi, -100);
            else if (x > thumb.right + 2)
                ArrangerViewServices().ScrollViewByPercent(pi, 100);
            else
                ZoomViewToProject(pi, true);
            return;
        }
        if (bar >= 0) {
            // Ends here for a wave project, so the double click on its vertical bar does not reach
            // the range or object handling below.
            if (pi->pi_Type == PI_TYPE_WAVE) return;
            MakeActive(pi, ViewOfScrollBar(bar));
            const VerticalThumb thumb = VerticalThumbOf(pi, bar);
            if (y < thumb.top)
                ArrangerMouseServices().ScrollTracksUp(pi, kPage, kRedrawArrangement);
            else if (y > thumb.bottom)
                ArrangerMouseServices().ScrollTracksDown(pi, kPage, kRedrawArrangement);
            else
                ShowAllTracks(pi, true);
            return;
        }
        // Windows sends the second press of a quick pair as a double click, so a button clicked
        // fast has to act here as well.
        if (ViewButtonDown(pi, x, y) != 0) return;
        // The range strip of the ruler takes the double click: it only shows the markers afresh.
        if (IsOverRangeStrip(pi, x, y)) {
            ArrangerServices().DrawMarkers(pi);
            return;
        }
        if (RangeSelectionApplies(pi)) {
            ViewRect* r = HitTestTrack(pi, x, y, nullptr);
            if (r == nullptr) return;
            // The range as it was is saved before the zoom branch below can collapse it.
            pi->pi_LastRangeInfo = pi->pi_RangeInfo;
            RangeInfo& range = pi->pi_RangeInfo;
            const int32_t at = PixelToSampleInView(x, r, pi);
            const int32_t value = PixelToValue(r, y);
            const bool fullHeight = pi->pi_Type != PI_TYPE_WAVE;
            // The borders themselves count as outside, so an empty range is never hit. Only a wave
            // project also asks for the height, since its range can cover part of the value scale.
            const bool inside = at > range.ri_Left && at < range.ri_Right &&
                                (fullHeight || (value > range.ri_Lower && value < range.ri_Upper));
            const int64_t shown = int64_t{r->EndSample} - r->StartSample;
            // Zooms in only if the view shows more than the range: with 0 to 10000 shown and a
            // range from 2000 to 6000, a double click at 3000 zooms to the range. A view already
            // as narrow as the range zooms out instead.
            if (inside && shown > int64_t{range.ri_Right} - range.ri_Left) {
                ZoomViewToRange(pi, true);
                // Collapsed only after the zoom has used it. The next double click then finds no
                // range under it and zooms out, so the two alternate.
                range.ri_Right = range.ri_Left;
            } else {
                ZoomOutView(pi, true);
            }
            return;
        }
    }
    // Reached in the storyboard mode, and otherwise when no bar, button or range strip was hit and
    // range selection does not apply.
    ObjectAreaMouse().DoubleClick(pi, x, y, keys);
}

bool ViewRightButtonDown(HDC dc, ProjektInfo* pi, int32_t x, int32_t y, UINT keys) {
    if (pi == nullptr) return false;
    const int bar = HitTestView(pi, x, y);
    // A right click on a vertical bar does nothing but counts as taken, so no further right-button
    // handling follows.
    if (bar >= 0 && IsVerticalScrollBar(bar)) return true;
    if (bar >= 0) {
        MakeActive(pi, ViewOfScrollBar(bar));
        RECT thumb{};
        if (HorizontalThumb(pi, bar, &thumb)) {
            // Beside the thumb the view steps to an object edge on that side; on the thumb itself
            // the click only makes the view active.
            if (x < thumb.left)
                StepView(pi, kStepObjectEdge, kStepLeft);
            else if (x > thumb.right)
                StepView(pi, kStepObjectEdge, kStepRight);
        }
        return true;
    }
    // Elsewhere the view's own right-button handling goes on.
    (void)dc;
    (void)keys;
    return false;
}
