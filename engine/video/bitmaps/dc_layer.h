#pragma once
// An off-screen layer over a rectangle of a device context, and the
// transparent copy between layers, as the layered bitmaps draw with them.

#include "platform/gdi/gdi.h"

// A memory device context with a compatible bitmap the size of the
// rectangle, holding a copy of the context's pixels there, and a constant
// alpha for blending it back.
class CQZDCLayer {
public:
    CQZDCLayer(HDC hdc, const RECT& rect, BYTE alpha);
    ~CQZDCLayer();
    CQZDCLayer(const CQZDCLayer&) = delete;
    CQZDCLayer& operator=(const CQZDCLayer&) = delete;

    // The layer's rectangle, or null when it has no bitmap.
    const RECT* GetArea() const { return m_bitmap != nullptr ? &m_rect : nullptr; }
    HDC GetDC() const { return m_dc; }
    BYTE Alpha() const { return m_alpha; }

private:
    RECT m_rect;
    BYTE m_alpha;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
};

// Copies the source rectangle into the target rectangle (scaled to it),
// leaving pixels of the key colour out: through TransparentBlt when the
// system's image library provides it, else pixel by pixel (nearest source
// pixel). FALSE for null contexts or empty rectangles.
BOOL TransparentBlitLayer(HDC target, const RECT& targetRect, HDC source, const RECT& sourceRect, COLORREF key);
