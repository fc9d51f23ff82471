/*
 * Loads the mixer's pictures, draws them whole, in parts, stretched or tiled, and holds a few
 * dialog helpers. NsmBitmapLoadFile fills a record with header, palette and pixels, NsmBitmapClear
 * frees them, and the drawing functions choose their route by the record's kind and the flags.
 * Positions arrive unzoomed and are multiplied by NsmZoomX and NsmZoomY unless the draw is
 * unscaled, so a caller must not zoom them beforehand. DrawScaled takes a zoomed 24-bit picture
 * through NsmScaleDib24 into a temporary buffer. Pixel rows lie bottom-up while parts count from
 * the top, so row numbers are turned round on the way.
 */
#include "gui/NewStyleMixer/nsm_bitmap.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "core/memory/memory_copy.h"
#include "core/memory/tracked_alloc.h"
#include "core/messages/message_box.h"
#include "gui/NewStyleMixer/mixer_kit_services.h"
#include "platform/afx/gdi_objects.h"
#include "platform/desktop/common_controls/common_controls.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_tree.h"

// Factors from kit coordinates to pixels, shared by the drawing functions below; 1.0 is actual
// size.
double NsmZoomX = 1.0;
double NsmZoomY = 1.0;

void NsmAssertUiThread() {
    // The first caller's thread becomes the owner for the rest of the run, so the first call must
    // come from the user-interface thread.
    static const std::thread::id owner = std::this_thread::get_id();
    assert(std::this_thread::get_id() == owner && "the mixer kit runs on the user-interface thread");
    (void)owner;
}

