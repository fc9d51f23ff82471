/*
 * Draws device-independent pictures onto a device context through numbered handles, which must be
 * opened first and stay valid until closed. A draw settles its sizes, then takes one of two paths:
 * an unscaled plain picture may be copied into the handle's kept section and blitted, while the
 * rest go to StretchDIBits in halftone mode. One lock guards the handle table and each handle has
 * its own for its section, so copying a frame on one handle does not hold up lookups of another.
 */
#include "platform/gdi/drawdib.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// What a handle keeps between draws: a memory context over a 32-bit DIB
// section of the last one-to-one picture's shape, into which the next picture
// of that shape is copied and blitted from, so a steady stream of frames
// allocates nothing.
struct Kept {
    std::mutex mutex;  // guards the members below
    HDC dc = nullptr;
    HBITMAP section = nullptr;
    HGDIOBJ old = nullptr;
    void* bits = nullptr;
    BITMAPINFOHEADER shape{};

    ~Kept() { Free(); }
    // Takes no lock, so a caller sharing the handle holds the mutex. The old bitmap goes back
    // first, because GDI does not delete a bitmap still selected into a context. Clearing the
    // members makes a second call harmless.
    void Free() {
        if (dc != nullptr) {
            SelectObject(dc, old);
            DeleteDC(dc);
        }
        if (section != nullptr) DeleteObject(section);
        dc = nullptr;
        section = nullptr;
        bits = nullptr;
        shape = BITMAPINFOHEADER{};
    }
};

struct Handles {
    std::mutex mutex;
    std::unordered_map<uintptr_t, std::unique_ptr<Kept>> open;
    // Starts above zero so that no handle equals null; numbers go up by 4 (0x10, 0x14) and a
    // closed one is not handed out again.
    uintptr_t next = 0x10;
};

Handles& DrawDibHandles() {
    static Handles handles;
    return handles;
}

// The table keeps ownership: the pointer outlives the lock taken here, but not DrawDibClose on the
// same handle.
Kept* FindOpen(HDRAWDIB drawDib) {
    Handles& t = DrawDibHandles();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.open.find(reinterpret_cast<uintptr_t>(drawDib));
    return it != t.open.end() ? it->second.get() : nullptr;
}

// -1 stands for "take it from the picture"; zero and other negatives are refused.
bool SizeOk(int size) { return size > 0 || size == -1; }

// Plain 24- and 32-bit pictures drawn at their own size take the kept section.
bool KeepsShape(const BITMAPINFOHEADER* h) {
    return h->biSize == sizeof(BITMAPINFOHEADER) && h->biCompression == 0 && h->biClrUsed == 0 &&
           (h->biBitCount == 24 || h->biBitCount == 32) && h->biWidth > 0 && h->biHeight != 0 && h->biPlanes == 1;
}

// The height is compared with its sign, so a top-down picture after a bottom-up one of equal size
// rebuilds the section, whose row order differs.
bool SameShape(const BITMAPINFOHEADER& a, const BITMAPINFOHEADER& b) {
    return a.biWidth == b.biWidth && a.biHeight == b.biHeight && a.biBitCount == b.biBitCount;
}

BOOL DrawOneToOne(Kept& kept, HDC hdc, int x, int y, const BITMAPINFOHEADER* header, const void* bits, int srcX,
                  int srcY, int width, int height) {
    std::lock_guard<std::mutex> lock(kept.mutex);
    if (kept.section == nullptr || !SameShape(kept.shape, *header)) {
        kept.Free();
        // Always 32 bits a pixel, as the screen's surfaces: the blit from it is a plain copy.
        BITMAPINFO info{};
        info.bmiHeader = *header;
        info.bmiHeader.biBitCount = 32;
        // The caller's size may count 24-bit rows; zero is allowed for uncompressed pixels.
        info.bmiHeader.biSizeImage = 0;
        kept.section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &kept.bits, nullptr, 0);
        if (kept.section == nullptr || kept.bits == nullptr) {
            kept.Free();
            return FALSE;
        }
        kept.dc = CreateCompatibleDC(nullptr);
        kept.old = SelectObject(kept.dc, kept.section);
        // Keeps the caller's header, not the 32-bit one, since the next picture's header is
        // compared with it.
        kept.shape = *header;
    }
    const size_t w = static_cast<size_t>(header->biWidth);
    const size_t rows = static_cast<size_t>(std::abs(header->biHeight));
    // Source rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, giving 16 bytes, the
    // last one padding. The section's 32-bit rows need none.
    const size_t stride = (w * header->biBitCount + 31) / 32 * 4;
    auto* to = static_cast<uint32_t*>(kept.bits);
    const auto* from = static_cast<const uint8_t*>(bits);
    if (header->biBitCount == 32) {
        std::memcpy(to, from, w * 4 * rows);
    } else {
        // Same row order as the picture: both are laid out as its header says.
        for (size_t r = 0; r < rows; ++r) {
            const uint8_t* p = from + r * stride;
            uint32_t* q = to + r * w;
            for (size_t i = 0; i < w; ++i, p += 3)
                q[i] = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
        }
    }
    return BitBlt(hdc, x, y, width, height, kept.dc, srcX, srcY, SRCCOPY);
}

}  // namespace

