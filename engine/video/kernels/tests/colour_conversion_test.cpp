/*
 * Checks the conversions between planar 4:2:0, YUY2 and bottom-up RGB24 against formulas written
 * out again here in scalar form. Fixed-seed noise or hand-worked colours go through a converter in
 * a chosen variant, and the result is compared with the reference's bytes, often padding included,
 * because both buffers start out filled with 0xEE. ForEachInstructionSet repeats such comparisons
 * for the instruction sets of the vector code. Refused calls must leave the output buffers as they
 * were. The dispatcher tests set the forced variant that the kernels share, and it has to go back
 * to Auto before other tests run.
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

// The C++ standard fixes mt19937's sequence, so a seed gives the same bytes everywhere and a
// failing size can be run again unchanged. The cast keeps the low byte of each draw.
std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    return bytes;
}

// A planar 4:2:0 picture with padded rows.
struct Planar {
    // Width and height must be even, as chroma has half of each. A 66 × 10 picture with pad 1 has
    // luma rows of 67 bytes and chroma rows of 34.
    int width, height;
    ptrdiff_t lumaRow, chromaRow;
    std::vector<uint8_t> y, u, v;
    Planar(int w, int h, int pad) : width(w), height(h), lumaRow(w + pad), chromaRow(w / 2 + pad) {
        // 0xEE fills pixels and padding alike, so comparing two pictures whole also shows writes
        // past the end of a row.
        y.assign(static_cast<size_t>(lumaRow * h), 0xEE);
        u.assign(static_cast<size_t>(chromaRow * h / 2), 0xEE);
        v.assign(static_cast<size_t>(chromaRow * h / 2), 0xEE);
    }
};

// Own formulas of each variant, written straight from their description.
uint8_t ReferenceBlend(int n, int f, ChromaRows rows) {
    // n comes from the picture row's own chroma row, f from the neighbouring one. For n = 2 and f
    // = 0 this gives (6 + 0 + 2) >> 2 = 2.
    if (rows == ChromaRows::Weighted) return static_cast<uint8_t>((3 * n + f + 2) >> 2);
    // Two rounding means in a row, with one taken off in between; without that, n = 0 and f = 1
    // would come out as 1 and not 0. For n = 2 and f = 0, mid is 0 and the result (2 + 0 + 1) >> 1
    // = 1, one below the weighted form.
    const int mid = ((f + n + 1) >> 1) - 1;
    return static_cast<uint8_t>((n + std::max(mid, 0) + 1) >> 1);
}

// The first two and last two picture rows take their own chroma row unchanged. In between, an even
// row blends with the chroma row above its own and an odd row with the one below: rows 2 and 3
// both belong to chroma row 1 and blend with chroma rows 0 and 2.
std::vector<uint8_t> ReferenceToYuy2(const Planar& p, ChromaRows rows, ptrdiff_t outRow) {
    std::vector<uint8_t> out(static_cast<size_t>(outRow * p.height), 0xEE);
    for (int r = 0; r < p.height; ++r) {
        const int c = r / 2;
        // This also keeps f from being used where it points outside the picture: −1 for the first
        // row, one past the last chroma row for the last.
        const bool own = rows == ChromaRows::Repeat || r < 2 || r >= p.height - 2;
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

// Luma sits in the even bytes and is copied; chroma is the mean of two picture rows, since they
// share one chroma row. `roundUp` is what separates the variants: 10 and 11 give 11 with it and 10
// without.
Planar ReferenceToPlanar(const std::vector<uint8_t>& yuy2, ptrdiff_t srcRow, int width, int height, int pad,
                         bool roundUp) {
    Planar p(width, height, pad);
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < width; ++x) p.y[r * p.lumaRow + x] = yuy2[r * srcRow + 2 * x];
    for (int c = 0; c < height / 2; ++c)
        for (int i = 0; i < width / 2; ++i) {
            const uint8_t* a = &yuy2[static_cast<size_t>(2 * c * srcRow + 4 * i)];
            const uint8_t* b = a + srcRow;
            p.u[c * p.chromaRow + i] = static_cast<uint8_t>((a[1] + b[1] + (roundUp ? 1 : 0)) >> 1);
            p.v[c * p.chromaRow + i] = static_cast<uint8_t>((a[3] + b[3] + (roundUp ? 1 : 0)) >> 1);
        }
    return p;
}

// Widths around the vector steps, from one pixel pair to several 64-byte vectors.
const int kWidths[] = {2, 4, 6, 14, 30, 34, 62, 66, 130, 258};
// With 2 or 4 rows, each picture row is among the first or last two and keeps its own chroma;
// heights 6 and 10 are the ones that reach the blending.
const int kHeights[] = {2, 4, 6, 10};

TEST(ColourConversion, ChromaBlendsFollowTheirFormulas) {
    // The pair 2, 0 is the one case here where the two forms differ (2 and 1); the others would
    // pass even with the forms swapped.
    struct Case { uint8_t n, f, weighted, averaged; };
    const Case cases[] = {
        {0, 0, 0, 0},       {255, 255, 255, 255}, {240, 16, 184, 184}, {16, 240, 72, 72},
        {2, 0, 2, 1},       {0, 255, 64, 64},     {255, 0, 191, 191},  {10, 13, 11, 11},
        {128, 128, 128, 128}, {0, 1, 0, 0},
    };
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
            // U and V add up to 256 in each chroma row, and for these values the blends keep that
            // sum (184 + 72), so one table of U can check both planes.
            p.u[c * p.chromaRow + i] = c % 2 ? 240 : 16;
            p.v[c * p.chromaRow + i] = c % 2 ? 16 : 240;
        }
    struct Case { ChromaRows rows; uint8_t u[8]; };
    // Picture row 2 has chroma row 1 (240) and blends with chroma row 0 (16): (720 + 16 + 2) >> 2
    // = 184. Picture row 4 has chroma row 2 (16) and blends with chroma row 1 (240): (48 + 240 +
    // 2) >> 2 = 72.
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
    // Odd sums tell the variants apart: 0 and 255 give 127 truncated and 128 rounded up. Even sums
    // such as 16 + 240 must agree.
    const Case cases[] = {{10, 11, 10, 11}, {0, 255, 127, 128}, {255, 255, 255, 255}, {16, 240, 128, 128}, {0, 1, 0, 1}};
    for (const Case& c : cases) {
        // Black luma (16) on the top row and white (235) below.
        const std::vector<uint8_t> yuy2 = {16, c.top, 16, c.top, 235, c.bottom, 235, c.bottom};
        for (auto [variant, want] : {std::pair{KernelVariant::Plain, c.plain}, std::pair{KernelVariant::Vector, c.vec}}) {
            uint8_t y[4] = {}, u = 0, v = 0;
            ASSERT_EQ(ConvertYUY2ToYV12(yuy2.data(), 4, 4, y, &u, &v, 2, 1, 2, variant), 0);
            EXPECT_EQ(u, want) << int(c.top) << "/" << int(c.bottom);
            EXPECT_EQ(v, want) << int(c.top) << "/" << int(c.bottom);
            // The chroma mean is the same whichever row comes first; the differing luma is what
            // would reveal swapped rows.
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
                const uint32_t seed = static_cast<uint32_t>(width * 31 + height);
                // One byte in front so the rows start unaligned.
                const auto source = Noise(static_cast<size_t>(yuy2Row * height) + 1, seed);
                const std::vector<uint8_t> yuy2(source.begin() + 1, source.end());
                for (bool vec : {false, true}) {
                    // A fresh picture for each variant, so that bytes left by the first run cannot
                    // hide something the second fails to write.
                    Planar got(width, height, pad);
                    ASSERT_EQ(ConvertYUY2ToYV12(yuy2.data(), 2 * width, yuy2Row, got.y.data(), got.u.data(),
                                                got.v.data(), got.lumaRow, got.chromaRow, height,
                                                vec ? KernelVariant::Vector : KernelVariant::Plain),
                              0);
                    const Planar want = ReferenceToPlanar(yuy2, yuy2Row, width, height, pad, vec);
                    ASSERT_EQ(got.y, want.y) << set << " " << width << "x" << height;
                    ASSERT_EQ(got.u, want.u) << set << " " << width << "x" << height << " vector " << vec;
                    ASSERT_EQ(got.v, want.v) << set << " " << width << "x" << height << " vector " << vec;
                }
                Planar planar(width, height, pad);
                // The padding becomes noise too. The reference does not read it, so padding mixed
                // into the output counts as a mismatch.
                planar.y = Noise(planar.y.size(), seed + 1);
                planar.u = Noise(planar.u.size(), seed + 2);
                planar.v = Noise(planar.v.size(), seed + 3);
                for (ChromaRows rows : {ChromaRows::Repeat, ChromaRows::Weighted, ChromaRows::Averaged}) {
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

TEST(ColourConversion, PlanarThroughYuy2AndBackIsExact) {
    // Repeated chroma rows average to themselves in both variants.
    Planar p(66, 10, 1);
    p.y = Noise(p.y.size(), 5);
    p.u = Noise(p.u.size(), 6);
    p.v = Noise(p.v.size(), 7);
    std::vector<uint8_t> yuy2(132 * 10);
    // The blending modes would not do here: they mix neighbouring chroma rows, and the original
    // bytes could not be expected back.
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
        // The noise in p reached into the padding, while `back` starts as 0xEE. Byte 66 of a luma
        // row and byte 33 of a chroma row are padding, so they are set alike before whole planes
        // are compared.
        for (int c = 0; c < 5; ++c) p.u[c * p.chromaRow + 33] = p.v[c * p.chromaRow + 33] = 0xEE;
        EXPECT_EQ(back.y, p.y);
        EXPECT_EQ(back.u, p.u);
        EXPECT_EQ(back.v, p.v);
    }
}

TEST(ColourConversion, BadSizesAndRowLengthsAreRefusedWithoutWriting) {
    const std::vector<uint8_t> in(64, 100);
    // The outputs start as 7 and the input is 100, so a refused call that copied anything would
    // show in the last check.
    std::vector<uint8_t> y(64, 7), u(64, 7), v(64, 7), out(64, 7);
    struct Yuy2Case { const uint8_t* src; int rowBytes; ptrdiff_t srcRow, lumaRow, chromaRow; int height; };
    // Each entry spoils one argument of an otherwise valid call: 8 bytes per YUY2 row, luma rows
    // of 4, chroma rows of 2 and a height of 2.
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
    // In turn: odd width, odd height, negative width, then luma, chroma and output rows one byte
    // too short for a picture 4 pixels wide.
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
    // The two rows hold U 10 and 11 and V 0 and 255. Both sums are odd, so the means come out as
    // 10 and 127 when truncated but 11 and 128 when rounded up, which tells which variant ran.
    const std::vector<uint8_t> yuy2 = {16, 10, 16, 0, 16, 11, 16, 255};
    uint8_t y[4], u, v;
    ForceKernelVariant(KernelVariant::Plain);
    ASSERT_EQ(ConvertYUY2ToYV12(yuy2.data(), 4, 4, y, &u, &v, 2, 1, 2), 0);
    EXPECT_EQ(u, 10);
    EXPECT_EQ(v, 127);
    ForceKernelVariant(KernelVariant::Vector);
    ASSERT_EQ(ConvertYUY2ToYV12(yuy2.data(), 4, 4, y, &u, &v, 2, 1, 2), 0);
    EXPECT_EQ(u, 11);
    EXPECT_EQ(v, 128);

    // Six rows: the middle two blend (averaged) when forced to the vector variant.
    Planar p(2, 6, 0);
    // Chroma rows 0, 2, 0. Picture row 2 gives 2 when chroma is repeated and also 2 in the
    // weighted form, so a 1 can come only from the averaged one of the three.
    for (int c = 0; c < 3; ++c) p.u[c] = p.v[c] = c == 1 ? 2 : 0;
    std::vector<uint8_t> out(4 * 6);
    ASSERT_EQ(ConvertYV12ToYUY2(p.y.data(), p.u.data(), p.v.data(), out.data(), 2, 6, 2, 1, 4), 0);
    EXPECT_EQ(out[2 * 4 + 1], 1);
    ForceKernelVariant(KernelVariant::Plain);
    ASSERT_EQ(ConvertYV12ToYUY2(p.y.data(), p.u.data(), p.v.data(), out.data(), 2, 6, 2, 1, 4), 0);
    EXPECT_EQ(out[2 * 4 + 1], 2);
    // The force outlives this test, so it is lifted for those that run afterwards.
    ForceKernelVariant(KernelVariant::Auto);
}

TEST(ColourConversion, Rgb24KnownColoursGiveStudioRangeYuy2) {
    struct Case { uint8_t b, g, r, y, u, v; };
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
                // Two bytes of 0xEE are left at the end of each row; a converter that ignored the
                // row length would read them as colour and miss the expected values.
                rgb[r * 8 + 3 * x] = c.b;
                rgb[r * 8 + 3 * x + 1] = c.g;
                rgb[r * 8 + 3 * x + 2] = c.r;
            }
        std::vector<uint8_t> out(8);
        ASSERT_EQ(ConvertRGB24ToYUY2(out.data(), rgb.data(), 4, 8, 2, 2, true), 0);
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
    // In turn: odd width, odd height, an output row under the 4 bytes and an RGB row under the 6
    // bytes that two pixels take.
    EXPECT_EQ(ConvertRGB24ToYUY2(untouched.data(), rgb.data(), 4, 6, 1, 2, false), kConversionBadArguments);
    EXPECT_EQ(ConvertRGB24ToYUY2(untouched.data(), rgb.data(), 4, 6, 2, 1, false), kConversionBadArguments);
    EXPECT_EQ(ConvertRGB24ToYUY2(untouched.data(), rgb.data(), 3, 6, 2, 2, false), kConversionBadArguments);
    EXPECT_EQ(ConvertRGB24ToYUY2(untouched.data(), rgb.data(), 4, 5, 2, 2, false), kConversionBadArguments);
    EXPECT_EQ(untouched, std::vector<uint8_t>(8, 7));
}

// ---- RGB24 sources -------------------------------------------------------

// Own formulas of the RGB24 variants, written from their description.
int ClipByte(int v) { return std::clamp(v, 0, 255); }

// Turns two neighbouring pixels into one Y U Y V group: U comes from the sum of both blues less
// the scaled luma, V likewise from the reds. For two pure blue pixels the plain form gives luma
// 2717424 >> 16 = 41, tu = (510 × 32768 − 1907750) >> 10 = 14456 and U = (14456 × 507 + 0x808000)
// >> 16 = 240.
void ReferencePairToYuy2(const uint8_t* p, uint8_t* o, bool vec) {
    int y0, y1, tu, tv;
    if (vec) {
        // 540672 is 16.5 × 32768: the luma offset of 16 plus the half that makes the shift round
        // to nearest. The plain form's 0x108000 is the same with 16 fraction bits.
        y0 = (3208 * p[0] + 16519 * p[1] + 8414 * p[2] + 540672) >> 15;
        y1 = (3208 * p[3] + 16519 * p[4] + 8414 * p[5] + 540672) >> 15;
        const int sum = (y0 + y1 - 32) * 19077;
        tu = (((p[0] + p[3]) << 14) - sum) >> 9;
        tv = (((p[2] + p[5]) << 14) - sum) >> 9;
    } else {
        y0 = (6416 * p[0] + 33039 * p[1] + 16829 * p[2] + 0x108000) >> 16;
        y1 = (6416 * p[3] + 33039 * p[4] + 16829 * p[5] + 0x108000) >> 16;
        // 1220960 is 32 × 38155, so this also takes the offset of 16 off each luma, as the vector
        // form does with y0 + y1 − 32.
        const int sum = (y0 + y1) * 38155 - 1220960;
        tu = (((p[0] + p[3]) << 15) - sum) >> 10;
        tv = (((p[2] + p[5]) << 15) - sum) >> 10;
    }
    o[0] = static_cast<uint8_t>(y0);
    o[1] = static_cast<uint8_t>(ClipByte((tu * 507 + 0x808000) >> 16));
    o[2] = static_cast<uint8_t>(y1);
    o[3] = static_cast<uint8_t>(ClipByte((tv * 642 + 0x808000) >> 16));
}

uint8_t RoundedByte(float value) {
    // Converting a float outside the byte range is undefined in C++, so the ends are handled
    // first; in between, adding 0.5 and truncating rounds to nearest.
    return value < 0.0f ? 0 : value > 254.5f ? 255 : static_cast<uint8_t>(value + 0.5f);
}

// `rgb` bottom-up with rows of 3 × width bytes.
Planar ReferenceRgbToPlanar(const std::vector<uint8_t>& rgb, int width, int height, bool vec) {
    Planar p(width, height, 0);
    // The planar RGB converter is given only a luma row length, so chroma rows are taken as half
    // of it.
    p.chromaRow = p.lumaRow / 2;
    // Picture row 0 is the last one in memory: with height 4, y = 0 reads memory row 3.
    auto px = [&](int x, int y) { return &rgb[static_cast<size_t>((height - 1 - y) * 3 * width + 3 * x)]; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* c = px(x, y);
            // The integer form truncates and the float form rounds, so pure blue gives ((25 × 255)
            // >> 8) + 16 = 40 in one and 40.99, hence 41, in the other.
            p.y[y * p.lumaRow + x] = vec ? static_cast<uint8_t>(((25 * c[0] + 66 * c[2] + 129 * c[1]) >> 8) + 16)
                                         : RoundedByte(16.0f + 0.257f * c[2] + 0.504f * c[1] + 0.098f * c[0]);
        }
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2) {
            uint8_t& u = p.u[(y / 2) * p.chromaRow + x / 2];
            uint8_t& v = p.v[(y / 2) * p.chromaRow + x / 2];
            if (vec) {
                // The vector form uses all four pixels of the 2 × 2 block: of the shift by 10, two
                // bits divide by 4 and eight remove the scale of the weights. The weights add up
                // to 0 (112 − 74 − 38 and 112 − 94 − 18), so grey gives exactly 128.
                int sb = 0, sg = 0, sr = 0;
                for (const uint8_t* c : {px(x, y), px(x + 1, y), px(x, y + 1), px(x + 1, y + 1)})
                    sb += c[0], sg += c[1], sr += c[2];
                u = static_cast<uint8_t>(((112 * sb - 74 * sg - 38 * sr) >> 10) + 128);
                v = static_cast<uint8_t>(((112 * sr - 94 * sg - 18 * sb) >> 10) + 128);
            } else {
                // The plain form samples two pixels on a diagonal, the first of this row and the
                // second of the next, and truncates their mean before weighing it.
                const uint8_t *c1 = px(x, y), *c2 = px(x + 1, y + 1);
                const int b = (c1[0] + c2[0]) >> 1, g = (c1[1] + c2[1]) >> 1, r = (c1[2] + c2[2]) >> 1;
                u = RoundedByte(128.0f + -0.148f * r + -0.291f * g + 0.439f * b);
                v = RoundedByte(128.0f + 0.439f * r + -0.368f * g + -0.071f * b);
            }
        }
    return p;
}

TEST(ColourConversion, Rgb24VariantsMatchTheirReferencesOnRandomFrames) {
    ForEachInstructionSet([](const char* set) {
        for (int width : kWidths)
            for (int height : kHeights) {
                const uint32_t seed = static_cast<uint32_t>(width * 17 + height);
                const ptrdiff_t rgbRow = 3 * width + 5, yuy2Row = 2 * width + 3;  // odd row lengths
                const auto noise = Noise(static_cast<size_t>(rgbRow * height) + 1, seed);
                const std::vector<uint8_t> rgb(noise.begin() + 1, noise.end());  // unaligned start
                for (bool vec : {false, true}) {
                    const auto variant = vec ? KernelVariant::Vector : KernelVariant::Plain;
                    // The output starts one byte into its allocation. That byte and the padding
                    // stay 0xEE in `want`, so comparing whole buffers also catches writes in front
                    // of and between the rows.
                    std::vector<uint8_t> got(static_cast<size_t>(yuy2Row * height) + 1, 0xEE);
                    std::vector<uint8_t> want = got;
                    ASSERT_EQ(ConvertRGB24ToYUY2(got.data() + 1, rgb.data(), yuy2Row, rgbRow, width, height, variant), 0);
                    for (int r = 0; r < height; ++r)
                        for (int i = 0; i < width / 2; ++i)
                            ReferencePairToYuy2(&rgb[static_cast<size_t>((height - 1 - r) * rgbRow + 6 * i)],
                                                &want[static_cast<size_t>(1 + r * yuy2Row + 4 * i)], vec);
                    ASSERT_EQ(got, want) << set << " yuy2 " << width << "x" << height << " vector " << vec;

                    // This converter takes no RGB row length, so the same noise is reinterpreted
                    // as rows of exactly 3 × width bytes.
                    const std::vector<uint8_t> packed(rgb.begin(), rgb.begin() + 3 * width * height);
                    Planar planar(width, height, 0);
                    planar.chromaRow = planar.lumaRow / 2;
                    ASSERT_EQ(ConvertRGB24ToYV12(planar.y.data(), planar.u.data(), planar.v.data(), packed.data(),
                                                 width, height, planar.lumaRow, variant),
                              0);
                    const Planar ref = ReferenceRgbToPlanar(packed, width, height, vec);
                    ASSERT_EQ(planar.y, ref.y) << set << " luma " << width << "x" << height << " vector " << vec;
                    ASSERT_EQ(planar.u, ref.u) << set << " u " << width << "x" << height << " vector " << vec;
                    ASSERT_EQ(planar.v, ref.v) << set << " v " << width << "x" << height << " vector " << vec;
                }
            }
    });
}

// One colour over a 34 × 4 picture (a whole vector step and a tail) through
// both RGB24 conversions in one variant: the first output's Y, U and V.
struct Yuv { int y, u, v; };
// The returned list holds the YUY2 result first and the planar one second, so callers can check
// both conversions in one loop.
std::vector<Yuv> UniformRgbResults(uint8_t b, uint8_t g, uint8_t r, KernelVariant variant) {
    const int w = 34, h = 4;
    std::vector<uint8_t> rgb(3 * w * h);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = b, rgb[i + 1] = g, rgb[i + 2] = r;
    std::vector<uint8_t> yuy2(2 * w * h);
    Planar p(w, h, 0);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that has to return one.
    EXPECT_EQ(ConvertRGB24ToYUY2(yuy2.data(), rgb.data(), 2 * w, 3 * w, w, h, variant), 0);
    EXPECT_EQ(ConvertRGB24ToYV12(p.y.data(), p.u.data(), p.v.data(), rgb.data(), w, h, w, variant), 0);
    // Uniform input gives uniform output.
    for (size_t i = 0; i < yuy2.size(); ++i) EXPECT_EQ(yuy2[i], yuy2[i % 4]) << i;
    for (const auto* plane : {&p.y, &p.u, &p.v})
        EXPECT_TRUE(std::all_of(plane->begin(), plane->end(), [&](uint8_t x) { return x == plane->front(); }));
    return {{yuy2[0], yuy2[1], yuy2[3]}, {p.y[0], p.u[0], p.v[0]}};
}

TEST(ColourConversion, BlackWhiteAndGreyInEveryVariant) {
    for (KernelVariant variant : {KernelVariant::Plain, KernelVariant::Vector}) {
        for (const Yuv& black : UniformRgbResults(0, 0, 0, variant)) {
            EXPECT_EQ(black.y, 16);
            EXPECT_EQ(black.u, 128);
            EXPECT_EQ(black.v, 128);
        }
        for (const Yuv& white : UniformRgbResults(255, 255, 255, variant)) {
            EXPECT_NEAR(white.y, 235, 1);
            EXPECT_NEAR(white.u, 128, 1);
            EXPECT_NEAR(white.v, 128, 1);
        }
        // Equal blue, green and red cancel out in the chroma formulas, so U and V must be exactly
        // 128 at each level, while luma may be one off.
        for (int level = 0; level < 256; ++level) {
            const auto grey = static_cast<uint8_t>(level);
            for (const Yuv& yuv : UniformRgbResults(grey, grey, grey, variant)) {
                EXPECT_EQ(yuv.u, 128) << "grey " << level << " variant " << int(variant);
                EXPECT_EQ(yuv.v, 128) << "grey " << level << " variant " << int(variant);
                // The centre of the range is truncated: grey 128 gives 16 + 109 = 125, so 124 to
                // 126 pass.
                EXPECT_GE(yuv.y, 16 + level * 219 / 255 - 1) << level;
                EXPECT_LE(yuv.y, 16 + level * 219 / 255 + 1) << level;
            }
        }
    }
    // YUV to YUV keeps black, white and grey pictures as they are in every variant.
    for (auto [y, c] : {std::pair{16, 128}, std::pair{235, 128}, std::pair{126, 128}}) {
        Planar p(34, 6, 0);
        std::fill(p.y.begin(), p.y.end(), y);
        std::fill(p.u.begin(), p.u.end(), c);
        std::fill(p.v.begin(), p.v.end(), c);
        // Constant chroma survives the blends: for 128 the weighted form gives (384 + 128 + 2) >>
        // 2 = 128, and the averaged one gets mid = 127 and then (128 + 127 + 1) >> 1 = 128.
        for (ChromaRows rows : {ChromaRows::Repeat, ChromaRows::Weighted, ChromaRows::Averaged}) {
            std::vector<uint8_t> yuy2(68 * 6);
            ASSERT_EQ(ConvertYV12ToYUY2(p.y.data(), p.u.data(), p.v.data(), yuy2.data(), 34, 6, 34, 17, 68, rows), 0);
            for (size_t i = 0; i < yuy2.size(); ++i) ASSERT_EQ(yuy2[i], i % 2 ? c : y) << i;
            for (KernelVariant variant : {KernelVariant::Plain, KernelVariant::Vector}) {
                Planar back(34, 6, 0);
                ASSERT_EQ(ConvertYUY2ToYV12(yuy2.data(), 68, 68, back.y.data(), back.u.data(), back.v.data(), 34, 17,
                                            6, variant),
                          0);
                EXPECT_EQ(back.y, p.y);
                EXPECT_EQ(back.u, p.u);
                EXPECT_EQ(back.v, p.v);
            }
        }
    }
}

TEST(ColourConversion, Rgb24ToPlanarTopOfPictureIsTheLastMemoryRowAndBadSizesAreRefused) {
    // Memory rows: black, black, white, white (bottom-up): the top two picture rows are white.
    std::vector<uint8_t> rgb(3 * 2 * 4, 0);
    // A row has 6 bytes, so byte 12 starts the third of the four memory rows.
    std::fill(rgb.begin() + 12, rgb.end(), 255);
    for (KernelVariant variant : {KernelVariant::Plain, KernelVariant::Vector}) {
        std::vector<uint8_t> y(8), u(2), v(2);
        ASSERT_EQ(ConvertRGB24ToYV12(y.data(), u.data(), v.data(), rgb.data(), 2, 4, 2, variant), 0);
        EXPECT_EQ(y, (std::vector<uint8_t>{235, 235, 235, 235, 16, 16, 16, 16})) << int(variant);
    }
    std::vector<uint8_t> y(64, 7), u(64, 7), v(64, 7);
    // The cases are, in turn: odd width, odd height, zero width, negative height and a luma row
    // shorter than the picture is wide.
    struct Case { int width, height; ptrdiff_t lumaRow; };
    for (const Case& c : {Case{3, 2, 4}, Case{2, 3, 2}, Case{0, 2, 2}, Case{2, -2, 2}, Case{4, 2, 3}})
        EXPECT_EQ(ConvertRGB24ToYV12(y.data(), u.data(), v.data(), rgb.data(), c.width, c.height, c.lumaRow),
                  kConversionBadArguments);
    EXPECT_EQ(ConvertRGB24ToYV12(y.data(), nullptr, v.data(), rgb.data(), 2, 2, 2), kConversionBadArguments);
    for (const auto* plane : {&y, &u, &v}) EXPECT_EQ(*plane, std::vector<uint8_t>(64, 7));
}

TEST(ColourConversion, Rgb24DispatchersFollowTheForcedVariant) {
    // Pure blue: the plain and the vector YV12 luma differ (41 and 40).
    const std::vector<uint8_t> rgb = {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0};
    auto luma = [&] {
        std::vector<uint8_t> y(4), u(1), v(1);
        EXPECT_EQ(ConvertRGB24ToYV12(y.data(), u.data(), v.data(), rgb.data(), 2, 2, 2), 0);
        return y[0];
    };
    // The destructor lifts the force on any return from the test, so later tests pick by the
    // processor again.
    struct Restore { ~Restore() { ForceKernelVariant(KernelVariant::Auto); } } restore;
    ForceKernelVariant(KernelVariant::Plain);
    EXPECT_EQ(luma(), 41);
    ForceKernelVariant(KernelVariant::Vector);
    EXPECT_EQ(luma(), 40);
}

}  // namespace colour_conversion_test

namespace colour_conversion_test {

// The readers' YUY2 to RGB24 row in its plain form, byte for byte.
std::vector<uint8_t> Yuy2ToRgb24Reference(const std::vector<uint8_t>& yuy2) {
    // Takes a 16.16 value: the shift drops the fraction, then the clamp limits the rest to a byte.
    // Y 235 with neutral chroma gives (76284 × 219 + 32768) >> 16 = 255, and Y 16 gives 0.
    auto clamp8 = [](int32_t v) {
        v >>= 16;
        return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
    };
    std::vector<uint8_t> rgb(yuy2.size() / 4 * 6);
    for (size_t p = 0; p < yuy2.size() / 4; ++p) {
        const uint8_t* s = &yuy2[4 * p];
        const int32_t u = s[1] - 128, v = s[3] - 128;
        // The rounding half (32768) sits in the chroma terms, which both pixels of the pair share,
        // so it enters each channel once.
        const int32_t r = 104595 * v + 32768, g = 32768 - 53281 * v - 25625 * u, b = 132252 * u + 32768;
        const int32_t y0 = 76284 * (s[0] - 16), y1 = 76284 * (s[2] - 16);
        const uint8_t out[6] = {clamp8(y0 + b), clamp8(y0 + g), clamp8(y0 + r),
                                clamp8(y1 + b), clamp8(y1 + g), clamp8(y1 + r)};
        std::copy(out, out + 6, rgb.begin() + 6 * p);
    }
    return rgb;
}

TEST(ColourConversion, Yuy2ToRgb24RowsMatchThePlainFormInEveryVariant) {
    // Random bytes (every extreme of Y, U and V appears) at widths below, at and past a vector.
    std::mt19937 random(11);
    for (size_t pairs : {1u, 3u, 8u, 15u, 16u, 17u, 33u, 360u}) {
        std::vector<uint8_t> yuy2(4 * pairs);
        for (uint8_t& b : yuy2) b = static_cast<uint8_t>(random());
        // Joins the lowest Y and U with the highest Y and V, so even a row of one pair drives the
        // clamp at both ends: the first pixel's blue falls below 0 and the second's red rises
        // above 255.
        yuy2[0] = 0, yuy2[1] = 0, yuy2[2] = 255, yuy2[3] = 255;
        const std::vector<uint8_t> expected = Yuy2ToRgb24Reference(yuy2);
        ForEachInstructionSet([&](const char* set) {
            // The extra byte is a guard behind the row: it stays 0xEE unless a store runs past the
            // last pixel.
            std::vector<uint8_t> rgb(expected.size() + 1, 0xEE);
            vector::Yuy2RowToRgb24(yuy2.data(), rgb.data(), pairs);
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), rgb.begin())) << set << ", " << pairs << " pairs";
            EXPECT_EQ(rgb.back(), 0xEE) << set << ": wrote past the row";
        });
    }
}

}  // namespace colour_conversion_test
