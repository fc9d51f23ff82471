// Device contexts drawing into 32-bit pixel surfaces: bitmaps and DIB
// sections, blits with raster operations, alpha and colour-key blits, pens,
// brushes, lines, rectangles and regions. Every surface a device context draws
// into is 32-bit BGRX (blue in the lowest byte) or 1-bit monochrome; the screen
// is a memory surface like any other. Objects live in one handle table; a
// stale or foreign handle is refused, never followed. Calls answer 0 (FALSE,
// null) for bad arguments and never touch memory outside a surface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/ui/ui_types.h"

// 0x00BBGGRR. Every surface here is true colour with no palette, so only the
// low three bytes count: a high byte that is not 0 (0x01 palette index,
// 0x02 palette-relative, or a sum that carried into it) is ignored, and the
// colour drawn and read back is the RGB of the low bytes.
using COLORREF = uint32_t;
inline constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
inline constexpr UINT GDI_ERROR = 0xFFFFFFFFu;

struct HDC__;
using HDC = HDC__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HPEN__;
using HPEN = HPEN__*;
struct HRGN__;
using HRGN = HRGN__*;
struct HFONT__;
using HFONT = HFONT__*;
struct HPALETTE__;
using HPALETTE = HPALETTE__*;
struct HICON__;
using HICON = HICON__*;
using HGDIOBJ = void*;
using HANDLE = void*;

// Raster operations: the code byte (bits 16-23) is the truth table over
// pattern, source and destination; the low word is ignored.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// Stretch modes. HALFTONE averages the covered source area when shrinking
// and interpolates bilinearly when growing; the others pick the nearest pixel.
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// GetDeviceCaps indexes.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_PALETTE = 15;
inline constexpr int DEFAULT_GUI_FONT = 17;

// Dashed (18 on, 6 off) and dotted (3 on, 3 off) pens draw one pixel wide;
// the gaps take the background colour in OPAQUE mode. Pens wider than a
// pixel draw solid, centred on the line, with round ends and joins unless
// the style asks for square or flat ends and bevel or mitre joins.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_NULL = 5;
inline constexpr int PS_STYLE_MASK = 0x0000000F;
inline constexpr int PS_ENDCAP_ROUND = 0x00000000;
inline constexpr int PS_ENDCAP_SQUARE = 0x00000100;
inline constexpr int PS_ENDCAP_FLAT = 0x00000200;
inline constexpr int PS_ENDCAP_MASK = 0x00000F00;
inline constexpr int PS_JOIN_ROUND = 0x00000000;
inline constexpr int PS_JOIN_BEVEL = 0x00001000;
inline constexpr int PS_JOIN_MITER = 0x00002000;
inline constexpr int PS_JOIN_MASK = 0x0000F000;
inline constexpr int PS_COSMETIC = 0x00000000;
inline constexpr int PS_GEOMETRIC = 0x00010000;
inline constexpr int PS_TYPE_MASK = 0x000F0000;

// Hatch brushes: one-pixel lines every eight pixels from the brush origin, in
// the brush colour; the gaps take the background colour in OPAQUE mode and
// are left alone in TRANSPARENT mode.
inline constexpr int HS_HORIZONTAL = 0;  // -----
inline constexpr int HS_VERTICAL = 1;    // |||||
inline constexpr int HS_FDIAGONAL = 2;   // \\\ (down to the right)
inline constexpr int HS_BDIAGONAL = 3;   // ///// (up to the right)
inline constexpr int HS_CROSS = 4;       // +++++
inline constexpr int HS_DIAGCROSS = 5;   // xxxxx
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HATCHED = 2;
inline constexpr UINT BS_PATTERN = 3;
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    uintptr_t lbHatch;
};
struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;  // x is the width
    COLORREF lopnColor;
};

inline constexpr int MM_TEXT = 1;

// Alpha blending.
struct BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};
inline constexpr BYTE AC_SRC_OVER = 0x00;
inline constexpr BYTE AC_SRC_ALPHA = 0x01;

