#include "platform/gdi/drawdib.h"

#include <cstdlib>
#include <mutex>
#include <unordered_set>

namespace {

struct Handles {
    std::mutex mutex;
    std::unordered_set<uintptr_t> open;
    uintptr_t next = 0x10;
};

Handles& DrawDibHandles() {
    static Handles handles;
    return handles;
}

bool IsOpen(HDRAWDIB drawDib) {
    Handles& t = DrawDibHandles();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.open.count(reinterpret_cast<uintptr_t>(drawDib)) != 0;
}

bool SizeOk(int size) { return size > 0 || size == -1; }

}  // namespace

HDRAWDIB DrawDibOpen() {
    Handles& t = DrawDibHandles();
    std::lock_guard<std::mutex> lock(t.mutex);
    const uintptr_t h = t.next;
    t.next += 4;
    t.open.insert(h);
    return reinterpret_cast<HDRAWDIB>(h);
}

BOOL DrawDibClose(HDRAWDIB drawDib) {
    Handles& t = DrawDibHandles();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.open.erase(reinterpret_cast<uintptr_t>(drawDib)) != 0;
}

BOOL DrawDibBegin(HDRAWDIB drawDib, HDC hdc, int destWidth, int destHeight, const BITMAPINFOHEADER* header,
                  int srcWidth, int srcHeight, UINT) {
    return IsOpen(drawDib) && hdc != nullptr && header != nullptr && SizeOk(destWidth) && SizeOk(destHeight) &&
           SizeOk(srcWidth) && SizeOk(srcHeight);
}

BOOL DrawDibEnd(HDRAWDIB drawDib) { return IsOpen(drawDib); }

BOOL DrawDibDraw(HDRAWDIB drawDib, HDC hdc, int x, int y, int destWidth, int destHeight,
                 const BITMAPINFOHEADER* header, const void* bits, int srcX, int srcY, int srcWidth, int srcHeight,
                 UINT) {
    if (!IsOpen(drawDib) || header == nullptr || bits == nullptr || !SizeOk(destWidth) || !SizeOk(destHeight) ||
        !SizeOk(srcWidth) || !SizeOk(srcHeight))
        return FALSE;
    if (srcWidth == -1) srcWidth = header->biWidth - srcX;
    if (srcHeight == -1) srcHeight = std::abs(header->biHeight) - srcY;
    if (destWidth == -1) destWidth = srcWidth;
    if (destHeight == -1) destHeight = srcHeight;
    if (srcWidth <= 0 || srcHeight <= 0) return FALSE;
    const int mode = SetStretchBltMode(hdc, HALFTONE);
    if (mode == 0) return FALSE;
    const int rows = StretchDIBits(hdc, x, y, destWidth, destHeight, srcX, srcY, srcWidth, srcHeight, bits,
                                   reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(hdc, mode);
    return rows > 0;
}
