// Sizes, fills and copies of packed bitmaps of every pixel format.
#include <algorithm>
#include <cstring>

#include "core/memory/memory_copy.h"
#include "core/memory/tracked_alloc.h"
#include "model/thumbnails/thumbnails_dib.h"

namespace {
// Widening before the negation matters: the lowest 32-bit height, -2147483648, has no positive
// int32_t counterpart, but becomes 2147483648 here.
int64_t AbsHeight(int32_t v) { return v < 0 ? -static_cast<int64_t>(v) : v; }

// Header size as stored (0 read as 40 and written back, as every reader of the block does).
int64_t HeaderBytes(const BitmapInfoHeader* h) { return h->biSize == 0 ? 40 : h->biSize; }

// Sides that this code addresses at all.
bool SidesUsable(const BitmapInfoHeader* h) {
    // The height's sign carries nothing but the row order, so -65535 passes like 65535, while 0 is
    // refused.
    return h->biWidth > 0 && h->biHeight != 0 && h->biWidth <= kMaxDibSide &&
           AbsHeight(h->biHeight) <= kMaxDibSide;
}

// Image bytes computed from the header alone; -1 when not computable or too large.
int64_t ComputedImageBytes(const BitmapInfoHeader* h) {
    // Checking the sides first bounds the multiplication: two sides of at most 65535 and a 16-bit
    // bit count stay below 2^48, far inside 64 bits.
    if (!IsKnownDibCode(h->biCompression) || !SidesUsable(h)) return -1;
    const int64_t bytes = DibImageBytes(h->biWidth, AbsHeight(h->biHeight), h->biBitCount);
    // A size of 0 is folded into -1, so callers need just one test for a negative result. A 24-bit
    // picture of 100 x 50 gives rows of 300 bytes and 15000 bytes in all.
    return bytes <= 0 || bytes > kMaxPackedDibBytes ? -1 : bytes;
}

// The rows and columns a fill or copy may touch: the header must be row
// addressable and whole, its image size at least the computed one.
struct RowLayout {
    // Bytes from one memory row to the next, padding included: 5 pixels of 24 bits take 15 bytes
    // and step by 16.
    int64_t stride = 0;
    int64_t height = 0;  // absolute
    // True when memory row 0 holds the bottom row of the picture.
    bool bottomUp = true;
};

// Success promises that stride times height is at most kMaxPackedDibBytes, so RowAddress can
// compute offsets without overflow. The layout is written on success alone.
bool LayoutOf(const BitmapInfoHeader* h, RowLayout* layout) {
    if (h == nullptr || !IsRowAddressableDibCode(h->biCompression)) return false;
    if (ComputedImageBytes(h) < 0) return false;
    layout->stride = DibRowBytes(h->biWidth, h->biBitCount);
    layout->height = AbsHeight(h->biHeight);
    layout->bottomUp = h->biHeight > 0;
    return true;
}

// Turns a row counted from the top of the picture into its address. With 10 bottom-up rows, image
// row 0 is memory row 9. The row is not range checked, so callers clip first.
uint8_t* RowAddress(const RowLayout& l, uint8_t* pixels, int64_t imageRow) {
    const int64_t memoryRow = l.bottomUp ? l.height - 1 - imageRow : imageRow;
    return pixels + memoryRow * l.stride;
}

// Clips rect into the bitmap; false when the bitmap has no rows or nothing is left.
bool ClipToBitmap(const BitmapInfoHeader* h, const DibRect& rect, DibRect* out) {
    // Columns -5 to 20 in a bitmap 10 wide become 0 to 10. `out` is written even when the result
    // is false, so callers must then not use it. An empty rectangle stays empty and gives false.
    out->left = std::max(rect.left, 0);
    out->top = std::max(rect.top, 0);
    out->right = std::min<int64_t>(rect.right, h->biWidth);
    out->bottom = static_cast<int32_t>(std::min<int64_t>(rect.bottom, AbsHeight(h->biHeight)));
    return out->left < out->right && out->top < out->bottom;
}

// Writes `pattern` (one pixel or pixel pair of patternBytes) over each row of
// the rectangle, `units` times per row starting at byte `offset`.
void FillRows(const RowLayout& l, uint8_t* pixels, const DibRect& r, int64_t offset, int64_t units,
              const uint8_t* pattern, int64_t patternBytes, bool fullWidth) {
    // A 4:2:2 rectangle one pixel wide holds no whole pair and arrives here with 0 units; nothing
    // is written for it.
    if (units <= 0) return;
    const int64_t rowBytes = units * patternBytes;
    const int64_t rows = r.bottom - r.top;
    // The rectangle's rows in memory order: the lowest address first.
    uint8_t* first = RowAddress(l, pixels, l.bottomUp ? r.bottom - 1 : r.top) + offset;
    // Just this one row is built from the pattern; the other rows are copies of it.
    for (int64_t i = 0; i < units; ++i) std::memcpy(first + i * patternBytes, pattern, patternBytes);
    // `fullWidth` is the caller's promise that offset is 0 and the units cover the whole row.
    // Otherwise copying whole strides would overwrite pixels beside the rectangle. The first row's
    // padding is not set by the pattern, and its old bytes are copied along.
    if (fullWidth) {
        // Whole rows lie back to back: double the filled block (padding
        // included) while it stays cache-sized, then repeat that block.
        int64_t done = 1;
        // With 100 rows of 1000 bytes the filled count goes 1, 2, 4, 8, 16, 32, 64 and stops, as
        // 64000 passes the limit. `next` is never more than `done`, so source and target do not
        // overlap, as memcpy requires.
        while (done < rows && done * l.stride < 32768) {
            const int64_t next = std::min(done, rows - done);
            std::memcpy(first + done * l.stride, first, static_cast<size_t>(next * l.stride));
            done += next;
        }
        // The block size is frozen here and the last copy is cut to what remains: in the example
        // above, one copy of 36 rows ends the job.
        const int64_t block = done;
        while (done < rows) {
            const int64_t next = std::min(block, rows - done);
            std::memcpy(first + done * l.stride, first, static_cast<size_t>(next * l.stride));
            done += next;
        }
        return;
    }
    // For a narrower rectangle just the filled bytes are copied, so the pixels on either side and
    // the row padding keep their values.
    for (int64_t i = 1; i < rows; ++i)
        std::memcpy(first + i * l.stride, first, static_cast<size_t>(rowBytes));
}
}  // namespace

