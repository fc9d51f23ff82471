#include "engine/video/bitmaps/gdi_helpers.h"

#include <cstring>
#include <vector>

namespace {

// A memory context on the screen with the bitmap selected; put back on exit.
struct SelectedBitmap {
    HDC dc = nullptr;
    HGDIOBJ previous = nullptr;
    bool selected = false;
    explicit SelectedBitmap(HBITMAP bitmap, HDC like = nullptr) {
        HDC screen = like != nullptr ? nullptr : GetDC(nullptr);
        dc = CreateCompatibleDC(like != nullptr ? like : screen);
        if (screen != nullptr) ReleaseDC(nullptr, screen);
        if (dc == nullptr || bitmap == nullptr) return;
        previous = SelectObject(dc, bitmap);
        // A fresh memory context has no bitmap to hand back: selecting again
        // answers whether the first selection held.
        selected = SelectObject(dc, bitmap) == bitmap;
    }
    ~SelectedBitmap() {
        if (dc == nullptr) return;
        if (previous != nullptr) SelectObject(dc, previous);
        DeleteDC(dc);
    }
    bool Ok() const { return selected; }
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;
};

bool BitmapSize(HBITMAP bitmap, int& width, int& height) {
    BITMAP info{};
    if (bitmap == nullptr || GetObject(bitmap, sizeof info, &info) == 0) return false;
    width = info.bmWidth;
    height = info.bmHeight;
    return width > 0 && height > 0;
}

}  // namespace

HBITMAP CopyDCToBitmap(HDC dc, const RECT* rect) {
    RECT area{};
    if (rect != nullptr)
        area = *rect;
    else if (GetClipBox(dc, &area) == ERROR)
        return nullptr;
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return nullptr;
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    if (bitmap == nullptr) return nullptr;
    bool copied = false;
    {
        SelectedBitmap memory(bitmap, dc);
        copied = memory.Ok() && BitBlt(memory.dc, 0, 0, width, height, dc, area.left, area.top, SRCCOPY);
    }
    if (copied) return bitmap;
    DeleteObject(bitmap);
    return nullptr;
}

BOOL BlitBitmapToDC(HDC dc, const RECT& destination, HBITMAP bitmap, const RECT& source) {
    SelectedBitmap memory(bitmap, dc);
    if (!memory.Ok()) return FALSE;
    const int mode = SetStretchBltMode(dc, COLORONCOLOR);
    const int dw = destination.right - destination.left, dh = destination.bottom - destination.top;
    const int sw = source.right - source.left, sh = source.bottom - source.top;
    const BOOL done = dw == sw && dh == sh
                          ? BitBlt(dc, destination.left, destination.top, dw, dh, memory.dc, source.left, source.top,
                                   SRCCOPY)
                          : StretchBlt(dc, destination.left, destination.top, dw, dh, memory.dc, source.left,
                                       source.top, sw, sh, SRCCOPY);
    if (mode != 0) SetStretchBltMode(dc, mode);
    return done;
}

BOOL DrawPackedDIB(HDC dc, const RECT& destination, const BitmapInfoHeader* header, const void* pixels,
                   const RECT* source) {
    if (header == nullptr || pixels == nullptr || header->biWidth <= 0 || header->biHeight == 0) return FALSE;
    const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    // Room for the header and a full table: low depths get a grey ramp so
    // that alpha planes and masks show as grey levels.
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* h = reinterpret_cast<BitmapInfoHeader*>(info.data());
    if (header->biBitCount <= 15) {
        const int bits = header->biBitCount <= 8 ? header->biBitCount : 8;
        if (!InitDIBHeader(h, header->biWidth, header->biHeight, bits, 1u << bits, true)) return FALSE;
    } else {
        std::memcpy(h, header, sizeof(BITMAPINFOHEADER));
        h->biClrUsed = 0;
    }
    HBITMAP bitmap = CreateCompatibleBitmap(dc, header->biWidth, height);
    if (bitmap == nullptr) return FALSE;
    BOOL done = FALSE;
    if (SetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels, reinterpret_cast<const BITMAPINFO*>(h),
                  DIB_RGB_COLORS) > 0) {
        const RECT whole{0, 0, header->biWidth, height};
        done = BlitBitmapToDC(dc, destination, bitmap, source != nullptr ? *source : whole);
    }
    DeleteObject(bitmap);
    return done;
}

