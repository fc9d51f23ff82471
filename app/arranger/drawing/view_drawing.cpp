/*
 * Paints the tracks of a project, view by view. The redraw loops at the end fetch one context per
 * view and pass the visible tracks to the quick path or straight to the complete one; the quick
 * path falls back to the complete path when its stored bitmap is stale or cannot be copied. Track
 * head, marker ruler and play cursor go onto the window's context after the bitmap copy, so they
 * are not part of the stored picture. The installed callbacks, the counters, the re-entry guard
 * and the list of put-off paints are shared file-level state; the end of a complete drawing first
 * frees the guard and then works off that list.
 */
#include "app/arranger/drawing/view_drawing.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "app/arranger/drawing/arranger_colours.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/arranger_thread.h"
#include "app/arranger/drawing/drawing_utilities.h"
#include "app/arranger/drawing/object_drawing.h"
#include "app/arranger/drawing/play_cursor_drawing.h"
#include "app/arranger/drawing/ruler_drawing.h"
#include "app/arranger/drawing/track_header.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/view_coordinates.h"
#include "app/skin/skin_colours.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/markers/marker_drawing.h"
#include "app/views/project_view.h"
#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/track_invalidation.h"
#include "model/markers/play_cursor.h"
#include "platform/afx/wnd.h"

namespace {

HDC DefaultGetViewDC(ProjektInfo* pi, int32_t view) { return GetViewDC(pi, view); }
void DefaultReleaseViewDC(ProjektInfo* pi, int32_t view, HDC dc) { ReleaseViewDC(pi, view, dc); }
constexpr ViewDCSource kDefaultSource{DefaultGetViewDC, DefaultReleaseViewDC};
// Only the pointer is kept, so an installed source must stay alive until another one, or null,
// replaces it.
const ViewDCSource* g_source = &kDefaultSource;

ArrangerDrawingCounts g_counts;
TrackHeaderSkinSource g_headerSkin = nullptr;
TrackOverlayDrawer g_trackOverlay = nullptr;

// The head of a track just shown in view 0, over the picture that covered it.
void DrawHeadOfShownTrack(HDC dc, ProjektInfo* pi, SampleInfo* track, const ViewRect& rect) {
    if (rect.ViewIndex != 0 || g_headerSkin == nullptr) return;
    const ArrangerSkin* skin = g_headerSkin();
    if (skin == nullptr) return;
    const int32_t index = FindTrackIndex(pi, track);
    if (index < 0) return;
    // The count goes up only when the header drawing reports a positive result, so a head that
    // drew nothing is not counted.
    if (DrawTrackHeader(dc, pi, track, index, *skin, true) > 0) ++g_counts.headersDrawn;
}

// The re-entry guard: the number of running complete drawings and who
// started the running one.
std::atomic<int> g_activeDrawings{0};
// Base name and line of the caller that holds the guard, for the message a refused nested call
// writes. A name of 260 characters or more is cut off.
char g_activeFile[260] = {};
long g_activeLine = 0;

// Paints put off while a complete drawing ran: the track areas to
// invalidate again when it ends.
struct DeferredPaint {
    // The project is held as a bare pointer until the flush, so it has to outlive the complete
    // drawing that is running.
    ProjektInfo* pi;
    int32_t view;
    RECT rect;
};
constexpr int kMaxDeferred = 64;
DeferredPaint g_deferred[kMaxDeferred];
int g_deferredCount = 0;

// The rectangle is taken as window coordinates, and the view number is not needed for it. FALSE
// leaves the background unerased, so the old picture stays up until the next paint goes over it.
void InvalidateInArrangerWindow(ProjektInfo* pi, int32_t, const RECT& rect) {
    HWND window = GetDrawModeWnd(GetProjectView(pi), pi != nullptr ? pi->pi_DrawMode : 0);
    if (window != nullptr) ::InvalidateRect(window, &rect, FALSE);
}
DeferredPaintHandler g_deferredHandler = InvalidateInArrangerWindow;

// Widens a to the bounding box of both rectangles. Rows 0 to 40 joined with rows 120 to 160 give 0
// to 160, the gap included.
void Grow(RECT* a, const RECT& b) {
    a->left = std::min(a->left, b.left);
    a->top = std::min(a->top, b.top);
    a->right = std::max(a->right, b.right);
    a->bottom = std::max(a->bottom, b.bottom);
}

// Keeps one entry per project and view: a second track of the same view widens the existing
// rectangle and adds no entry. The handler is therefore called once for such a view, with an area
// that may also cover tracks lying between the put-off ones.
void NoteDeferredPaint(ProjektInfo* pi, const ViewRect& rect) {
    ++g_counts.deferredPaints;
    const RECT r{rect.Left, rect.Top, rect.Left + rect.Width, rect.Top + rect.Height};
    for (int i = 0; i < g_deferredCount; ++i) {
        DeferredPaint& d = g_deferred[i];
        if (d.pi == pi && d.view == rect.ViewIndex) {
            Grow(&d.rect, r);
            return;
        }
    }
    if (g_deferredCount < kMaxDeferred) {
        g_deferred[g_deferredCount++] = DeferredPaint{pi, rect.ViewIndex, r};
    } else if (g_deferredCount > 0) {
        Grow(&g_deferred[kMaxDeferred - 1].rect, r);
    }
}

void FlushDeferredPaints() {
    const int count = g_deferredCount;
    // Zeroed before the first handler runs, so a paint noted from inside a handler is counted anew
    // and is not wiped out after the loop.
    g_deferredCount = 0;
    for (int i = 0; i < count; ++i)
        if (g_deferredHandler != nullptr) g_deferredHandler(g_deferred[i].pi, g_deferred[i].view, g_deferred[i].rect);
}

// Returns a pointer into the argument, not a copy. "app/arranger/a.cpp" gives "a.cpp"; a path
// without a forward slash comes back whole, and null gives an empty string.
const char* BaseName(const char* file) {
    if (file == nullptr) return "";
    const char* slash = std::strrchr(file, '/');
    return slash != nullptr ? slash + 1 : file;
}

// Calls f(track, index) for every track of the project from `first` to `end`.
template <typename F>
void ForTracks(ProjektInfo* pi, int32_t first, int32_t end, F&& f) {
    // The tracks form a linked list, so the walk starts at the head even when `first` is far down.
    // `end` is exclusive: 2 and 5 call f for the tracks 2, 3 and 4. The next node is read after f
    // returns, so f must not remove the track it is given.
    int32_t index = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr && index < end;
         si = ListNextAs(si), ++index)
        if (index >= first) f(si, index);
}

