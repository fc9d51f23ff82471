#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <mutex>

#include "platform/gdi/gdi_objects.h"
#include "platform/image/bmp.h"
#include "platform/image/picture.h"
#include "platform/pixels/vector_kernels.h"

namespace plat::gdi {
namespace {

constexpr int kMaxSide = 1 << 15;

struct DibShape {
    int width = 0;
    int height = 0;  // rows present
    bool topDown = false;
    uint32_t stride = 0;
    size_t bytes = 0;  // pixel bytes the rows (or the runs) take
};

// Checks a header for the formats drawn from: 1, 4, 8, 16, 24 and 32 bits,
// uncompressed or bit fields, RLE4 and RLE8 (sized by biSizeImage).
bool Shape(const BITMAPINFOHEADER& h, int rows, DibShape& s) {
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 124 || h.biPlanes != 1) return false;
    if (h.biWidth <= 0 || h.biWidth > kMaxSide || rows <= 0 || rows > kMaxSide) return false;
    // The picture reader's pixel limit, before any memory is taken: a few
    // bytes of runs may declare a picture of any size.
    if (static_cast<uint64_t>(h.biWidth) * static_cast<uint64_t>(rows) > vidcraft::image::kDefaultMaxPixels)
        return false;
    const WORD bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    const bool rle = (h.biCompression == 1 && bpp == 8) || (h.biCompression == 2 && bpp == 4);
    if (!rle && h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
        return false;
    if (h.biClrUsed > 256) return false;
    s.width = h.biWidth;
    s.height = rows;
    s.topDown = h.biHeight < 0;
    if (rle && s.topDown) return false;
    s.stride = static_cast<uint32_t>((static_cast<uint64_t>(h.biWidth) * bpp + 31) / 32 * 4);
    s.bytes = rle ? h.biSizeImage : static_cast<size_t>(s.stride) * static_cast<size_t>(rows);
    return s.bytes > 0;
}

size_t ColourTableBytes(const BITMAPINFOHEADER& h) {
    if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER)) return 12;
    if (h.biBitCount > 8) return static_cast<size_t>(h.biClrUsed) * 4;
    return static_cast<size_t>(h.biClrUsed != 0 ? h.biClrUsed : (1u << h.biBitCount)) * 4;
}

uint32_t DibRow(const DibShape& s, int y) { return static_cast<uint32_t>(s.topDown ? y : s.height - 1 - y); }

std::mutex finderMutex;
BitmapResourceFinder& Finder() {
    static BitmapResourceFinder finder;
    return finder;
}

}  // namespace

void SetBitmapResourceFinder(BitmapResourceFinder finder) {
    std::lock_guard<std::mutex> lock(finderMutex);
    Finder() = std::move(finder);
}

BitmapResourceFinder GetBitmapResourceFinder() {
    std::lock_guard<std::mutex> lock(finderMutex);
    return Finder();
}

