/*
 * Changes the depth of bitmaps, splits and joins colour and alpha planes, and draws lines, copies
 * and tints on 24-bit pixels. A conversion to 24 bits first sets up the destination header; then
 * ConvertDIB either copies the bytes or hands over to ConvertDIBThroughGDI, where a
 * screen-compatible bitmap translates between the two formats and run-length data is unpacked
 * beforehand. RenderDIBThroughDrawDib is the stretching path and holds the shared state, one
 * drawer behind a mutex. The plane and drawing functions work straight on memory with row lengths
 * from Stride, so a header has to describe its pixels truly.
 */
#include "engine/video/bitmaps/bitmap_conversions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/memory/tracked_alloc.h"
#include "platform/base/hresult.h"
#include "platform/gdi/drawdib.h"
#include "platform/gdi/gdi.h"
#include "platform/pixels/vector_kernels.h"

namespace {

// Blocks are freed with the same memory type they were made with, so ConvertToRGB24 uses this
// number for both.
constexpr int32_t kConvertedMemType = 17;
constexpr int32_t kCombinedMemType = 12;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;

// Bytes of one row, rounded up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31)
// / 32 = 4 words, so 16 bytes for 15 used.
int64_t Stride(int64_t width, int bits) { return ((width * bits + 31) / 32) * 4; }
// A negative height marks rows stored from the top; it is widened before the sign changes, so even
// the lowest 32-bit value has a positive counterpart.
int64_t Rows(const BitmapInfoHeader& h) { return h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight; }

// A zero biClrUsed stands for the full table of the depth, 256 entries for 8 bits and 16 for 4;
// above 8 bits it means no table.
uint32_t ColourCount(const BitmapInfoHeader& h) {
    if (h.biClrUsed != 0) return h.biClrUsed;
    return h.biBitCount <= 8 ? 1u << h.biBitCount : 0;
}

// With BI_BITFIELDS three 4-byte channel masks stand between header and pixels in place of
// colours, hence 12.
int64_t TableBytes(const BitmapInfoHeader& h) {
    return h.biCompression == kBiBitfields ? 12 : int64_t{ColourCount(h)} * 4;
}

// Heights are compared without their sign, so a top-down and a bottom-up picture can agree;
// callers for whom row order matters have to check it themselves.
bool SameSize(const BitmapInfoHeader* a, const BitmapInfoHeader* b) {
    return a != nullptr && b != nullptr && a->biWidth == b->biWidth && Rows(*a) == Rows(*b) && a->biWidth > 0;
}

// Memory row of image row y (from the top).
int64_t MemoryRow(const BitmapInfoHeader& h, int64_t y) { return h.biHeight < 0 ? y : Rows(h) - 1 - y; }

// Valid because a BITMAPINFO begins with the header; GDI then looks for the colour table behind
// it.
const BITMAPINFO* AsInfo(const BitmapInfoHeader* h) { return reinterpret_cast<const BITMAPINFO*>(h); }
BITMAPINFO* AsInfo(BitmapInfoHeader* h) { return reinterpret_cast<BITMAPINFO*>(h); }

// The colour is 0x00BBGGRR while the pixel bytes run blue, green, red: 0x00FF0000 is stored as FF
// 00 00, pure blue.
void PutPixel(uint8_t* p, uint32_t colour) {
    p[0] = static_cast<uint8_t>(colour >> 16);
    p[1] = static_cast<uint8_t>(colour >> 8);
    p[2] = static_cast<uint8_t>(colour);
}

// Pixels of a block that follow its 40-byte header directly.
uint8_t* After(const BitmapInfoHeader* h) {
    // Right only for a 40-byte header without colour table or masks. The cast drops const, so
    // writing through the result is up to the caller, who must own the block.
    return const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(h)) + sizeof(BitmapInfoHeader);
}