HDRAWDIB DrawDibOpen() {
    Handles& t = DrawDibHandles();
    std::lock_guard<std::mutex> lock(t.mutex);
    const uintptr_t h = t.next;
    t.next += 4;
    t.open.emplace(h, std::make_unique<Kept>());
    return reinterpret_cast<HDRAWDIB>(h);
}

BOOL DrawDibClose(HDRAWDIB drawDib) {
    // Declared outside the block so that the section is freed after the table's lock is released.
    std::unique_ptr<Kept> closing;
    {
        Handles& t = DrawDibHandles();
        std::lock_guard<std::mutex> lock(t.mutex);
        auto it = t.open.find(reinterpret_cast<uintptr_t>(drawDib));
        if (it == t.open.end()) return FALSE;
        closing = std::move(it->second);
        t.open.erase(it);
    }
    return TRUE;
}

// Only checks its arguments; nothing is stored, and DrawDibDraw does not depend on it.
BOOL DrawDibBegin(HDRAWDIB drawDib, HDC hdc, int destWidth, int destHeight, const BITMAPINFOHEADER* header,
                  int srcWidth, int srcHeight, UINT) {
    return FindOpen(drawDib) != nullptr && hdc != nullptr && header != nullptr && SizeOk(destWidth) &&
           SizeOk(destHeight) && SizeOk(srcWidth) && SizeOk(srcHeight);
}

// Gives up the section but leaves the handle open; the next one-to-one draw builds it again.
BOOL DrawDibEnd(HDRAWDIB drawDib) {
    Kept* kept = FindOpen(drawDib);
    if (kept == nullptr) return FALSE;
    std::lock_guard<std::mutex> lock(kept->mutex);
    kept->Free();
    return TRUE;
}

BOOL DrawDibDraw(HDRAWDIB drawDib, HDC hdc, int x, int y, int destWidth, int destHeight,
                 const BITMAPINFOHEADER* header, const void* bits, int srcX, int srcY, int srcWidth, int srcHeight,
                 UINT flags) {
    Kept* kept = FindOpen(drawDib);
    if (kept == nullptr || header == nullptr || bits == nullptr || !SizeOk(destWidth) || !SizeOk(destHeight) ||
        !SizeOk(srcWidth) || !SizeOk(srcHeight))
        return FALSE;
    // Source sizes are settled first because the destination falls back on them: a 640-wide
    // picture with srcX 40 and both widths -1 draws 600 wide.
    if (srcWidth == -1) srcWidth = header->biWidth - srcX;
    if (srcHeight == -1) srcHeight = std::abs(header->biHeight) - srcY;
    if (destWidth == -1) destWidth = srcWidth;
    if (destHeight == -1) destHeight = srcHeight;
    if (srcWidth <= 0 || srcHeight <= 0) return FALSE;
    const bool insidePicture = srcX >= 0 && srcY >= 0 && srcX + srcWidth <= header->biWidth &&
                               srcY + srcHeight <= std::abs(header->biHeight);
    if ((flags & DDF_KEEP_BUFFER) != 0 && hdc != nullptr && insidePicture && destWidth == srcWidth &&
        destHeight == srcHeight && KeepsShape(header))
        return DrawOneToOne(*kept, hdc, x, y, header, bits, srcX, srcY, srcWidth, srcHeight);
    const int mode = SetStretchBltMode(hdc, HALFTONE);
    if (mode == 0) return FALSE;
    // For a palette picture the colour table must follow the header in memory, as it is read from
    // there.
    const int rows = StretchDIBits(hdc, x, y, destWidth, destHeight, srcX, srcY, srcWidth, srcHeight, bits,
                                   reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(hdc, mode);
    return rows > 0;
}