// Converts `rows` rows of DIB pixels into a top-down 32-bit bitmap. Colour
// from palettes, 16 and 24 bits gets a zero fourth byte; 32-bit BI_RGB keeps
// its bytes exactly.
bool DecodeDib(const BITMAPINFO* info, const void* bits, int rows, Bitmap& out) {
    if (info == nullptr || bits == nullptr) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    DibShape s;
    if (!Shape(h, rows, s)) return false;
    // The pixels' storage stays: a bitmap decoded into again keeps its room.
    std::vector<uint8_t> store = std::move(out.store);
    out = Bitmap{};
    out.store = std::move(store);
    out.width = s.width;
    out.height = s.height;
    out.stride = s.width * 4;
    out.store.assign(static_cast<size_t>(out.stride) * static_cast<size_t>(s.height), 0);
    const auto* in = static_cast<const uint8_t*>(bits);
    if (h.biBitCount == 32 && h.biCompression == BI_RGB) {
        for (int y = 0; y < s.height; ++y)
            std::memcpy(out.Row(y), in + static_cast<size_t>(DibRow(s, y)) * s.stride, static_cast<size_t>(out.stride));
        return true;
    }
    if (h.biBitCount == 24 && h.biCompression == BI_RGB && h.biSize == sizeof(BITMAPINFOHEADER)) {
        // Video frames: blue, green and red to a pixel with a zero fourth byte, row by row.
        for (int y = 0; y < s.height; ++y)
            vidcraft::pixels::vector::BgrToBgraRow(in + static_cast<size_t>(DibRow(s, y)) * s.stride, out.Row(y),
                                                   static_cast<size_t>(s.width));
        return true;
    }
    // Everything else through the one BMP reader, as a file in memory.
    const size_t table = ColourTableBytes(h);
    const size_t offset = 14 + h.biSize + table;
    std::vector<uint8_t> file(offset + s.bytes, 0);
    file[0] = 'B';
    file[1] = 'M';
    const uint32_t fileSize = static_cast<uint32_t>(file.size());
    const uint32_t at = static_cast<uint32_t>(offset);
    std::memcpy(file.data() + 2, &fileSize, 4);
    std::memcpy(file.data() + 10, &at, 4);
    // The whole header (a V4 or V5 header keeps its bit masks past the first
    // 40 bytes), and the colour table right behind it, wherever it ends.
    const auto* header = reinterpret_cast<const uint8_t*>(info);
    std::memcpy(file.data() + 14, header, h.biSize);
    const LONG height = s.topDown ? -rows : rows;
    std::memcpy(file.data() + 14 + 8, &height, 4);
    std::memcpy(file.data() + 14 + h.biSize, header + h.biSize, table);
    std::memcpy(file.data() + offset, in, s.bytes);
    vidcraft::image::BmpOptions options;
    options.load.layout = vidcraft::image::Layout::Bgra32;
    vidcraft::image::Picture picture;
    if (vidcraft::image::DecodeBmp(file, options, picture) != vidcraft::image::Status::Ok) return false;
    if (picture.width != s.width || picture.height != s.height) return false;
    for (int y = 0; y < s.height; ++y) {
        const uint8_t* src = picture.Row(y);
        uint8_t* dst = out.Row(y);
        for (int x = 0; x < s.width; ++x) {
            uint32_t v;
            std::memcpy(&v, src + x * 4, 4);
            v &= 0x00FFFFFFu;
            std::memcpy(dst + x * 4, &v, 4);
        }
    }
    return true;
}

}  // namespace plat::gdi

using namespace plat::gdi;

namespace {

// Draws a decoded DIB through a context of its own, so that the DIB calls
// share the blits' clipping and raster operations. The context and its
// bitmap are kept per thread and the decoded pixels swapped in (the caller's
// storage gets the previous frame's), so drawing frame after frame makes nothing.
struct DecodedTarget {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    DecodedTarget() = default;
    DecodedTarget(const DecodedTarget&) = delete;
    DecodedTarget& operator=(const DecodedTarget&) = delete;
    ~DecodedTarget() {
        DeleteDC(dc);
        if (bitmap != nullptr) DeleteObject(bitmap);
    }
};

int DrawDecoded(HDC hdc, Bitmap& decoded, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop, bool stretch) {
    thread_local DecodedTarget target;
    if (target.dc == nullptr) return FALSE;
    {
        auto lock = LockTable();
        Bitmap* kept = target.bitmap != nullptr ? Find<Bitmap>(target.bitmap) : nullptr;
        if (kept == nullptr) {
            target.bitmap = static_cast<HBITMAP>(AddObject(Bitmap{}));
            kept = Find<Bitmap>(target.bitmap);
            if (kept == nullptr) return FALSE;
        }
        decoded.selectedIn = kept->selectedIn;
        std::swap(*kept, decoded);
    }
    SelectObject(target.dc, target.bitmap);
    return stretch ? StretchBlt(hdc, x, y, width, height, target.dc, srcX, srcY, srcWidth, srcHeight, rop)
                   : BitBlt(hdc, x, y, width, height, target.dc, srcX, srcY, rop);
}

int DibRows(const BITMAPINFO* info) {
    if (info == nullptr) return 0;
    const LONG h = info->bmiHeader.biHeight;
    if (h == std::numeric_limits<LONG>::min()) return 0;
    return h < 0 ? -h : h;
}

}  // namespace

