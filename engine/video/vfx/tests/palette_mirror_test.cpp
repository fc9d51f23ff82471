// The palette effect over its table picture, and the mirrors and flips of
// pictures with and without an alpha plane against a naive reference.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/video/vfx/mirror_operations.h"
#include "engine/video/vfx/palette_effect.h"
#include "platform/pixels/vector_kernels.h"

namespace {

// The process id keeps test runs that share a temporary directory off each other's files, and the
// name separates the pictures within one run.
std::string PaletteTempPath(const char* name) {
    return ::testing::TempDir() + "/palette_" + std::to_string(::getpid()) + "_" + name + ".bmp";
}

// A 24-bit .bmp of the given size whose pixel (x, row) is (x, row, x + row) low bytes.
void WriteTableLike(const std::string& path, int32_t w, int32_t h, int bits = 24) {
    // Rows are rounded up to a multiple of 4 bytes, as .bmp requires: width 3 gives 9 bytes and a
    // stride of 12, while width 768 gives 2304 and needs no padding.
    const uint32_t stride = (uint32_t(w) * 3 + 3) & ~3u;
    // 54 bytes are the 14-byte file header plus the 40-byte info header. Header fields not set
    // below, compression among them, stay zero, which means uncompressed.
    std::vector<uint8_t> f(54 + size_t(stride) * h, 0);
    // Writes the value low byte first, the order .bmp headers use, whatever the byte order of the
    // host.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + i] = uint8_t(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    // A positive height means the rows are stored bottom-up, so row r below is counted from the
    // start of the pixel data, which is the bottom of the picture.
    put32(22, uint32_t(h));
    f[26] = 1;
    // The depth changes this header field alone. The pixel data keeps its 3-byte layout, so a call
    // with 32 makes a file that differs from the good one in its declared depth.
    f[28] = uint8_t(bits);
    for (int32_t r = 0; r < h; ++r)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = &f[54 + size_t(r) * stride + size_t(x) * 3];
            p[0] = uint8_t(x);
            p[1] = uint8_t(r);
            // The high part of the column number goes here, so that all 768 columns stay distinct:
            // column 707 in row 5 is stored as 195, 5, 2, since 2 * 256 + 195 = 707.
            p[2] = uint8_t(x >> 8);
        }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
}

TEST(PaletteEffect, RecoloursThroughTheChosenRampAndRefusesOtherTables) {
    const std::string good = PaletteTempPath("good");
    WriteTableLike(good, 768, 260);
    CPalEffect effect = CPalEffect::FromFile(good);
    ASSERT_TRUE(effect.IsLoaded());
    effect.SetRamp(5);
    // Black, white and one mid pixel; rows padded: width 3 → 12 bytes per row.
    std::vector<uint8_t> pixels = {0, 0, 0, 255, 255, 255, 10, 20, 30, 0, 0, 0};
    effect.Apply(pixels.data(), 3, 1);
    // The column is 767 minus the sum of the three bytes. Black has sum 0 and gives 767, white has
    // 765 and gives 2, and the mid pixel has 10 + 20 + 30 = 60 and gives 707.
    const int columns[3] = {767, 2, 767 - 60};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pixels[i * 3 + 0], uint8_t(columns[i])) << i;
        EXPECT_EQ(pixels[i * 3 + 1], 5) << i;  // the ramp's row
        EXPECT_EQ(pixels[i * 3 + 2], columns[i] >> 8) << i;
    }
    EXPECT_EQ(pixels[9], 0);  // row padding untouched

    // Ramps outside the table leave the picture as it is.
    for (int32_t ramp : {-1, 260, 100000}) {
        effect.SetRamp(ramp);
        std::vector<uint8_t> same = {1, 2, 3, 0};
        effect.Apply(same.data(), 1, 1);
        EXPECT_EQ(same, (std::vector<uint8_t>{1, 2, 3, 0})) << ramp;
    }

    // Tables of another size or depth, cut files and missing files stay unloaded and change nothing.
    const std::string shortTable = PaletteTempPath("short"), deep = PaletteTempPath("deep"),
                      cut = PaletteTempPath("cut");
    // One row fewer than a full table, so a size check that is off by one would show here.
    WriteTableLike(shortTable, 768, 259);
    WriteTableLike(deep, 768, 260, 32);
    // The header of this file goes on declaring 260 rows while the truncation leaves pixel data
    // for the first 100.
    WriteTableLike(cut, 768, 260);
    ::truncate(cut.c_str(), 54 + 768 * 3 * 100);
    // The path ending in "missing" is not written by this test, so loading it exercises the
    // failure to open a file; the clean-up below leaves it out for the same reason.
    for (const std::string& path : {shortTable, deep, cut, PaletteTempPath("missing")}) {
        CPalEffect bad = CPalEffect::FromFile(path);
        EXPECT_FALSE(bad.IsLoaded()) << path;
        std::vector<uint8_t> same = {1, 2, 3, 0};
        bad.Apply(same.data(), 1, 1);
        EXPECT_EQ(same, (std::vector<uint8_t>{1, 2, 3, 0}));
    }
    for (const std::string& path : {good, shortTable, deep, cut}) std::remove(path.c_str());
}

