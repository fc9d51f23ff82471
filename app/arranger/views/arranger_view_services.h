#pragma once
// What the model asks of the arranger's views, answered by them: the
// current view's visible range and its conversions between samples and
// pixels, an object's rectangle in a view and a view's width, and the span
// the arranger shows an object over (its storyboard slot's span on the
// storyboard). The program installs them after the model's own services
// (which would put the defaults back) and takes them out at exit.

#include <cstdint>

void InstallArrangerServices();
void UninstallArrangerServices();

struct ProjektInfo;
// The markers' redraw the model asks for (DrawMarkers): the ruler drawing
// installs it; without one nothing is drawn. Null takes it out.
using ArrangerMarkerRedraw = void (*)(ProjektInfo* pi);
void SetArrangerMarkerRedraw(ArrangerMarkerRedraw redraw);

// The arranger's snapping the model asks for (SnapToGridInActiveView and
// SnapPositionInView): the editing code installs it; without one a position
// comes back unchanged. Null takes it out.
union SampleViewRecord;
struct ArrangerSnapping {
    int32_t (*snapToGridInActiveView)(ProjektInfo* pi, int32_t position, double mode, int request) = nullptr;
    int32_t (*snapPositionInView)(ProjektInfo* pi, SampleViewRecord* view, int32_t position, double mode,
                                  uint32_t kinds) = nullptr;
};
void SetArrangerSnapping(const ArrangerSnapping* snapping);

// The ruler's answers the model asks for (GetRulerRowAt, GetRulerRowOf,
// HitMarkerHandle, the view's scrolling after a marker moved): the
// arranger's mouse handling installs them; without them no point is in a
// ruler row, no handle is hit and no view scrolls. Null takes them out.
struct MarkerListEntry;
struct ArrangerRulerAnswers {
    int (*rulerRowAt)(ProjektInfo* pi, int y) = nullptr;
    int (*rulerRowOf)(ProjektInfo* pi, const MarkerListEntry* entry) = nullptr;
    bool (*hitMarkerHandle)(ProjektInfo* pi, const MarkerListEntry* entry, int x) = nullptr;
    // The current view's scrolling the markers ask for (ScrollViewToPosition
    // with its anchors 0 left, 1 right, 2 centre, and ScrollViewForCursor);
    // without them the view stays.
    void (*scrollViewToPosition)(ProjektInfo* pi, int32_t position, int anchor) = nullptr;
    void (*scrollViewForCursor)(ProjektInfo* pi, int32_t position, int direction) = nullptr;
    // Whether the range's scrub preview plays (without it: none plays).
    bool (*isRangePreviewPlaying)() = nullptr;
};
void SetArrangerRulerAnswers(const ArrangerRulerAnswers* answers);

// The multicam overview the model asks about (whether it shows; leaving it
// at a position, which cuts to the camera picked last): the multicam mode
// installs them; without them no overview shows. Null takes them out.
struct ArrangerMulticamAnswers {
    bool (*isOverviewShown)(ProjektInfo* pi) = nullptr;
    void (*leaveOverview)(ProjektInfo* pi, int32_t position) = nullptr;
};
void SetArrangerMulticamAnswers(const ArrangerMulticamAnswers* answers);