namespace {

struct LoadFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool IsDibKind(int32_t kind) { return kind == NSM_DIB || kind == NSM_DIB_KEYED || kind == NSM_DIB_AND; }

// Draws a 24-bit picture's part pixel by pixel: grey, keyed or both. The
// part's top row lands at y.
void DrawPixels(const NsmBitmap& b, const BITMAPINFOHEADER& h, const uint8_t* bits, HDC dc, int x, int y,
                const RECT& part, bool keyed, bool grey) {
    if (h.biBitCount != 24) return;
    const uint64_t stride = DibRowLength(h.biWidth, 24);
    for (int row = part.top; row < part.bottom; ++row) {
        // Rows are stored bottom-up: in a picture 100 high, row 0 is the stored row 99.
        const uint8_t* line = bits + stride * static_cast<uint64_t>(h.biHeight - 1 - row);
        for (int col = part.left; col < part.right; ++col) {
            const uint8_t* p = line + 3 * static_cast<size_t>(col);
            const COLORREF colour = RGB(p[2], p[1], p[0]);
            // The key is compared with the stored colour, before greying, so a grey keyed picture
            // leaves out the same pixels as a coloured one.
            if (keyed && colour == (b.keyColour & 0xFFFFFF)) continue;
            COLORREF shown = colour;
            if (grey) {
                const auto v = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
                shown = RGB(v, v, v);
            }
            SetPixelV(dc, x + col - part.left, y + row - part.top, shown);
        }
    }
}

const BITMAPINFO* Info(const BITMAPINFOHEADER* h) { return reinterpret_cast<const BITMAPINFO*>(h); }

void BlitDevice(const NsmBitmap& b, HDC dc, int x, int y, int srcX, int srcY, int w, int h) {
    if (b.device == nullptr) return;
    HDC memory = CreateCompatibleDC(dc);
    if (memory == nullptr) return;
    HGDIOBJ old = SelectObject(memory, b.device);
    SetBkMode(dc, b.backgroundMode);
    BitBlt(dc, x, y, w, h, memory, srcX, srcY, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

// Scales the part (source left, top; w × h pixels) to dw × dh and draws it at x, y.
void DrawScaled(const BITMAPINFOHEADER& h, const uint8_t* bits, HDC dc, int x, int y, const RECT& part, int dw,
                int dh) {
    if (dw <= 0 || dh <= 0) return;
    BITMAPINFOHEADER target{};
    // NsmNewDib24 allocates with CountedMalloc, so the buffer must be released with CountedFree,
    // not delete.
    std::unique_ptr<uint8_t, void (*)(void*)> buffer(NsmNewDib24(&target, dw, dh), CountedFree);
    if (!buffer) return;
    BITMAPINFOHEADER source = h;
    // The source header is shrunk to the part while the rows keep the full picture's length, hence
    // the separate row length passed to NsmScaleDib24.
    source.biWidth = part.right - part.left;
    source.biHeight = part.bottom - part.top;
    const uint64_t stride = DibRowLength(h.biWidth, h.biBitCount);
    const uint8_t* start = bits;
    // The lowest row of the part is stored first. With height 100, top 10 and bottom 30, the start
    // is stored row 70, which holds picture row 29.
    if (h.biBitCount == 24) start += stride * static_cast<uint64_t>(h.biHeight - part.bottom) + 3 * static_cast<uint64_t>(part.left);
    NsmScaleDib24(&source, start, &target, buffer.get(), 0, 0, dw, dh, static_cast<int>(stride));
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(dw), static_cast<DWORD>(dh), 0, 0, 0, static_cast<UINT>(dh),
                      buffer.get(), Info(&target), DIB_RGB_COLORS);
}

}  // namespace

NsmBitmap* NsmBitmapNew() {
    NsmAssertUiThread();
    return new (std::nothrow) NsmBitmap();
}

void NsmBitmapClear(NsmBitmap* bitmap) {
    if (bitmap == nullptr) return;
    if (bitmap->palette != nullptr) DeleteObject(bitmap->palette);
    if (bitmap->device != nullptr) DeleteObject(bitmap->device);
    // header and dib can be the same block, which must be freed once only.
    if (bitmap->header != nullptr && bitmap->header != bitmap->dib) GlobalFree(bitmap->header);
    if (bitmap->dib != nullptr) GlobalFree(bitmap->dib);
    // With the pointers null a second call frees nothing, and the record can be loaded again;
    // width, height and key colour keep their values.
    bitmap->palette = nullptr;
    bitmap->device = nullptr;
    bitmap->header = nullptr;
    bitmap->dib = nullptr;
    bitmap->kind = NSM_EMPTY;
}

int NsmBitmapLoadFile(NsmBitmap* bitmap, const char* path) {
    if (bitmap == nullptr || path == nullptr) return 0;
    // The old picture goes before the new file is tried, so a failed load leaves the record empty
    // rather than unchanged.
    NsmBitmapClear(bitmap);
    std::unique_ptr<std::FILE, LoadFileCloser> file(std::fopen(path, "rb"));
    if (!file) {
        ShowMessage((std::string("Can't open bitmapfile ") + path).c_str());
        return 0;
    }
    bitmap->header = DibReadHeader(file.get());
    // Closed here because DibOpenFile opens the path again and reads it from the beginning.
    file.reset();
    if (bitmap->header == nullptr) {
        MixerWarningBox("%s is not a Legitimate DIB File!", path);
        return 0;
    }
    BITMAPINFOHEADER h{};
    DibGetInfo(bitmap->header, &h);
    bitmap->width = h.biWidth;
    bitmap->height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    bitmap->palette = DibCreatePalette(bitmap->header);
    if (bitmap->palette == nullptr) {
        MixerWarningBox("CreatePalette() Failed");
        NsmBitmapClear(bitmap);
        return 0;
    }
    bitmap->kind = NSM_DIB;
    bitmap->dib = DibOpenFile(path);
    // h comes from the header block, which still names the file's own compression; a block from
    // DibOpenFile would always say BI_RGB.
    if (bitmap->dib == nullptr && h.biCompression != BI_RGB) {
        MixerWarningBox("Could not load RLE!");
        NsmBitmapClear(bitmap);
        return 0;
    }
    // An uncompressed file whose pixels cannot be read keeps kind 1 without
    // pixels: it draws nothing.
    return 1;
}

NsmBitmap* NsmSetKeyColour(NsmBitmap* bitmap, COLORREF colour) {
    if (bitmap == nullptr) return nullptr;
    if (bitmap->kind == NSM_DIB) bitmap->kind = NSM_DIB_KEYED;
    // A colour of -1 keeps the key colour set earlier.
    if (colour != static_cast<COLORREF>(-1)) bitmap->keyColour = colour;
    return bitmap;
}

void NsmDraw(NsmBitmap* bitmap, HDC dc, int x, int y, const RECT* src, int flags) {
    if (bitmap == nullptr || dc == nullptr) return;
    NsmAssertUiThread();
    // A rectangle whose right edge is 0 means the whole picture. The position is handed on
    // unzoomed, as NsmDrawPart applies the zoom itself.
    if (src != nullptr && src->right != 0) {
        NsmDrawPart(bitmap, dc, x, y, src, flags);
        return;
    }
    const bool unscaled = (flags & kNsmUnscaled) != 0;
    if (!unscaled) {
        x = static_cast<int>(x * NsmZoomX);
        y = static_cast<int>(y * NsmZoomY);
    }
    if (bitmap->kind == NSM_DEVICE) {
        BlitDevice(*bitmap, dc, x, y, 0, 0, bitmap->width, bitmap->height);
        return;
    }
    if (!IsDibKind(bitmap->kind)) return;
    const BITMAPINFOHEADER* h = DibHeader(bitmap->dib);
    const uint8_t* bits = DibBits(bitmap->dib);
    if (h == nullptr || bits == nullptr) return;
    const bool keyed = bitmap->kind == NSM_DIB_KEYED || (flags & kNsmKeyed) != 0;
    const bool grey = (flags & kNsmGrey) != 0;
    const RECT whole{0, 0, h->biWidth, h->biHeight};
    if ((keyed || grey) && (unscaled || (NsmZoomX > 0.99 && NsmZoomY > 0.99))) {
        DrawPixels(*bitmap, *h, bits, dc, x, y, whole, keyed, grey);
        return;
    }
    if (unscaled) {
        SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(h->biWidth), static_cast<DWORD>(h->biHeight), 0, 0, 0,
                          static_cast<UINT>(h->biHeight), bits, Info(h), DIB_RGB_COLORS);
    } else if (bitmap->kind == NSM_DIB_AND) {
        // SRCAND combines with what is on the target: white source pixels leave it as it was,
        // black ones turn it black.
        StretchDIBits(dc, x, y, static_cast<int>(h->biWidth * NsmZoomX), static_cast<int>(h->biHeight * NsmZoomY), 0,
                      0, h->biWidth, h->biHeight, bits, Info(h), DIB_RGB_COLORS, SRCAND);
    } else {
        DrawScaled(*h, bits, dc, x, y, whole, static_cast<int>(h->biWidth * NsmZoomX),
                   static_cast<int>(h->biHeight * NsmZoomY));
    }
}