TEST(PaletteEffect, ProgramTableIsAFullTableRunningFromWhiteToBlack) {
    const std::string path = PaletteTempPath("program");
    ASSERT_TRUE(WritePaletteTablePicture(path));
    CPalEffect effect = CPalEffect::FromFile(path);
    ASSERT_TRUE(effect.IsLoaded());
    for (int32_t ramp : {0, 120, 259}) {
        effect.SetRamp(ramp);
        // Two pixels take 6 bytes and the stride is 8, so the last two bytes are padding and are
        // left out of the comparison.
        std::vector<uint8_t> px = {0, 0, 0, 255, 255, 255, 0, 0};
        effect.Apply(px.data(), 2, 1);
        // Black looks up column 767 and white column 2. Getting both back unchanged shows that the
        // ramp ends dark at the high columns and bright at the low ones.
        EXPECT_EQ((std::vector<uint8_t>(px.begin(), px.begin() + 6)), (std::vector<uint8_t>{0, 0, 0, 255, 255, 255}))
            << ramp;
    }
    std::remove(path.c_str());
}

TEST(PaletteEffect, EveryInstructionSetGivesThePlainLookupsBytes) {
    // The table-like file's entries all differ: column c of ramp r is (c low byte, r, c >> 8).
    const std::string path = PaletteTempPath("sets");
    WriteTableLike(path, 768, 260);
    CPalEffect effect = CPalEffect::FromFile(path);
    ASSERT_TRUE(effect.IsLoaded());
    // A fixed seed repeats the same pixels on each run, so a mismatch can be reproduced.
    std::mt19937 random(39);
    // The widths lie on and around 4, 8, 16 and 32 pixels, plus longer rows, so that block loops
    // are tried with and without leftover pixels.
    for (int32_t width : {1, 3, 4, 7, 8, 15, 16, 17, 31, 33, 64, 131}) {
        const int32_t height = 3, stride = (width * 3 + 3) & ~3;
        // Random pixels with the extremes (black, white) at the row starts; padding marked.
        std::vector<uint8_t> original(size_t(stride) * height, 0xA5);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t i = 0; i < width * 3; ++i) original[size_t(y) * stride + i] = uint8_t(random());
        // Row 0 begins with the smallest byte sum, 0, and row 1 with the largest, 765, which are
        // the two ends of the column range.
        std::fill_n(original.begin(), 3, 0);
        std::fill_n(original.begin() + stride, 3, 255);
        for (int32_t ramp : {0, 137, 259}) {
            std::vector<uint8_t> expected = original;
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x) {
                    uint8_t* p = &expected[size_t(y) * stride + size_t(x) * 3];
                    // The reference recomputes the column pixel by pixel and writes what the table
                    // file holds there, so it needs no access to the loaded table.
                    const int32_t column = 767 - (p[0] + p[1] + p[2]);
                    p[0] = uint8_t(column);
                    p[1] = uint8_t(ramp);
                    p[2] = uint8_t(column >> 8);
                }
            effect.SetRamp(ramp);
            vidcraft::pixels::vector::ForEachInstructionSet([&](const char* set) {
                std::vector<uint8_t> pixels = original;  // exactly the picture's bytes: reads past it are caught
                effect.Apply(pixels.data(), width, height);
                EXPECT_EQ(pixels, expected) << set << " width " << width << " ramp " << ramp;
            });
        }
    }
    std::remove(path.c_str());
}

