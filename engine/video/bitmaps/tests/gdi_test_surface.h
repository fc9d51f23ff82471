#pragma once
// A 32-bit memory context of a size, filled with one colour, for the drawing tests.

#include "platform/gdi/gdi.h"

struct LayerSurface {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
    LayerSurface(int w, int h, COLORREF fill) {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        previous = SelectObject(dc, bitmap);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) SetPixelV(dc, x, y, fill);
    }
    ~LayerSurface() {
        if (previous != nullptr) SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    LayerSurface(const LayerSurface&) = delete;
    LayerSurface& operator=(const LayerSurface&) = delete;
};