// Bitmap descriptions.
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits;  // the pixels of a DIB section, null otherwise
};

#pragma pack(push, 2)
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // negative: rows top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];  // palette, or three DWORD masks for BI_BITFIELDS
};
inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;
// The colour table holds 16-bit indexes into the palette selected in the
// drawing context (the default palette when none is); an index beyond the
// palette's entries takes entry 0.
inline constexpr UINT DIB_PAL_COLORS = 1;

// Regions.
inline constexpr int ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

// Device contexts. The screen context is a memory surface of the configured
// screen size (1024 × 768 until set) that lives as long as the program;
// programs set the size through plat::ui::SetVirtualScreen, which passes it on.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
HDC GetScreenDC();
void SetScreenSize(int width, int height);
// GetDC(null) is the screen context; ReleaseDC gives it back (1). The
// context of a window comes from the window layer (SetWindowDcProvider);
// without one it is refused (null, and 0 from ReleaseDC).
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
// A context of the display ("DISPLAY"): it draws on the screen surface and
// is deleted with DeleteDC. Other drivers are refused.
HDC CreateDC(const char* driver, const char* device, const char* output, const void* mode);
// An information context of the display ("DISPLAY"): it answers device
// capabilities and text metrics like the screen, holds no bitmap and draws
// nothing. Other drivers are refused.
HDC CreateIC(const char* driver, const char* device, const char* output, const void* mode);
int GetDeviceCaps(HDC hdc, int index);
// Selecting a bitmap, brush, pen, font or region answers the previous object
// of that kind (a region is copied into the clip and answers the region type).
// A bitmap can be selected into one context at a time; a monochrome or 32-bit
// bitmap can be selected into any memory context.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// Fails for an object selected into a context; stock objects stay.
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
// Describes a bitmap (BITMAP), font (LOGFONT), pen (LOGPEN), brush
// (LOGBRUSH) or palette (its entry count as a WORD); with null `out` answers
// the size of the description, 0 when `size` is too small.
int GetObject(HGDIOBJ object, int size, void* out);
int SetMapMode(HDC hdc, int mode);  // MM_TEXT only
int GetMapMode(HDC hdc);

// Bitmaps. Compatible bitmaps are 32-bit BGRX, zero-filled; CreateBitmap
// makes 1-bit (rows padded to 16 bits) or 32-bit bitmaps.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// 1-, 4- and 8-bit sections with the header's palette, 16-bit (5-5-5, or bit
// fields of up to 8 bits each), 24-bit and 32-bit sections; negative height
// gives top-down rows. The pixels are zero-filled and handed out through
// `bits`. Drawing into a palette section picks the nearest palette colour; a
// 1-bit section is monochrome (0 the first colour, 1 the second).

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);

// Context state.
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* previous);
// A stack of the context's state: the selected bitmap, brush, pen, font and
// palette, the clip region, the text and background colours, the background,
// stretch, fill and mix modes, the text alignment, the brush origin and the
// current position (the path stays as it is; a context has no viewport to
// keep). SaveDC answers the new depth, 0 for a bad context. RestoreDC brings
// back the state saved at `level` (1 the oldest) or, for a negative level,
// that many saves back (-1 the latest), and drops it and every later one.
// A level of 0 or beyond the stack fails and changes nothing. Objects a saved
// state holds cannot be deleted, and its bitmap stays selected in this
// context, until the state is restored or the context deleted.
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int level);