// The part of a rows × columns rectangle at the two positions that both blocks hold; false when nothing is left.
bool Clip(const BitmapInfoHeader& a, int32_t aRow, int32_t aColumn, const BitmapInfoHeader& b, int32_t bRow,
          int32_t bColumn, int32_t& rows, int32_t& columns) {
    // Negative positions are refused outright rather than trimmed; only the far edges are cut.
    if (aRow < 0 || aColumn < 0 || bRow < 0 || bColumn < 0) return false;
    // Both sizes are narrowed in place for the caller: 50 columns at column 90 of a picture 100
    // wide become 10. The 64-bit differences cannot overflow.
    columns = static_cast<int32_t>(std::min<int64_t>({columns, a.biWidth - int64_t{aColumn}, b.biWidth - int64_t{bColumn}}));
    rows = static_cast<int32_t>(std::min<int64_t>({rows, Rows(a) - aRow, Rows(b) - bRow}));
    return rows > 0 && columns > 0;
}

// Run-length pixels into one index byte per pixel (rows of the header's
// order, stride padded to 4) and a mark per pixel the runs wrote. False when
// the data breaks off or points outside the picture; biSizeImage bounds it.
bool DecodeRunLength(const BitmapInfoHeader& h, const uint8_t* data, std::vector<uint8_t>& indexes,
                     std::vector<uint8_t>& written) {
    // Without a positive biSizeImage there is no bound for reading, so such data is refused before
    // anything is allocated.
    const int64_t w = h.biWidth, rows = Rows(h), stride = Stride(w, 8), end = h.biSizeImage;
    if (end <= 0) return false;
    indexes.assign(static_cast<size_t>(stride * rows), 0);
    written.assign(indexes.size(), 0);
    const bool four = h.biCompression == kBiRle4;
    int64_t x = 0, y = 0, at = 0;
    // Pixels past the right edge are dropped but still move x on. The position only grows, or
    // returns to 0 at a line end, so checking the upper limits is enough.
    auto put = [&](uint8_t index) {
        if (x < w && y < rows) {
            indexes[static_cast<size_t>(y * stride + x)] = index;
            written[static_cast<size_t>(y * stride + x)] = 1;
        }
        ++x;
    };
    // Every code starts with a pair of bytes: a count and a value, or 0 and an escape.
    while (at + 2 <= end && y < rows) {
        const uint8_t count = data[at], value = data[at + 1];
        at += 2;
        if (count != 0) {
            // A 4-bit run alternates the two halves of its value, high half first: count 5 with
            // 0x12 gives 1, 2, 1, 2, 1.
            for (int i = 0; i < count; ++i) put(four ? static_cast<uint8_t>(i % 2 == 0 ? value >> 4 : value & 15) : value);
        } else if (value == 0) {
            x = 0, ++y;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            // A jump right and onward by rows; the pixels passed over keep their zero in written,
            // which is how the caller finds them.
            if (at + 2 > end) return false;
            x += data[at], y += data[at + 1];
            at += 2;
        } else {
            // Literal pixels follow, two to a byte in RLE4: 5 pixels take 3 bytes, and the step
            // below moves on by 4 because literal runs are padded to an even length.
            const int64_t bytes = four ? (value + 1) / 2 : value;
            if (at + bytes > end) return false;
            for (int i = 0; i < value; ++i)
                put(four ? static_cast<uint8_t>(i % 2 == 0 ? data[at + i / 2] >> 4 : data[at + i / 2] & 15)
                         : data[at + i]);
            at += (bytes + 1) & ~int64_t{1};
        }
    }
    // Running out of whole codes counts as success, so the end-of-bitmap code may be absent; a
    // jump or literal run that is cut short has already returned false.
    return y >= rows || at + 2 > end;
}

}  // namespace

// The depth is not looked at for BI_RGB, so 16- and 32-bit pictures pass; BI_BITFIELDS pictures do
// not.
bool IsDrawableDIBFormat(const BitmapInfoHeader* h) {
    if (h == nullptr) return false;
    if (h->biCompression == kBiRgb) return true;
    if (h->biCompression == kBiRle8) return h->biBitCount == 8;
    if (h->biCompression == kBiRle4) return h->biBitCount == 4;
    return false;
}