// Keeps the view loops inside the range that RedrawViewTracks also checks before it indexes the
// per-view arrays; a negative count gives no views.
int32_t ViewCountOf(const ProjektInfo* pi) { return std::clamp(pi->pi_ViewCount, 0, kProjektViewCount); }

// Copies the track's stored bitmap of the view to dc at the view record's
// place, limited to the context's clip box.
bool CopyStoredToScreen(HDC dc, ProjektInfo* pi, SampleInfo* track, ViewRect* rect, int kind) {
    if (dc == nullptr) return false;
    TrackDCState state;
    if (!PrepareTrackDC(pi, track, *rect, kind, dc, &state)) return false;
    // The bitmap has the record's top left corner at its origin, so the source offset is the
    // clipped position less the record's. With Left 100 and a clip box starting at 140, the copy
    // reads from column 40. A record wholly outside the clip box copies nothing but still answers
    // true, so the caller does not start a complete drawing for it.
    RECT visible{};
    if (IntersectViewRectWithClipBox(dc, *rect, &visible)) {
        ::BitBlt(dc, visible.left, visible.top, visible.right - visible.left, visible.bottom - visible.top,
                 TrackTempDC(track), visible.left - rect->Left, visible.top - rect->Top, SRCCOPY);
    }
    ReleaseTrackDC(track, &state, false);
    return true;
}

}  // namespace

void SetTrackHeaderSkinSource(TrackHeaderSkinSource source) { g_headerSkin = source; }
void SetTrackOverlayDrawer(TrackOverlayDrawer drawer) { g_trackOverlay = drawer; }
const ArrangerSkin* CurrentTrackHeaderSkin() { return g_headerSkin != nullptr ? g_headerSkin() : nullptr; }