void NsmDrawPart(NsmBitmap* bitmap, HDC dc, int x, int y, const RECT* src, int flags) {
    if (bitmap == nullptr || dc == nullptr) return;
    NsmAssertUiThread();
    const bool unscaled = (flags & kNsmUnscaled) != 0;
    RECT part = src != nullptr ? *src : RECT{0, 0, bitmap->width, bitmap->height};
    const int ux = x;
    const int uy = y;
    if (!unscaled) {
        if (NsmZoomX < 0.1 || NsmZoomY < 0.1) return;
        x = static_cast<int>(x * NsmZoomX);
        y = static_cast<int>(y * NsmZoomY);
    }
    if (bitmap->kind == NSM_DEVICE) {
        BlitDevice(*bitmap, dc, x, y, part.left, part.top, part.right - part.left, part.bottom - part.top);
        return;
    }
    if (bitmap->kind != NSM_DIB && bitmap->kind != NSM_DIB_KEYED) return;
    const BITMAPINFOHEADER* h = DibHeader(bitmap->dib);
    const uint8_t* bits = DibBits(bitmap->dib);
    if (h == nullptr || bits == nullptr) return;
    // A negative left or top is refused, while right and bottom are trimmed to the picture;
    // otherwise the row and column offsets would point outside the pixels.
    if (part.left < 0 || part.top < 0) return;
    part.right = std::min<LONG>(part.right, h->biWidth);
    part.bottom = std::min<LONG>(part.bottom, h->biHeight);
    if (part.right <= part.left || part.bottom <= part.top) return;
    const int w = part.right - part.left;
    const int hgt = part.bottom - part.top;
    const bool keyed = bitmap->kind == NSM_DIB_KEYED || (flags & kNsmKeyed) != 0;
    const bool grey = (flags & kNsmGrey) != 0;
    if ((keyed || grey) && (unscaled || (NsmZoomX > 0.99 && NsmZoomY > 0.99))) {
        DrawPixels(*bitmap, *h, bits, dc, x, y, part, keyed, grey);
        return;
    }
    if (unscaled) {
        // Source rows count from the picture's top row here.
        SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(w), static_cast<DWORD>(hgt), part.left, part.top, 0,
                          static_cast<UINT>(h->biHeight), bits, Info(h), DIB_RGB_COLORS);
        return;
    }
    // Scaled edges, so that neighbouring parts meet without gaps.
    const int dw = static_cast<int>((ux + w) * NsmZoomX) - x;
    // Sizes are differences of truncated edges. At zoom 1.5, two parts 5 wide at x 0 and 5 cover 0
    // to 7 and 7 to 15, so their widths are 7 and 8; scaling 5 alone would give 7 twice and fall
    // one pixel short.
    const int dh = static_cast<int>((uy + hgt) * NsmZoomY) - y;
    DrawScaled(*h, bits, dc, x, y, part, dw, dh);
}

