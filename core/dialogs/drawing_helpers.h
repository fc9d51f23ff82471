#pragma once
// Line drawing for the frames, bevels and outlines of older dialogs and
// controls, in the system's button colours. The functions draw through a
// small painter interface (a device context of the user interface; tests use
// a recording painter). Each function makes its own pens, selects them,
// draws, puts the previously selected pen back and deletes its pens; a null
// painter does nothing.

#include <cstdint>

#include "platform/ui/ui_types.h"

// 0x00BBGGRR, as the system colour table holds colours.
using COLORREF = uint32_t;
inline constexpr COLORREF ColorRgb(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

// Indexes of the system colour table that the frames use (among others).
inline constexpr int kSysColorButtonFace = 15;
inline constexpr int kSysColorButtonShadow = 16;
inline constexpr int kSysColorButtonHighlight = 20;
inline constexpr int kSysColor3dDarkShadow = 21;
inline constexpr int kSysColor3dLight = 22;
inline constexpr int kSysColorCount = 31;

// The colour of an index (black for an index outside the table). The user
// interface puts its theme's colours in with SetSystemColor; until then the
// table holds the classic grey button colours.
COLORREF GetSystemColor(int index);
void SetSystemColor(int index, COLORREF color);
void ResetSystemColors();

// A pen of the painter; 0 means none.
using PainterPen = uintptr_t;
inline constexpr int kPenSolid = 0;

class IPainter {
public:
    virtual ~IPainter() = default;
    virtual PainterPen CreatePen(int style, int width, COLORREF color) = 0;
    // Selects a pen and answers the one selected before.
    virtual PainterPen SelectPen(PainterPen pen) = 0;
    virtual void DeletePen(PainterPen pen) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void Polyline(const POINT* points, int count) = 0;
};

// A rectangle in device units.
struct DrawingRect {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

// Frame states of DrawButtonFrame (bits).
inline constexpr int kFrameSunken = 0x01;
inline constexpr int kFrameDouble = 0x02;
inline constexpr int kFrameFlat = 0x04;
inline constexpr int kFrameSingle8 = 0x08;
inline constexpr int kFrameTopLine = 0x10;

// A raised frame with a two-line shadow on the right and bottom.
void Draw3DFrame(IPainter* dc, const DrawingRect& rect);
// Left and top edge in the first pen, bottom and right edge in the second;
// pen A is colour 1 when raised, else colour 2.
void DrawBevel(IPainter* dc, int left, int top, int right, int bottom, COLORREF color1, COLORREF color2,
               bool raised);
// A closed outline of one polyline in a solid pen of the given width.
void DrawRectOutline(IPainter* dc, int left, int top, int right, int bottom, int penWidth, COLORREF color);
void DrawButtonFrame(IPainter* dc, int left, int top, int right, int bottom, int state);

// Windows as the user interface knows them, opaque here.
using DrawingWindow = void*;

// What the user interface tells about its windows' places.
class IDrawingWindowGeometry {
public:
    virtual ~IDrawingWindowGeometry() = default;
    // The control's window rectangle in the parent's client coordinates;
    // false when either window is unknown.
    virtual bool ControlRectInParent(DrawingWindow parent, DrawingWindow control, DrawingRect& rect) = 0;
};
// Installed by the user interface (null: none, so nothing is drawn). The
// caller keeps ownership.
void SetDrawingWindowGeometry(IDrawingWindowGeometry* geometry);

// The button frame around a control; with bit 0x01 or 0x10 only a one-unit
// line along its top. Nothing when any of the three is null.
void DrawControlFrame(DrawingWindow parent, DrawingWindow control, IPainter* dc, int state);