void SetViewDCSource(const ViewDCSource* source) { g_source = source != nullptr ? source : &kDefaultSource; }

HDC FetchViewDC(ProjektInfo* pi, int32_t view) {
    HDC dc = g_source->get != nullptr ? g_source->get(pi, view) : nullptr;
    // Only contexts really obtained are counted, and ReturnViewDC ignores null, so the two
    // counters match when each fetched context is given back.
    if (dc != nullptr) ++g_counts.dcsFetched;
    return dc;
}

void ReturnViewDC(ProjektInfo* pi, int32_t view, HDC dc) {
    if (dc == nullptr) return;
    ++g_counts.dcsReleased;
    if (g_source->release != nullptr) g_source->release(pi, view, dc);
}

ArrangerDrawingCounts& DrawingCounts() { return g_counts; }
void ResetDrawingCounts() { g_counts = ArrangerDrawingCounts{}; }

void SetDeferredPaintHandler(DeferredPaintHandler handler) {
    g_deferredHandler = handler != nullptr ? handler : InvalidateInArrangerWindow;
}

CompleteDrawingScope::CompleteDrawingScope(const char* file, long line) {
    int expected = 0;
    // The exchange succeeds only from 0 to 1, so a nested scope neither raises the count nor
    // overwrites the running caller's name, which the trace below still needs.
    owns_ = g_activeDrawings.compare_exchange_strong(expected, 1);
    if (!owns_) {
        TraceLine("%s(%ld): BAD:- DrawOneCompleteView called recursively from:\n", BaseName(file), line);
        TraceLine("\t\t%s(%ld): \n", g_activeFile, g_activeLine);
        return;
    }
    std::snprintf(g_activeFile, sizeof g_activeFile, "%s", BaseName(file));
    g_activeLine = line;
}

CompleteDrawingScope::~CompleteDrawingScope() {
    // A refused scope changes nothing here; the guard and the put-off paints belong to the outer
    // one.
    if (!owns_) return;
    // The guard is freed before the flush, so a handler that paints at once is not refused and put
    // off again.
    g_activeDrawings.fetch_sub(1);
    g_activeFile[0] = '\0';
    g_activeLine = 0;
    // What was put off while this drawing ran is painted again now.
    FlushDeferredPaints();
}

bool IsCompleteDrawingActive() { return g_activeDrawings.load() != 0; }

int32_t TrackIndexInProject(ProjektInfo* pi, const SampleInfo* track) {
    if (pi == nullptr || track == nullptr) return -1;
    int32_t index = 0;
    // Only addresses are compared; the track passed in is not read.
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si), ++index)
        if (si == track) return index;
    return -1;
}

COLORREF TrackBackgroundColor(ProjektInfo* pi, SampleInfo* track, bool odd) {
    // The statics ask the skin once, on the first call, and keep the answer for the rest of the
    // run.
    static const COLORREF even = ArrangerSkinColorOr("ARRANGER", "EVEN_TRACK_COLOR", RGB(0x9C, 0x9C, 0x9C));
    static const COLORREF oddColour = ArrangerSkinColorOr("ARRANGER", "ODD_TRACK_COLOR", RGB(0x94, 0x94, 0x94));
    (void)pi;
    (void)track;
    return odd ? oddColour : even;
}