// A DIB whose colour table holds palette indexes, with the table turned into
// the colours of the context's palette; the DIB itself when its table holds
// colours already. Null for a usage that is neither, or a context that is not.
const BITMAPINFO* ColourInfo(HDC hdc, const BITMAPINFO* info, UINT usage, std::vector<uint8_t>& storage) {
    if (usage == DIB_RGB_COLORS || info == nullptr) return info;
    if (usage != DIB_PAL_COLORS) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biBitCount > 8) return info;  // no table: the pixels are colours
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 124 || h.biClrUsed > 256 ||
        (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8))
        return nullptr;
    const size_t entries = h.biClrUsed != 0 ? h.biClrUsed : (size_t{1} << h.biBitCount);
    std::vector<PALETTEENTRY> palette;
    {
        auto lock = LockTable();
        const Dc* dc = FindDc(hdc);
        if (dc == nullptr) return nullptr;
        if (const Palette* p = Find<Palette>(dc->palette)) palette = p->entries;
    }
    storage.assign(h.biSize + entries * sizeof(RGBQUAD), 0);
    std::memcpy(storage.data(), info, h.biSize);
    const auto* indexes = reinterpret_cast<const uint8_t*>(info) + h.biSize;
    for (size_t i = 0; i < entries; ++i) {
        uint16_t index;
        std::memcpy(&index, indexes + i * 2, 2);
        const PALETTEENTRY e = index < palette.size() ? palette[index] : (palette.empty() ? PALETTEENTRY{} : palette[0]);
        const RGBQUAD q{e.peBlue, e.peGreen, e.peRed, 0};
        std::memcpy(storage.data() + h.biSize + i * sizeof q, &q, sizeof q);
    }
    return reinterpret_cast<const BITMAPINFO*>(storage.data());
}

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    thread_local Bitmap decoded;
    std::vector<uint8_t> colours;
    info = ColourInfo(hdc, info, usage, colours);
    if (info == nullptr || !DecodeDib(info, bits, DibRows(info), decoded)) return 0;
    const int rows = decoded.height;
    return DrawDecoded(hdc, decoded, x, y, width, height, srcX, srcY, srcWidth, srcHeight, rop, true)
               ? rows
               : 0;
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    std::vector<uint8_t> colours;
    info = ColourInfo(hdc, info, usage, colours);
    const int total = DibRows(info);
    // Scan lines of runs cannot be cut into bands: run-length pictures are
    // decoded whole (StretchDIBits) and drawn from there.
    const bool runs = info != nullptr && (info->bmiHeader.biCompression == 1 || info->bmiHeader.biCompression == 2);
    if (info == nullptr || runs || total == 0 || lines == 0 || startScan >= static_cast<UINT>(total) ||
        lines > static_cast<UINT>(total) - startScan || width > static_cast<DWORD>(kMaxSide) ||
        height > static_cast<DWORD>(kMaxSide))
        return 0;
    thread_local Bitmap band;
    if (!DecodeDib(info, bits, static_cast<int>(lines), band)) return 0;
    // The band's top row in picture coordinates: bottom-up scan lines count
    // from the bottom row.
    const bool topDown = info->bmiHeader.biHeight < 0;
    const int bandTop = topDown ? static_cast<int>(startScan) : total - static_cast<int>(startScan + lines);
    return DrawDecoded(hdc, band, x, y, static_cast<int>(width), static_cast<int>(height), srcX,
                       srcY - bandTop, 0, 0, SRCCOPY, false)
               ? static_cast<int>(lines)
               : 0;
}

int SetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
    (void)hdc;
    const int total = DibRows(info);
    if (usage != DIB_RGB_COLORS || total == 0 || lines == 0 || startScan >= static_cast<UINT>(total) ||
        lines > static_cast<UINT>(total) - startScan)
        return 0;
    thread_local Bitmap band;
    if (!DecodeDib(info, bits, static_cast<int>(lines), band)) return 0;
    auto lock = LockTable();
    Bitmap* b = Find<Bitmap>(bitmap);
    if (b == nullptr || !b->Colour() || info->bmiHeader.biWidth != b->width || total != b->height) return 0;
    const bool topDown = info->bmiHeader.biHeight < 0;
    const int bandTop = topDown ? static_cast<int>(startScan) : total - static_cast<int>(startScan + lines);
    for (int row = 0; row < band.height; ++row) {
        if (b->bpp == 32) {
            std::memcpy(b->Row(bandTop + row), band.Row(row), static_cast<size_t>(band.stride));
            continue;
        }
        for (int x = 0; x < b->width; ++x) b->Put(x, bandTop + row, band.Get(x, row));
    }
    return static_cast<int>(lines);
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
    if (header == nullptr || (init & ~CBM_INIT) != 0) return nullptr;
    const int rows = header->biHeight == std::numeric_limits<LONG>::min() ? 0 : std::abs(header->biHeight);
    if ((init & CBM_INIT) == 0) {
        if (header->biWidth <= 0 || header->biWidth > kMaxSide || rows <= 0 || rows > kMaxSide) return nullptr;
        return CreateCompatibleBitmap(hdc != nullptr ? hdc : GetScreenDC(), header->biWidth, rows);
    }
    Bitmap decoded;
    std::vector<uint8_t> colours;
    info = ColourInfo(hdc != nullptr ? hdc : GetScreenDC(), info, usage, colours);
    if (info == nullptr || info->bmiHeader.biWidth != header->biWidth ||
        std::abs(info->bmiHeader.biHeight) != rows || !DecodeDib(info, bits, rows, decoded))
        return nullptr;
    auto lock = LockTable();
    if (hdc != nullptr && FindDc(hdc) == nullptr) return nullptr;
    return static_cast<HBITMAP>(AddObject(std::move(decoded)));
}

