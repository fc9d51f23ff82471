#pragma once
// Drawing one track in one view, the tracks marked for redrawing, and the
// fast-then-complete drawing of every view. A complete drawing draws the
// track's background and objects into its stored bitmap and copies that to
// the screen; a quick drawing only copies stored bitmaps that are up to
// date. Complete drawings do not nest: a second one while one runs (a paint
// handled in the middle of a long drawing) draws nothing and answers 1, and
// the views it would have painted are marked and invalidated again when the
// running drawing ends, so nothing stays unpainted. User-interface thread.

#include <cstdint>

#include "model/arrangement/view_rect.h"
#include "platform/gdi/gdi.h"

struct ArrangerSkin;
struct ProjektInfo;
struct SampleInfo;

// Where the views' device contexts come from: by default the arranger
// window's (GetViewDC). Tests and off-screen renderers install their own;
// null restores the default. The caller keeps ownership.
struct ViewDCSource {
    HDC (*get)(ProjektInfo* pi, int32_t view);
    void (*release)(ProjektInfo* pi, int32_t view, HDC dc);
};
void SetViewDCSource(const ViewDCSource* source);
// A view's context through the installed source, counted.
HDC FetchViewDC(ProjektInfo* pi, int32_t view);
void ReturnViewDC(ProjektInfo* pi, int32_t view, HDC dc);

// The skin a track's head is drawn with each time the track's picture is
// shown in view 0 (the picture covers the head's place, so the head follows
// it at once). No source, or a source answering null (no main frame yet):
// heads are not drawn by the view drawing. The program installs the main
// frame's skin; tests their own.
using TrackHeaderSkinSource = const ArrangerSkin* (*)();
void SetTrackHeaderSkinSource(TrackHeaderSkinSource source);
// The skin the installed source answers now; null without one.
const ArrangerSkin* CurrentTrackHeaderSkin();

// What is drawn over a track's objects in its kept picture (the envelope
// curves), with `area` the track's area in the picture's coordinates; none
// until the program installs it, null removes it.
using TrackOverlayDrawer = void (*)(HDC dc, ProjektInfo* pi, SampleInfo* track, const ViewRect* area);
void SetTrackOverlayDrawer(TrackOverlayDrawer drawer);

// What the drawing did since the last reset, for checks of how much a
// change costs.
struct ArrangerDrawingCounts {
    int64_t completeViews = 0;    // tracks drawn completely in a view
    int64_t quickCopies = 0;      // tracks shown from their stored bitmap
    int64_t objectsDrawn = 0;     // objects drawn anew
    int64_t objectsCopied = 0;    // objects copied from their kept pixels
    int64_t dcsFetched = 0;
    int64_t dcsReleased = 0;
    int64_t deferredPaints = 0;   // paints put off while a complete drawing ran
    int64_t headersDrawn = 0;     // track heads drawn after their track was shown
};
ArrangerDrawingCounts& DrawingCounts();
void ResetDrawingCounts();

// Called when a complete drawing ends for every view a paint was put off
// in: the view's window area is to be invalidated again. By default the
// arranger window of the project invalidates the track's rectangle.
using DeferredPaintHandler = void (*)(ProjektInfo* pi, int32_t view, const RECT& windowRect);
void SetDeferredPaintHandler(DeferredPaintHandler handler);

// Marks a complete drawing as running for its scope (the re-entry guard);
// `file` and `line` name the caller for the message a nested one writes.
class CompleteDrawingScope {
public:
    CompleteDrawingScope(const char* file, long line);
    ~CompleteDrawingScope();
    CompleteDrawingScope(const CompleteDrawingScope&) = delete;
    CompleteDrawingScope& operator=(const CompleteDrawingScope&) = delete;
    // False when another complete drawing was already running (the scope
    // then holds nothing and the caller must not draw).
    bool owns() const { return owns_; }

private:
    bool owns_;
};
// Whether a complete drawing runs now.
bool IsCompleteDrawingActive();

// Draws the track in the view of `rect` (its depth-1 view record)
// completely into its stored bitmap and then to dc (the view's own context
// when null). 1 when drawn, also when a nested call was refused; 0 for a
// missing project, track or rectangle or one without size.
int DrawOneCompleteView(HDC dc, ProjektInfo* pi, SampleInfo* track, ViewRect* rect, bool drawMarkers, int flags,
                        int redrawMode, const char* file, long line);
// Shows the track from its stored bitmap when that is up to date, else
// draws it completely. Always 1.
int DrawOneCompleteViewQuick(HDC dc, ProjektInfo* pi, SampleInfo* track, ViewRect* rect, bool isFirstTrack,
                             int redrawMode);
// Every visible track of the view quickly; 0 for a project without tracks.
int RedrawViewTracks(ProjektInfo* pi, int32_t view, int redrawMode);
int RedrawAllViews(ProjektInfo* pi, int redrawMode);
// The tracks holding flagged objects are marked, then every marked visible
// track of every view is drawn completely. The number of views.
int DrawInvalidatedTracks(ProjektInfo* pi);
// Every view drawn completely where its range, layout or marks changed
// (`full`), else quickly from the stored bitmaps.
void RedrawChangedViews(ProjektInfo* pi, int full, int flags);

// The track's background: the track colour of its position (even or odd),
// in view 0 with the skin's top and bottom lines.
void DrawTrackBackground(HDC dc, ProjektInfo* pi, SampleInfo* track, const ViewRect& rect, COLORREF colour);
COLORREF TrackBackgroundColor(ProjektInfo* pi, SampleInfo* track, bool odd);
// The colour every view's background starts from.
inline constexpr COLORREF kArrangerBackground = RGB(0xC0, 0xC0, 0xC0);

// The track's index among the project's tracks, -1 when it is none of them.
int32_t TrackIndexInProject(ProjektInfo* pi, const SampleInfo* track);