// Brushes and pens.
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
// `style` is a PS_ line style, optionally with end cap and join bits.
HPEN CreatePen(int style, int width, COLORREF color);
// A geometric pen (PS_GEOMETRIC) of a solid brush with the style's caps and
// joins, or a cosmetic one a pixel wide; user styles are not supported.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles);
// How pens and the fills of shapes (not FillRect or the blits) mix with the
// pixels beneath: R2_COPYPEN by default; R2_NOT inverts, so drawing twice
// restores the picture.
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOTMERGEPEN = 2;
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;
int SetROP2(HDC hdc, int mode);  // the previous mode, 0 for a bad mode or context
int GetROP2(HDC hdc);
// The rule Polygon fills with: ALTERNATE (the default) or WINDING.
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);
// Tiles a copy of the bitmap (32-bit or monochrome) from the context's brush
// origin; the bitmap may be deleted afterwards. A monochrome pattern draws 0
// bits in the text colour and 1 bits in the background colour.
HBRUSH CreatePatternBrush(HBITMAP bitmap);

// Logical palettes. Every surface here is true-colour, so a palette only
// holds its entries: selecting answers the previous one and realizing maps
// no entries (0).
struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
struct LOGPALETTE {
    WORD palVersion;  // 0x300
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};
HPALETTE CreatePalette(const LOGPALETTE* palette);  // 1 to 256 entries
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC hdc);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
// Drawing is never queued here, so there is nothing to flush.
BOOL GdiFlush();

// number × numerator / denominator through 64 bits, rounded to the nearest
// integer with halves away from zero; -1 when the denominator is 0 or the
// answer does not fit in 32 bits.
int MulDiv(int number, int numerator, int denominator);

// Pixels, fills and shapes, all clipped to the surface and the clip region.
COLORREF GetPixel(HDC hdc, int x, int y);  // CLR_INVALID outside the clip
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
// A border one pixel wide inside the rectangle, in the brush.
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
// Inverts every other pixel of the rectangle's border, so a second call
// takes the frame away again.
BOOL DrawFocusRect(HDC hdc, const RECT* rect);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous);
BOOL LineTo(HDC hdc, int x, int y);  // the end point is not drawn
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
// Shapes filled with the brush and outlined with the pen inside their
// rectangle; without a pen they are one pixel smaller on the right and bottom.
// Coordinates beyond ±2^27 are refused.
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
// Corners are quarter ellipses `width` × `height`.
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
// Fills the pixels whose centres lie inside (by the context's fill mode) and
// outlines the closed figure; at least two points.
BOOL Polygon(HDC hdc, const POINT* points, int count);
// Several closed polygons filled as one figure (so the fill mode decides
// where they overlap) and each outlined; counts[i] points each, at least two.
BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons);
// Joins the points with the pen, leaving out the last point; at least two points.
BOOL Polyline(HDC hdc, const POINT* points, int count);
// Cubic Bézier curves: a start point, then three points (two control points
// and an end point) per curve. PolyBezierTo starts at the current position
// and moves it to the last end point.
BOOL PolyBezier(HDC hdc, const POINT* points, DWORD count);
BOOL PolyBezierTo(HDC hdc, const POINT* points, DWORD count);

// Paths: between BeginPath and EndPath, MoveToEx, LineTo, Polyline, Polygon,
// Rectangle and RoundRect draw nothing and add figures to the context's path
// (a rounded rectangle as the outline of its pixels). PathToRegion makes the
// region of the pixels whose centres lie inside (by the context's fill
// mode), FillPath fills it with the brush, StrokePath draws the figures with
// the pen; each takes the path away. They fail without an ended path
// (PathToRegion answers null), EndPath without BeginPath, and a path of more
// than 100,000 points fails the call that adds them and then EndPath.
BOOL BeginPath(HDC hdc);
BOOL EndPath(HDC hdc);
BOOL AbortPath(HDC hdc);
HRGN PathToRegion(HDC hdc);
BOOL FillPath(HDC hdc);
BOOL StrokePath(HDC hdc);