void DrawTrackBackground(HDC dc, ProjektInfo* pi, SampleInfo* track, const ViewRect& rect, COLORREF colour) {
    if (dc == nullptr || pi == nullptr || track == nullptr || rect.Width <= 0 || rect.Height <= 0) return;
    const int32_t index = TrackIndexInProject(pi, track);
    if (index < 0) return;
    const RECT r{rect.Left, rect.Top, rect.Left + rect.Width, rect.Top + rect.Height};
    // Even or odd follows the position in the whole project, not in the view, so a track keeps its
    // colour when the view scrolls: index 3 is odd wherever it appears. Wave projects use the
    // caller's colour instead.
    FillRectSolid(dc, r, pi->pi_Type == PI_TYPE_WAVE ? colour : TrackBackgroundColor(pi, track, (index & 1) != 0));
    if (rect.ViewIndex != 0) return;
    static const COLORREF top = ArrangerSkinColor("ARRANGER", "COMMON_COLOR_TRACK_TOP");
    static const COLORREF bottom = ArrangerSkinColor("ARRANGER", "COMMON_COLOR_TRACK_BOTTOM");
    static const COLORREF cut = ArrangerSkinColor("ARRANGER", "COMMON_COLOR_TRACK_CUT");
    auto row = [&](int y, COLORREF c) {
        // A colour the skin does not define leaves the background showing in that row.
        if (c == kNoSkinColor) return;
        FillRectSolid(dc, RECT{r.left, y, r.right, y + 1}, c);
    };
    row(r.top, top);
    // The cut line takes the last row and pushes the bottom line up by one. For a track 40 high
    // from row 0, the bottom line is in row 38 and the cut in row 39; without a cut colour, or at
    // height 1, the bottom line takes the last row itself.
    if (cut != kNoSkinColor && rect.Height >= 2) {
        row(r.bottom - 2, bottom);
        row(r.bottom - 1, cut);
    } else {
        row(r.bottom - 1, bottom);
    }
}

namespace {

// True when the project's draw-mode window drew the track (whether it needed
// it or not with `ifNeeded`); false when the window has no drawing of its own.
bool AskedDrawModeWindowToDraw(ProjektInfo* pi, SampleInfo* track, ViewRect* rect, bool drawMarkers, int flags,
                               int redrawMode, bool ifNeeded) {
    IDrawModeWindowHandler* handler = nullptr;
    if (FAILED(GetProjectDrawModeWindow(pi, &handler)) || handler == nullptr) return false;
    const HRESULT hr = ifNeeded ? handler->RedrawObjectIfNeeded(track, rect, drawMarkers, flags, redrawMode)
                                : handler->RedrawObject(track, rect, drawMarkers, flags, redrawMode);
    // The reference obtained above is given up whatever the drawing answered. A failure code from
    // the window counts as not drawn, and the arranger then draws the track itself.
    handler->Release();
    return SUCCEEDED(hr);
}

// The markers' ruler lies in the rows above a view's first track, which no
// track's picture covers: it is drawn when the caller asks for the markers.
void DrawRulerOfFirstTrack(HDC dc, ProjektInfo* pi, int32_t view, bool asked) {
    if (dc == nullptr || view < 0 || view >= kProjektViewCount) return;
    if (asked) DrawMarkers(pi, dc, view, 1, 0);
}
}  // namespace

