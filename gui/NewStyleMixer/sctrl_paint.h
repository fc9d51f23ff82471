#pragma once
// The painter of the simple control kit: a panel and its tree drawn in two
// layers (bitmaps, then pointers, lines and frames) into the panel's paint
// context, the background painted only when it changed.

#include "gui/NewStyleMixer/sctrl_records.h"

// The kit's pen table (program-wide, made by the mixer's start-up).
inline constexpr int kSctrlPens = 17;
extern HPEN SctrlPens[kSctrlPens];
void SctrlCreatePens();
// The colour scheme's two pens (11 and 12, 2 pixels wide).
void SctrlSetSchemePens(COLORREF pen11, COLORREF pen12);
void SctrlDeletePens();

// The kit's font table (program-wide): heights set by the mixer's start-up
// (negative heights scale with the zoom), fonts made by SctrlUpdateFonts.
inline constexpr int kSctrlFonts = 15;
extern int32_t SctrlFontHeights[kSctrlFonts];
extern HFONT SctrlFonts[kSctrlFonts];
extern int32_t SctrlFontZoomStamp;
void SctrlUpdateFonts(double zoom);
void SctrlDeleteFonts();

// What paints did, for the owner's diagnostics.
struct SctrlPaintCounts {
    int backgroundPaints = 0;
    int penSelections = 0;
    int fontSelections = 0;
    int cacheBuilds = 0;    // cached backgrounds made or rebuilt
    int bufferCopies = 0;   // vertical faders copied from the buffer
};
extern SctrlPaintCounts SctrlPaintStats;
// The scheme's corner-mark size (panels with corner marks instead of frames).
extern int SctrlCornerMarkSize;

// The small-zoom threshold of vertical faders in percent (skin key
// "zoomed_faderscale"), the meter fill colour (a scheme value).
extern int SctrlZoomedFaderScale;
extern COLORREF SctrlMeterFillColour;
// The size the owner makes the fader buffer in (150 × 300 at first; faders
// raise it to their size, at most 800 each way).
extern int SctrlBufferWidth;
extern int SctrlBufferHeight;
// Frees the buffer SctrlPaintPanel made.
void SctrlDeleteBuffer();

void SctrlPaint(SctrlControl* control);

// The owner's paint of a panel into dc: the zoom pair taken from the panel
// (zoom mode 3; factors below 0.01 count as 1.0) for this paint only and put
// back afterwards, both layers drawn, transparent background mode.
void SctrlPaintPanel(SctrlPanel* panel, HDC dc);
int SctrlDrawParentPiece(SctrlControl* control, int slot, int intoBuffer);
void SctrlDraw3dFrame(SctrlControl* control, int sunken);
void SctrlDrawFrame(SctrlControl* control, int pen, int valueDisplay);
void SctrlSetTextColour(HDC dc, SctrlControl* control);
// Builds or draws the background under a fader's face or value display by
// its draw mode; the cache made, or null (modes 0, 4 and 5 keep none).
NsmBitmap* SctrlDrawCached(SctrlControl* control, int valueDisplay, const RECT* target, NsmBitmap* cache,
                           NsmBitmap* face);
// The face of a fader or knob, or the background of its value display, through its cache.
void SctrlDrawFaderFace(SctrlControl* control, int valueDisplay);
// A level meter from its bitmaps: only the change since the last draw when
// incremental, the lit part in the meter fill colour when flat.
void SctrlDrawMeterBars(SctrlMeter* meter, HDC dc, int incremental, int flat);
// The control's label in the font of its style, laid out by its style bits.
void SctrlDrawLabel(SctrlControl* control, const RECT* rect);
// The scheme's highlight text colour (state 0x100000).
extern COLORREF SctrlHighlightTextColour;

// A knob's pointer angle in degrees: 240 at 0, 90 at 0.5, −60 at 1.
double SctrlKnobPointerAngle(double value);
// The pointer line of a knob in panel units, from the centre (or the inner
// radius) to radius − 1.
void SctrlKnobPointer(const SctrlFader* knob, POINT* from, POINT* to);
// The text a group number shows: "." for 65000..69999, then counts from 1;
// empty below 65000.
void SctrlGroupNumberText(int32_t group, char* out, size_t size);
// The bitmap a switch shows in the bitmap layer, or null when it shows its
// parent's piece of *parentSlot (−1: nothing of the parent).
NsmBitmap* SctrlSwitchFace(SctrlControl* control, int* parentSlot, int* ownSlot);