bool IsKnownDibCode(uint32_t c) {
    // These four codes have a known image size but no row layout here. They can be sized, created,
    // cloned and filled whole with one byte, while LayoutOf refuses them for anything that works
    // by rectangle.
    return IsRowAddressableDibCode(c) || c == kFourccI420 || c == kFourccY411 ||
           c == kFourccYV12 || c == kFourccIYUV;
}

bool IsRowAddressableDibCode(uint32_t c) {
    return c == kBiRgb || c == kBiBitfields || c == kFourccRGBA || IsPacked422DibCode(c);
}

bool IsPacked422DibCode(uint32_t c) {
    return c == kFourccV422 || c == kFourccYUY2 || c == kFourccYUNV || c == kFourccYUYV;
}

int64_t GetDIBImageSize(BitmapInfoHeader* h) {
    if (h == nullptr) return 0;
    if (h->biSizeImage != 0) return h->biSizeImage;
    const int64_t bytes = ComputedImageBytes(h);
    if (bytes < 0) return 0;
    // The computed size is remembered in the header, so callers that must not change theirs pass a
    // copy. The cast loses nothing, as the size is at most kMaxPackedDibBytes.
    h->biSizeImage = static_cast<uint32_t>(bytes);
    return bytes;
}

int64_t GetPackedDIBSize(BitmapInfoHeader* h) {
    if (h == nullptr) return 0;
    // The default is written back so that code which later looks for the colour table behind
    // biSize bytes finds it.
    if (h->biSize == 0) h->biSize = 40;
    // An image that cannot be sized adds 0, so the sum can be positive for a header without a
    // usable image.
    return h->biSize + DibColourTableBytes(*h) + GetDIBImageSize(h);
}