int DrawOneCompleteView(HDC dc, ProjektInfo* pi, SampleInfo* track, ViewRect* rect, bool drawMarkers, int flags,
                        int redrawMode, const char* file, long line) {
    AssertOnArrangerThread();
    if (pi == nullptr || track == nullptr || rect == nullptr || rect->Height <= 0 || rect->Width <= 0) return 0;
    CompleteDrawingScope scope(file, line);
    // Leaves before CommitViewRectDrawn, so a refused call does not record the view as drawn.
    if (!scope.owns()) return 1;
    // A draw-mode window that draws tracks itself is asked first; the
    // arranger's window has no such interface and the arranger draws.
    if (AskedDrawModeWindowToDraw(pi, track, rect, drawMarkers, flags, redrawMode, false)) return 1;
    const int32_t view = rect->ViewIndex;
    // Holds only a context fetched here, so the one returned at the end is never the caller's.
    HDC own = nullptr;
    if (dc == nullptr) {
        own = FetchViewDC(pi, view);
        if (own == nullptr)
            TraceLine("%s(%ld): Kein DC bekommen in DrawOneCompleteView!!!\n", BaseName(__FILE__),
                      static_cast<long>(__LINE__));
        dc = own;
    }
    bool drew = false;
    if (dc != nullptr) {
        TrackDCState state;
        if (PrepareTrackDC(pi, track, *rect, kTrackDCStored, dc, &state)) {
            HDC trackDC = TrackTempDC(track);
            // The bitmap holds the view record's rectangle at its origin.
            ViewRect local = *rect;
            // Moves the record to the bitmap's origin but keeps its size and view index: with Left
            // 200 and Top 90, window pixel (200, 90) is bitmap pixel (0, 0). The view index still
            // decides whether the background gets its top and bottom lines.
            local.Left = 0;
            local.Top = 0;
            local.Origin = kViewOriginRect;
            DrawTrackBackground(trackDC, pi, track, local, kArrangerBackground);
            // Only virtual projects get objects, grid and overlay, laid over each other in that
            // order; for other types this function puts just the background into the bitmap.
            if (pi->pi_Type == PI_TYPE_VIRTUAL) {
                ViewRect area;
                TrackAreaOfView(&area, &local);
                int objectFlags = flags;
                if (view == 1 && (pi->pi_Flags2 & PI_FLAG2_OVERVIEW_VIEW) != 0) objectFlags |= kObjectDrawNoDecoration;
                DrawAllObjectsForOneView(dc, rect, trackDC, &area, pi, track, objectFlags, redrawMode);
                if (pi->pi_GridShown != 0) DrawGrid(trackDC, pi, area, nullptr, 0, kRulerBackground);
                if (g_trackOverlay != nullptr && !IsStoryboardTrack(track, pi)) g_trackOverlay(trackDC, pi, track, &area);
            }
            ReleaseTrackDC(track, &state, true);
            drew = true;
        } else {
            TraceLine("%s(%ld) DrawOneCompleteView: no bitmap for the track\n", BaseName(__FILE__),
                      static_cast<long>(__LINE__));
        }
    }
    CommitViewRectDrawn(rect, redrawMode);
    // A fast drawing leaves the track's changed flag set, so the change stays visible to a later
    // drawing in another mode.
    if (redrawMode != kViewDrawChangedFast) track->si_RedrawFlags &= ~SI_REDRAW_CHANGED;
    if (drew) {
        ++g_counts.completeViews;
        if (CopyStoredToScreen(dc, pi, track, rect, kTrackDCStoredAsIs)) {
            DrawHeadOfShownTrack(dc, pi, track, *rect);
            DrawRulerOfFirstTrack(dc, pi, view, drawMarkers);
        }
    }
    if (own != nullptr) ReturnViewDC(pi, view, own);
    return 1;
}

int DrawOneCompleteViewQuick(HDC dc, ProjektInfo* pi, SampleInfo* track, ViewRect* rect, bool isFirstTrack,
                             int redrawMode) {
    AssertOnArrangerThread();
    if (pi == nullptr || track == nullptr || rect == nullptr) return 1;
    // Tested before anything else, so a paint arriving in the middle of a drawing touches neither
    // the object flags nor the draw-mode window.
    if (IsCompleteDrawingActive()) {
        TraceLine("%s(%ld): \n\tWarning: Called DrawOneCompleteViewQuick while DrawOneCompleteView is just active!\n"
                  "\tNo panic, this is possible a result of handling WM_PAINT in DrawInterrupted.\n",
                  BaseName(__FILE__), static_cast<long>(__LINE__));
        // The paint is not lost: the track is marked and its area painted
        // again when the running drawing ends.
        rect->RedrawBits |= kViewRectMustRedraw;
        NoteDeferredPaint(pi, *rect);
        return 1;
    }
    // On the timeline the model walks the visible objects through the track's index.
    InvalidateTrackIfVisibleObjectsFlagged(pi, track, rect, kObjectRedrawFlags, rect->ViewIndex,
                                           IsStoryboardTrack(track, pi) ? IsObjectVisibleInView : nullptr);
    if (AskedDrawModeWindowToDraw(pi, track, rect, isFirstTrack, 0, redrawMode, true)) return 1;
    bool shown = false;
    if (!ViewRectNeedsRedraw(rect, redrawMode)) {
        shown = CopyStoredToScreen(dc, pi, track, rect, rect->ViewIndex == 0 ? kTrackDCStoredView0 : kTrackDCStoredAsIs);
        if (shown) {
            ++g_counts.quickCopies;
            DrawHeadOfShownTrack(dc, pi, track, *rect);
            DrawRulerOfFirstTrack(dc, pi, rect->ViewIndex, isFirstTrack);
        }
    }
    // Reached both when the record needs drawing and when the copy failed, for example because no
    // bitmap could be prepared.
    if (!shown) DrawOneCompleteView(dc, pi, track, rect, isFirstTrack, 0, redrawMode, __FILE__, __LINE__);
    // The track's picture never holds the cursor's line: it goes over it.
    DrawPlayCursorInTrackView(pi, track, rect->ViewIndex, GetPlayCursorPosition(pi), kNoCursorPosition, dc);
    return 1;
}

