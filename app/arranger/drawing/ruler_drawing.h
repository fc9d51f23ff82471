#pragma once
// The views' grid and ruler as drawn: vertical grid lines at the labelled
// steps behind the tracks, and in the ruler band above the first track the
// background, the START-END range bar with its length, the project's
// numbered ranges, the tick marks of the two finer steps and the labels.
// The markers are drawn over the band by the marker drawing, which calls
// the band's drawing through the ruler's hooks installed here. Pens and the
// label font are made once per run; nothing is allocated per line or
// label. User-interface thread only.

#include <cstdint>

#include "model/arrangement/view_rect.h"
#include "platform/gdi/gdi.h"

struct ProjektInfo;

// Grid draw flags.
inline constexpr uint32_t kGridNoRuler = 0x40;       // the band is left alone
inline constexpr uint32_t kGridNoTrackLines = 0x80;  // no lines over the rectangle

// The band's own colour where the draw-mode window gives no background.
inline constexpr COLORREF kRulerBackground = RGB(0x40, 0x40, 0x40);
// The range bar's colour where the skin gives no picture.
inline constexpr COLORREF kRulerRangeFallback = RGB(0x70, 0x88, 0xA8);

// The grid of the rectangle (a view's track area, in the context's
// coordinates): with `ruler` the band is drawn too (background, range
// bar, numbered ranges, ticks, labels), unless flags has kGridNoRuler.
// Grid lines and labels are left out in draw modes with bit 0x8 or 0x100
// (the storyboard). Nothing without project, context or time.
void DrawGrid(HDC dc, ProjektInfo* pi, const ViewRect& rect, const RECT* ruler, uint32_t flags,
              COLORREF rulerColour);

// Where the range's length label goes: centred in the bar when the bar is
// at least the label's width + 10 + 18 wide, else 10 pixels right of the
// bar when it fits before the band's right end, else 10 pixels left of it
// when it fits after the band's left end, else nowhere.
enum class RangeLabelPlace : uint8_t { Centred, Right, Left, None };
struct RangeLabelPlacement {
    RangeLabelPlace place = RangeLabelPlace::None;
    int x = 0;
    int width = 0;  // the text's width + 10
};
RangeLabelPlacement PlaceRangeLengthLabel(int barLeft, int barRight, int bandLeft, int bandRight,
                                          int textWidth);

// The START-END bar in the band (both markers present and reaching into
// the rectangle's time), from the skin's range picture when the markers
// are consistent (the main frame's "RulerRange" picture, a plain fill
// without a main frame), then its length label. The label's placement, None when
// no bar or label was drawn.
RangeLabelPlacement DrawRangeBar(HDC dc, ProjektInfo* pi, const ViewRect& rect, const RECT& band);
// The project's numbered ranges over the band's range row (movies outside
// the storyboard only): one bar per range in its colour, darker dots where
// it overlaps a range drawn before, frame lines and the label "name: text",
// the short name alone when that does not fit, else none. The number of
// ranges drawn.
int DrawNumberedRanges(HDC dc, ProjektInfo* pi, const ViewRect& rect, const RECT& band);

// Joins the ruler to the marker strip's drawing and the model's ruler
// questions (GetRulerScale, GetViewBasicStep, GetGridStep) and the view
// commands' label measures; Uninstall takes all of it out again.
void InstallRulerDrawing();
void UninstallRulerDrawing();

// The answers behind the model's ruler questions, for the current view.
bool CurrentRulerScale(ProjektInfo* pi, int32_t units[3]);
int32_t CurrentViewBasicStep(ProjektInfo* pi);
int32_t CurrentGridStep(ProjektInfo* pi);