// A picture with its alpha plane and naive pixel access by image coordinates.
struct MirrorPicture {
    MirrorPicture(int32_t w, int32_t h, uint32_t seed)
        : header{40, w, h, 1, 24, kBiRgb, 0, 0, 0, 0, 0},
          alphaHeader{40, w, h, 1, 8, kBiRgb, 0, 0, 0, 0, 0},
          stride((w * 3 + 3) & ~3),
          alphaStride((w + 3) & ~3),
          colour(size_t(stride) * h),
          alpha(size_t(alphaStride) * h) {
        // Equal sizes and seeds give identical pictures, padding bytes included. The tests rely on
        // this to build an untouched twin instead of copying.
        std::mt19937 random(seed);
        for (uint8_t& b : colour) b = uint8_t(random());
        for (uint8_t& b : alpha) b = uint8_t(random());
    }
    // Image pixel (x, y), y from the top: three colour bytes and the alpha byte.
    std::vector<uint8_t> Get(int32_t x, int32_t y) const {
        // Rows are stored bottom-up: with height 5, image row 0 lies at stored row 4.
        const size_t row = size_t(header.biHeight - 1 - y);
        const uint8_t* c = &colour[row * stride + size_t(x) * 3];
        return {c[0], c[1], c[2], alpha[row * alphaStride + size_t(x)]};
    }
    void Set(int32_t x, int32_t y, const std::vector<uint8_t>& v) {
        const size_t row = size_t(header.biHeight - 1 - y);
        std::copy(v.begin(), v.begin() + 3, &colour[row * stride + size_t(x) * 3]);
        alpha[row * alphaStride + size_t(x)] = v[3];
    }
    // Members are initialised in the order they are declared, not in the order of the initialiser
    // list. The strides must stay ahead of the two planes, whose sizes are computed from them.
    BitmapInfoHeader header, alphaHeader;
    int32_t stride, alphaStride;
    std::vector<uint8_t> colour, alpha;
};

// Each operation as a rule "pixel (x, y) takes the pixel of the original at ...".
using SourceOf = std::function<std::pair<int32_t, int32_t>(int32_t x, int32_t y, int32_t w, int32_t h)>;