void NsmStretchColumns(NsmBitmap* bitmap, HDC dc, int x, int y, int from, int to, int srcFrom, int srcTo) {
    if (bitmap == nullptr || dc == nullptr) return;
    NsmAssertUiThread();
    const int zx = static_cast<int>(x * NsmZoomX);
    const int zy = static_cast<int>(y * NsmZoomY);
    if (bitmap->kind == NSM_DEVICE) {
        BlitDevice(*bitmap, dc, zx, zy, 0, 0, bitmap->width, bitmap->height);
        return;
    }
    if (bitmap->kind != NSM_DIB) return;
    const BITMAPINFOHEADER* h = DibHeader(bitmap->dib);
    const uint8_t* bits = DibBits(bitmap->dib);
    if (h == nullptr || bits == nullptr) return;
    // from and to only give the target width, to - from; the picture starts at x whatever from is.
    // The height follows the whole picture.
    StretchDIBits(dc, zx, zy, static_cast<int>((to - from) * NsmZoomX), static_cast<int>(h->biHeight * NsmZoomY),
                  srcFrom, 0, srcTo - srcFrom, h->biHeight, bits, Info(h), DIB_RGB_COLORS, SRCCOPY);
}

void NsmTile(NsmBitmap* bitmap, HDC dc, int fromX, int toX, int y, const RECT* src) {
    if (bitmap == nullptr || dc == nullptr) return;
    const RECT part = (src != nullptr && src->right > 0) ? *src : RECT{0, 0, bitmap->width, bitmap->height};
    const int w = part.right - part.left;
    if (w <= 0 || fromX >= toX) return;
    for (int x = fromX; x < toX; x += w) {
        RECT piece = part;
        // The last tile is cut to the remaining width: 10-pixel tiles from 0 to 25 are drawn as
        // 10, 10 and 5.
        if (x + w > toX) piece.right = part.left + (toX - x);
        NsmDrawPart(bitmap, dc, x, y, &piece, kNsmUnscaled);
    }
}

void NsmDib24HeaderForRect(const RECT* rect, BITMAPINFOHEADER* header) {
    if (rect == nullptr || header == nullptr) return;
    const int w = rect->right - rect->left;
    const int h = rect->bottom - rect->top;
    *header = BITMAPINFOHEADER{};
    header->biSize = 40;
    header->biWidth = w;
    header->biHeight = h;
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biCompression = BI_RGB;
    header->biSizeImage = (w > 0 && h > 0) ? static_cast<DWORD>(DibRowLength(w, 24) * static_cast<uint64_t>(h)) : 0;
}

uint8_t* NsmNewDib24(BITMAPINFOHEADER* header, int width, int height) {
    // The side limit keeps the byte count within the 32-bit size field: the largest picture needs
    // 98304 × 32767 = 3221127168 bytes, below 4294967296.
    if (header == nullptr || width <= 0 || height <= 0 || width > kNsmDibMaxSide || height > kNsmDibMaxSide) return nullptr;
    const RECT r{0, 0, width, height};
    NsmDib24HeaderForRect(&r, header);
    auto* bits = static_cast<uint8_t*>(CountedMalloc(header->biSizeImage, __FILE__, __LINE__));
    if (bits != nullptr) std::memset(bits, 0, header->biSizeImage);
    return bits;
}

