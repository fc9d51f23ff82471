#pragma once
// The three interchangeable ways of copying a rectangle between device
// contexts (plain raster operation, transparent colour, per-pixel alpha),
// their shared instances and the current one of the placement renderer; the
// alpha copy of a layer, anti-aliased text with alpha, point rotation, and
// the procedural star with its curve functions.

#include <cstdint>
#include <memory>

#include "gui/drawing/bitmap_placement.h"
#include "platform/afx/gdi_objects.h"
#include "platform/gdi/gdi.h"

class IQZGenericBltOperation {
public:
    virtual ~IQZGenericBltOperation() = default;
    virtual bool Blit(HDC destDC, int x, int y, int w, int h, HDC sourceDC, int srcX, int srcY,
                      const QZBitmapPlacement* placement) = 0;
    virtual bool StretchBlit(HDC destDC, int x, int y, int w, int h, HDC sourceDC, int srcX, int srcY, int srcW,
                             int srcH, const QZBitmapPlacement* placement) = 0;
};

// BitBlt and StretchBlt (HALFTONE) with the placement's raster operation;
// false for a null placement.
class CQZGenericBltOperationBitBlt : public IQZGenericBltOperation {
public:
    bool Blit(HDC destDC, int x, int y, int w, int h, HDC sourceDC, int srcX, int srcY,
              const QZBitmapPlacement* placement) override;
    bool StretchBlit(HDC destDC, int x, int y, int w, int h, HDC sourceDC, int srcX, int srcY, int srcW, int srcH,
                     const QZBitmapPlacement* placement) override;
};

// TransparentBlt with the placement's transparency colour (magenta without
// one); false when the system's function is not bound.
class CQZGenericBltOperationTransparentBlt : public IQZGenericBltOperation {
public:
    bool Blit(HDC destDC, int x, int y, int w, int h, HDC sourceDC, int srcX, int srcY,
              const QZBitmapPlacement* placement) override;
    bool StretchBlit(HDC destDC, int x, int y, int w, int h, HDC sourceDC, int srcX, int srcY, int srcW, int srcH,
                     const QZBitmapPlacement* placement) override;
};

// AlphaBlend of premultiplied pixels with the placement's constant alpha
// (255 without one); false when the system's function is not bound.
class CQZGenericBltOperationAlphaBlend : public IQZGenericBltOperation {
public:
    bool Blit(HDC destDC, int x, int y, int w, int h, HDC sourceDC, int srcX, int srcY,
              const QZBitmapPlacement* placement) override;
    bool StretchBlit(HDC destDC, int x, int y, int w, int h, HDC sourceDC, int srcX, int srcY, int srcW, int srcH,
                     const QZBitmapPlacement* placement) override;
};

using BltOperationPtr = std::shared_ptr<IQZGenericBltOperation>;
// The shared operations, made on first use and kept to the end.
BltOperationPtr& SharedBitBltOperation();
BltOperationPtr& SharedTransparentBltOperation();
BltOperationPtr& SharedAlphaBlendOperation();
// The current operation of the placement renderer: empty at start.
BltOperationPtr& CurrentBltOperation();

// destRect's size of sourceDC from sourceRect's corner blended onto destDC
// with the constant alpha (per-pixel alpha of premultiplied pixels).
bool AlphaBlitLayer(HDC destDC, const RECT& destRect, HDC sourceDC, const RECT& sourceRect, BYTE alpha);

// Text drawn into rect as anti-aliased coloured text over what is there.
// rgb: three 16-bit components red, green, blue. False for a null context
// or font, an empty text or rectangle.
bool DrawTextAlpha(HDC dc, const char* text, const RECT& rect, const RECT* extraRect, HFONT font, UINT format,
                   const uint16_t* rgb);

struct QZPointF {
    float x = 0, y = 0;
};
// point rotated about centre by angle degrees.
QZPointF& RotatePointAround(QZPointF& result, const QZPointF& centre, const QZPointF& point, float angle);

// A curve y = f(t) on 0 ≤ t ≤ 1: 1 falling cubic, 2 two linear ramps,
// 3 cubic Bézier, 4 polyline, 5 constant; other types answer 0. Divisions by
// zero and not-a-number results answer 0.
class CGuiFunction {
public:
    CGuiFunction();
    virtual ~CGuiFunction() = default;
    // 40 bytes: type, count, p0..p5, two further words. Null: the defaults.
    bool SetParams(const void* block);
    float Evaluate(float t) const;

    uint32_t type = 0;
    uint32_t count = 8;
    float p[6] = {};
    uint32_t extra[2] = {};
};

// A radial glow with rays drawn into 24-bit rows.
class CGuiSternPrimitive {
public:
    CGuiSternPrimitive();
    virtual ~CGuiSternPrimitive() = default;
    void SetFunctions(const void* radialBlock, const void* angularBlock, const void* offsetBlock);
    uint8_t Intensity(float r, float angle) const;
    uint8_t PolarIntensity(float x, float y) const;
    void Render(uint8_t* pixels, int width, int height, int cx, int cy, int radius, uint32_t rays, float phase,
                uint32_t additive);
    // The star sprite around (x, y): `points` rays of `size` pixels turned by
    // `angle` radians; additive adds its intensity to every colour byte
    // (saturating at 255), else writes it as grey.
    void DrawStar(uint8_t* pixels, int width, int height, int x, int y, int size, uint32_t points, float angle,
                  bool additive);

    uint32_t additive = 1;
    int32_t radius = 20;
    uint32_t rays = 5;
    uint32_t reserved = 0;
    float phase = 0;
    CGuiFunction radial, angular, offset;
};