// The caller owns the palette and must delete it.
HPALETTE__* CreatePaletteFromDIB(const BitmapInfoHeader* h) {
    if (h == nullptr || h->biBitCount > 8) return nullptr;
    // biClrUsed comes from the picture and may be larger than an index of 8 bits can reach.
    const uint32_t count = std::min<uint32_t>(ColourCount(*h), 256);
    if (count == 0) return nullptr;
    // LOGPALETTE already contains one entry, so the block has room for one more than needed.
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(count);
    // The table is found through biSize, because longer header variants exist than the 40-byte
    // one.
    const auto* table = reinterpret_cast<const uint8_t*>(h) + h->biSize;
    // Table entries are stored blue, green, red, spare; a palette entry wants red first, so bytes
    // 2 and 0 change places.
    for (uint32_t i = 0; i < count; ++i)
        palette->palPalEntry[i] = {table[i * 4 + 2], table[i * 4 + 1], table[i * 4], 0};
    return CreatePalette(palette);
}

bool ConvertDIBThroughGDI(BitmapInfoHeader* dest, uint8_t* destPixels, const BitmapInfoHeader* source,
                          const uint8_t* sourcePixels) {
    if (destPixels == nullptr || sourcePixels == nullptr || !SameSize(dest, source) || !IsDrawableDIBFormat(dest) ||
        !IsDrawableDIBFormat(source))
        return false;
    // From here on there is a single exit at the bottom: later steps only clear ok, so that
    // palette, bitmap and screen context are released on failure too.
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return false;
    HPALETTE palette = CreatePaletteFromDIB(source);
    HPALETTE previous = palette != nullptr ? SelectPalette(screen, palette, FALSE) : nullptr;
    if (palette != nullptr) RealizePalette(screen);
    const auto rows = static_cast<UINT>(Rows(*source));
    // The bitmap is never selected into a device context, which SetDIBits and GetDIBits both
    // require. It has the screen's colour format, so colours pass through the display's depth.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, source->biWidth, static_cast<int>(rows));
    bool ok = bitmap != nullptr;
    // Run-length sources are unpacked here to 8-bit indexes, so that the pixels
    // the runs skip can come out black (not the colour of entry 0).
    std::vector<uint8_t> indexes, written;
    std::vector<uint8_t> plain;
    const bool runs = source->biCompression == kBiRle8 || source->biCompression == kBiRle4;
    if (ok && runs) {
        const int64_t table = TableBytes(*source);
        // A private header with the colour table right behind it, since the source's header may be
        // longer and must stay unchanged.
        plain.resize(sizeof(BitmapInfoHeader) + static_cast<size_t>(table));
        std::memcpy(plain.data(), source, sizeof(BitmapInfoHeader));
        std::memcpy(plain.data() + sizeof(BitmapInfoHeader), reinterpret_cast<const uint8_t*>(source) + source->biSize,
                    static_cast<size_t>(table));
        auto* h = reinterpret_cast<BitmapInfoHeader*>(plain.data());
        h->biSize = sizeof(BitmapInfoHeader);
        h->biBitCount = 8;
        h->biCompression = kBiRgb;
        // The count has to be written out: a 4-bit source has 16 colours, but a zero here would
        // now mean 256 and GDI would read past the copied table.
        h->biClrUsed = ColourCount(*source);
        h->biSizeImage = 0;
        // SetDIBits runs only after a successful decode, as indexes may be empty or half filled
        // otherwise.
        ok = DecodeRunLength(*source, sourcePixels, indexes, written) &&
             SetDIBits(screen, bitmap, 0, rows, indexes.data(), AsInfo(h), DIB_RGB_COLORS) > 0;
    } else {
        ok = ok && SetDIBits(screen, bitmap, 0, rows, sourcePixels, AsInfo(source), DIB_RGB_COLORS) > 0;
    }
    ok = ok && GetDIBits(screen, bitmap, 0, rows, destPixels, AsInfo(dest), DIB_RGB_COLORS) > 0;
    if (ok && runs) {
        const int64_t w = source->biWidth, stride = Stride(w, 8), bytes = dest->biBitCount / 8;
        const int64_t destStride = Stride(w, dest->biBitCount);
        for (int64_t y = 0; y < Rows(*source); ++y) {
            // The marks follow the source's row order. If the destination is stored the other way
            // up, row 0 of 10 is row 9 there.
            const int64_t destRow = (dest->biHeight < 0) == (source->biHeight < 0) ? y : Rows(*source) - 1 - y;
            for (int64_t x = 0; x < w; ++x)
                if (written[static_cast<size_t>(y * stride + x)] == 0)
                    std::memset(destPixels + destRow * destStride + x * bytes, 0, static_cast<size_t>(bytes));
        }
    }
    // A palette cannot be deleted while it is selected, so the previous one goes back first.
    if (palette != nullptr) {
        SelectPalette(screen, previous, FALSE);
        RealizePalette(screen);
        DeleteObject(palette);
    }
    if (bitmap != nullptr) DeleteObject(bitmap);
    ReleaseDC(nullptr, screen);
    return ok;
}