// Blends the two nearest source columns, then the two nearest rows, for each target pixel. The
// result is 0 for refused arguments and 1 otherwise, even when nothing is written.
int NsmScaleDib24(const BITMAPINFOHEADER* srcHeader, const uint8_t* srcBits, const BITMAPINFOHEADER* dstHeader,
                  uint8_t* dstBits, int dstX, int dstY, int width, int height, int srcRowLength) {
    if (srcHeader == nullptr || dstHeader == nullptr || srcBits == nullptr || dstBits == nullptr) return 0;
    if (srcHeader->biSize != 40 || srcHeader->biCompression == BI_RLE8 || srcHeader->biCompression == BI_RLE4) return 0;
    if (width <= 0 || height <= 0) return 0;
    if (srcHeader->biBitCount != 24 || dstHeader->biBitCount != 24) return 1;  // accepted, not drawn
    const int sw = srcHeader->biWidth;
    const int sh = srcHeader->biHeight < 0 ? -srcHeader->biHeight : srcHeader->biHeight;
    const int tw = dstHeader->biWidth;
    const int th = dstHeader->biHeight < 0 ? -dstHeader->biHeight : dstHeader->biHeight;
    if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0) return 1;
    const uint64_t srcStride = srcRowLength > 0 ? static_cast<uint64_t>(srcRowLength) : DibRowLength(sw, 24);
    const uint64_t dstStride = DibRowLength(tw, 24);
    // 16.16 fixed point. From 10 to 20 columns the step is 32768; target column 3 lies at 98304,
    // that is column 1 plus one half.
    const int64_t xStep = int64_t{sw} * 65536 / width;
    const int64_t yStep = int64_t{sh} * 65536 / height;
    // dstY counts from the top but rows are stored from the bottom: target height 100, dstY 10 and
    // height 30 start at stored row 60.
    const int firstRow = std::max(0, th - dstY - height);
    const int column = std::max(dstX, 0);
    // Only what lies inside the target buffer is written.
    const int cols = std::min(width, tw - column);
    const int rows = std::min(height, th - firstRow);
    if (cols <= 0 || rows <= 0) return 1;
    auto targetRow = [&](int r) { return dstBits + dstStride * static_cast<uint64_t>(firstRow + r) + 3 * static_cast<uint64_t>(column); };

    if (xStep == 65536 && yStep == 65536) {
        for (int r = 0; r < rows; ++r) CopyMemoryFast(targetRow(r), srcBits + srcStride * static_cast<uint64_t>(r), 3 * static_cast<size_t>(cols));
        return 1;
    }
    int previousSource = -1;
    bool previousCopied = false;
    for (int r = 0; r < rows; ++r) {
        const int64_t position = r * yStep;
        const int sr = static_cast<int>(position >> 16);
        const auto wy = static_cast<int32_t>(position & 0xFFFF);
        uint8_t* out = targetRow(r);
        // When enlarging, consecutive rows can share a source row; the finished one is copied
        // instead of blended again.
        if (r > 0 && sr == previousSource) {
            CopyMemoryFast(out, targetRow(r - 1), 3 * static_cast<size_t>(cols));
            previousCopied = true;
            continue;
        }
        const uint8_t* row0 = srcBits + srcStride * static_cast<uint64_t>(std::min(sr, sh - 1));
        // At the last row or column the neighbour is that row or column itself, which keeps the
        // reads inside the source.
        const uint8_t* row1 = srcBits + srcStride * static_cast<uint64_t>(std::min(sr + 1, sh - 1));
        for (int c = 0; c < cols; ++c) {
            const int64_t px = c * xStep;
            const int sx0 = std::min(static_cast<int>(px >> 16), sw - 1);
            const int sx1 = std::min(sx0 + 1, sw - 1);
            const auto wx = static_cast<int32_t>(px & 0xFFFF);
            for (int k = 0; k < 3; ++k) {
                const int32_t a0 = row0[3 * sx0 + k];
                const int32_t b0 = row0[3 * sx1 + k];
                const int32_t a1 = row1[3 * sx0 + k];
                const int32_t b1 = row1[3 * sx1 + k];
                // wx and wy are fractions of 65536: 100 and 200 with wx 32768 give 150. The result
                // stays between its inputs, so it fits a byte.
                const int32_t lower = a0 + (((b0 - a0) * wx) >> 16);
                const int32_t upper = a1 + (((b1 - a1) * wx) >> 16);
                out[3 * c + k] = static_cast<uint8_t>(lower + (((upper - lower) * wy) >> 16));
            }
        }
        // Softens the step between source rows: the last copied row becomes the mean of itself and
        // the new one. At triple height rows 1 and 2 copy row 0, and only row 2 is averaged with
        // row 3.
        if (previousCopied) {
            uint8_t* before = targetRow(r - 1);
            for (int i = 0; i < 3 * cols; ++i) before[i] = static_cast<uint8_t>((before[i] + out[i]) >> 1);
        }
        previousCopied = false;
        previousSource = sr;
    }
    return 1;
}

