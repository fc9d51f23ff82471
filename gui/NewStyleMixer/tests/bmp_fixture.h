#pragma once
// Small .bmp files written byte by byte for the kit's tests: every depth,
// both header forms, top-down rows and run-length data, with any field
// overridable so that hostile headers are one line each.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/byte_order.h"

struct BmpSpec {
    uint32_t headerSize = 40;  // 12 or 40 (anything else for hostile files)
    int32_t width = 4;
    int32_t height = 2;  // negative: top-down rows
    uint16_t bits = 24;
    uint32_t compression = 0;
    int64_t sizeImage = -1;  // -1: the pixel bytes written
    int64_t colourCount = -1;  // -1: as many as the table written
    std::vector<uint32_t> table;  // 0x00RRGGBB entries
    std::vector<uint8_t> pixels;  // rows as stored (or the run-length data)
};

inline std::vector<uint8_t> MakeBmp(const BmpSpec& s) {
    std::vector<uint8_t> out(14 + std::max<uint32_t>(s.headerSize, 4), 0);
    const size_t entry = s.headerSize == 12 ? 3 : 4;
    const size_t tableBytes = s.table.size() * entry;
    plat::StoreLe16(out.data(), 0x4D42);
    plat::StoreLe32(out.data() + 2, static_cast<uint32_t>(out.size() + tableBytes + s.pixels.size()));
    plat::StoreLe32(out.data() + 10, static_cast<uint32_t>(out.size() + tableBytes));
    uint8_t* h = out.data() + 14;
    plat::StoreLe32(h, s.headerSize);
    if (s.headerSize == 12) {
        plat::StoreLe16(h + 4, static_cast<uint16_t>(s.width));
        plat::StoreLe16(h + 6, static_cast<uint16_t>(s.height));
        plat::StoreLe16(h + 8, 1);
        plat::StoreLe16(h + 10, s.bits);
    } else if (s.headerSize >= 40) {
        plat::StoreLe32(h + 4, static_cast<uint32_t>(s.width));
        plat::StoreLe32(h + 8, static_cast<uint32_t>(s.height));
        plat::StoreLe16(h + 12, 1);
        plat::StoreLe16(h + 14, s.bits);
        plat::StoreLe32(h + 16, s.compression);
        plat::StoreLe32(h + 20, static_cast<uint32_t>(s.sizeImage >= 0 ? s.sizeImage : static_cast<int64_t>(s.pixels.size())));
        plat::StoreLe32(h + 32, static_cast<uint32_t>(s.colourCount >= 0 ? s.colourCount : static_cast<int64_t>(s.table.size())));
    }
    for (uint32_t c : s.table) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c >> 16));
        if (entry == 4) out.push_back(0);
    }
    out.insert(out.end(), s.pixels.begin(), s.pixels.end());
    return out;
}

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// A 24-bit picture whose pixel (x, y from the top) is RGB(40x + 10, 60y + 20, 99).
inline BmpSpec Gradient24(int w, int h, uint32_t headerSize = 40, bool topDown = false) {
    BmpSpec s;
    s.headerSize = headerSize;
    s.width = w;
    s.height = topDown ? -h : h;
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    s.pixels.assign(stride * static_cast<size_t>(h), 0);
    for (int row = 0; row < h; ++row) {
        const int y = topDown ? row : h - 1 - row;  // stored row -> picture row
        for (int x = 0; x < w; ++x) {
            uint8_t* p = s.pixels.data() + stride * static_cast<size_t>(row) + 3 * static_cast<size_t>(x);
            p[0] = 99;
            p[1] = static_cast<uint8_t>(60 * y + 20);
            p[2] = static_cast<uint8_t>(40 * x + 10);
        }
    }
    return s;
}