bool ConvertDIB(BitmapInfoHeader* dest, uint8_t* destPixels, const BitmapInfoHeader* source,
                const uint8_t* sourcePixels) {
    if (source != nullptr && source->biBitCount == 24 && source->biCompression == kBiRgb) {
        // The bytes are copied unchanged, so row direction must match as well as size and format.
        // A mismatch fails here and does not fall through to GDI.
        if (!SameSize(dest, source) || dest->biBitCount != 24 || dest->biCompression != kBiRgb ||
            (dest->biHeight < 0) != (source->biHeight < 0) || destPixels == nullptr || sourcePixels == nullptr)
            return false;
        std::memcpy(destPixels, sourcePixels, static_cast<size_t>(Stride(source->biWidth, 24) * Rows(*source)));
        return true;
    }
    return ConvertDIBThroughGDI(dest, destPixels, source, sourcePixels);
}

// The header is written first because ConvertDIB reads the destination's format from it; the
// caller need not prepare it.
bool ConvertToRGB24Into(BitmapInfoHeader* dest, const BitmapInfoHeader* source, const uint8_t* sourcePixels) {
    if (dest == nullptr || source == nullptr ||
        !InitDIBHeader(dest, source->biWidth, static_cast<int32_t>(Rows(*source)), 24, 0, false))
        return false;
    return ConvertDIB(dest, After(dest), source, sourcePixels);
}

// The caller owns the block and needs the reported size to free it, as the failure path below
// shows.
BitmapInfoHeader* ConvertToRGB24(const BitmapInfoHeader* source, int64_t* size) {
    if (source == nullptr || source->biWidth <= 0 || Rows(*source) == 0) return nullptr;
    int64_t bytes = 0;
    auto* block = static_cast<BitmapInfoHeader*>(
        CreatePackedDIB(source->biWidth, static_cast<int32_t>(Rows(*source)), 24, kConvertedMemType, &bytes));
    if (block == nullptr) return nullptr;
    // The source has to be one packed block, with its pixels directly after header and table.
    const auto* pixels = reinterpret_cast<const uint8_t*>(source) + source->biSize + TableBytes(*source);
    if (!ConvertDIB(block, After(block), source, pixels)) {
        FreePackedDIB(block, bytes, kConvertedMemType);
        return nullptr;
    }
    if (size != nullptr) *size = bytes;
    return block;
}

