// The DIB calls of platform/gdi: StretchDIBits and SetDIBitsToDevice drawing
// a header, colour table and bits from the input (every depth, bit fields,
// RLE4 and RLE8) into a small bitmap with the blits' clipping.
//
// Input: 12 bytes of call arguments, then the BITMAPINFO (header of biSize
// bytes, then its table), then the bits. The calls trust the caller to hand
// as many bytes as the header says, as every caller does with its own
// buffers, so the bits are padded with zeros up to that size (bounded).

#include <algorithm>
#include <cstring>

#include "fuzz/fuzz_target.h"
#include "platform/base/byte_order.h"
#include "platform/gdi/gdi.h"
#include "platform/image/bmp.h"

namespace fuzz_dib {

namespace {

constexpr size_t kArguments = 12;
constexpr size_t kMaxBits = size_t{8} << 20;
constexpr uint64_t kMaxPixels = uint64_t{1} << 22;
constexpr int kSurfaceWidth = 48;
constexpr int kSurfaceHeight = 32;

int8_t Signed(uint8_t b) { return static_cast<int8_t>(b); }

// The header, up to 124 bytes, and room for the largest table (256 entries or
// three masks) that a valid header can ask for, zero-filled past the input.
struct Info {
    alignas(BITMAPINFO) uint8_t bytes[124 + 256 * 4] = {};
    const BITMAPINFO* Get() const { return reinterpret_cast<const BITMAPINFO*>(bytes); }
};

size_t TableBytes(const BITMAPINFOHEADER& h) {
    if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER)) return 12;
    const size_t used = std::min<DWORD>(h.biClrUsed, 256);
    if (h.biBitCount > 8) return used * 4;
    return (used != 0 ? used : size_t{1} << std::min<WORD>(h.biBitCount, 8)) * 4;
}

// Bytes the bits must hold for `rows` rows (the run data's size for RLE).
size_t BitsBytes(const BITMAPINFOHEADER& h, uint32_t rows) {
    if (h.biCompression == 1 || h.biCompression == 2) return h.biSizeImage;
    const uint64_t width = h.biWidth > 0 ? static_cast<uint64_t>(h.biWidth) : 0;
    const uint64_t stride = (width * h.biBitCount + 31) / 32 * 4;
    const uint64_t total = stride * rows;
    return total > kMaxBits ? kMaxBits + 1 : static_cast<size_t>(total);
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    if (size < kArguments + sizeof(BITMAPINFOHEADER)) return 0;
    const uint8_t* a = data;
    data += kArguments;
    size -= kArguments;

    Info info;
    BITMAPINFOHEADER h;
    std::memcpy(&h, data, sizeof h);
    const size_t headerBytes = std::clamp<size_t>(h.biSize, sizeof h, 124);
    const size_t infoBytes = std::min(headerBytes + TableBytes(h), sizeof info.bytes);
    std::memcpy(info.bytes, data, std::min(infoBytes, size));
    const size_t bitsAt = std::min(infoBytes, size);

    const uint32_t rows = h.biHeight < 0 ? 0u - static_cast<uint32_t>(h.biHeight) : static_cast<uint32_t>(h.biHeight);
    // A large picture the calls accept takes seconds under the sanitizers
    // (a few bytes of runs may declare one); pictures past the pixel limit are
    // refused at once and stay in.
    const uint64_t pixels = static_cast<uint64_t>(h.biWidth > 0 ? h.biWidth : 0) * rows;
    if (pixels > kMaxPixels && pixels <= vidcraft::image::kDefaultMaxPixels) return 0;
    const size_t need = BitsBytes(h, rows);
    if (need > kMaxBits) return 0;
    std::vector<uint8_t> bits(std::max<size_t>(need, 1), 0);
    std::memcpy(bits.data(), data + bitsAt, std::min(need, size - bitsAt));

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP surface = CreateCompatibleBitmap(dc, kSurfaceWidth, kSurfaceHeight);
    HGDIOBJ old = SelectObject(dc, surface);
    static constexpr DWORD kRops[] = {SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, NOTSRCCOPY, MERGEPAINT};
    (void)StretchDIBits(dc, Signed(a[1]), Signed(a[2]), Signed(a[3]), Signed(a[4]), Signed(a[5]), Signed(a[6]),
                        Signed(a[7]), Signed(a[8]), bits.data(), info.Get(), DIB_RGB_COLORS,
                        kRops[a[0] % std::size(kRops)]);
    // A band of scan lines: the start and count from the arguments.
    const UINT startScan = a[9] % 64;
    const UINT lines = a[10] % 64;
    if (lines <= rows && BitsBytes(h, lines) <= need)
        (void)SetDIBitsToDevice(dc, Signed(a[2]), Signed(a[1]), a[3], a[4], Signed(a[5]), Signed(a[6]), startScan,
                                lines, bits.data(), info.Get(), DIB_RGB_COLORS);
    SelectObject(dc, old);
    DeleteObject(surface);
    DeleteDC(dc);
    return 0;
}