TEST(MirrorOperations, EveryOperationMatchesTheNaiveReferenceWithAndWithoutAlpha) {
    // With an odd height the middle row belongs to neither half and keeps its pixels. For h = 5
    // and top set, rows 3 and 4 take rows 1 and 0, and row 2 stays.
    auto rows = [](bool top) -> SourceOf {
        return [top](int32_t x, int32_t y, int32_t, int32_t h) {
            const bool lower = y >= h - h / 2;  // the half that is overwritten with top
            const bool upper = y < h / 2;
            if (top && lower) return std::pair{x, h - 1 - y};
            if (!top && upper) return std::pair{x, h - 1 - y};
            return std::pair{x, y};
        };
    };
    // The same rule across the width: for w = 131 and left set, column 66 takes column 64, column
    // 130 takes column 0, and the middle column 65 stays.
    auto cols = [](bool left) -> SourceOf {
        return [left](int32_t x, int32_t y, int32_t w, int32_t) {
            if (left && x >= w - w / 2) return std::pair{w - 1 - x, y};
            if (!left && x < w / 2) return std::pair{w - 1 - x, y};
            return std::pair{x, y};
        };
    };
    // Pairs the call under test with the rule that predicts its result, so one loop can check all
    // operations alike.
    struct Case {
        const char* name;
        std::function<void(MirrorPicture&, bool withAlpha)> run;
        SourceOf source;
    };
    // Without alpha both the header and the plane are passed as null, which is how the operations
    // are told that there is no alpha plane.
    auto alphaOf = [](MirrorPicture& p, bool with) { return with ? &p.alphaHeader : nullptr; };
    auto alphaPx = [](MirrorPicture& p, bool with) { return with ? p.alpha.data() : nullptr; };
    std::vector<Case> cases;
    // The lambdas capture by value because they run after this loop, when a reference to flag
    // would dangle.
    for (bool flag : {true, false}) {
        cases.push_back({flag ? "rows top" : "rows bottom",
                         [=](MirrorPicture& p, bool a) {
                             MirrorRows(&p.header, p.colour.data(), alphaOf(p, a), alphaPx(p, a), flag);
                         },
                         rows(flag)});
        cases.push_back({flag ? "columns left" : "columns right",
                         [=](MirrorPicture& p, bool a) {
                             MirrorColumns(&p.header, p.colour.data(), alphaOf(p, a), alphaPx(p, a), flag);
                         },
                         cols(flag)});
    }
    cases.push_back({"flip rows", [=](MirrorPicture& p, bool a) {
                         FlipRows(&p.header, p.colour.data(), alphaOf(p, a), alphaPx(p, a));
                     },
                     [](int32_t x, int32_t y, int32_t, int32_t h) { return std::pair{x, h - 1 - y}; }});
    cases.push_back({"flip columns", [=](MirrorPicture& p, bool a) {
                         FlipColumns(&p.header, p.colour.data(), alphaOf(p, a), alphaPx(p, a));
                     },
                     [](int32_t x, int32_t y, int32_t w, int32_t) { return std::pair{w - 1 - x, y}; }});
    // Both flags: every quarter shows the top-left one, reflected.
    cases.push_back({"quarter top-left", [=](MirrorPicture& p, bool a) {
                         MirrorQuarter(&p.header, p.colour.data(), alphaOf(p, a), alphaPx(p, a), true, true);
                     },
                     [](int32_t x, int32_t y, int32_t w, int32_t h) {
                         // The rows are reflected first, then the columns of the reflected rows.
                         // In a 5x5 picture pixel (4, 4) gives sy = 0 and sx = 0, while in the
                         // middle row sy = 2 is not below h / 2, so (4, 2) keeps its own pixel.
                         const int32_t sy = y >= h - h / 2 ? h - 1 - y : y;
                         const bool rowMirrored = sy < h / 2;
                         const int32_t sx = rowMirrored && x >= w - w / 2 ? w - 1 - x : x;
                         return std::pair{sx, sy};
                     }});
    cases.push_back({"quarter bottom-right", [=](MirrorPicture& p, bool a) {
                         MirrorQuarter(&p.header, p.colour.data(), alphaOf(p, a), alphaPx(p, a), false, false);
                     },
                     [](int32_t x, int32_t y, int32_t w, int32_t h) {
                         // The opposite corner as source: in 5x5, pixel (0, 0) takes (4, 4), and
                         // the middle row again stays whole.
                         const int32_t sy = y < h / 2 ? h - 1 - y : y;
                         const bool rowMirrored = sy >= h - h / 2;
                         const int32_t sx = rowMirrored && x < w / 2 ? w - 1 - x : x;
                         return std::pair{sx, sy};
                     }});

    // Wide rows take the vector bodies of every instruction set, narrow ones the plain steps.
    vidcraft::pixels::vector::ForEachInstructionSet([&](const char* set) {
    SCOPED_TRACE(set);
    // Odd and even sizes are mixed to cover pictures with and without a middle row or column. 131
    // pixels are 393 bytes with 3 of padding, and 200 pixels are 600 bytes with none.
    for (const auto& size : {std::pair{5, 5}, std::pair{6, 4}, std::pair{7, 3}, std::pair{131, 3}, std::pair{200, 2}}) {
        for (const Case& c : cases) {
            for (bool withAlpha : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size.first) + "x" +
                             std::to_string(size.second) + (withAlpha ? " alpha" : ""));
                // Both pictures start out equal through the shared seed; p is changed and original
                // stays as the source of the expected pixels.
                MirrorPicture original(size.first, size.second, 11), p(size.first, size.second, 11);
                c.run(p, withAlpha);
                for (int32_t y = 0; y < size.second; ++y)
                    for (int32_t x = 0; x < size.first; ++x) {
                        auto [sx, sy] = c.source(x, y, size.first, size.second);
                        std::vector<uint8_t> want = original.Get(sx, sy);
                        if (!withAlpha) want[3] = original.Get(x, y)[3];  // the plane stays
                        // A failed assertion returns from this callback alone, so it ends the
                        // checks for the current instruction set and not the whole test.
                        ASSERT_EQ(p.Get(x, y), want) << x << "," << y;
                    }
                // Row padding is never written.
                for (int32_t r = 0; r < size.second; ++r)
                    for (int32_t k = size.first * 3; k < p.stride; ++k)
                        ASSERT_EQ(p.colour[size_t(r) * p.stride + k], original.colour[size_t(r) * p.stride + k]);
            }
        }
    }
    });
    // Calls with a null header, null pixels or a depth of 16 bits must return without touching the
    // picture. The depth is changed last because the earlier calls use the same header.
    MirrorPicture p(4, 4, 3);
    const std::vector<uint8_t> before = p.colour;
    MirrorRows(nullptr, p.colour.data(), nullptr, nullptr, true);
    MirrorColumns(&p.header, nullptr, nullptr, nullptr, true);
    p.header.biBitCount = 16;
    FlipColumns(&p.header, p.colour.data(), nullptr, nullptr);
    EXPECT_EQ(p.colour, before);
}

}  // namespace