namespace plat::gdi {

bool DecodePackedDib(const uint8_t* dib, size_t size, Bitmap& out) {
    if (dib == nullptr || size < sizeof(BITMAPINFOHEADER)) return false;
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib, sizeof h);
    const int rows = h.biHeight == std::numeric_limits<LONG>::min() ? 0 : std::abs(h.biHeight);
    DibShape shape;
    if (!Shape(h, rows, shape)) return false;
    const size_t offset = h.biSize + ColourTableBytes(h);
    if (offset > size || size - offset < shape.bytes) return false;
    // The header copied into an aligned block with room for a full colour table.
    std::vector<uint32_t> info((offset + 3) / 4 + 1, 0);
    std::memcpy(info.data(), dib, offset);
    return DecodeDib(reinterpret_cast<const BITMAPINFO*>(info.data()), dib + offset, rows, out);
}

}  // namespace plat::gdi

HBITMAP LoadBitmap(HINSTANCE instance, const char* name) {
    if (name == nullptr) return nullptr;
    const BitmapResourceFinder finder = GetBitmapResourceFinder();
    std::vector<uint8_t> dib;
    Bitmap decoded;
    if (!finder || !finder(instance, name, dib) || !DecodePackedDib(dib.data(), dib.size(), decoded)) return nullptr;
    auto lock = LockTable();
    return static_cast<HBITMAP>(AddObject(std::move(decoded)));
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
    auto lock = LockTable();
    Bitmap* b = Find<Bitmap>(bitmap);
    if (FindDc(hdc) == nullptr || b == nullptr || info == nullptr || usage != DIB_RGB_COLORS ||
        info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (bits == nullptr) {
        // Format query: every colour bitmap reports itself as 32-bit BI_RGB.
        h.biWidth = b->width;
        h.biHeight = b->height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(b->bpp == 1 ? 1 : 32);
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>((static_cast<uint64_t>(b->width) * h.biBitCount + 31) / 32 * 4 * b->height);
        return b->height;
    }
    if (!b->Colour() || (h.biBitCount != 32 && h.biBitCount != 24) || h.biCompression != BI_RGB ||
        h.biWidth != b->width || (h.biHeight != b->height && h.biHeight != -b->height))
        return 0;
    if (startScan >= static_cast<UINT>(b->height)) return 0;
    lines = std::min<UINT>(lines, static_cast<UINT>(b->height) - startScan);
    const bool topDown = h.biHeight < 0;
    const size_t stride = (static_cast<size_t>(b->width) * h.biBitCount + 31) / 32 * 4;
    auto* out = static_cast<uint8_t*>(bits);
    for (UINT i = 0; i < lines; ++i) {
        // Scan line startScan + i of the caller's order, written at row i.
        const UINT scan = startScan + i;
        const int y = topDown ? static_cast<int>(scan) : b->height - 1 - static_cast<int>(scan);
        uint8_t* dst = out + i * stride;
        if (h.biBitCount == 32 && b->bpp == 32) {
            std::memcpy(dst, b->Row(y), static_cast<size_t>(b->width) * 4);
            continue;
        }
        for (int x = 0; x < b->width; ++x) {
            const uint32_t v = b->Get(x, y);
            std::memcpy(dst + x * (h.biBitCount / 8), &v, h.biBitCount / 8);
        }
    }
    return static_cast<int>(lines);
}