// Writes up to 1024 bytes directly behind the header, so the header must stand at the start of a
// block with room for biClrUsed entries. With a count of 0 nothing is written and the result is
// still true.
bool SetGreyColorTable(BitmapInfoHeader* h) {
    if (h == nullptr) return false;
    const int64_t colours = std::min<int64_t>(h->biClrUsed, 256);
    auto* entry = reinterpret_cast<uint8_t*>(h) + HeaderBytes(h);
    for (int64_t i = 0; i < colours; ++i, entry += 4) {
        // Integer steps from black to white: 16 entries rise by 17 (0, 17, 34 up to 255), and 256
        // entries give i itself. The test for more than one entry avoids a division by zero.
        entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(colours > 1 ? i * 255 / (colours - 1) : 0);
        entry[3] = 0;
    }
    return true;
}

bool InitDIBHeader(BitmapInfoHeader* h, int32_t width, int32_t height, int bitCount,
                   uint32_t colours, bool grey) {
    if (h == nullptr || width <= 0 || height == 0 || width > kMaxDibSide ||
        AbsHeight(height) > kMaxDibSide)
        return false;
    // Sides within the limit can still be too large together: 65535 x 65535 at 24 bits needs about
    // 12.9 billion bytes and is refused before the header is touched.
    const int64_t image = DibImageBytes(width, AbsHeight(height), bitCount);
    if (image <= 0 || image > kMaxPackedDibBytes) return false;
    *h = BitmapInfoHeader{40, width, height, 1, static_cast<uint16_t>(bitCount), kBiRgb,
                          static_cast<uint32_t>(image), 0, 0, colours, 0};
    // With `grey` the ramp goes into the memory behind `h`, so a caller with a lone header on the
    // stack must pass false.
    return !grey || SetGreyColorTable(h);
}

void* CreatePackedDIBOfFormat(int32_t width, int32_t height, int bitCount, uint32_t compression,
                              int32_t memType, int64_t* size) {
    // Cleared first, so that every failing return below leaves a size of 0.
    if (size != nullptr) *size = 0;
    if (bitCount <= 0 || bitCount > 32 || !IsKnownDibCode(compression)) return nullptr;
    BitmapInfoHeader h{};
    // 1 bit gives 2 colours, 4 bits give 16 and 8 bits give 256; deeper pixels get no palette.
    const uint32_t colours = bitCount <= 8 ? 1u << bitCount : 0;
    // `h` is a local header with no room for a palette behind it, hence no grey ramp yet; it is
    // written into the finished block below.
    if (!InitDIBHeader(&h, width, height, bitCount, colours, false)) return nullptr;
    // Must follow InitDIBHeader, which sets the code to RGB, and precede the size calculation,
    // because the colour table's size depends on it.
    h.biCompression = compression;
    const int64_t total = GetPackedDIBSize(&h);
    auto* block = static_cast<uint8_t*>(TrackedAlloc(total, memType));
    if (block == nullptr) return nullptr;
    // Clears palette, pixels and row padding together; the header is laid over the zeros
    // afterwards.
    std::memset(block, 0, static_cast<size_t>(total));
    std::memcpy(block, &h, sizeof h);
    SetGreyColorTable(reinterpret_cast<BitmapInfoHeader*>(block));
    if (size != nullptr) *size = total;
    return block;
}

void* CreateFilledPackedDIB(int32_t width, int32_t height, int bitCount, int32_t memType,
                            uint32_t colorref, int64_t* size) {
    // The fill's result is not passed on. A 32-bit block asked for pure red stays zeroed, since
    // the three-byte fill takes 24 bits alone, whereas a grey does reach it through the byte fill.
    void* block = CreatePackedDIBOfFormat(width, height, bitCount, kBiRgb, memType, size);
    if (block != nullptr)
        FillDIBRectWithColor(static_cast<BitmapInfoHeader*>(block), DibPixels(block), colorref,
                             nullptr);
    return block;
}

