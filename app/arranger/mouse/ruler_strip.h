#pragma once
// Where the ruler strip of each view lies and what of it is under a point:
// the strip above a view's first visible track (11 pixels wider on each
// side than its track area), its up to three rows while the separate play
// cursor is on, and the label of each marker the ruler shows. The skin's
// strip offset and row heights are read once per run. User-interface thread.

#include <cstdint>

#include "model/arrangement/view_rect.h"
#include "platform/base/wintypes.h"

struct MarkerListEntry;
struct ProjektInfo;

// How far beyond the track area's left and right edges the strip reaches.
inline constexpr int32_t kRulerStripMargin = 11;

// The track area of the view's first visible track (window coordinates,
// its visible range): false without that view (none laid out, no width).
bool RulerViewArea(ProjektInfo* pi, int view, ViewRect* area);

// The strip of a view: x from the area's Left - 11 to Left + Width + 11, y
// from Top + the skin's offset to Top - 1 (right and bottom inclusive). View
// 1 has none while it is the timeline overview.
bool RulerStripOf(ProjektInfo* pi, int view, RECT* strip);
// The strip under the point (edges included) and its view; -1 when none.
int RulerStripAt(ProjektInfo* pi, int32_t x, int32_t y, RECT* strip);
bool IsInRulerStrip(ProjektInfo* pi, int32_t x, int32_t y, RECT* strip);

// 0 outside the strip, else its row: always 1 without the separate play
// cursor; with it, row 1 is the top h1 pixels, row 2 the h2 pixels below
// (none when h2 is -1), row 3 the rest.
int RulerRowAt(const RECT& strip, int32_t x, int32_t y);
// The height of row 1..3 from the skin ("MarkerRowHeight_%02d" of
// "TIMELINE"), read at the first request, whose default then stays; -1 for
// other rows.
int32_t MarkerRowHeight(int row, int32_t fallback);
// The strip's top offset from the skin ("GridMarkerAreaOffset"), the default
// of the first request kept for the run.
int32_t GetGridMarkerAreaOffset(int32_t fallback);

// The marker's label: left edge relative to the marker's pixel and width.
struct MarkerLabelExtent {
    int32_t offset = 0;
    int32_t width = 0;
};
// From the marker's picture (hot spot and width); a kind without a picture
// is a small box centred on its pixel.
MarkerLabelExtent GetMarkerLabelExtent(const MarkerListEntry* marker);
// The ruler row (1..3) the marker is drawn in.
int GetMarkerRow(const MarkerListEntry* marker);
// x lies in the label of the marker at its position in the area's range
// (the area of the active view when null); labels count up to 11 pixels
// beyond the area's edges.
bool IsOverMarkerLabel(int32_t x, const MarkerListEntry* marker, ProjektInfo* pi, const ViewRect* area);
// The same with the label limited to the marker's row of the strip while the
// separate play cursor is on.
bool IsOverMarkerLabelInStrip(int32_t x, int32_t y, const MarkerListEntry* marker, ProjektInfo* pi,
                              const ViewRect& area, const RECT& strip);
// x lies in the label of the marker drawn at `position`.
bool IsOverLabelAt(int32_t x, const MarkerListEntry* marker, int32_t position, ProjektInfo* pi,
                   const ViewRect& area);

// The skin values above are read again at their next use (tests, a skin change).
void ForgetRulerStripSkin();

// The model's ruler questions in the project's active view: the row under y
// (-1 outside the strip), the row a marker is drawn in and whether x lies on
// a marker's label.
int RulerRowAtInActiveView(ProjektInfo* pi, int y);
int RulerRowOfMarker(ProjektInfo* pi, const MarkerListEntry* marker);
bool HitMarkerLabelInActiveView(ProjektInfo* pi, const MarkerListEntry* marker, int x);