int32_t RenderDIBThroughDrawDib(BitmapInfoHeader* dest, uint8_t* destPixels, const BitmapInfoHeader* source,
                                const uint8_t* sourcePixels, const DibRect& r) {
    if (!IsDrawableDIBFormat(dest) || destPixels == nullptr || source == nullptr || sourcePixels == nullptr ||
        r.right <= r.left || r.bottom <= r.top || dest->biWidth <= 0 || Rows(*dest) == 0)
        return E_INVALIDARG;
    // The lock is held until return, so draws from several threads take turns. A failed opening
    // leaves the pointer null and the next call tries again.
    static std::mutex lock;  // one drawer for the program, opened on first use
    static HDRAWDIB drawer = nullptr;
    std::lock_guard<std::mutex> hold(lock);
    if (drawer == nullptr) drawer = DrawDibOpen();
    if (drawer == nullptr) return E_FAIL;
    // An 8-bit source is drawn as grey levels.
    std::vector<uint8_t> grey;
    const BitmapInfoHeader* header = source;
    // Only the header is replaced: the source's own colour table is ignored and its pixel bytes
    // are read as levels. The buffer holds 40 bytes of header and 256 entries of 4 bytes.
    if (source->biBitCount == 8) {
        grey.resize(sizeof(BitmapInfoHeader) + 256 * 4);
        auto* g = reinterpret_cast<BitmapInfoHeader*>(grey.data());
        InitDIBHeader(g, source->biWidth, source->biHeight, 8, 256, true);
        header = g;
    }
    HDC screen = GetDC(nullptr);
    // Each handle depends on the one before, so one failure leaves the rest null and the checks
    // below skip them.
    HDC memory = screen != nullptr ? CreateCompatibleDC(screen) : nullptr;
    const auto rows = static_cast<int>(Rows(*dest));
    HBITMAP bitmap = memory != nullptr ? CreateCompatibleBitmap(screen, dest->biWidth, rows) : nullptr;
    HGDIOBJ old = bitmap != nullptr ? SelectObject(memory, bitmap) : nullptr;
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(header);
    bool ok = bitmap != nullptr &&
              DrawDibDraw(drawer, memory, 0, 0, dest->biWidth, rows, h, sourcePixels, r.left, r.top,
                          r.right - r.left, r.bottom - r.top, 0) != FALSE;
    // GetDIBits needs a bitmap that is not selected, so the old one is put back before reading.
    if (bitmap != nullptr) SelectObject(memory, old);
    ok = ok && GetDIBits(memory, bitmap, 0, static_cast<UINT>(rows), destPixels, AsInfo(dest), DIB_RGB_COLORS) > 0;
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (memory != nullptr) DeleteDC(memory);
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return ok ? S_OK : E_FAIL;
}

int32_t RenderWholeDIBThroughDrawDib(BitmapInfoHeader* dest, uint8_t* destPixels, const BitmapInfoHeader* source,
                                     const uint8_t* sourcePixels) {
    // Checked here because the rectangle is built from the source before the callee can test it. A
    // source without width or rows gives an empty rectangle and E_INVALIDARG.
    if (source == nullptr) return E_INVALIDARG;
    return RenderDIBThroughDrawDib(dest, destPixels, source, sourcePixels,
                                   DibRect{0, 0, source->biWidth, static_cast<int32_t>(Rows(*source))});
}

// Memory row y goes to memory row y, so both pictures need the same row direction. The strides
// differ: 5 pixels take 8 bytes in grey and 16 in colour.
void Grey8ToRGB24(const BitmapInfoHeader* grey, const uint8_t* g, const BitmapInfoHeader* rgb, uint8_t* c) {
    if (!SameSize(grey, rgb) || g == nullptr || c == nullptr) return;
    const int64_t w = grey->biWidth, gs = Stride(w, 8), cs = Stride(w, 24);
    for (int64_t y = 0; y < Rows(*grey); ++y)
        for (int64_t x = 0; x < w; ++x) std::memset(c + y * cs + x * 3, g[y * gs + x], 3);
}

// No brightness is computed, so this suits pictures with three equal bytes; a pixel 10, 200, 50
// becomes level 10.
void RGB24ToGrey8(const BitmapInfoHeader* rgb, const uint8_t* c, const BitmapInfoHeader* grey, uint8_t* g) {
    if (!SameSize(grey, rgb) || g == nullptr || c == nullptr) return;
    const int64_t w = grey->biWidth, gs = Stride(w, 8), cs = Stride(w, 24);
    for (int64_t y = 0; y < Rows(*grey); ++y)
        for (int64_t x = 0; x < w; ++x) g[y * gs + x] = c[y * cs + x * 3];
}

// Green and red are not consulted: a pixel 0, 0, 255 gives 0, while 1, 0, 0 gives 255.
void RGB24ToMask8(const BitmapInfoHeader* rgb, const uint8_t* c, const BitmapInfoHeader* mask, uint8_t* m) {
    if (!SameSize(mask, rgb) || m == nullptr || c == nullptr) return;
    const int64_t w = mask->biWidth, ms = Stride(w, 8), cs = Stride(w, 24);
    for (int64_t y = 0; y < Rows(*mask); ++y)
        for (int64_t x = 0; x < w; ++x) m[y * ms + x] = c[y * cs + x * 3] != 0 ? 255 : 0;
}