void* ClonePackedDIB(const BitmapInfoHeader* source, const void* pixels, int32_t memType,
                     int64_t* size) {
    if (size != nullptr) *size = 0;
    if (source == nullptr || pixels == nullptr || !SidesUsable(source)) return nullptr;
    // Sizes come from a copy of the header: the source is only read.
    BitmapInfoHeader h = *source;
    const int64_t computed = ComputedImageBytes(&h);
    // A stored size takes precedence over the computed one, so `pixels` must provide that many
    // readable bytes. Without a stored size, a header that cannot be computed leaves -1 here and
    // is refused below.
    const int64_t image = h.biSizeImage != 0 ? h.biSizeImage : computed;
    const int64_t table = DibColourTableBytes(h);
    // 1024 bytes are 256 entries of 4, which also limits how much is read behind the source
    // header.
    if (image <= 0 || image > kMaxPackedDibBytes || table > 1024) return nullptr;
    // The clone's header is always 40 bytes. A longer source header loses its extra fields, and
    // its colour table moves from behind biSize bytes to offset 40.
    h.biSize = 40;
    h.biSizeImage = static_cast<uint32_t>(image);
    const int64_t total = 40 + table + image;
    auto* block = static_cast<uint8_t*>(TrackedAlloc(total, memType));
    if (block == nullptr) return nullptr;
    std::memcpy(block, &h, sizeof h);
    // The colour table travels with the clone.
    std::memcpy(block + 40, reinterpret_cast<const uint8_t*>(source) + HeaderBytes(source),
                static_cast<size_t>(table));
    FastCopy(block + 40 + table, pixels, image);
    if (size != nullptr) *size = total;
    return block;
}

