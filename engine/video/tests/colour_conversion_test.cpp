/*
 * Checks the conversions between YUY2, planar 4:2:0 and 24-bit RGB against fixed byte values and
 * against slow scalar references written here. Random frames go through the kernel and through the
 * reference, and whole buffers are compared, padding included, so a stray write past a row shows
 * up as a mismatch. The plain and vector variants round chroma differently on purpose, so each has
 * its own expected values. One test changes the process-wide variant choice and sets it back at
 * its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "engine/video/kernels/colour_conversion.h"
#include "engine/video/kernels/colour_conversion_vector.h"
#include "platform/pixels/vector_kernels.h"

namespace colour_conversion_test {

using namespace vidcraft::video::kernels;
using vidcraft::pixels::vector::ForEachInstructionSet;

// The generator's sequence is fixed by the C++ standard, so a seed gives the same bytes on every
// run and a failing size can be reproduced.
std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    return bytes;
}

// A planar 4:2:0 picture with padded rows.
struct Planar {
    int width, height;
    ptrdiff_t lumaRow, chromaRow;
    std::vector<uint8_t> y, u, v;
    // Width and height must be even, since the chroma planes hold half of each. The 0xEE fill
    // marks bytes that no conversion has written; two pictures of the same size therefore start
    // equal, padding included.
    Planar(int w, int h, int pad) : width(w), height(h), lumaRow(w + pad), chromaRow(w / 2 + pad) {
        y.assign(static_cast<size_t>(lumaRow * h), 0xEE);
        u.assign(static_cast<size_t>(chromaRow * h / 2), 0xEE);
        v.assign(static_cast<size_t>(chromaRow * h / 2), 0xEE);
    }
};

// Own formulas of each variant, written straight from their description.
uint8_t ReferenceBlend(int n, int f, ChromaRows rows) {
    // Here n is the nearer chroma row and f the farther one. For n=240, f=16 the weighted form
    // gives (720+16+2)>>2 = 184.
    if (rows == ChromaRows::Weighted) return static_cast<uint8_t>((3 * n + f + 2) >> 2);
    // The averaged form takes two steps: for n=240, f=16 mid is 128-1 = 127, then (240+127+1)>>1 =
    // 184. The rounding differs from the weighted form for n=2, f=0, which gives 1 here and 2
    // there. Only n=f=0 makes mid negative, and the clamp brings it to 0.
    const int mid = ((f + n + 1) >> 1) - 1;
    return static_cast<uint8_t>((n + std::max(mid, 0) + 1) >> 1);
}

std::vector<uint8_t> ReferenceToYuy2(const Planar& p, ChromaRows rows, ptrdiff_t outRow) {
    std::vector<uint8_t> out(static_cast<size_t>(outRow * p.height), 0xEE);
    for (int r = 0; r < p.height; ++r) {
        const int c = r / 2;
        // The first and last two luma rows keep their own chroma in every mode. Rows 0 and
        // height-1 have no chroma row beyond them, and rows 1 and height-2 follow the same rule
        // although a neighbour may exist.
        const bool own = rows == ChromaRows::Repeat || r < 2 || r >= p.height - 2;
        // An even luma row blends with the chroma row above its own, an odd one with the row
        // below. Row 0 yields -1 here, which is never used as an index because own is set.
        const int f = r % 2 == 0 ? c - 1 : c + 1;
        for (int i = 0; i < p.width / 2; ++i) {
            uint8_t* o = &out[static_cast<size_t>(r * outRow + 4 * i)];
            const uint8_t un = p.u[c * p.chromaRow + i], vn = p.v[c * p.chromaRow + i];
            o[0] = p.y[r * p.lumaRow + 2 * i];
            o[2] = p.y[r * p.lumaRow + 2 * i + 1];
            o[1] = own ? un : ReferenceBlend(un, p.u[f * p.chromaRow + i], rows);
            o[3] = own ? vn : ReferenceBlend(vn, p.v[f * p.chromaRow + i], rows);
        }
    }
    return out;
}

// Copies luma and takes each chroma byte as the mean of two neighbouring YUY2 rows, so height must
// be even. Padding keeps the constructor's 0xEE, which is what the kernel's output must show there
// too.
Planar ReferenceToPlanar(const std::vector<uint8_t>& yuy2, ptrdiff_t srcRow, int width, int height, int pad,
                         bool roundUp) {
    Planar p(width, height, pad);
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < width; ++x) p.y[r * p.lumaRow + x] = yuy2[r * srcRow + 2 * x];
    for (int c = 0; c < height / 2; ++c)
        for (int i = 0; i < width / 2; ++i) {
            const uint8_t* a = &yuy2[static_cast<size_t>(2 * c * srcRow + 4 * i)];
            const uint8_t* b = a + srcRow;
            // The sum is formed in int, so 255+255 does not wrap. Rows holding 10 and 11 give 10
            // without roundUp and 11 with it; even sums come out the same either way.
            p.u[c * p.chromaRow + i] = static_cast<uint8_t>((a[1] + b[1] + (roundUp ? 1 : 0)) >> 1);
            p.v[c * p.chromaRow + i] = static_cast<uint8_t>((a[3] + b[3] + (roundUp ? 1 : 0)) >> 1);
        }
    return p;
}

// Widths around the vector steps, from one pixel pair to several 64-byte vectors.
const int kWidths[] = {2, 4, 6, 14, 30, 34, 62, 66, 130, 258};
// Heights 2 and 4 consist only of edge rows without blending; 6 is the smallest height with
// blended rows (2 and 3), and 10 has six of them.
const int kHeights[] = {2, 4, 6, 10};

TEST(ColourConversion, ChromaBlendsFollowTheirFormulas) {
    struct Case { uint8_t n, f, weighted, averaged; };
    // Each row is near, far, weighted result, averaged result. Only near 2, far 0 tells the two
    // formulas apart; the other rows pin the extremes and the rounding.
    const Case cases[] = {
        {0, 0, 0, 0},       {255, 255, 255, 255}, {240, 16, 184, 184}, {16, 240, 72, 72},
        {2, 0, 2, 1},       {0, 255, 64, 64},     {255, 0, 191, 191},  {10, 13, 11, 11},
        {128, 128, 128, 128}, {0, 1, 0, 0},
    };
    // A failing ASSERT inside this lambda returns from the lambda, not from the test body.
    ForEachInstructionSet([&](const char* set) {
        for (const Case& c : cases) {
            // Enough bytes for a whole vector and a tail on every instruction set.
            const std::vector<uint8_t> n(77, c.n), f(77, c.f);
            std::vector<uint8_t> w(77), a(77);
            vector::BlendChromaRow(n.data(), f.data(), w.data(), w.size(), true);
            vector::BlendChromaRow(n.data(), f.data(), a.data(), a.size(), false);
            for (size_t i = 0; i < w.size(); ++i) {
                ASSERT_EQ(w[i], c.weighted) << set << " n=" << int(c.n) << " f=" << int(c.f) << " at " << i;
                ASSERT_EQ(a[i], c.averaged) << set << " n=" << int(c.n) << " f=" << int(c.f) << " at " << i;
            }
        }
    });
}

TEST(ColourConversion, AlternatingChromaRowsRepeatInPlainAndBlendInVectorVariants) {
    // Chroma rows 16, 240, 16, 240 under 8 luma rows.
    Planar p(4, 8, 0);
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 2; ++i) {
            p.u[c * p.chromaRow + i] = c % 2 ? 240 : 16;
            // V mirrors U around 128 (v = 256 - u), so one expected column serves both planes:
            // where U blends to 184, V blends 16 with 240 to 72.
            p.v[c * p.chromaRow + i] = c % 2 ? 16 : 240;
        }
    struct Case { ChromaRows rows; uint8_t u[8]; };
    // Luma rows 2 and 3 share chroma row 1 (240) and both have a neighbour of 16, giving 184. Rows
    // 4 and 5 share chroma row 2 (16) between neighbours of 240, giving 72.
    const Case cases[] = {
        {ChromaRows::Repeat, {16, 16, 240, 240, 16, 16, 240, 240}},
        {ChromaRows::Weighted, {16, 16, 184, 184, 72, 72, 240, 240}},
        {ChromaRows::Averaged, {16, 16, 184, 184, 72, 72, 240, 240}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(8 * 8);
        ASSERT_EQ(ConvertYV12ToYUY2(p.y.data(), p.u.data(), p.v.data(), out.data(), 4, 8, 4, 2, 8, c.rows), 0);
        for (int r = 0; r < 8; ++r) {
            EXPECT_EQ(out[r * 8 + 1], c.u[r]) << "row " << r << " mode " << int(c.rows);
            EXPECT_EQ(out[r * 8 + 5], c.u[r]) << "row " << r << " mode " << int(c.rows);
            EXPECT_EQ(out[r * 8 + 3], 256 - c.u[r]) << "row " << r << " mode " << int(c.rows);
        }
    }
}

TEST(ColourConversion, Yuy2ChromaMeansTruncateInPlainAndRoundUpInVector) {
    struct Case { uint8_t top, bottom, plain, vec; };
    // Only odd sums separate the variants: 0+255 gives 127 or 128, while 16+240 gives 128 in both.
    const Case cases[] = {{10, 11, 10, 11}, {0, 255, 127, 128}, {255, 255, 255, 255}, {16, 240, 128, 128}, {0, 1, 0, 1}};
    for (const Case& c : cases) {
        // Black luma (16) on the top row and white (235) below.
        const std::vector<uint8_t> yuy2 = {16, c.top, 16, c.top, 235, c.bottom, 235, c.bottom};
        for (auto [variant, want] : {std::pair{KernelVariant::Plain, c.plain}, std::pair{KernelVariant::Vector, c.vec}}) {
            uint8_t y[4] = {}, u = 0, v = 0;
            // The first size is the bytes used per source row, not the pixel count: 4 bytes are 2
            // pixels. The source row length, the luma and chroma row lengths and the height
            // follow.
            ASSERT_EQ(ConvertYUY2ToYV12(yuy2.data(), 4, 4, y, &u, &v, 2, 1, 2, variant), 0);
            EXPECT_EQ(u, want) << int(c.top) << "/" << int(c.bottom);
            EXPECT_EQ(v, want) << int(c.top) << "/" << int(c.bottom);
            EXPECT_EQ((std::vector<uint8_t>(y, y + 4)), (std::vector<uint8_t>{16, 16, 235, 235}));
        }
    }
}

TEST(ColourConversion, EveryVariantMatchesItsReferenceOnRandomFramesWithPaddedRows) {
    ForEachInstructionSet([](const char* set) {
        for (int width : kWidths)
            for (int height : kHeights) {
                const int pad = 3;  // odd row lengths move every row off alignment
                const ptrdiff_t yuy2Row = 2 * width + pad;
                // The seed depends on the size alone, so every instruction set converts the same
                // frame.
                const uint32_t seed = static_cast<uint32_t>(width * 31 + height);
                // One byte in front so the rows start unaligned.
                const auto source = Noise(static_cast<size_t>(yuy2Row * height) + 1, seed);
                const std::vector<uint8_t> yuy2(source.begin() + 1, source.end());
                for (bool vec : {false, true}) {
                    Planar got(width, height, pad);
                    ASSERT_EQ(ConvertYUY2ToYV12(yuy2.data(), 2 * width, yuy2Row, got.y.data(), got.u.data(),
                                                got.v.data(), got.lumaRow, got.chromaRow, height,
                                                vec ? KernelVariant::Vector : KernelVariant::Plain),
                              0);
                    // The flag doubles as the rounding choice, as the vector variant rounds chroma
                    // means up and the plain one truncates them.
                    const Planar want = ReferenceToPlanar(yuy2, yuy2Row, width, height, pad, vec);
                    ASSERT_EQ(got.y, want.y) << set << " " << width << "x" << height;
                    ASSERT_EQ(got.u, want.u) << set << " " << width << "x" << height << " vector " << vec;
                    ASSERT_EQ(got.v, want.v) << set << " " << width << "x" << height << " vector " << vec;
                }
                Planar planar(width, height, pad);
                // The noise covers the padding of the planes as well, so padding bytes read as
                // pixels would disturb the output.
                planar.y = Noise(planar.y.size(), seed + 1);
                planar.u = Noise(planar.u.size(), seed + 2);
                planar.v = Noise(planar.v.size(), seed + 3);
                for (ChromaRows rows : {ChromaRows::Repeat, ChromaRows::Weighted, ChromaRows::Averaged}) {
                    // The same 0xEE fill as in ReferenceToYuy2, so the comparison also covers the
                    // three padding bytes of each row.
                    std::vector<uint8_t> out(static_cast<size_t>(yuy2Row * height), 0xEE);
                    ASSERT_EQ(ConvertYV12ToYUY2(planar.y.data(), planar.u.data(), planar.v.data(), out.data(), width,
                                                height, planar.lumaRow, planar.chromaRow, yuy2Row, rows),
                              0);
                    ASSERT_EQ(out, ReferenceToYuy2(planar, rows, yuy2Row))
                        << set << " " << width << "x" << height << " mode " << int(rows);
                }
            }
    });
}

// With Repeat, both luma rows of a pair carry the same chroma byte a, and 2a>>1 and (2a+1)>>1 are
// both a. The blending modes would not survive the round trip.
TEST(ColourConversion, PlanarThroughYuy2AndBackIsExact) {
    // Repeated chroma rows average to themselves in both variants.
    Planar p(66, 10, 1);
    p.y = Noise(p.y.size(), 5);
    p.u = Noise(p.u.size(), 6);
    p.v = Noise(p.v.size(), 7);
    std::vector<uint8_t> yuy2(132 * 10);
    ASSERT_EQ(ConvertYV12ToYUY2(p.y.data(), p.u.data(), p.v.data(), yuy2.data(), 66, 10, p.lumaRow, p.chromaRow, 132,
                                ChromaRows::Repeat),
              0);
    for (KernelVariant variant : {KernelVariant::Plain, KernelVariant::Vector}) {
        Planar back(66, 10, 1);
        ASSERT_EQ(ConvertYUY2ToYV12(yuy2.data(), 132, 132, back.y.data(), back.u.data(), back.v.data(), back.lumaRow,
                                    back.chromaRow, 10, variant),
                  0);
        // Padding bytes stay as they were in both pictures.
        for (int r = 0; r < 10; ++r) p.y[r * p.lumaRow + 66] = 0xEE;
        for (int c = 0; c < 5; ++c) p.u[c * p.chromaRow + 33] = p.v[c * p.chromaRow + 33] = 0xEE;
        EXPECT_EQ(back.y, p.y);
        EXPECT_EQ(back.u, p.u);
        EXPECT_EQ(back.v, p.v);
    }
}

TEST(ColourConversion, BadSizesAndRowLengthsAreRefusedWithoutWriting) {
    const std::vector<uint8_t> in(64, 100);
    // The 7s are a marker, checked once after all refused calls, so a write by any of them is
    // caught.
    std::vector<uint8_t> y(64, 7), u(64, 7), v(64, 7), out(64, 7);
    struct Yuy2Case { const uint8_t* src; int rowBytes; ptrdiff_t srcRow, lumaRow, chromaRow; int height; };
    const Yuy2Case toPlanar[] = {
        {in.data(), 6, 8, 4, 2, 2},   // half a pixel pair
        {in.data(), 8, 8, 4, 2, 3},   // odd height
        {in.data(), 8, 8, 4, 2, 0},   // empty
        {in.data(), 8, 6, 4, 2, 2},   // source rows overlap
        {in.data(), 8, 8, 3, 2, 2},   // luma rows overlap
        {in.data(), 8, 8, 4, 1, 2},   // chroma rows overlap
        {nullptr, 8, 8, 4, 2, 2},
    };
    for (const auto& c : toPlanar)
        EXPECT_EQ(ConvertYUY2ToYV12(c.src, c.rowBytes, c.srcRow, y.data(), u.data(), v.data(), c.lumaRow, c.chromaRow,
                                    c.height, KernelVariant::Vector),
                  kConversionBadArguments);
    struct PlanarCase { int width, height; ptrdiff_t lumaRow, chromaRow, outRow; };
    // In order: odd width, odd height, negative width, then a luma, a chroma and an output row
    // length each one byte too short for 4 pixels.
    const PlanarCase toYuy2[] = {{3, 2, 4, 2, 8}, {4, 5, 4, 2, 8}, {-4, 2, 4, 2, 8}, {4, 2, 3, 2, 8},
                                 {4, 2, 4, 1, 8}, {4, 2, 4, 2, 7}};
    for (const auto& c : toYuy2)
        EXPECT_EQ(ConvertYV12ToYUY2(in.data(), in.data(), in.data(), out.data(), c.width, c.height, c.lumaRow,
                                    c.chromaRow, c.outRow, ChromaRows::Averaged),
                  kConversionBadArguments);
    EXPECT_EQ(ConvertYV12ToYUY2(in.data(), nullptr, in.data(), out.data(), 4, 2, 4, 2, 8), kConversionBadArguments);
    for (const auto* plane : {&y, &u, &v, &out})
        EXPECT_EQ(*plane, std::vector<uint8_t>(64, 7));
}

TEST(ColourConversion, DispatchersFollowTheForcedVariant) {
    // U is 10 over 11 and V is 0 over 255; both sums are odd, so the result shows which variant
    // ran.
    const std::vector<uint8_t> yuy2 = {16, 10, 16, 0, 16, 11, 16, 255};
    uint8_t y[4], u, v;
    ForceKernelVariant(KernelVariant::Plain);
    // No variant is passed here, so the forced one decides.
    ASSERT_EQ(ConvertYUY2ToYV12(yuy2.data(), 4, 4, y, &u, &v, 2, 1, 2), 0);
    EXPECT_EQ(u, 10);
    EXPECT_EQ(v, 127);
    ForceKernelVariant(KernelVariant::Vector);
    ASSERT_EQ(ConvertYUY2ToYV12(yuy2.data(), 4, 4, y, &u, &v, 2, 1, 2), 0);
    EXPECT_EQ(u, 11);
    EXPECT_EQ(v, 128);

    // Six rows: the middle two blend (averaged) when forced to the vector variant.
    Planar p(2, 6, 0);
    // Chroma rows 0, 2, 0 make luma row 2 blend near 2 with far 0. The averaged form gives 1,
    // whereas repeating would leave 2, as would the weighted form.
    for (int c = 0; c < 3; ++c) p.u[c] = p.v[c] = c == 1 ? 2 : 0;
    std::vector<uint8_t> out(4 * 6);
    ASSERT_EQ(ConvertYV12ToYUY2(p.y.data(), p.u.data(), p.v.data(), out.data(), 2, 6, 2, 1, 4), 0);
    EXPECT_EQ(out[2 * 4 + 1], 1);
    ForceKernelVariant(KernelVariant::Plain);
    ASSERT_EQ(ConvertYV12ToYUY2(p.y.data(), p.u.data(), p.v.data(), out.data(), 2, 6, 2, 1, 4), 0);
    EXPECT_EQ(out[2 * 4 + 1], 2);
    // The forced choice outlasts the calls above; left at Plain, it would steer later conversions
    // that name no variant.
    ForceKernelVariant(KernelVariant::Auto);
}

TEST(ColourConversion, Rgb24KnownColoursGiveStudioRangeYuy2) {
    struct Case { uint8_t b, g, r, y, u, v; };
    // Input is in memory order blue, green, red. Black and white land on luma 16 and 235, and
    // greys have both chroma values at 128.
    const Case cases[] = {
        {0, 0, 0, 16, 128, 128},       {255, 255, 255, 235, 128, 128}, {0, 0, 255, 81, 91, 240},
        {0, 255, 0, 145, 54, 34},      {255, 0, 0, 41, 240, 110},      {128, 128, 128, 126, 128, 128},
        {64, 64, 64, 71, 128, 128},    {192, 192, 192, 181, 128, 128},
    };
    for (const Case& c : cases) {
        // 2x2 of one colour, rows padded to 8 bytes.
        std::vector<uint8_t> rgb(16, 0xEE);
        for (int r = 0; r < 2; ++r)
            for (int x = 0; x < 2; ++x) {
                rgb[r * 8 + 3 * x] = c.b;
                rgb[r * 8 + 3 * x + 1] = c.g;
                rgb[r * 8 + 3 * x + 2] = c.r;
            }
        std::vector<uint8_t> out(8);
        ASSERT_EQ(ConvertRGB24ToYUY2(out.data(), rgb.data(), 4, 8, 2, 2, true), 0);
        // Two equal rows of one pixel pair each, in the byte order Y, U, Y, V.
        const std::vector<uint8_t> want = {c.y, c.u, c.y, c.v, c.y, c.u, c.y, c.v};
        EXPECT_EQ(out, want) << "bgr " << int(c.b) << "," << int(c.g) << "," << int(c.r);
    }
}

TEST(ColourConversion, Rgb24BottomRowBecomesTheFirstYuy2Row) {
    // Memory row 0 black, row 1 white: the output starts with white.
    const std::vector<uint8_t> rgb = {0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255};
    std::vector<uint8_t> out(8);
    ASSERT_EQ(ConvertRGB24ToYUY2(out.data(), rgb.data(), 4, 6, 2, 2, false), 0);
    EXPECT_EQ(out, (std::vector<uint8_t>{235, 128, 235, 128, 16, 128, 16, 128}));
    // Odd sizes and rows too short are refused.
    std::vector<uint8_t> untouched(8, 7);
    // Each call breaks one rule: an odd size in either direction, an output row below the 4 bytes
    // of a pixel pair, a source row below the 6 bytes of two pixels.
    EXPECT_EQ(ConvertRGB24ToYUY2(untouched.data(), rgb.data(), 4, 6, 1, 2, false), kConversionBadArguments);
    EXPECT_EQ(ConvertRGB24ToYUY2(untouched.data(), rgb.data(), 4, 6, 2, 1, false), kConversionBadArguments);
    EXPECT_EQ(ConvertRGB24ToYUY2(untouched.data(), rgb.data(), 3, 6, 2, 2, false), kConversionBadArguments);
    EXPECT_EQ(ConvertRGB24ToYUY2(untouched.data(), rgb.data(), 4, 5, 2, 2, false), kConversionBadArguments);
    EXPECT_EQ(untouched, std::vector<uint8_t>(8, 7));
}

}  // namespace colour_conversion_test