// Blits. BitBlt leaves destination pixels alone where the source rectangle
// leaves the source surface; StretchBlt, AlphaBlend and TransparentBlt refuse a
// source rectangle outside the source surface. Negative widths or heights of
// StretchBlt mirror: the extent then runs backwards from its start pixel. A
// colour source drawn into a monochrome surface gives 1 where it equals the
// source context's background colour; a monochrome source drawn into colour
// gives the destination's text colour for 0 and background colour for 1.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop);
// Premultiplied source-over per channel (alpha included):
// d = s·ca/255 + d·(255 − sa·ca/255)/255, with sa = 255 without AC_SRC_ALPHA.
BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, BLENDFUNCTION blend);
// Copies the source except pixels whose colour equals `key` exactly.
BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                    int srcWidth, int srcHeight, UINT key);

// DIBs in 1, 4 and 8 bits with palettes, 16 bits (5-5-5 or bit fields), 24
// and 32 bits (BI_RGB or bit fields), RLE4 and RLE8, rows bottom-up or
// top-down, drawn with the blits' clipping. Source coordinates count from the
// picture's top row. StretchDIBits answers the number of rows, the others the
// number of scan lines used (bottom-up scan lines count from the bottom row).
// SetDIBitsToDevice refuses run-length pictures, whose scan lines are no bands.
int StretchDIBits(HDC hdc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
// A 32-bit compatible bitmap of the header's size, with CBM_INIT holding the
// DIB's picture (`info` must describe the same size).
inline constexpr DWORD CBM_INIT = 0x04;
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage);
// Replaces scan lines of a colour bitmap of the DIB's size.
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage);
// With null `bits` fills in the header (32-bit BI_RGB, or 1-bit for a
// monochrome bitmap) and answers the height; otherwise copies scan lines of a
// colour bitmap out as 32- or 24-bit BI_RGB rows in the header's row order.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT lines, void* bits, BITMAPINFO* info, UINT usage);

// Regions: y-x banded rectangles, right and bottom edges exclusive.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// Makes the region the rectangle (empty when it has no area), keeping its storage.
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// Corners are quarter ellipses of the given width and height.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
// The pixels Ellipse paints with a pen (outline and inside) for the same
// rectangle. Null for coordinates beyond ±2^27 or more than 65,536 rows.
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rect);
// Pixels whose centres lie inside the polygon (ALTERNATE or WINDING).
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
// The union of a list of rectangles: RGNDATA's header, then nCount RECTs.
inline constexpr DWORD RDH_RECTANGLES = 1;
struct RGNDATAHEADER {
    DWORD dwSize;  // sizeof(RGNDATAHEADER)
    DWORD iType;   // RDH_RECTANGLES
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
};
struct RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1];
};
// `size` is the bytes of `data`; no transform is supported (null only).
// Rectangles given in scan order (as GetRegionData would list them) cost a
// constant each; others a union each. Null for a short or malformed block.
HRGN ExtCreateRegion(const void* transform, DWORD size, const RGNDATA* data);
// A union adding rectangles in scan order (top to bottom, left to right) costs
// a constant per rectangle, so building the region of a skin bitmap run by run
// stays linear.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, RECT* box);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush);
// Paints the region's border with the brush, `width` pixels into it from its
// left and right edges and `height` from its top and bottom edges (both at
// least 1).
BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height);
// Fills the region with the context's selected brush.
BOOL PaintRgn(HDC hdc, HRGN region);
// Null clears the clip; the region is copied.
int SelectClipRgn(HDC hdc, HRGN region);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int GetClipBox(HDC hdc, RECT* box);
// Copies the context's clip region into `region` (which must exist) and
// answers 1; 0, leaving `region` alone, when the context has no clip; -1 for
// a bad context or region.
int GetClipRgn(HDC hdc, HRGN region);

