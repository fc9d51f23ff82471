#pragma once
// The project's markers in the ruler of each view: one record per marker as
// drawn (its picture, hot spot, place, label and colour from the kind's
// appearance), the drawing of all markers into one view or all views, and
// the ruler rectangle they are drawn in. Every view draws into an off-screen
// buffer of its ruler rectangle that is copied to the window at once; the
// buffers are kept between drawings. User-interface thread only.

#include <cstdint>

#include "platform/base/hresult.h"
#include "platform/gdi/gdi.h"

class CLayerDIB;
struct MarkerListEntry;
struct ProjektInfo;
struct ViewRect;

// Draw flags: the markers fill the view's own rectangle instead of its ruler.
inline constexpr uint32_t kMarkerDrawInViewRect = 0x200;
// Label texts are cut to this many characters.
inline constexpr int kMarkerLabelChars = 29;
// The bit of the program's option flags (ProgramSettings::Flags) that hides
// the scene markers; the marker display command flips it.
inline constexpr int32_t kFlagsHideSceneMarkers = 0x4000;

struct MarkerDrawInfo {
    int visible = 0;
    int labelDrawn = 0;
    HDC dc = nullptr;
    ProjektInfo* project = nullptr;
    const MarkerListEntry* marker = nullptr;
    int pass = 1;
    const CLayerDIB* bitmap = nullptr;
    int bitmapWidth = 0;
    int bitmapHeight = 0;
    int x = 0;
    int y = 0;
    int clipWidth = -1;
    int hotSpot = 0;
    int labelWidth = 0;
    int labelX = 0;
    int labelY = 0;
    int textOffsetX = 0;
    int textOffsetY = 0;
    COLORREF colour = 0;
    char label[256] = {};
    int row = 1;
    int textHeight = 12;
    int fillMode = 0;
    COLORREF fillColour = 0;
    int pictureKind = 0;  // the kind whose picture is drawn

    // The values above; also makes sure the appearance table is read.
    void Reset();
    // Fills the record from the appearance of the marker's kind: E_POINTER
    // without marker, else 0.
    HRESULT Init(const MarkerListEntry* entry);
    // The appearance values of the record's kind (row 1, text height 12, no
    // text offset, the bitmap-computed peak and colour 0 without marker).
    int GetRow() const;
    int GetTextHeight() const;
    COLORREF GetColour() const;
    POINT GetTextOffset() const;
    int32_t GetPeak() const;
    // Draws the picture and the label when the kind's rules let it.
    void Draw();
};

// The hot spot of a picture without a peak key: for a 24-bit picture the
// right-most column that is not magenta in the lowest picture row that has
// such a pixel (0 when every pixel is magenta), otherwise half the width.
int ComputeMarkerHotSpot(const CLayerDIB& bitmap);
// The width and height of the marker's picture and its hot spot x; false
// without marker or picture (the outs then hold 0).
bool GetMarkerSize(const MarkerListEntry* marker, SIZE* size, int* hotSpot);

// The ruler rectangle of a project view: the kRulerRows rows the layout keeps
// above the view's first track rectangle, as wide as its track area.
// With kMarkerDrawInViewRect the whole track area. False without that view.
bool GetRulerRect(ProjektInfo* pi, int view, uint32_t flags, RECT* out);
// True when the device context's clip box touches the rectangle.
bool RectVisibleInDC(HDC dc, const RECT& rect);

// Draws the markers of the project into one view through the device context.
void DrawMarkersInView(HDC dc, ProjektInfo* pi, int view, int pass, uint32_t flags);
// The same through the view's own device context; traces when it has none.
void DrawMarkerInOneView(ProjektInfo* pi, int view, int pass, uint32_t flags);
// All views (view -1) or one. The project's type when it is neither a wave
// nor a virtual project, 1 when the given context's clip box is empty, else 0.
int DrawMarkers(ProjektInfo* pi, HDC dc, int view, int pass, uint32_t flags);
// What a drawing with renewal (pass 0 or 1) rebuilds first: the markers
// derived from the objects. The arranger's editing installs the ad markers'
// copies; null takes it out.
using MarkerRenewal = void (*)(ProjektInfo* pi);
void SetMarkerRenewal(MarkerRenewal renewal);

// Fills the views' marker redraw the model asks for, and takes it back
// (freeing the kept buffers and the markers' pictures).
void InstallMarkerDrawing();
void UninstallMarkerDrawing();
// Frees the kept off-screen buffers and label fonts.
void FreeMarkerDrawingBuffers();
