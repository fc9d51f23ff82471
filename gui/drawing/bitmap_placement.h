#pragma once
// How a region of a skin bitmap fills a rectangle: its four borders kept at
// their size, each strip and the centre copied, stretched, tiled or left
// out, an inner piece that keeps its size and its proportional place, a
// centre colour, the transparency colour and a constant alpha; and the
// renderer that draws such a placement through the current blit operation.

#include <cstdint>

#include "platform/afx/gdi_objects.h"
#include "platform/gdi/gdi.h"

class CQZ_DIBBase;

// Fitting modes of a piece. They combine by bits, except that SPARE is
// compared as a whole value.
inline constexpr uint32_t QZDIB_IMG_NOSTRETCH = 0;
inline constexpr uint32_t QZDIB_IMG_STRETCH = 1;
inline constexpr uint32_t QZDIB_IMG_TILEX = 2;
inline constexpr uint32_t QZDIB_IMG_TILEY = 4;
inline constexpr uint32_t QZDIB_IMG_SPARE = 8;

inline constexpr uint32_t QZDIB_IMG_FLAG_NONE = 0;
inline constexpr uint32_t QZDIB_IMG_FLAG_TRANSPARENT = 1;  // pixels of the transparency colour are not drawn

struct QZBitmapPlacement {
    uint16_t type = 0;  // carried for the templates
    uint32_t flags = QZDIB_IMG_FLAG_NONE;
    RECT source{0, 0, 0, 0};   // all 0: the whole bitmap
    RECT inner{0, 0, 0, 0};    // all 0: no inner piece
    RECT borders{0, 0, 0, 0};  // widths of the left, top, right and bottom strips
    int32_t leftMode = 0, topMode = 0, rightMode = 0, bottomMode = 0;  // 0: the centre mode
    uint16_t centerMode = 0;
    uint16_t quality = 1;  // carried for the templates
    uint32_t rop = SRCCOPY;  // 0 counts as SRCCOPY
    COLORREF transparency = 0xFF00FF;
    int32_t centerColor = -1;  // not -1: the centre is filled with this colour
    uint8_t alpha = 255;
};

// The image drawn into destRect of dc by the placement. A destination of the
// source's size with the source at (0, 0) draws the image directly (magenta
// left out with the transparent flag); otherwise the image goes through a
// 32-bit layer and BlitWithPlacement. False when nothing could be drawn.
bool DrawPlaced(const CQZ_DIBBase& image, CDC* dc, const RECT& destRect, const QZBitmapPlacement& placement);
// DrawPlaced with the transparent flag set.
bool DrawPlacedTransparent(const CQZ_DIBBase& image, CDC* dc, const RECT& destRect,
                           const QZBitmapPlacement& placement);
// A placement of the source rectangle by borders and one mode (or four side
// modes: left, top, right, bottom), an optional inner piece and centre colour.
bool DrawWithBorders(const CQZ_DIBBase& image, CDC* dc, const RECT& destRect, const RECT& sourceRect,
                     const RECT& borders, uint32_t mode, const int32_t* sideModes, const RECT* inner,
                     int32_t centerColor);

// A source context holding the bitmap at its own coordinates drawn into
// destRect: through the alpha-blend operation with alpha, else the plain
// one (and with the transparent flag through a layer and the transparent
// copy). False for an empty source rectangle.
bool BlitWithPlacement(HDC destDC, const RECT& destRect, HDC sourceDC, const QZBitmapPlacement& placement,
                       bool alpha);
// The renderer's stages; each false without a current blit operation.
bool RenderPlacement(HDC destDC, const RECT& destRect, HDC sourceDC, const QZBitmapPlacement& placement);
bool SplitAroundInner(HDC destDC, const RECT& destRect, HDC sourceDC, const RECT& sourceRect, const RECT& inner,
                      uint32_t mode, const QZBitmapPlacement& placement);
// Also false when a size is not positive.
bool DrawPiece(HDC destDC, const RECT& destRect, HDC sourceDC, const RECT& sourceRect, uint32_t mode,
               const QZBitmapPlacement& placement);
bool RenderTransparent(HDC destDC, const RECT& destRect, HDC sourceDC, const QZBitmapPlacement& placement);

// The drawing layers the renderer made since the count was last reset (one
// per piece, one for the whole image and one per transparent rendering).
int64_t PlacementLayersMade();
void ResetPlacementLayersMade();