namespace {

using vidcraft::image::Layout;
using vidcraft::image::Picture;

std::string Arguments(int8_t srcWidth, int8_t srcHeight) {
    const int8_t args[kArguments] = {0, 2, 3, 40, 30, 1, 0, srcWidth, srcHeight, 1, 3, 0};
    return std::string(reinterpret_cast<const char*>(args), kArguments);
}

// A BITMAPINFOHEADER of 40 bytes.
std::string Header(int32_t width, int32_t height, uint32_t bits, uint32_t compression, uint32_t imageBytes,
                   uint32_t colours) {
    std::string out;
    plat::AppendLe32(out, 40);
    plat::AppendLe32(out, static_cast<uint32_t>(width));
    plat::AppendLe32(out, static_cast<uint32_t>(height));
    plat::AppendLe16(out, 1);
    plat::AppendLe16(out, bits);
    plat::AppendLe32(out, compression);
    plat::AppendLe32(out, imageBytes);
    plat::AppendLe32(out, 2835);
    plat::AppendLe32(out, 2835);
    plat::AppendLe32(out, colours);
    plat::AppendLe32(out, 0);
    return out;
}

std::string Palette(int entries) {
    std::string out;
    for (int i = 0; i < entries; ++i) {
        const char entry[4] = {static_cast<char>(i * 15), static_cast<char>(255 - i * 15), static_cast<char>(i * 7), 0};
        out.append(entry, 4);
    }
    return out;
}

// A packed DIB as the BMP writer makes it (the file without its 14-byte head).
std::string Written(Layout layout) {
    Picture p;
    vidcraft::image::AllocatePicture(p, 5, 4, layout, 1 << 10);
    for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = static_cast<uint8_t>(i * 29 + 7);
    const std::vector<uint8_t> bmp = vidcraft::image::EncodeBmp(p);
    return bmp.size() > 14 ? std::string(bmp.begin() + 14, bmp.end()) : std::string();
}

}  // namespace

static std::vector<std::string> FuzzSeeds() {
    using namespace std::string_literals;
    std::vector<std::string> seeds;
    for (Layout layout : {Layout::Bgr24, Layout::Bgra32, Layout::Grey8})
        seeds.push_back(Arguments(5, 4) + Written(layout));
    // 1 and 4 bits with palettes, top-down; 16-bit bit fields; a mirrored source.
    seeds.push_back(Arguments(6, 3) + Header(6, -3, 1, BI_RGB, 0, 2) + Palette(2) + "\xA5\0\0\0\x5A\0\0\0\xF0\0\0\0"s);
    seeds.push_back(Arguments(-6, 3) + Header(6, 3, 4, BI_RGB, 0, 16) + Palette(16) +
                    "\x01\x23\x45\0\x67\x89\xAB\0\xCD\xEF\x01\0"s);
    std::string masks;
    for (uint32_t m : {0xF800u, 0x07E0u, 0x001Fu}) plat::AppendLe32(masks, m);
    seeds.push_back(Arguments(3, -2) + Header(3, 2, 16, BI_BITFIELDS, 0, 0) + masks +
                    "\x00\xF8\xE0\x07\x1F\x00\0\0\xFF\xFF\x00\x00\x10\x84\0\0"s);
    // Run-length data: runs, an absolute run, a delta, line and bitmap ends.
    const std::string rle8 = "\x03\x01\x00\x03\x02\x03\x04\x00\x00\x00\x02\x01\x01\x02\x05\x00\x01"s;
    seeds.push_back(Arguments(8, 4) + Header(8, 4, 8, 1, static_cast<uint32_t>(rle8.size()), 6) + Palette(6) + rle8);
    const std::string rle4 = "\x04\x12\x00\x04\x34\x56\x00\x00\x03\x78\x00\x02\x02\x01\x02\x9A\x00\x01"s;
    seeds.push_back(Arguments(8, 4) + Header(8, 4, 4, 2, static_cast<uint32_t>(rle4.size()), 16) + Palette(16) + rle4);
    return seeds;
}

}  // namespace fuzz_dib

VIDCRAFT_FUZZ_TARGET(dib)
