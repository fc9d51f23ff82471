// The small BMP reader of the picture previews (CImageImport): headers,
// palettes and rows of every depth from a file, into a packed 24-bit bitmap
// sized from the reader's own answer and, once more, into a separate buffer.

#include <cstring>
#include <vector>

#include "engine/video/import/image_import.h"
#include "fuzz/fuzz_target.h"
#include "platform/base/byte_order.h"

namespace fuzz_bmp_import {

namespace {

// Pictures above this many pixels are read only through the size checks.
constexpr int64_t kMaxReadBytes = int64_t{16} << 20;

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteTempFile("import.bmp", data, size);
    CImageImport import(path);
    ImageImportInfo info{};
    if (import.GetInfo(&info, 1) != 0 || info.byteSize <= 0 || info.byteSize > kMaxReadBytes) return 0;
    std::vector<uint8_t> block(40 + size_t(info.byteSize), 0);
    auto* header = reinterpret_cast<BitmapInfoHeader*>(block.data());
    header->biWidth = info.width;
    header->biHeight = info.height;
    (void)import.ReadIntoDIB(block.data(), int64_t(block.size()), nullptr);
    CBmpImport separate;
    separate.Open(path);
    BitmapInfoHeader h{};
    std::vector<uint8_t> pixels(size_t(info.byteSize));
    (void)separate.ReadImage(&h, pixels.data(), int64_t(pixels.size()), nullptr);
    return 0;
}

namespace {

// A BMP file with the palette entries and rows given.
std::string Bmp(int32_t w, int32_t h, uint32_t bits, uint32_t colours, const std::string& rows) {
    std::string f = "BM";
    plat::AppendLe32(f, uint32_t(54 + colours * 4 + rows.size()));
    plat::AppendLe32(f, 0);
    plat::AppendLe32(f, 54 + colours * 4);
    plat::AppendLe32(f, 40);
    plat::AppendLe32(f, uint32_t(w));
    plat::AppendLe32(f, uint32_t(h));
    plat::AppendLe16(f, 1);
    plat::AppendLe16(f, bits);
    for (uint32_t v : {0u, uint32_t(rows.size()), 2835u, 2835u, colours, 0u}) plat::AppendLe32(f, v);
    for (uint32_t i = 0; i < colours; ++i) plat::AppendLe32(f, i * 0x010203u);
    return f + rows;
}

}  // namespace

static std::vector<std::string> FuzzSeeds() {
    return {
        Bmp(33, 2, 1, 2, std::string(16, '\x5A')),
        Bmp(9, 2, 4, 16, std::string(16, '\x12')),
        Bmp(5, -3, 8, 4, std::string(24, '\x03')),
        Bmp(3, 2, 16, 0, std::string(16, '\x7F')),
        Bmp(3, 2, 24, 0, std::string(24, '\x40')),
        Bmp(2, 2, 32, 0, std::string(16, '\x80')),
    };
}

}  // namespace fuzz_bmp_import

VIDCRAFT_FUZZ_TARGET(bmp_import)