HBITMAP BitmapToDIBSection(HBITMAP bitmap, BitmapInfoHeader* info, void** bits) {
    int width = 0, height = 0;
    if (info == nullptr || bits == nullptr || !BitmapSize(bitmap, width, height)) return nullptr;
    if (!InitDIBHeader(info, width, height, 24, 0, false)) return nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP section = CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(info), DIB_RGB_COLORS, bits,
                                       nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (section == nullptr) return nullptr;
    bool copied = false;
    {
        SelectedBitmap from(bitmap), to(section);
        copied = from.Ok() && to.Ok() && BitBlt(to.dc, 0, 0, width, height, from.dc, 0, 0, SRCCOPY);
    }
    GdiFlush();
    if (copied) return section;
    DeleteObject(section);
    *bits = nullptr;
    return nullptr;
}

bool DeleteGdiObject(HGDIOBJ object) {
    if (object != nullptr) DeleteObject(object);
    return true;
}

BOOL CopyBitmapToBitmap(HBITMAP source, const BitmapInfoHeader* header, HBITMAP target) {
    if (header == nullptr) return FALSE;
    SelectedBitmap from(source), to(target);
    if (!from.Ok() || !to.Ok()) return FALSE;
    return BitBlt(to.dc, 0, 0, header->biWidth, header->biHeight < 0 ? -header->biHeight : header->biHeight,
                  from.dc, 0, 0, SRCCOPY);
}

void DrawTransparentBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent) {
    int w = 0, h = 0;
    if (dc == nullptr || !BitmapSize(bitmap, w, h)) return;
    SelectedBitmap picture(bitmap, dc);
    if (!picture.Ok()) return;
    // The classic mask method: a monochrome mask (1 where transparent) and its
    // inverse cut the picture's shape out of the background and the
    // background out of the picture; OR-ing the two gives the result.
    HBITMAP maskBitmap = CreateBitmap(w, h, 1, 1, nullptr);
    HBITMAP inverseBitmap = CreateBitmap(w, h, 1, 1, nullptr);
    HBITMAP backBitmap = CreateCompatibleBitmap(dc, w, h);
    HBITMAP saveBitmap = CreateCompatibleBitmap(dc, w, h);
    if (maskBitmap != nullptr && inverseBitmap != nullptr && backBitmap != nullptr && saveBitmap != nullptr) {
        SelectedBitmap mask(maskBitmap, dc), inverse(inverseBitmap, dc), back(backBitmap, dc),
            save(saveBitmap, dc);
        if (mask.Ok() && inverse.Ok() && back.Ok() && save.Ok()) {
            BitBlt(save.dc, 0, 0, w, h, picture.dc, 0, 0, SRCCOPY);
            const COLORREF oldBack = SetBkColor(picture.dc, transparent);
            BitBlt(mask.dc, 0, 0, w, h, picture.dc, 0, 0, SRCCOPY);
            SetBkColor(picture.dc, oldBack);
            BitBlt(inverse.dc, 0, 0, w, h, mask.dc, 0, 0, NOTSRCCOPY);
            // Monochrome sources map 0 to the text colour and 1 to the
            // background colour of the target: keep them black and white.
            const COLORREF oldText = SetTextColor(back.dc, RGB(0, 0, 0));
            const COLORREF oldBackTarget = SetBkColor(back.dc, RGB(255, 255, 255));
            const COLORREF oldPictureText = SetTextColor(picture.dc, RGB(0, 0, 0));
            const COLORREF oldPictureBack = SetBkColor(picture.dc, RGB(255, 255, 255));
            BitBlt(back.dc, 0, 0, w, h, dc, x, y, SRCCOPY);
            BitBlt(back.dc, 0, 0, w, h, mask.dc, 0, 0, SRCAND);
            BitBlt(picture.dc, 0, 0, w, h, inverse.dc, 0, 0, SRCAND);
            BitBlt(back.dc, 0, 0, w, h, picture.dc, 0, 0, SRCPAINT);
            BitBlt(dc, x, y, w, h, back.dc, 0, 0, SRCCOPY);
            BitBlt(picture.dc, 0, 0, w, h, save.dc, 0, 0, SRCCOPY);
            SetTextColor(back.dc, oldText);
            SetBkColor(back.dc, oldBackTarget);
            SetTextColor(picture.dc, oldPictureText);
            SetBkColor(picture.dc, oldPictureBack);
        }
    }
    for (HBITMAP made : {maskBitmap, inverseBitmap, backBitmap, saveBitmap}) DeleteGdiObject(made);
}

size_t CopyWordsAndBytes(void* destination, const void* source, size_t bytes) {
    auto* to = static_cast<uint8_t*>(destination);
    const auto* from = static_cast<const uint8_t*>(source);
    const size_t words = bytes / 4;
    std::memcpy(to, from, words * 4);
    std::memcpy(to + words * 4, from + words * 4, bytes - words * 4);
    return bytes;
}

bool CopyMemoryFastRoutine(void* destination, const void* source, size_t bytes) {
    return FastCopy(destination, source, static_cast<int64_t>(bytes));
}