// Fonts. A face name resolves through fontconfig, with the program's alias
// file (fonts/vidcraft-fonts.conf in the data folder) on top, to an installed
// free face: "Arial", "Tahoma", "MS Sans Serif" and an empty name to
// Liberation Sans, "Times New Roman" to Liberation Serif, "Courier New" to
// Liberation Mono, "Verdana" to DejaVu Sans, other names as fontconfig
// matches them.
// Characters the face lacks (CJK, other scripts) come from a face fontconfig
// finds for them, preferring the user's language. Text is shaped with
// HarfBuzz (kerning, ligatures, marks). A negative height is the character
// (em) height, a positive one the cell height; lfQuality 3 renders
// monochrome, everything else grey-scale. No name with the FF_SWISS family
// asks fontconfig for "sans-serif". lfEscapement and lfOrientation are kept
// (GetObject reads them back) but text is always drawn unrotated: no caller
// here rotates text.
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_SWISS = 0x20;
struct LOGFONT {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[32];
};
// Character sets that choose the language of faces standing in for CJK text.
inline constexpr BYTE SHIFTJIS_CHARSET = 128;
inline constexpr BYTE HANGUL_CHARSET = 129;
inline constexpr BYTE GB2312_CHARSET = 134;
inline constexpr BYTE CHINESEBIG5_CHARSET = 136;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;
inline constexpr BYTE CLEARTYPE_QUALITY = 5;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;

struct SIZE {
    LONG cx;
    LONG cy;
};
struct TEXTMETRIC {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
};

// Null when no face can be found or the font library is missing.
HFONT CreateFontIndirect(const LOGFONT* font);
// The file of the face a font resolved to ("" for a bad handle).
const char* GetFontFile(HFONT font);
// The average width of the letters a-z and A-Z of the selected font, rounded,
// as dialog units count it; `height` gets the cell height. 0 on failure.
LONG GdiGetCharDimensions(HDC hdc, TEXTMETRIC* metrics, LONG* height);
// The dialog font's base units: width in the low word, height in the high word.
LONG GetDialogBaseUnits();
// Strings are UTF-8; `count` is in bytes, -1 for a terminated string.
BOOL GetTextExtentPoint32(HDC hdc, const char* text, int count, SIZE* size);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics);
// Draws the text cell at (x, y) by the context's text alignment (top left
// unless set) in the text colour; in OPAQUE mode the cell is filled with the
// background colour first.
BOOL TextOut(HDC hdc, int x, int y, const char* text, int count);

// Text alignment: the point (x, y) of TextOut and ExtTextOut is the text's
// left, right or centre and its top, bottom or baseline; TA_UPDATECP draws at
// the current position and moves it past the text.
inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;
UINT SetTextAlign(HDC hdc, UINT align);  // the previous alignment, GDI_ERROR for a bad context
UINT GetTextAlign(HDC hdc);

inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;
// ETO_OPAQUE fills `rect` with the background colour; ETO_CLIPPED clips the
// text to it. `dx`, when given, holds one advance per character (not byte)
// and places the characters in place of the font's advances.
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, int count,
                const int* dx);

inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_EDITCONTROL = 0x2000;
inline constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;
inline constexpr UINT DT_MODIFYSTRING = 0x10000;
// Lays text out in `rect` and answers its height (for DT_VCENTER and
// DT_BOTTOM the distance from the rectangle's top to the text's bottom), 0 on
// failure. "&x" underlines x and "&&" shows "&" unless DT_NOPREFIX; the
// ellipsis flags shorten single lines that do not fit; DT_CALCRECT only
// measures, setting the rectangle's right and bottom; DT_EDITCONTROL breaks a
// word wider than the rectangle between characters.
int DrawText(HDC hdc, const char* text, int count, RECT* rect, UINT format);
// The same; with DT_MODIFYSTRING a text the ellipsis flags shortened is
// written back as drawn (the buffer must hold the text and four more bytes).
int DrawText(HDC hdc, char* text, int count, RECT* rect, UINT format);

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(id) (reinterpret_cast<const char*>(static_cast<uintptr_t>(static_cast<WORD>(id))))
#endif
// A bitmap resource of the program as a 32-bit compatible bitmap; null when
// no resource finder is installed or the resource is missing or malformed.
HBITMAP LoadBitmap(HINSTANCE instance, const char* name);

