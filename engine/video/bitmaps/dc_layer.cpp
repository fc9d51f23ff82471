#include "engine/video/bitmaps/dc_layer.h"

CQZDCLayer::CQZDCLayer(HDC hdc, const RECT& rect, BYTE alpha) : m_rect(rect), m_alpha(alpha) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (hdc == nullptr || width <= 0 || height <= 0) return;
    m_dc = CreateCompatibleDC(hdc);
    if (m_dc == nullptr) return;
    m_bitmap = CreateCompatibleBitmap(hdc, width, height);
    if (m_bitmap == nullptr) return;
    m_previous = SelectObject(m_dc, m_bitmap);
    BitBlt(m_dc, 0, 0, width, height, hdc, rect.left, rect.top, SRCCOPY);
}

CQZDCLayer::~CQZDCLayer() {
    // A fresh memory context may have had no bitmap to give back; deleting
    // the context first frees the bitmap from it either way.
    if (m_dc != nullptr && m_previous != nullptr) SelectObject(m_dc, m_previous);
    if (m_dc != nullptr) DeleteDC(m_dc);
    if (m_bitmap != nullptr) DeleteObject(m_bitmap);
}

BOOL TransparentBlitLayer(HDC target, const RECT& tr, HDC source, const RECT& sr, COLORREF key) {
    const int tw = tr.right - tr.left, th = tr.bottom - tr.top;
    const int sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    if (target == nullptr || source == nullptr || tw <= 0 || th <= 0 || sw <= 0 || sh <= 0) return FALSE;
    if (plat::gdi::BoundBlendFunction("Msimg32.dll", "TransparentBlt") != nullptr)
        return TransparentBlt(target, tr.left, tr.top, tw, th, source, sr.left, sr.top, sw, sh, key);
    // The fallback: each target pixel from the source pixel under its centre.
    for (int y = 0; y < th; ++y) {
        const int sy = sr.top + static_cast<int>((2 * int64_t{y} + 1) * sh / (2 * int64_t{th}));
        for (int x = 0; x < tw; ++x) {
            const int sx = sr.left + static_cast<int>((2 * int64_t{x} + 1) * sw / (2 * int64_t{tw}));
            const COLORREF colour = GetPixel(source, sx, sy);
            if (colour != CLR_INVALID && colour != key) SetPixelV(target, tr.left + x, tr.top + y, colour);
        }
    }
    return TRUE;
}
