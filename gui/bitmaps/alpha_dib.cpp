/*
 * Combines an image with a background through a black-and-white mask, using two raster operations.
 * DrawMasked does this on a caller's device context. RenderToBitmap fills a new bitmap with the
 * background, lets DrawMasked paint over it and hands the bitmap over only when Attach accepts it.
 */
#include "gui/bitmaps/alpha_dib.h"

#include <cstdlib>

CQZ_AlphaDIB::~CQZ_AlphaDIB() { FreeAll(); }

void CQZ_AlphaDIB::DrawMasked(CDC* dc, int x, int y) const {
    if (mask_.IsUsable()) {
        // AND with black clears a pixel and with white keeps it; XOR then puts the image into the
        // cleared ones: (D & 0) ^ S = S, (D & 255) ^ 0 = D.
        mask_.Draw(dc, x, y, SRCAND);
        Draw(dc, x, y, SRCINVERT);
        return;
    }
    Draw(dc, x, y, SRCCOPY);
}

void CQZ_AlphaDIB::FreeAll() {
    Free();
    mask_.Free();
}

bool CQZ_AlphaDIB::RenderToBitmap(CBitmap* bitmap, int32_t width, int32_t height, COLORREF background) const {
    if (bitmap == nullptr) return false;
    if (width < 0) width = GetWidth();
    if (height < 0) height = std::abs(GetHeight());
    if (!mask_.IsUsable() || !IsUsable() || width != GetWidth() || height != std::abs(GetHeight()))
        return WriteToBitmap(bitmap, width, height, background);
    // The screen stands in for the main window's display context.
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return false;
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP made = memory != nullptr ? CreateCompatibleBitmap(screen, width, height) : nullptr;
    bool drawn = false;
    if (made != nullptr) {
        HGDIOBJ previous = SelectObject(memory, made);
        const int mode = SetStretchBltMode(memory, HALFTONE);
        POINT origin{};
        SetBrushOrgEx(memory, 0, 0, &origin);
        HBRUSH brush = CreateSolidBrush(background);
        const RECT all{0, 0, width, height};
        FillRect(memory, &all, brush);
        DeleteObject(brush);
        CDC dc;
        dc.AttachTemporary(memory);
        DrawMasked(&dc, 0, 0);
        dc.AttachTemporary(nullptr);
        SetBrushOrgEx(memory, origin.x, origin.y, nullptr);
        SetStretchBltMode(memory, mode);
        // The bitmap must be out of the memory context before the caller's object takes it over.
        SelectObject(memory, previous);
        bitmap->DeleteObject();
        drawn = bitmap->Attach(made);
    }
    if (memory != nullptr) DeleteDC(memory);
    // Still ours only when Attach did not take it.
    if (made != nullptr && !drawn) DeleteObject(made);
    ReleaseDC(nullptr, screen);
    return drawn;
}