// Icons: a colour picture and a mask, drawn as (screen AND mask) XOR
// colour; a 32-bit colour picture with alpha anywhere is blended with its
// alpha instead. They are not drawing objects: DestroyIcon frees them,
// DeleteObject refuses them.
struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;   // 1-bit; twice the height (mask above picture) when hbmColor is null
    HBITMAP hbmColor;
};
inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
inline constexpr UINT DI_NORMAL = 0x0003;
inline constexpr UINT DI_COMPAT = 0x0004;
inline constexpr UINT DI_DEFAULTSIZE = 0x0008;
inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT IMAGE_CURSOR = 2;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
inline constexpr UINT LR_SHARED = 0x8000;
// Copies the bitmaps: the caller keeps (and deletes) its own. Null for a
// missing mask, a colour picture of another size than the mask, or a side
// over 4096 pixels.
HICON CreateIconIndirect(const ICONINFO* info);
HICON CopyIcon(HICON icon);
// Frees an icon; a shared one (LoadIcon, LR_SHARED) stays and answers TRUE.
BOOL DestroyIcon(HICON icon);
// New copies of the icon's bitmaps, for the caller to delete; an icon's hot
// spot is its centre.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
// Draws at cx x cy (0: the icon's own size, or SM_CXICON x SM_CYICON with
// DI_DEFAULTSIZE), stretched to the nearest pixel. A flicker brush fills the
// rectangle first. DI_MASK or DI_IMAGE alone copies that picture.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flickerBrush, UINT flags);
// At the system icon size, SM_CXICON x SM_CYICON.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
// An icon resource at the system icon size, one handle per module and name.
// With no module, IDI_APPLICATION is the one shared application icon and
// IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION and IDI_ASTERISK the message-box
// signs (our own drawing: no system artwork exists here); other system icons
// are null.
#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(id) (reinterpret_cast<const char*>(static_cast<uintptr_t>(static_cast<WORD>(id))))
#endif
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
HICON LoadIcon(HINSTANCE instance, const char* name);
// IMAGE_BITMAP or IMAGE_ICON resources at cx x cy (0: the resource's own
// size, or the system size with LR_DEFAULTSIZE; icons up to 4096 a side);
// LR_SHARED hands out one icon per module, name and size. Cursors and files
// are not loaded here.
HANDLE LoadImage(HINSTANCE instance, const char* name, UINT type, int cx, int cy, UINT flags);

// Image lists: pictures of one size, each with a mask when the list has one
// (ILC_MASK), drawn by index. Colour depths below 32 bits keep their colours
// as given; a 32-bit picture with alpha anywhere is blended with its alpha.
// A list is no drawing object: ImageList_Destroy frees it, DeleteObject
// refuses it.
struct _IMAGELIST;
using HIMAGELIST = _IMAGELIST*;
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000u;
inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR = 0x0000;
inline constexpr UINT ILC_COLOR4 = 0x0004;
inline constexpr UINT ILC_COLOR8 = 0x0008;
inline constexpr UINT ILC_COLOR16 = 0x0010;
inline constexpr UINT ILC_COLOR24 = 0x0018;
inline constexpr UINT ILC_COLOR32 = 0x0020;
inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;
inline constexpr UINT ILD_BLEND25 = 0x0002;
inline constexpr UINT ILD_FOCUS = ILD_BLEND25;
inline constexpr UINT ILD_BLEND50 = 0x0004;
inline constexpr UINT ILD_SELECTED = ILD_BLEND50;
inline constexpr UINT ILD_BLEND = ILD_BLEND50;
// The colour ILD_SELECTED and ILD_FOCUS blend with when the caller names
// none (CLR_DEFAULT): the system colours' highlight.
inline constexpr COLORREF kImageListBlendColour = RGB(10, 36, 106);
// Pictures `cx` × `cy` (1 to 4096 a side), room for `initial` of them and
// `grow` more at a time; null for a bad size or a count that would need more
// than 256 MB.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Adds the pictures side by side in `image` (its width over cx of them, at
// least one; the bitmap at least cy high), with `mask` (white or 1: the
// screen shows through) of the image's size or none (all opaque). The index
// of the first picture added, or -1.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// The same with the mask made from the pixels of colour `key`, which become
// black in the picture.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF key);
// Removes one picture (the later ones move down), or all for -1.
BOOL ImageList_Remove(HIMAGELIST list, int index);
// The background masked pixels are drawn in with ILD_NORMAL; CLR_NONE (the
// default) draws them transparent.
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
// Draws picture `index` at (x, y): ILD_TRANSPARENT leaves the screen where
// the mask is set, ILD_NORMAL fills there with the background colour (when it
// is not CLR_NONE); ILD_SELECTED and ILD_FOCUS mix the picture's own pixels
// half and half with the highlight colour. False, drawing nothing, for an
// index outside the list.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style);
// With the part `dx` × `dy` of the picture from its top-left corner (0: the
// whole width or height), `background` (CLR_DEFAULT: the list's) and
// `foreground`, the blend colour (CLR_DEFAULT: the highlight; CLR_NONE: no blend).
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC hdc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF foreground, UINT style);
// A new icon of one picture, for the caller to destroy.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT style);