BitmapInfoHeader* CreateRGB24FromGrey8(const BitmapInfoHeader* grey, const uint8_t* greyPixels, int32_t memType) {
    if (grey == nullptr || greyPixels == nullptr || grey->biWidth <= 0) return nullptr;
    const int64_t image = Stride(grey->biWidth, 24) * Rows(*grey);
    auto* block = static_cast<BitmapInfoHeader*>(TrackedAlloc(40 + image, memType));
    if (block == nullptr) return nullptr;
    *block = *grey;
    // The copied header keeps the signed height, so the rows stay in the grey picture's order.
    // Size and colour counts are reset because the pixels follow the 40 bytes directly.
    block->biSize = 40;
    block->biBitCount = 24;
    block->biCompression = kBiRgb;
    block->biClrUsed = block->biClrImportant = 0;
    // FreeRGB24FromGrey8 works out the block's size from this field, so it must stay unchanged for
    // the life of the block.
    block->biSizeImage = static_cast<uint32_t>(image);
    Grey8ToRGB24(grey, greyPixels, block, After(block));
    return block;
}

void FreeRGB24FromGrey8(BitmapInfoHeader* block, int32_t memType) {
    if (block != nullptr) TrackedFree(block, 40 + int64_t{block->biSizeImage}, memType);
}

BitmapInfoHeader* CombineRGBA32(const BitmapInfoHeader* colour, const uint8_t* c, const BitmapInfoHeader* alpha,
                                const uint8_t* a) {
    if (c == nullptr || a == nullptr || !SameSize(colour, alpha)) return nullptr;
    const int64_t w = colour->biWidth, rows = Rows(*colour);
    // Rows of 32-bit pixels are whole words already and need no padding.
    auto* block = static_cast<BitmapInfoHeader*>(TrackedAlloc(40 + w * 4 * rows, kCombinedMemType));
    if (block == nullptr) return nullptr;
    InitDIBHeader(block, colour->biWidth, colour->biHeight, 32, 0, false);
    uint8_t* out = After(block);
    const int64_t cs = Stride(w, 24), as = Stride(w, 8);
    for (int64_t y = 0; y < rows; ++y)
        for (int64_t x = 0; x < w; ++x) {
            uint8_t* p = out + (y * w + x) * 4;
            // The colour bytes are copied as they are, not multiplied by alpha. Both planes are
            // read in memory order and must share their row direction.
            std::memcpy(p, c + y * cs + x * 3, 3);
            p[3] = a[y * as + x];
        }
    return block;
}

bool SplitRGBA32(const BitmapInfoHeader* source, const uint8_t* pixels, uint8_t* colour, uint8_t* alpha) {
    if (source == nullptr || pixels == nullptr || colour == nullptr || alpha == nullptr || source->biBitCount != 32 ||
        source->biWidth <= 0)
        return false;
    const int64_t width = source->biWidth, colourRow = Stride(width, 24), alphaRow = Stride(width, 8);
    // Row by row, since only the outputs are padded: 5 pixels are 20 bytes in the source, 16 in
    // colour and 8 in alpha.
    for (int64_t y = 0; y < Rows(*source); ++y)
        vidcraft::pixels::vector::SplitBgraRow(pixels + y * width * 4, colour + y * colourRow, alpha + y * alphaRow,
                                               static_cast<size_t>(width));
    return true;
}

void DrawRGB24HLine(const BitmapInfoHeader* h, uint8_t* pixels, int32_t x1, int32_t x2, int32_t y, uint32_t colour) {
    // Both ends are inclusive. A line that is reversed or leaves the picture at any point is
    // dropped whole, not shortened.
    if (h == nullptr || pixels == nullptr || x1 < 0 || x2 >= h->biWidth || y < 0 || y >= Rows(*h) || x2 < x1) return;
    uint8_t* row = pixels + MemoryRow(*h, y) * Stride(h->biWidth, 24);
    for (int32_t x = x1; x <= x2; ++x) PutPixel(row + int64_t{x} * 3, colour);
}