// Returns how far to advance in text: past the closing quote and one separator, or 0 when there is
// no quote. For "ab",5 the result is 5, the offset of the digit. A null buffer only measures.
int ReadQuotedText(const char* text, char* buffer, int size) {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    if (text == nullptr) return 0;
    const char* open = std::strchr(text, '"');
    if (open == nullptr) return 0;
    const char* start = open + 1;
    const char* close = std::strchr(start, '"');
    const char* end = close != nullptr ? close : start + std::strlen(start);
    if (buffer != nullptr && size > 0) {
        // A text that is too long is cut to size - 1 bytes, but the returned offset still counts
        // all of it.
        const size_t copied = std::min(static_cast<size_t>(end - start), static_cast<size_t>(size - 1));
        std::memcpy(buffer, start, copied);
        buffer[copied] = '\0';
    }
    if (close == nullptr) return static_cast<int>(end - text);  // unclosed: the whole text
    const char* after = close + 1;
    if (*after != '\0') ++after;  // the separator that follows
    return static_cast<int>(after - text);
}

int GetDlgItemClientRect(HWND dialog, int id, RECT* rect) {
    if (rect == nullptr || dialog == nullptr) return 0;
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr || !GetWindowRect(item, rect)) return 0;
    POINT origin{0, 0};
    // Window rectangles are in screen coordinates; subtracting the screen position of the client
    // origin turns 110 into 10 when the dialog's client area begins at 100.
    ClientToScreen(dialog, &origin);
    rect->left -= origin.x, rect->right -= origin.x;
    rect->top -= origin.y, rect->bottom -= origin.y;
    return 1;
}

int GetListItemUnderCursor(HWND dialog, int id, POINT* point) {
    HWND list = dialog != nullptr ? GetDlgItem(dialog, id) : nullptr;
    if (list == nullptr) return -1;
    const DWORD at = GetMessagePos();
    // The message position packs two signed 16-bit values. The casts keep the sign on screens left
    // of or above the primary one: 0xFFF6 is -10.
    POINT p{static_cast<int16_t>(at & 0xFFFF), static_cast<int16_t>((at >> 16) & 0xFFFF)};
    ScreenToClient(list, &p);
    if (point != nullptr) *point = p;
    const auto ask = [&](UINT message) { return static_cast<int>(SendMessage(list, message, 0, 0)); };
    const int top = std::max(0, ask(LVM_GETTOPINDEX));
    // The rows of one page and the one cut at its bottom.
    const int last = std::min(top + ask(LVM_GETCOUNTPERPAGE), ask(LVM_GETITEMCOUNT) - 1);
    // With top 5, 8 rows a page and 20 items, rows 5 to 13 are tried; an empty list makes last -1
    // and the loop does not run.
    for (int i = top; i <= last; ++i) {
        RECT r{};
        // LVM_GETITEMRECT reads the wanted kind of rectangle from left before it overwrites the
        // structure.
        r.left = LVIR_BOUNDS;
        if (SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)) == 0) continue;
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return i;
    }
    return -1;
}

// Takes the caller's pointer by address and sets it to null, so a second call does nothing. The
// list must have been made with new.
void DestroyImageList(HWND, CImageList** list) {
    if (list == nullptr || *list == nullptr) return;
    (*list)->DeleteImageList();
    delete *list;
    *list = nullptr;
}
