/*
 * Checks the pixel operations of the GDI layer: raster operations, copies, stretches, blends,
 * colour keys and simple drawing, together with the rules for selecting and deleting objects. The
 * tests put known 32-bit values on small Surface objects, draw through their device contexts and
 * compare the pixels with values worked out by hand or by a reference formula. A pixel holds red
 * above green above blue, while a COLORREF holds red in its low byte, so one colour appears in two
 * byte orders. The lookup of blend functions by name hangs on a switch that outlives a test, so
 * the test that turns it off must turn it on again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/surface.h"

namespace plat::gdi {
namespace {

using testing::Surface;
using V = std::vector<uint32_t>;

TEST(GdiRop, TruthTablesOnTwoByTwo) {
    // `f` states the expected result for a source and a destination pixel; since it works bit by
    // bit, one call checks 32 bit pairs at once.
    struct Case {
        const char* name;
        DWORD rop;
        std::function<uint32_t(uint32_t, uint32_t)> f;
    };
    const Case cases[] = {
        {"SRCCOPY", SRCCOPY, [](uint32_t s, uint32_t) { return s; }},
        {"SRCAND", SRCAND, [](uint32_t s, uint32_t d) { return s & d; }},
        {"SRCPAINT", SRCPAINT, [](uint32_t s, uint32_t d) { return s | d; }},
        {"SRCINVERT", SRCINVERT, [](uint32_t s, uint32_t d) { return s ^ d; }},
        {"NOTSRCCOPY", NOTSRCCOPY, [](uint32_t s, uint32_t) { return ~s; }},
        {"SRCERASE", SRCERASE, [](uint32_t s, uint32_t d) { return s & ~d; }},
        {"NOTSRCERASE", NOTSRCERASE, [](uint32_t s, uint32_t d) { return ~(s | d); }},
        {"MERGEPAINT", MERGEPAINT, [](uint32_t s, uint32_t d) { return ~s | d; }},
        {"DSTINVERT", DSTINVERT, [](uint32_t, uint32_t d) { return ~d; }},
        {"BLACKNESS", BLACKNESS, [](uint32_t, uint32_t) { return 0u; }},
        {"WHITENESS", WHITENESS, [](uint32_t, uint32_t) { return ~0u; }},
    };
    // The first three pixels give the bit pairs 0/0, 0/1 and 1/0. The pair 1/1 comes only from the
    // fourth, whose low bytes 0x5A and 0xC3 already hold all four pairs between them.
    const V src = {0x00000000, 0x00000000, 0xFFFFFFFF, 0x12F0A55A};
    const V dst = {0x00000000, 0xFFFFFFFF, 0x00000000, 0x0F0FC3C3};
    for (const Case& c : cases) {
        Surface s(2, 2);
        Surface d(2, 2);
        s.Set({src[0], src[1], src[2], src[3]});
        d.Set({dst[0], dst[1], dst[2], dst[3]});
        ASSERT_EQ(BitBlt(d.dc(), 0, 0, 2, 2, s.dc(), 0, 0, c.rop), TRUE) << c.name;
        // The comparison takes in the fourth byte too: a raster operation works on the whole
        // 32-bit value, so NOTSRCCOPY of 0 must give 0xFFFFFFFF.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(d.Pixels()[i], c.f(src[i], dst[i])) << c.name << " pixel " << i;
    }
}

TEST(GdiRop, PatternOperationsUseTheSelectedBrush) {
    Surface d(2, 1);
    d.Set({0x00000000, 0x00FFFFFF});
    HBRUSH brush = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
    HGDIOBJ old = SelectObject(d.dc(), brush);
    ASSERT_EQ(PatBlt(d.dc(), 0, 0, 2, 1, PATINVERT), TRUE);
    // PATINVERT is brush XOR destination: over 0 it leaves the brush colour, over white it gives
    // 0x00EEDDCC. PATCOPY below then ignores what is there and makes both pixels equal.
    EXPECT_EQ(d.Pixels(), (V{0x00112233, 0x00112233 ^ 0x00FFFFFF}));
    ASSERT_EQ(PatBlt(d.dc(), 0, 0, 2, 1, PATCOPY), TRUE);
    EXPECT_EQ(d.Pixels(), (V{0x00112233, 0x00112233}));
    EXPECT_EQ(PatBlt(d.dc(), 0, 0, 2, 1, SRCCOPY), FALSE);  // needs a source
    // The old brush goes back first, because a selected object cannot be deleted.
    SelectObject(d.dc(), old);
    EXPECT_EQ(DeleteObject(brush), TRUE);
}

TEST(GdiRop, SolidFillsRunRowsAroundTheClipInBothRowOrders) {
    // A 5 × 3 surface with a hole in the clip; the fill starts off the surface.
    for (bool topDown : {true, false}) {
        Surface d(5, 3, topDown);
        d.Fill(0x00ABCDEF);
        // Right and bottom are exclusive, so the hole is just the pixels (1, 1) and (2, 1).
        ExcludeClipRect(d.dc(), 1, 1, 3, 2);
        HBRUSH brush = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
        // Cut to the surface, this leaves x 0 to 3 and y 0 to 2: 12 pixels, of which the hole
        // takes 2. Column 4 keeps the old colour and shows that the right edge is respected.
        const RECT r{-2, -2, 4, 10};
        ASSERT_EQ(FillRect(d.dc(), &r, brush), 1);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool filled = x < 4 && !(y == 1 && (x == 1 || x == 2));
                EXPECT_EQ(d.at(x, y), filled ? 0x00112233u : 0x00ABCDEFu) << x << "," << y << " top-down " << topDown;
            }
        // Operations that read the destination still go pixel by pixel: DSTINVERT twice is no change.
        PatBlt(d.dc(), 0, 0, 5, 3, DSTINVERT);
        // The inversion covers the fourth byte as well: 0x00ABCDEF becomes 0xFF543210.
        EXPECT_EQ(d.at(4, 0), ~0x00ABCDEFu);
        PatBlt(d.dc(), 0, 0, 5, 3, DSTINVERT);
        EXPECT_EQ(d.at(4, 0), 0x00ABCDEFu);
        EXPECT_EQ(d.at(2, 1), 0x00ABCDEFu);  // the hole stays
        DeleteObject(brush);
    }
}

TEST(GdiBlit, ClipsAtEveryEdgeAndLeavesTheRestAlone) {
    Surface s(3, 3);
    s.Fill(0x00AAAAAA);
    Surface d(4, 4);
    d.Fill(0);
    // Partly off the destination at the top left and the bottom right.
    ASSERT_EQ(BitBlt(d.dc(), -1, -1, 3, 3, s.dc(), 0, 0, SRCCOPY), TRUE);
    // The first copy keeps only its source pixels from (1, 1) on, which land on the 2 × 2 block at
    // the origin. This one starts on the last pixel, so only source pixel (0, 0) arrives, at (3,
    // 3).
    ASSERT_EQ(BitBlt(d.dc(), 3, 3, 3, 3, s.dc(), 0, 0, SRCCOPY), TRUE);
    EXPECT_EQ(d.Pixels(), (V{0xAAAAAA, 0xAAAAAA, 0, 0, 0xAAAAAA, 0xAAAAAA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xAAAAAA}));
    // A source rectangle partly off the source copies only the part on it.
    d.Fill(0);
    // From (1, 1) the 3 × 3 source has only 2 × 2 pixels left, so the other 12 destination pixels
    // keep their 0 although the call asks for 4 × 4.
    ASSERT_EQ(BitBlt(d.dc(), 0, 0, 4, 4, s.dc(), 1, 1, SRCCOPY), TRUE);
    EXPECT_EQ(d.Pixels(), (V{0xAAAAAA, 0xAAAAAA, 0, 0, 0xAAAAAA, 0xAAAAAA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Entirely off: nothing happens, still success.
    d.Fill(0);
    EXPECT_EQ(BitBlt(d.dc(), 100, -100, 3, 3, s.dc(), 0, 0, SRCCOPY), TRUE);
    EXPECT_EQ(d.Pixels(), V(16, 0));
}

TEST(GdiBlit, OverlappingCopyWithinOneSurfaceReadsTheOriginal) {
    Surface d(4, 1);
    d.Set({1, 2, 3, 4});
    // The target lies one pixel right of the source, so a plain left-to-right loop would read
    // pixels it had just written and give 1, 1, 1, 1.
    ASSERT_EQ(BitBlt(d.dc(), 1, 0, 3, 1, d.dc(), 0, 0, SRCCOPY), TRUE);
    EXPECT_EQ(d.Pixels(), (V{1, 1, 2, 3}));
    // The opposite shift: here a right-to-left loop would go wrong, since x = 1 would read the
    // already inverted x = 2. Pixel 3 is outside the target and stays 3.
    ASSERT_EQ(BitBlt(d.dc(), 0, 0, 3, 1, d.dc(), 1, 0, NOTSRCCOPY), TRUE);
    EXPECT_EQ(d.Pixels(), (V{~1u, ~2u, ~3u, 3}));
}

TEST(GdiBlit, BottomUpAndTopDownSectionsAgreeOnCoordinates) {
    Surface up(2, 2, false);
    Surface down(2, 2, true);
    // Values are given top row first for both surfaces; only the row order in memory differs, and
    // the copy must not turn the picture upside down.
    up.Set({1, 2, 3, 4});
    ASSERT_EQ(BitBlt(down.dc(), 0, 0, 2, 2, up.dc(), 0, 0, SRCCOPY), TRUE);
    EXPECT_EQ(down.Pixels(), (V{1, 2, 3, 4}));
    EXPECT_EQ(GetPixel(up.dc(), 0, 1), RGB(0, 0, 3));  // pixel 3 is blue 3
}

TEST(GdiBlit, StretchNearestMirrorAndHalftone) {
    Surface s(2, 2);
    s.Set({1, 2, 3, 4});
    Surface d(4, 4);
    ASSERT_EQ(StretchBlt(d.dc(), 0, 0, 4, 4, s.dc(), 0, 0, 2, 2, SRCCOPY), TRUE);
    // With the mode left at its default, the 2 × 2 source grows by repetition: pixel 1 fills the 2
    // × 2 block at the top left, pixel 4 the one at the bottom right.
    EXPECT_EQ(d.Pixels(), (V{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));

    Surface m(2, 2);
    // A negative width runs leftwards from the start pixel and includes it: source column 0 lands
    // on x = 1 and column 1 on x = 0.
    ASSERT_EQ(StretchBlt(m.dc(), 1, 0, -2, 2, s.dc(), 0, 0, 2, 2, SRCCOPY), TRUE);  // mirrored horizontally
    EXPECT_EQ(m.Pixels(), (V{2, 1, 4, 3}));
    // A negative height in the source mirrors too: reading starts at row 1 and goes up, so 3, 4
    // comes out on top.
    ASSERT_EQ(StretchBlt(m.dc(), 0, 0, 2, 2, s.dc(), 0, 1, 2, -2, SRCCOPY), TRUE);  // mirrored vertically
    EXPECT_EQ(m.Pixels(), (V{3, 4, 1, 2}));

    Surface g(2, 2);
    g.Set({0x00000000, 0x00FFFFFF, 0x00FFFFFF, 0x00000000});
    Surface one(1, 1);
    SetStretchBltMode(one.dc(), HALFTONE);
    ASSERT_EQ(StretchBlt(one.dc(), 0, 0, 1, 1, g.dc(), 0, 0, 2, 2, SRCCOPY), TRUE);
    // Two black and two white pixels average 127.5 in each colour channel, so the tolerance of 1
    // accepts either rounding.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(static_cast<int>((one.at(0, 0) >> (8 * c)) & 0xFF), 128, 1);
}

// A stretch to the same size is a copy in every mode, the fourth byte included, from
// any place of a larger source, under a clip and into both row orders; a mirrored one
// still runs backwards.
TEST(GdiBlit, OneToOneStretchCopiesInEveryMode) {
    Surface s(37, 9);
    // A fixed seed with wrapping 32-bit arithmetic gives the same picture on each run and puts
    // varied values in the fourth byte too.
    uint32_t seed = 86;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 37; ++x) s.at(x, y) = seed = seed * 1664525u + 1013904223u;
    for (int mode : {COLORONCOLOR, HALFTONE}) {
        for (bool topDown : {true, false}) {
            Surface d(30, 8, topDown);
            d.Fill(7);
            SetStretchBltMode(d.dc(), mode);
            // The clip leaves x 1 to 28 and y 1 to 6, so the 25 × 6 copy at (2, 1) fits inside it
            // and should arrive whole.
            IntersectClipRect(d.dc(), 1, 1, 29, 7);
            ASSERT_EQ(StretchBlt(d.dc(), 2, 1, 25, 6, s.dc(), 5, 2, 25, 6, SRCCOPY), TRUE);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 30; ++x) {
                    // The target spans x 2 to 26 and y 1 to 6. Source (5, 2) goes to (2, 1), hence
                    // the offsets of 3 and 1 below; everything else keeps the fill value 7.
                    const bool inside = x >= 2 && x < 27 && y >= 1 && y < 7 && x < 29;
                    ASSERT_EQ(d.at(x, y), inside ? s.at(x + 3, y + 1) : 7u) << mode << " at " << x << "," << y;
                }
            // Mirrored, the target runs from x = 26 down to 2: source column 5 goes to 26 and
            // column 5 + 24 = 29 to 2. Target row 3 is the third row of the copy, so it reads
            // source row 4.
            ASSERT_EQ(StretchBlt(d.dc(), 26, 1, -25, 6, s.dc(), 5, 2, 25, 6, SRCCOPY), TRUE);
            EXPECT_EQ(d.at(26, 3), s.at(5, 4)) << mode;
            EXPECT_EQ(d.at(2, 3), s.at(29, 4)) << mode;
        }
    }
}

TEST(GdiBlit, HalftoneGrowsBilinearlyAndShrinksByAreaUnderClipAndRops) {
    Surface ramp(2, 1);
    ramp.Set({0x00000000, 0x00FFFFFF});
    // A negative `w` mirrors, and `x` must then be the rightmost target pixel.
    auto stretch = [&](Surface& d, int x, int w, DWORD rop) {
        SetStretchBltMode(d.dc(), HALFTONE);
        return StretchBlt(d.dc(), x, 0, w, 1, ramp.dc(), 0, 0, 2, 1, rop);
    };
    Surface grown(4, 1);
    ASSERT_EQ(stretch(grown, 0, 4, SRCCOPY), TRUE);
    // Target centres map to (x + 0.5) * 2 / 4 - 0.5, that is -0.25, 0.25, 0.75 and 1.25. The outer
    // two are held at the edge pixels; the inner two give 63.75 and 191.25, rounded to 0x40 and
    // 0xBF.
    EXPECT_EQ(grown.Pixels(), (V{0x00000000, 0x00404040, 0x00BFBFBF, 0x00FFFFFF}));
    Surface mirrored(4, 1);
    ASSERT_EQ(stretch(mirrored, 3, -4, SRCCOPY), TRUE);
    EXPECT_EQ(mirrored.Pixels(), (V{0x00FFFFFF, 0x00BFBFBF, 0x00404040, 0x00000000}));
    Surface clipped(4, 1);
    clipped.Fill(7);
    IntersectClipRect(clipped.dc(), 2, 0, 3, 1);
    ASSERT_EQ(stretch(clipped, 0, 4, SRCCOPY), TRUE);
    // The surviving pixel has the value it had without a clip: sampling follows the whole target
    // rectangle, not the visible part of it.
    EXPECT_EQ(clipped.Pixels(), (V{7, 7, 0x00BFBFBF, 7}));
    Surface inverted(4, 1);
    inverted.Fill(0x00FFFFFF);
    ASSERT_EQ(stretch(inverted, 0, 4, SRCINVERT), TRUE);
    // The scaled colour is computed first and then combined with the destination: 0xFF ^ 0x40 =
    // 0xBF, and so on for the other pixels.
    EXPECT_EQ(inverted.Pixels(), (V{0x00FFFFFF, 0x00BFBFBF, 0x00404040, 0x00000000}));

    // Shrinking averages the covered blocks.
    Surface big(4, 2);
    big.Set({0, 4, 100, 200, 8, 12, 0, 100});
    Surface small(2, 1);
    SetStretchBltMode(small.dc(), HALFTONE);
    ASSERT_EQ(StretchBlt(small.dc(), 0, 0, 2, 1, big.dc(), 0, 0, 4, 2, SRCCOPY), TRUE);
    // Each target pixel covers a 2 × 2 block: (0 + 4 + 8 + 12) / 4 = 6 and (100 + 200 + 0 + 100) /
    // 4 = 100.
    EXPECT_EQ(small.Pixels(), (V{6, 100}));
}

TEST(GdiBlit, BadArgumentsAnswerFailureAndDrawNothing) {
    Surface s(2, 2);
    s.Fill(7);
    Surface d(2, 2);
    d.Fill(0);
    const BLENDFUNCTION over{AC_SRC_OVER, 0, 255, 0};
    EXPECT_EQ(BitBlt(d.dc(), 0, 0, -1, 2, s.dc(), 0, 0, SRCCOPY), FALSE);
    // Unlike BitBlt, which cuts a source rectangle at the edge of its surface, the stretching and
    // blending calls refuse one that sticks out: columns 1 and 2 are asked for, but only 0 and 1
    // exist.
    EXPECT_EQ(StretchBlt(d.dc(), 0, 0, 2, 2, s.dc(), 1, 0, 2, 2, SRCCOPY), FALSE);
    EXPECT_EQ(StretchBlt(d.dc(), 0, 0, 0, 2, s.dc(), 0, 0, 2, 2, SRCCOPY), FALSE);
    EXPECT_EQ(StretchBlt(d.dc(), 0, 0, 2, 2, s.dc(), -1, 0, 2, 2, SRCCOPY), FALSE);
    EXPECT_EQ(AlphaBlend(d.dc(), 0, 0, 2, 2, s.dc(), 0, 1, 2, 2, over), FALSE);
    // The first field is the blend operation; 1 is not AC_SRC_OVER, so the call fails although
    // both rectangles are valid.
    EXPECT_EQ(AlphaBlend(d.dc(), 0, 0, 2, 2, s.dc(), 0, 0, 2, 2, BLENDFUNCTION{1, 0, 255, 0}), FALSE);
    EXPECT_EQ(TransparentBlt(d.dc(), 0, 0, 2, 2, s.dc(), 0, 0, 3, 2, 0), FALSE);
    // A negative height does not mirror here as it does in StretchBlt; it is an error.
    EXPECT_EQ(TransparentBlt(d.dc(), 0, 0, 2, -2, s.dc(), 0, 0, 2, 2, 0), FALSE);
    EXPECT_EQ(BitBlt(d.dc(), 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY), FALSE);
    EXPECT_EQ(BitBlt(reinterpret_cast<HDC>(0x12345), 0, 0, 2, 2, s.dc(), 0, 0, SRCCOPY), FALSE);
    // Checked once after the whole run of failed calls: one stray write by any of them would show.
    EXPECT_EQ(d.Pixels(), V(4, 0));

    EXPECT_EQ(CreateCompatibleBitmap(d.dc(), 0, 4), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(d.dc(), 4, -1), nullptr);
    // 2^40 pixels: the byte count does not fit in 32 bits, so the size has to be refused before it
    // is cut down to a small number.
    EXPECT_EQ(CreateCompatibleBitmap(d.dc(), 1 << 20, 1 << 20), nullptr);
    EXPECT_EQ(CreateBitmap(4, 4, 1, 24, nullptr), nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 12, BI_RGB, 0, 0, 0, 0, 0};
    // Starts as a non-null pointer so that the check below proves that a failed call clears it.
    void* bits = &info;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    info.bmiHeader.biBitCount = 32;
    // A negative height means top-down rows, but INT32_MIN has no positive counterpart in 32 bits,
    // so it must be refused rather than negated.
    info.bmiHeader.biHeight = INT32_MIN;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    info.bmiHeader.biHeight = 4;
    // Smaller than BITMAPINFOHEADER. The height is valid again, which leaves the size field as the
    // only reason to fail.
    info.bmiHeader.biSize = 12;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(GdiBlend, SourceOverFormulaTable) {
    struct Case {
        uint32_t src, dst;
        BYTE constant, format;
        uint32_t expect;
    };
    // First row: alpha 0x80 leaves 127/255 of the destination, so blue is 0x10 + 127 = 0x8F and
    // alpha 128 + 127 = 255. In the fifth row the format is 0, so the constant 128 alone weighs:
    // red 128, blue 127.
    const Case cases[] = {
        {0x80402010, 0xFF0000FF, 255, AC_SRC_ALPHA, 0xFF40208F},  // premultiplied half alpha
        {0x00000000, 0x12345678, 255, AC_SRC_ALPHA, 0x12345678},  // fully transparent source
        {0xFF102030, 0x12345678, 255, AC_SRC_ALPHA, 0xFF102030},  // opaque source
        {0xFF102030, 0x12345678, 0, AC_SRC_ALPHA, 0x12345678},    // constant alpha 0
        {0x00FF0000, 0x000000FF, 128, 0, 0x0080007F},             // constant only, alpha ignored
        {0xFFFFFFFF, 0x00000000, 64, AC_SRC_ALPHA, 0x40404040},
    };
    for (const Case& c : cases) {
        Surface s(1, 1);
        Surface d(1, 1);
        s.at(0, 0) = c.src;
        d.at(0, 0) = c.dst;
        ASSERT_EQ(AlphaBlend(d.dc(), 0, 0, 1, 1, s.dc(), 0, 0, 1, 1, BLENDFUNCTION{AC_SRC_OVER, 0, c.constant, c.format}),
                  TRUE);
        // Channels are compared one at a time with a tolerance of 1, so a rounding step is
        // accepted but a carry into the neighbouring channel is not. The row test below demands
        // the exact value.
        for (int ch = 0; ch < 4; ++ch) {
            const int got = static_cast<int>((d.at(0, 0) >> (8 * ch)) & 0xFF);
            const int want = static_cast<int>((c.expect >> (8 * ch)) & 0xFF);
            EXPECT_NEAR(got, want, 1) << std::hex << c.src << " over " << c.dst << " channel " << ch;
        }
    }
}

// The formula written out per channel, as the reference for whole rows (the
// vector path takes four pixels at a time, the rest one by one).
uint32_t ReferenceBlend(uint32_t s, uint32_t d, uint32_t constant, bool sourceAlpha) {
    // Without AC_SRC_ALPHA the source counts as opaque, so the weight comes from the constant
    // alone.
    const uint32_t sa = sourceAlpha ? s >> 24 : 255;
    // Adding 127 before dividing by 255 rounds to the nearest value: 128 * 200 = 25600 gives 100,
    // for 100.39. There are no ties, because 255 is odd.
    const uint32_t a = (sa * constant + 127) / 255;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Scaled by the constant only, not by the pixel's alpha: source colours are taken as
        // already multiplied by it.
        const uint32_t sc = (((s >> shift) & 0xFF) * constant + 127) / 255;
        const uint32_t dc = (((d >> shift) & 0xFF) * (255 - a) + 127) / 255;
        // A source channel may exceed its own alpha, so the sum can pass 255; without the cap it
        // would spill into the next channel.
        out |= std::min<uint32_t>(sc + dc, 255) << shift;
    }
    return out;
}

TEST(GdiBlend, RowsMatchTheFormulaExactly) {
    // 37 = 9 * 4 + 1, so a row has nine full groups of four and one pixel left over.
    constexpr int w = 37;  // not a multiple of the vector width
    constexpr int h = 3;
    Surface src(w, h);
    std::vector<uint32_t> dest(w * h);
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t v = next();
            // Columns 0, 9, 18, 27 and 36 are opaque, which puts an opaque pixel in each of the
            // four places of a group. Rows 1 and 2 start with two whole groups of empty and of
            // opaque pixels.
            if (x % 9 == 0) v |= 0xFF000000u;  // opaque and empty pixels, and runs of them
            if (y == 1 && x < 8) v = 0;
            if (y == 2 && x < 8) v |= 0xFF000000u;
            src.at(x, y) = v;  // not always premultiplied: sums saturate
            // Kept outside a surface, so that the eight combinations below start from the same
            // destination.
            dest[static_cast<size_t>(y * w + x)] = next();
        }
    }
    // 255 and 0 are the ends of the range, and 1 is the smallest weight, where most source
    // channels round to 0.
    for (const BYTE constant : {BYTE{255}, BYTE{200}, BYTE{1}, BYTE{0}}) {
        for (const BYTE format : {BYTE{0}, AC_SRC_ALPHA}) {
            Surface d(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) d.at(x, y) = dest[static_cast<size_t>(y * w + x)];
            ASSERT_EQ(AlphaBlend(d.dc(), 0, 0, w, h, src.dc(), 0, 0, w, h, BLENDFUNCTION{AC_SRC_OVER, 0, constant, format}),
                      TRUE);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(d.at(x, y),
                              ReferenceBlend(src.at(x, y), dest[static_cast<size_t>(y * w + x)], constant, format != 0))
                        << "constant " << int(constant) << " format " << int(format) << " at " << x << "," << y;
        }
    }
}

TEST(GdiBlend, BoundByNameUnlessUnbound) {
    using AlphaBlendFn = BOOL (*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
    // The lookup returns an untyped function pointer; the type it is cast to must match the real
    // signature exactly, or the call below is undefined.
    auto alpha = reinterpret_cast<AlphaBlendFn>(plat::gdi::BoundBlendFunction("Msimg32.dll", "AlphaBlend"));
    ASSERT_NE(alpha, nullptr);
    Surface s(1, 1);
    Surface d(1, 1);
    s.at(0, 0) = 0xFF112233;
    EXPECT_EQ(alpha(d.dc(), 0, 0, 1, 1, s.dc(), 0, 0, 1, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}), TRUE);
    EXPECT_EQ(d.at(0, 0), 0xFF112233u);
    // The library name is matched without regard to case and also without its ".dll" ending. An
    // unknown function or another library gives null.
    EXPECT_NE(plat::gdi::BoundBlendFunction("MSIMG32", "TransparentBlt"), nullptr);
    EXPECT_EQ(plat::gdi::BoundBlendFunction("Msimg32.dll", "GradientFill"), nullptr);
    EXPECT_EQ(plat::gdi::BoundBlendFunction("user32.dll", "AlphaBlend"), nullptr);
    // The switch affects both functions and stays set after the test, so it must be turned on
    // again. The checks in between are EXPECTs: a failed ASSERT would leave the test with the
    // functions unbound.
    plat::gdi::SetBlendFunctionsBound(false);
    EXPECT_EQ(plat::gdi::BoundBlendFunction("Msimg32.dll", "AlphaBlend"), nullptr);
    EXPECT_EQ(plat::gdi::BoundBlendFunction("Msimg32.dll", "TransparentBlt"), nullptr);
    plat::gdi::SetBlendFunctionsBound(true);
}

TEST(GdiBlend, ColourKeyEqualsTheMonochromeMaskMethod) {
    // Red and blue are equal in magenta, so pixel value and COLORREF are the same number here.
    const uint32_t key = 0x00FF00FF;  // magenta
    Surface s(3, 2);
    s.Set({key, 0x00102030, key, 0x00405060, key, 0x00708090});
    Surface a(3, 2);
    Surface b(3, 2);
    a.Set({1, 2, 3, 4, 5, 6});
    b.Set({1, 2, 3, 4, 5, 6});
    ASSERT_EQ(TransparentBlt(a.dc(), 0, 0, 3, 2, s.dc(), 0, 0, 3, 2, RGB(255, 0, 255)), TRUE);
    EXPECT_EQ(a.Pixels(), (V{1, 0x00102030, 3, 0x00405060, 5, 0x00708090}));

    // The mask: 1 where the source shows the key (the source's background colour).
    HDC maskDc = CreateCompatibleDC(nullptr);
    HBITMAP mask = CreateBitmap(3, 2, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(maskDc, mask);
    SetBkColor(s.dc(), RGB(255, 0, 255));
    ASSERT_EQ(BitBlt(maskDc, 0, 0, 3, 2, s.dc(), 0, 0, SRCCOPY), TRUE);
    EXPECT_EQ(GetPixel(maskDc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(maskDc, 1, 0), 0u);
    // Mask into colour: 1 → background (white, keeps), 0 → text colour (black, clears).
    SetBkColor(b.dc(), RGB(255, 255, 255));
    SetTextColor(b.dc(), 0);
    // With S the source and D the destination, the three steps compute ((D ^ S) & mask) ^ S. Where
    // the mask is white the two XORs cancel and D remains; where it is black only S remains. Pixel
    // 1 goes from 2 to 0x00102032, to 0, to 0x00102030.
    ASSERT_EQ(BitBlt(b.dc(), 0, 0, 3, 2, s.dc(), 0, 0, SRCINVERT), TRUE);
    ASSERT_EQ(BitBlt(b.dc(), 0, 0, 3, 2, maskDc, 0, 0, SRCAND), TRUE);
    ASSERT_EQ(BitBlt(b.dc(), 0, 0, 3, 2, s.dc(), 0, 0, SRCINVERT), TRUE);
    EXPECT_EQ(b.Pixels(), a.Pixels());
    SelectObject(maskDc, old);
    DeleteObject(mask);
    DeleteDC(maskDc);

    // Stretched, the key still leaves out exactly its pixels.
    Surface wide(6, 1);
    wide.Fill(9);
    ASSERT_EQ(TransparentBlt(wide.dc(), 0, 0, 6, 1, s.dc(), 0, 0, 3, 1, RGB(255, 0, 255)), TRUE);
    // The first source row is key, colour, key; doubled in width, only the middle pair is written
    // and the 9s remain on both sides.
    EXPECT_EQ(wide.Pixels(), (V{9, 9, 0x00102030, 0x00102030, 9, 9}));
}

TEST(GdiObjects, SelectionRulesAndLifetime) {
    // Taken before anything is created; the inner block must bring the count back to this value.
    const size_t before = LiveObjectCount();
    {
        HDC dc = CreateCompatibleDC(nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
        HBITMAP bm = CreateCompatibleBitmap(dc, 3, 3);
        BITMAP info{};
        ASSERT_EQ(GetObject(bm, sizeof info, &info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmBitsPixel, 32);
        // Three pixels of four bytes.
        EXPECT_EQ(info.bmWidthBytes, 12);
        // Nothing to draw into yet.
        EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
        EXPECT_EQ(SetPixel(dc, 0, 0, 0), CLR_INVALID);
        HGDIOBJ oldBitmap = SelectObject(dc, bm);
        EXPECT_NE(oldBitmap, nullptr) << "the fresh context's default picture";
        EXPECT_EQ(DeleteObject(oldBitmap), TRUE) << "it is a stock object";
        HDC other = CreateCompatibleDC(dc);
        EXPECT_EQ(SelectObject(other, bm), nullptr);  // one context at a time
        EXPECT_EQ(DeleteObject(bm), FALSE);           // still selected
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
        EXPECT_EQ(DeleteObject(pen), FALSE);
        // SelectObject returns the object it replaces, so this both confirms that the pen was
        // selected and frees it for deletion.
        EXPECT_EQ(SelectObject(dc, oldPen), pen);
        EXPECT_EQ(DeleteObject(pen), TRUE);
        EXPECT_EQ(DeleteObject(pen), FALSE);  // stale
        EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
        // The setters return the previous value, which shows the defaults of a fresh context:
        // white background, opaque mode and black text. An unknown mode returns 0.
        EXPECT_EQ(SetBkColor(dc, RGB(9, 9, 9)), RGB(255, 255, 255));
        EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
        EXPECT_EQ(SetTextColor(dc, RGB(1, 1, 1)), 0u);
        EXPECT_EQ(SetBkMode(dc, 7), 0);
        DeleteDC(other);
        // The order matters: the bitmap is still selected here, and only the end of the context
        // makes the deletion on the next line succeed.
        DeleteDC(dc);  // releases the bitmap
        EXPECT_EQ(DeleteObject(bm), TRUE);
        EXPECT_EQ(DeleteDC(dc), FALSE);
        EXPECT_EQ(DeleteObject(GetStockObject(WHITE_BRUSH)), TRUE);  // stock objects stay
        EXPECT_NE(GetStockObject(WHITE_BRUSH), nullptr);
    }
    EXPECT_EQ(LiveObjectCount(), before);
}

TEST(GdiDraw, PixelsFillsLinesAndRectangles) {
    Surface d(5, 4);
    d.Fill(0);
    EXPECT_EQ(SetPixel(d.dc(), 1, 1, RGB(0x10, 0x20, 0x30)), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(d.at(1, 1), 0x00102030u);
    EXPECT_EQ(GetPixel(d.dc(), 1, 1), RGB(0x10, 0x20, 0x30));
    // The surface is 5 wide, so x = 5 is the first column outside it.
    EXPECT_EQ(GetPixel(d.dc(), 5, 0), CLR_INVALID);
    EXPECT_EQ(SetPixelV(d.dc(), -1, 0, 0), FALSE);

    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Only x 3 to 4 and y 2 to 3 are on the surface.
    const RECT r{3, 2, 9, 9};  // clipped at the surface
    EXPECT_EQ(FillRect(d.dc(), &r, red), 1);
    EXPECT_EQ(d.at(4, 3), 0x00FF0000u);
    EXPECT_EQ(d.at(2, 3), 0u);

    d.Fill(0);
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(d.dc(), white);
    HGDIOBJ oldBrush = SelectObject(d.dc(), red);
    ASSERT_EQ(Rectangle(d.dc(), 0, 0, 4, 4), TRUE);
    const uint32_t W = 0x00FFFFFF, R = 0x00FF0000;
    // The rectangle ends before x = 4 and y = 4: the pen takes the outer ring of the 4 × 4 block,
    // the brush the 2 × 2 inside, and column 4 stays 0.
    EXPECT_EQ(d.Pixels(), (V{W, W, W, W, 0, W, R, R, W, 0, W, R, R, W, 0, W, W, W, W, 0}));

    d.Fill(0);
    MoveToEx(d.dc(), 0, 3, nullptr);
    ASSERT_EQ(LineTo(d.dc(), 3, 0), TRUE);  // end point left out
    // The pixels set are (0, 3), (1, 2) and (2, 1); (3, 0) is the end point.
    EXPECT_EQ(d.Pixels(), (V{0, 0, 0, 0, 0, 0, 0, W, 0, 0, 0, W, 0, 0, 0, W, 0, 0, 0, 0}));
    POINT at{};
    // MoveToEx reports the position it replaces: the line's end point became the current position
    // although it was not drawn.
    MoveToEx(d.dc(), 0, 0, &at);
    EXPECT_EQ(at.x, 3);
    EXPECT_EQ(at.y, 0);

    SelectObject(d.dc(), oldPen);
    SelectObject(d.dc(), oldBrush);
    DeleteObject(white);
    DeleteObject(red);
}

// Only the low three bytes of a colour count: palette-index and
// palette-relative forms, and a sum that carried into the high byte, draw the
// RGB of the low bytes.
TEST(GdiDraw, AColoursHighByteIsIgnored) {
    Surface d(4, 1);
    const COLORREF forms[] = {0x00123456u, 0x01123456u, 0x02123456u, 0xFF123456u};
    for (int i = 0; i < 4; ++i) {
        d.Fill(0);
        HBRUSH brush = CreateSolidBrush(forms[i]);
        const RECT one{i, 0, i + 1, 1};
        FillRect(d.dc(), &one, brush);
        DeleteObject(brush);
        // 0x123456 holds red 0x56, green 0x34 and blue 0x12, so the pixel is 0x00563412. This
        // check has to come before SetPixel, which writes to pixel 0, the one the first form
        // filled.
        EXPECT_EQ(d.at(i, 0), 0x00563412u) << std::hex << forms[i];
        EXPECT_EQ(SetPixel(d.dc(), 0, 0, forms[i]), 0x00123456u) << std::hex << forms[i];
        EXPECT_EQ(GetPixel(d.dc(), 0, 0), 0x00123456u) << std::hex << forms[i];
    }
}

TEST(GdiObjects, PatternBrushOfADeletedBitmapFails) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(dc, 2, 2);
    HBRUSH kept = CreatePatternBrush(bm);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(DeleteObject(bm));
    EXPECT_EQ(CreatePatternBrush(bm), nullptr);
    EXPECT_EQ(CreatePatternBrush(nullptr), nullptr);
    // The brush made before holds its own copy and still paints.
    Surface d(2, 2);
    d.Fill(0x00ABCDEF);
    const RECT all{0, 0, 2, 2};
    EXPECT_EQ(FillRect(d.dc(), &all, kept), 1);
    // Nothing was drawn into the bitmap, so its pattern is zero; the change from 0x00ABCDEF shows
    // that the fill took place.
    EXPECT_EQ(d.at(1, 1), 0u);
    DeleteObject(kept);
    DeleteDC(dc);
}

TEST(GdiDraw, BitmapBitsRoundTripTopDown) {
    // A bottom-up surface: the bits are still passed and returned top row first, whatever the
    // order in memory.
    Surface d(2, 2, false);
    const uint32_t in[4] = {1, 2, 3, 4};
    ASSERT_EQ(SetBitmapBits(d.bitmap(), sizeof in, in), 16);
    EXPECT_EQ(d.Pixels(), (V{1, 2, 3, 4}));
    uint32_t out[4] = {};
    // Eight bytes are exactly one row of two pixels.
    EXPECT_EQ(GetBitmapBits(d.bitmap(), 8, out), 8);  // whole rows only
    EXPECT_EQ(GetBitmapBits(d.bitmap(), sizeof out, out), 16);
    EXPECT_EQ(out[3], 4u);
}

}  // namespace
}  // namespace plat::gdi