int RedrawViewTracks(ProjektInfo* pi, int32_t view, int redrawMode) {
    if (pi == nullptr || pi->pi_SampleInfoCount <= 0) return 0;
    if (view < 0 || view >= kProjektViewCount) return 1;
    HDC dc = FetchViewDC(pi, view);
    if (dc == nullptr) return 1;
    // True only for the topmost visible track, so the marker ruler is asked for once per view.
    bool first = true;
    ForTracks(pi, pi->pi_ViewFirstTrack[view], pi->pi_ViewEndTrack[view], [&](SampleInfo* si, int32_t) {
        DrawOneCompleteViewQuick(dc, pi, si, &si->si_ViewRecords[view].svr_Rect, first, redrawMode);
        first = false;
    });
    ReturnViewDC(pi, view, dc);
    return 1;
}

int RedrawAllViews(ProjektInfo* pi, int redrawMode) {
    if (pi == nullptr || pi->pi_SampleInfoCount <= 0) return 0;
    for (int32_t v = 0; v < ViewCountOf(pi); ++v) RedrawViewTracks(pi, v, redrawMode);
    return 1;
}

int DrawInvalidatedTracks(ProjektInfo* pi) {
    AssertOnArrangerThread();
    if (pi == nullptr) return 0;
    const int32_t views = ViewCountOf(pi);
    // Marking runs through all views before any drawing starts, so no view's marks depend on what
    // drawing another view does to the object flags.
    for (int32_t v = 0; v < views; ++v)
        ForTracks(pi, pi->pi_ViewFirstTrack[v], pi->pi_ViewEndTrack[v],
                  [&](SampleInfo* si, int32_t) { InvalidateTrackForFlaggedObjects(si, v); });
    for (int32_t v = 0; v < views; ++v) {
        HDC dc = FetchViewDC(pi, v);
        // A view without a context is skipped with its marks still set, so a later call can draw
        // it; it still counts in the result.
        if (dc == nullptr) continue;
        bool first = true;
        ForTracks(pi, pi->pi_ViewFirstTrack[v], pi->pi_ViewEndTrack[v], [&](SampleInfo* si, int32_t) {
            ViewRect* r = &si->si_ViewRecords[v].svr_Rect;
            if ((r->RedrawBits & kViewRectMustRedraw) != 0) {
                DrawOneCompleteView(dc, pi, si, r, first, 0, kViewDrawChanged, __FILE__, __LINE__);
                DrawPlayCursorInTrackView(pi, si, v, GetPlayCursorPosition(pi), kNoCursorPosition, dc);
            }
            // Cleared even when the track was not drawn, so the ruler is redrawn only along with
            // the topmost track. With tracks 2 to 6 visible and only 4 marked, it is left alone.
            first = false;
        });
        ReturnViewDC(pi, v, dc);
    }
    return views;
}

void RedrawChangedViews(ProjektInfo* pi, int full, int) {
    if (pi == nullptr || pi->pi_SampleInfoCount <= 0) return;
    // Without `full`, stale tracks are still drawn completely by the quick path, but in the fast
    // mode, which keeps their changed flag.
    if (full == 0) {
        RedrawAllViews(pi, kViewDrawChangedFast);
        return;
    }
    for (int32_t v = 0; v < ViewCountOf(pi); ++v) {
        HDC dc = FetchViewDC(pi, v);
        if (dc == nullptr) continue;
        bool first = true;
        ForTracks(pi, pi->pi_ViewFirstTrack[v], pi->pi_ViewEndTrack[v], [&](SampleInfo* si, int32_t) {
            ViewRect* r = &si->si_ViewRecords[v].svr_Rect;
            // Tracks that are up to date are not even copied here, unlike in the quick branch
            // above.
            if (ViewRectNeedsRedraw(r, kViewDrawChanged))
                DrawOneCompleteView(dc, pi, si, r, first, 0, kViewDrawChanged, __FILE__, __LINE__);
            first = false;
        });
        ReturnViewDC(pi, v, dc);
    }
}
