#pragma once
// Small picture files written by the bitmap tests: BMPs of every depth and
// header form built byte by byte, a JPEG and PNGs through the platform's
// encoders, in a temporary folder removed at the end.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/byte_order.h"
#include "platform/image/picture.h"
#include "platform/image/picture_file.h"
#include "platform/base/tests/file_bytes.h"

namespace dib_files {

struct TempFolder {
    std::filesystem::path dir;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vidcraft-dib-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) dir = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
};

inline std::vector<uint8_t> ReadAll(const std::string& path) {
    return test_files::ReadFileBytes<std::vector<uint8_t>>(path);
}

struct BmpSpec {
    int32_t width = 3;
    int32_t height = 2;
    int bits = 24;
    bool core = false;            // the 12-byte header
    uint32_t headerSize = 40;     // written for the info form (108 to test later forms)
    uint32_t compression = 0;
    uint32_t clrUsed = 0;
    std::vector<uint32_t> table = {};  // 0x00RRGGBB entries
    std::vector<uint32_t> masks = {};  // red, green, blue for bit fields
    int64_t fileSizeField = -1;   // -1: the true size
};

inline int64_t Stride(int32_t width, int bits) { return (int64_t{bits} * width + 31) / 32 * 4; }

// Pixel bytes: byte i of the rows is (i * 7 + 3) & 0xFF.
inline std::vector<uint8_t> MakeBmp(const BmpSpec& s) {
    std::vector<uint8_t> out(14);
    const uint32_t headerBytes = s.core ? 12 : s.headerSize;
    std::vector<uint8_t> header(headerBytes, 0);
    if (s.core) {
        plat::StoreLe32(&header[0], 12);
        plat::StoreLe16(&header[4], static_cast<uint16_t>(s.width));
        plat::StoreLe16(&header[6], static_cast<uint16_t>(s.height));
        plat::StoreLe16(&header[8], 1);
        plat::StoreLe16(&header[10], static_cast<uint16_t>(s.bits));
    } else {
        plat::StoreLe32(&header[0], s.headerSize);
        plat::StoreLe32(&header[4], static_cast<uint32_t>(s.width));
        plat::StoreLe32(&header[8], static_cast<uint32_t>(s.height));
        plat::StoreLe16(&header[12], 1);
        plat::StoreLe16(&header[14], static_cast<uint16_t>(s.bits));
        plat::StoreLe32(&header[16], s.compression);
        plat::StoreLe32(&header[32], s.clrUsed);
    }
    out.insert(out.end(), header.begin(), header.end());
    for (uint32_t m : s.masks) {
        uint8_t b[4];
        plat::StoreLe32(b, m);
        out.insert(out.end(), b, b + 4);
    }
    for (uint32_t c : s.table) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c >> 16));
        if (!s.core) out.push_back(0);
    }
    const uint32_t offset = static_cast<uint32_t>(out.size());
    const int64_t rows = s.height < 0 ? -int64_t{s.height} : int64_t{s.height};
    // Huge declared sizes get a few bytes only: their loads must fail before reading.
    const int64_t pixels = s.width > 0 && int64_t{s.width} * rows <= (1 << 20) ? Stride(s.width, s.bits) * rows : 64;
    for (int64_t i = 0; i < pixels; ++i) out.push_back(static_cast<uint8_t>((i * 7 + 3) & 0xFF));
    out[0] = 'B', out[1] = 'M';
    plat::StoreLe32(&out[2], static_cast<uint32_t>(s.fileSizeField >= 0 ? s.fileSizeField : int64_t(out.size())));
    plat::StoreLe32(&out[10], offset);
    return out;
}

inline std::vector<uint32_t> GreyTable(int n) {
    std::vector<uint32_t> t;
    for (int i = 0; i < n; ++i) {
        const uint32_t v = static_cast<uint32_t>(i * 255 / (n > 1 ? n - 1 : 1));
        t.push_back(v << 16 | v << 8 | v);
    }
    return t;
}

// A picture with a colour gradient, in the layout.
inline vidcraft::image::Picture Gradient(int w, int h, vidcraft::image::Layout layout) {
    vidcraft::image::Picture p;
    vidcraft::image::AllocatePicture(p, w, h, layout, vidcraft::image::kDefaultMaxPixels);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = p.Row(y);
        for (int x = 0; x < w; ++x) {
            uint8_t* px = row + static_cast<size_t>(x) * p.BytesPerPixel();
            const uint8_t v[4] = {static_cast<uint8_t>(40 * x), static_cast<uint8_t>(60 * y), 200,
                                  static_cast<uint8_t>(x == 0 ? 0 : 128 + 40 * y)};
            for (int c = 0; c < p.BytesPerPixel(); ++c) px[c] = v[c];
        }
    }
    return p;
}

}  // namespace dib_files