void DrawRGB24VLine(const BitmapInfoHeader* h, uint8_t* pixels, int32_t x, int32_t y1, int32_t y2, uint32_t colour) {
    if (h == nullptr || pixels == nullptr || x < 0 || x >= h->biWidth || y1 < 0 || y2 >= Rows(*h) || y2 < y1) return;
    const int64_t stride = Stride(h->biWidth, 24);
    // The memory row is worked out for each pixel, so the same loop serves both row directions.
    for (int32_t y = y1; y <= y2; ++y) PutPixel(pixels + MemoryRow(*h, y) * stride + int64_t{x} * 3, colour);
}

void DrawRGB24Frame(const BitmapInfoHeader* h, uint8_t* pixels, int32_t left, int32_t top, int32_t right,
                    int32_t bottom, uint32_t colour) {
    if (h == nullptr) return;
    // Only the length of each side is trimmed; a side lying outside is dropped by the line
    // functions. With left = -5 and right = 40 the horizontals run from 0 to 40 and the left side
    // is missing.
    const int32_t x1 = std::max(left, 0), x2 = std::min(right, h->biWidth - 1);
    DrawRGB24HLine(h, pixels, x1, x2, top, colour);
    DrawRGB24HLine(h, pixels, x1, x2, bottom, colour);
    const int32_t y1 = std::max(top, 0), y2 = static_cast<int32_t>(std::min<int64_t>(bottom, Rows(*h) - 1));
    DrawRGB24VLine(h, pixels, left, y1, y2, colour);
    DrawRGB24VLine(h, pixels, right, y1, y2, colour);
}

void CopyRGB24Rect(BitmapInfoHeader* dest, int32_t destRow, int32_t destColumn, const BitmapInfoHeader* source,
                   int32_t sourceRow, int32_t sourceColumn, int32_t rows, int32_t columns) {
    if (dest == nullptr || source == nullptr ||
        !Clip(*dest, destRow, destColumn, *source, sourceRow, sourceColumn, rows, columns))
        return;
    const int64_t ds = Stride(dest->biWidth, 24), ss = Stride(source->biWidth, 24);
    // Each row is addressed by its own stride because the blocks may differ in width; memmove
    // allows the two stretches of a row to overlap.
    for (int32_t i = 0; i < rows; ++i)
        std::memmove(After(dest) + (destRow + i) * ds + int64_t{destColumn} * 3,
                     After(source) + (sourceRow + i) * ss + int64_t{sourceColumn} * 3, size_t(columns) * 3);
}

void TintRGB24RectByMask(BitmapInfoHeader* dest, int32_t destRow, int32_t destColumn, const BitmapInfoHeader* mask,
                         int32_t maskRow, int32_t maskColumn, int32_t rows, int32_t columns, uint32_t colour,
                         bool invert) {
    if (dest == nullptr || mask == nullptr || !Clip(*dest, destRow, destColumn, *mask, maskRow, maskColumn, rows, columns))
        return;
    double factor[256];  // once per call, not a division per pixel
    // For mask byte 51 the factor is 0.2, or 0.8 when inverted.
    for (int m = 0; m < 256; ++m) factor[m] = invert ? 1.0 - m / 255.0 : m / 255.0;
    // Blue, green, red, to match the byte order of the pixels.
    const int target[3] = {int(colour >> 16 & 0xFF), int(colour >> 8 & 0xFF), int(colour & 0xFF)};
    const int64_t ds = Stride(dest->biWidth, 24), ms = Stride(mask->biWidth, 24);
    for (int32_t i = 0; i < rows; ++i) {
        uint8_t* d = After(dest) + (destRow + i) * ds + int64_t{destColumn} * 3;
        const uint8_t* m = After(mask) + (maskRow + i) * ms + int64_t{maskColumn} * 3;
        for (int32_t x = 0; x < columns; ++x, d += 3, m += 3) {
            const double a = factor[m[0]];
            // With byte 100, target 200 and mask 128, a is about 0.502 and 50.2 + 0.5 is cut to
            // 50, giving 150. Cutting is toward zero, so from 200 to 100 the result is 151. It
            // stays between old value and target, so the cast cannot wrap.
            for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(d[k] + static_cast<int>(std::trunc(a * (target[k] - d[k]) + 0.5)));
        }
    }
}