namespace plat::gdi {
// Finds a bitmap resource (a name or a MAKEINTRESOURCE number) as a packed
// DIB: the header, its colours or masks, then the rows. The resource layer
// installs one; an empty finder makes LoadBitmap fail.
using BitmapResourceFinder = std::function<bool(HINSTANCE instance, const char* name, std::vector<uint8_t>& dib)>;
void SetBitmapResourceFinder(BitmapResourceFinder finder);
// A copy of the installed finder (empty when none is installed).
BitmapResourceFinder GetBitmapResourceFinder();
// Finds an icon resource: a little-endian COLORREF shown see-through
// (0xFFFFFFFF for none), then a packed DIB as for bitmaps. A 32-bit picture
// with alpha is see-through where its alpha is 0.
void SetIconResourceFinder(BitmapResourceFinder finder);
// Number of live objects in the handle table (stock objects and the screen excluded).
size_t LiveObjectCount();
// The face alias file fontconfig loaded, "" when none was found.
const char* FontAliasFile();
// Faces opened through fontconfig and FreeType so far; fonts asking for a
// face, size and style already open share it.
size_t FontFacesOpened();
// The blending functions bound by name from the system's image library
// ("Msimg32.dll", any case, with or without ".dll"): "AlphaBlend" and
// "TransparentBlt"; null for other names. Tests unbind both to take the
// callers' own fallback paths.
void* BoundBlendFunction(const char* library, const char* name);
void SetBlendFunctionsBound(bool bound);
// Puts a memory context back in the state CreateCompatibleDC gives it (no
// bitmap, the stock pen, brush, font and palette, no clip, path or saved
// states, the default colours and modes), keeping whether it is a window's;
// allocates nothing. The window layer hands a window's context out again
// this way instead of making a new one each time. FALSE for a context that
// does not exist and for the screen's, display and information contexts.
BOOL ResetContext(HDC hdc);
// Puts a window's surface into a further memory context of that window while
// another of its contexts holds it: every context of one window draws on the
// same pixels, as GetDC's of one window do. The holding context keeps the
// surface; this one only uses it (a deleted surface then draws nothing).
// FALSE for a missing context or bitmap and for the screen's, display and
// information contexts.
BOOL ShareWindowSurface(HDC hdc, HBITMAP bitmap);
// The window layer's source of window contexts: GetDC (client area) and
// GetWindowDC (whole window) of a window, and ReleaseDC of such a context.
struct WindowDcProvider {
    HDC (*get)(HWND hwnd, bool wholeWindow) = nullptr;
    int (*release)(HWND hwnd, HDC hdc) = nullptr;
};
void SetWindowDcProvider(WindowDcProvider provider);
}  // namespace plat::gdi