uint32_t GetRGB24Pixel(const BitmapInfoHeader* h, const uint8_t* pixels, int32_t rowBytes,
                       int32_t x, int32_t y) {
    // `y` counts rows in memory, so 0 is the bottom row of a bottom-up picture. The caller
    // supplies a matching rowBytes and 24-bit pixels; neither is checked.
    if (h == nullptr || pixels == nullptr || x < 0 || y < 0 || x >= h->biWidth ||
        y >= AbsHeight(h->biHeight))
        return 0x00FFFFFF;
    const uint8_t* p = pixels + int64_t{y} * rowBytes + int64_t{x} * 3;
    // Memory holds blue, green, red, and the result is a COLORREF with blue on top: bytes 10 20 30
    // (hex) give 0x00102030.
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

void SetRGB24Pixel(const BitmapInfoHeader* h, uint8_t* pixels, int32_t rowBytes, int32_t x,
                   int32_t y, uint32_t colorref) {
    if (h == nullptr || pixels == nullptr || x < 0 || y < 0 || x >= h->biWidth ||
        y >= AbsHeight(h->biHeight))
        return;
    uint8_t* p = pixels + int64_t{y} * rowBytes + int64_t{x} * 3;
    // The reverse of GetRGB24Pixel, so a value read there and written here restores the same three
    // bytes. The top byte of colorref is ignored.
    p[0] = static_cast<uint8_t>(colorref >> 16);
    p[1] = static_cast<uint8_t>(colorref >> 8);
    p[2] = static_cast<uint8_t>(colorref);
}

bool FillDIBRectWithByte(const BitmapInfoHeader* h, uint8_t* pixels, uint8_t value,
                         const DibRect* rect) {
    if (h == nullptr || pixels == nullptr) return false;
    const DibRect whole{0, 0, h->biWidth, static_cast<int32_t>(AbsHeight(h->biHeight))};
    // A rectangle covering the whole picture takes the same path as null: one memset, row padding
    // included. It needs no row addresses, so it also works for the codes LayoutOf refuses.
    if (rect == nullptr || RectContainsRect(*rect, whole)) {
        // GetDIBImageSize may store a size in the header it is given, and `h` is read-only.
        BitmapInfoHeader copy = *h;
        const int64_t image = GetDIBImageSize(&copy);
        if (image <= 0 || ComputedImageBytes(h) < 0) return false;
        // The smaller of the stored and computed sizes is used, so neither a stored size that is
        // too large nor one that is too small makes the fill run past it.
        std::memset(pixels, value, static_cast<size_t>(std::min(image, ComputedImageBytes(h))));
        return true;
    }
    RowLayout l;
    DibRect r;
    if (rect->left >= rect->right || rect->top >= rect->bottom || !LayoutOf(h, &l) ||
        !ClipToBitmap(h, *rect, &r))
        return false;
    // At 16 bits, columns 3 to 8 (exclusive) start at byte 6 and take 10 bytes.
    const int64_t offset = int64_t{r.left} * h->biBitCount / 8;
    const int64_t bytes = (int64_t{h->biBitCount} * (r.right - r.left) + 7) / 8;
    for (int64_t y = r.top; y < r.bottom; ++y)
        std::memset(RowAddress(l, pixels, y) + offset, value, static_cast<size_t>(bytes));
    return true;
}

bool ClearDIBRect(const BitmapInfoHeader* h, uint8_t* pixels, const DibRect* rect) {
    // Zero bytes are black in RGB formats and entry 0 in palette formats; in the 4:2:2 formats
    // they also zero the chroma, which is not neutral there.
    return FillDIBRectWithByte(h, pixels, 0, rect);
}

bool FillDIBRectWithRGB(const BitmapInfoHeader* h, uint8_t* pixels, uint32_t rgb,
                        const DibRect* rect) {
    if (h == nullptr || pixels == nullptr || h->biBitCount != 24 || h->biCompression != kBiRgb)
        return false;
    const uint8_t b = static_cast<uint8_t>(rgb), g = static_cast<uint8_t>(rgb >> 8),
                  r8 = static_cast<uint8_t>(rgb >> 16);
    // A rectangle without area means the whole image.
    const bool useRect = rect != nullptr && rect->right - rect->left >= 1 && rect->bottom - rect->top >= 1;
    // With three equal bytes the channel order no longer matters and memset does the work. The
    // byte fill refuses an empty rectangle, so one without area is replaced by null to keep its
    // meaning of the whole image.
    if (b == g && g == r8) return FillDIBRectWithByte(h, pixels, b, useRect ? rect : nullptr);
    RowLayout l;
    if (!LayoutOf(h, &l)) return false;
    DibRect r{0, 0, h->biWidth, static_cast<int32_t>(l.height)};
    if (useRect && !ClipToBitmap(h, *rect, &r)) return false;
    const uint8_t pixel[3] = {b, g, r8};
    // Full width is judged after clipping, so a rectangle reaching beyond both side edges also
    // gets the fast whole-row copies.
    FillRows(l, pixels, r, int64_t{r.left} * 3, r.right - r.left, pixel, 3,
             r.left == 0 && r.right == h->biWidth);
    return true;
}

bool FillDIBRectWithColor(const BitmapInfoHeader* h, uint8_t* pixels, uint32_t colorref,
                          const DibRect* rect) {
    // Swaps red and blue and keeps green: 0x00102030 becomes 0x00302010.
    const uint32_t rgb = (colorref & 0xFF) << 16 | (colorref & 0xFF00) | (colorref >> 16 & 0xFF);
    // A refused RGB fill has written nothing, so the second attempt starts from untouched pixels.
    // At 32 bits the byte fill gives the fourth byte of each pixel the grey value too.
    return FillDIBRectWithRGB(h, pixels, rgb, rect) ||
           // Greys are byte fills and so apply to any row format.
           ((rgb & 0xFF) == (rgb >> 8 & 0xFF) && (rgb & 0xFF) == (rgb >> 16 & 0xFF) &&
            FillDIBRectWithByte(h, pixels, static_cast<uint8_t>(rgb), rect));
}

bool FillDIBRectWithYUV(const BitmapInfoHeader* h, uint8_t* pixels, uint8_t y, uint8_t u,
                        uint8_t v, const DibRect* rect) {
    if (h == nullptr || pixels == nullptr || !IsPacked422DibCode(h->biCompression)) return false;
    if (y == u && u == v) return FillDIBRectWithByte(h, pixels, y, rect);
    RowLayout l;
    if (!LayoutOf(h, &l)) return false;
    DibRect r{0, 0, h->biWidth, static_cast<int32_t>(l.height)};
    // Unlike in FillDIBRectWithRGB, an empty rectangle is refused here; the whole image needs a
    // null pointer.
    if (rect != nullptr && (rect->left >= rect->right || rect->top >= rect->bottom ||
                            !ClipToBitmap(h, *rect, &r)))
        return false;
    const uint8_t pair[4] = {y, u, y, v};
    // Units are pairs of pixels: a row 7 wide gets 3 pairs and keeps its last pixel. An odd width
    // must not count as full, because whole-row copies would spread the first row's untouched last
    // pixel over the other rows.
    FillRows(l, pixels, r, int64_t{r.left} * 2, (r.right - r.left) / 2, pair, 4,
             r.left == 0 && r.right == h->biWidth && h->biWidth % 2 == 0);
    return true;
}

bool RectContainsRect(const DibRect& outer, const DibRect& inner) {
    // Shared edges count as contained, so a rectangle contains itself.
    return inner.left >= outer.left && inner.top >= outer.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

bool ClipCopyRects(const BitmapInfoHeader* dst, DibRect* dr, const BitmapInfoHeader* src,
                   DibRect* sr) {
    if (dst == nullptr || src == nullptr || dr == nullptr || sr == nullptr) return false;
    DibRect s;
    if (!ClipToBitmap(src, *sr, &s)) return false;
    // Of the caller's target rectangle just the top left corner counts; its size is taken from the
    // clipped source.
    DibRect d{dr->left, dr->top, dr->left + (s.right - s.left), dr->top + (s.bottom - s.top)};
    DibRect inside;
    // `inside` serves purely as a test for overlap. The trimming below relies on it, since without
    // overlap it would leave rectangles of negative size.
    if (!ClipToBitmap(dst, d, &inside)) return false;
    const int32_t dw = dst->biWidth, dh = static_cast<int32_t>(AbsHeight(dst->biHeight));
    // Each cut is made on both rectangles to keep their sizes equal. A target starting at -10 with
    // source columns 0 to 50 becomes target 0 to 40 and source 10 to 50.
    if (d.left < 0) { s.left -= d.left; d.left = 0; }
    if (d.top < 0) { s.top -= d.top; d.top = 0; }
    // A target ending at 120 in a bitmap 100 wide takes 20 columns off the right of both.
    if (d.right > dw) { s.right -= d.right - dw; d.right = dw; }
    if (d.bottom > dh) { s.bottom -= d.bottom - dh; d.bottom = dh; }
    *sr = s;
    *dr = d;
    return true;
}

bool CopyDIBRect(const BitmapInfoHeader* dst, uint8_t* dstPixels, int32_t x, int32_t y,
                 const BitmapInfoHeader* src, const uint8_t* srcPixels, const DibRect& sourceRect) {
    // Whole-byte pixels are required because columns are addressed in bytes below. The bytes are
    // copied as they are, without conversion.
    if (dst == nullptr || src == nullptr || dstPixels == nullptr || srcPixels == nullptr ||
        dst->biBitCount != src->biBitCount || dst->biBitCount % 8 != 0 ||
        !IsKnownDibCode(dst->biCompression) || !IsKnownDibCode(src->biCompression))
        return false;
    DibRect s = sourceRect;
    DibRect d{x, y, x + (s.right - s.left), y + (s.bottom - s.top)};
    if (!ClipCopyRects(dst, &d, src, &s)) return false;
    RowLayout dl, sl;
    if (!LayoutOf(dst, &dl) || !LayoutOf(src, &sl)) return false;
    const int64_t pixelBytes = dst->biBitCount / 8;
    const int64_t rowBytes = int64_t{d.right - d.left} * pixelBytes;
    // One run is possible when both rectangles span their full width and stride and row order
    // agree; then rows, padding included, lie back to back in the same order on both sides.
    if (s.left == 0 && d.left == 0 && dl.stride == sl.stride && d.right == dst->biWidth &&
        dl.bottomUp == sl.bottomUp && s.right == src->biWidth) {
        // Whole rows: one run from the lowest memory row of each rectangle.
        const int64_t rows = d.bottom - d.top;
        uint8_t* to = RowAddress(dl, dstPixels, dl.bottomUp ? d.bottom - 1 : d.top);
        const uint8_t* from =
            RowAddress(sl, const_cast<uint8_t*>(srcPixels), sl.bottomUp ? s.bottom - 1 : s.top);
        return FastCopy(to, from, dl.stride * rows);
    }
    // Addressing by image row on each side keeps the picture upright when one bitmap is bottom-up
    // and the other top-down. Source and target must not overlap, as memcpy is used.
    for (int64_t row = 0; row < d.bottom - d.top; ++row)
        std::memcpy(RowAddress(dl, dstPixels, d.top + row) + d.left * pixelBytes,
                    RowAddress(sl, const_cast<uint8_t*>(srcPixels), s.top + row) + s.left * pixelBytes,
                    static_cast<size_t>(rowBytes));
    return true;
}

bool FastCopy(void* destination, const void* source, int64_t bytes) {
    // A length of 0 is accepted and reports true.
    if (destination == nullptr || source == nullptr || bytes < 0) return false;
    // The routine is looked up on each call from a shared atomic code. The relaxed load reads that
    // code whole but orders no other memory.
    CopyRoutineForCode(FastestCopyRoutine.load(std::memory_order_relaxed))(
        destination, source, static_cast<size_t>(bytes));
    return true;
}

bool CopyPackedDIB(BitmapInfoHeader* dst, uint8_t* dstPixels, BitmapInfoHeader* src,
                   const uint8_t* srcPixels) {
    if (dst == nullptr || src == nullptr || dstPixels == nullptr || srcPixels == nullptr)
        return false;
    const int64_t dstHead = HeaderBytes(dst) + DibColourTableBytes(*dst);
    const int64_t srcHead = HeaderBytes(src) + DibColourTableBytes(*src);
    // This may store the computed sizes in both headers, even when the copy is then refused.
    const int64_t dstImage = GetDIBImageSize(dst), srcImage = GetDIBImageSize(src);
    if (dstHead != srcHead || dstHead == 0 || dstHead > 40 + 1024 || dstImage != srcImage ||
        dstImage == 0)
        return false;
    // The destination takes over the source's width, height and format, because only total sizes
    // were compared: an 8-bit 100 x 40 block can become 40 x 100, both 4000 bytes. memmove permits
    // overlapping headers.
    std::memmove(dst, src, static_cast<size_t>(dstHead));
    return FastCopy(dstPixels, srcPixels, srcImage);
}

void CopyRows(uint8_t* destination, int64_t destinationStride, const uint8_t* source,
              int64_t sourceStride, int64_t rowBytes, int64_t rows) {
    // Rows without gaps on both sides form a single run, so one call copies them all.
    if (destinationStride == rowBytes && sourceStride == rowBytes) {
        FastCopy(destination, source, rowBytes * rows);
        return;
    }
    // Padding in the destination is left alone. The strides are signed, so a negative one walks
    // towards lower addresses, with the pointer starting at the highest row.
    for (int64_t i = 0; i < rows; ++i)
        std::memcpy(destination + i * destinationStride, source + i * sourceStride,
                    static_cast<size_t>(rowBytes));
}
