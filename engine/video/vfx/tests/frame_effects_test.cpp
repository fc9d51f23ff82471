// The pixel steps of the frame effects, each byte computed here from the
// formula: keying alpha, strength blend, video level fade, anti-flicker and
// the border lines; plain and vector variants give the same bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "engine/video/vfx/tests/vfx_test_frame.h"
#include "engine/video/vfx/frame_effects.h"
#include "platform/pixels/vector_kernels.h"

namespace {

using namespace vidcraft::video::vfx;
using vfx_test::VfxFrame;

KeyingParams KeyingWith(int index, int32_t upper, int32_t lower) {
    KeyingParams p{};
    p.values[index] = upper;
    p.values[index + 1] = lower;
    return p;
}

TEST(FrameEffectsGenAlpha, WhiteKeyingFollowsTheSlope) {
    VfxFrame f(3, 2), a(3, 2, 8);
    f.Set(0, 0, 255, 255, 255);  // d = 510 > U
    f.Set(1, 0, 0, 0, 0);        // d = 0 <= L
    f.Set(2, 0, 128, 128, 127);  // d = 255: alpha 128
    f.Set(0, 1, 52, 51, 50);     // d = 102 = L: 255
    f.Set(1, 1, 68, 68, 68);     // d = 136: (65280 - ((34 * 54827) >> 16) * 255) >> 8 = 227
    f.Set(2, 1, 204, 204, 204);  // d = 408 = U: (65280 - 255 * 255) >> 8 = 0
    ASSERT_TRUE(GenAlpha(&a.h, a.bits.data(), &f.h, f.bits.data(), 0x4000, KeyingWith(10, 80, 20), {0, 0, 3, 2}));
    const uint8_t expected[2][3] = {{0, 255, 128}, {255, 227, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(*a.At(x, y), expected[y][x]) << x << "," << y;
}

TEST(FrameEffectsGenAlpha, ColourKeyingRangesWidenByFive) {
    KeyingParams p{};
    p.values[0] = 100, p.values[1] = 120;  // red
    p.values[2] = 0, p.values[3] = 255;    // blue
    p.values[4] = 0, p.values[5] = 255;    // green
    VfxFrame f(4, 1), a(4, 1, 8);
    const uint8_t reds[4] = {95, 125, 94, 126};
    for (int x = 0; x < 4; ++x) f.Set(x, 0, 10, 20, reds[x]);
    ASSERT_TRUE(GenAlpha(&a.h, a.bits.data(), &f.h, f.bits.data(), 0x1000, p, {0, 0, 4, 1}));
    EXPECT_EQ(*a.At(0, 0), 0);
    EXPECT_EQ(*a.At(1, 0), 0);
    EXPECT_EQ(*a.At(2, 0), 255);
    EXPECT_EQ(*a.At(3, 0), 255);
}

// Each range tests its own channel (red, blue, green in the record), and
// ranges at the ends of the 32-bit values still compare (no overflow).
TEST(FrameEffectsGenAlpha, ColourKeyingTestsEachChannelAgainstItsRange) {
    struct Case {
        int32_t ranges[6];
        uint8_t b, g, r;
        uint8_t alpha;
    };
    const Case cases[] = {
        {{100, 120, 30, 40, 200, 210}, 35, 205, 110, 0},
        {{100, 120, 30, 40, 200, 210}, 46, 205, 110, 255},  // blue outside
        {{100, 120, 30, 40, 200, 210}, 35, 194, 110, 255},  // green outside
        {{100, 120, 30, 40, 200, 210}, 205, 35, 110, 255},  // blue and green swapped
        {{100, 120, 30, 40, 200, 210}, 110, 205, 35, 255},  // red and blue swapped
        {{INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX}, 0, 128, 255, 0},
        {{INT32_MAX, INT32_MAX, 0, 255, 0, 255}, 0, 0, 255, 255},
    };
    for (const Case& c : cases) {
        KeyingParams p{};
        std::copy_n(c.ranges, 6, p.values);
        VfxFrame f(3, 2), a(3, 2, 8);
        f.Fill(c.b, c.g, c.r);
        ASSERT_TRUE(GenAlpha(&a.h, a.bits.data(), &f.h, f.bits.data(), 0x1000, p, {0, 0, 3, 2}));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(*a.At(x, y), c.alpha) << int(c.b) << "," << int(c.g) << "," << int(c.r);
    }
}

TEST(FrameEffectsGenAlpha, RectangleMismatchAndOtherModes) {
    VfxFrame f(5, 3), a(5, 3, 8);
    f.Fill(0, 0, 0);
    a.bits.assign(a.bits.size(), 7);
    // No keying mode: 255 inside the rectangle, 0 outside.
    ASSERT_TRUE(GenAlpha(&a.h, a.bits.data(), &f.h, f.bits.data(), 0x400, {}, {1, 1, 3, 2}));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(*a.At(x, y), (x >= 1 && x < 3 && y == 1) ? 255 : 0) << x << "," << y;
    // A rectangle outside the frame leaves an all-zero plane.
    ASSERT_TRUE(GenAlpha(&a.h, a.bits.data(), &f.h, f.bits.data(), 0x400, {}, {7, 7, 9, 9}));
    for (int y = 0; y < 3; ++y) EXPECT_EQ(*a.At(0, y), 0);
    // Blue box: 2B - R - G; green box: 2G - R - B; black keying of black is transparent.
    f.Fill(255, 0, 0);
    GenAlpha(&a.h, a.bits.data(), &f.h, f.bits.data(), 0x800, KeyingWith(6, 80, 20), {0, 0, 5, 3});
    EXPECT_EQ(*a.At(2, 1), 0);
    GenAlpha(&a.h, a.bits.data(), &f.h, f.bits.data(), 0x20000000, KeyingWith(12, 80, 20), {0, 0, 5, 3});
    EXPECT_EQ(*a.At(2, 1), 255);
    f.Fill(0, 0, 0);
    GenAlpha(&a.h, a.bits.data(), &f.h, f.bits.data(), 0x2000, KeyingWith(8, 80, 20), {0, 0, 5, 3});
    EXPECT_EQ(*a.At(2, 1), 0);
    // Planes of another size or depth are refused and left as they are.
    VfxFrame small(4, 3, 8), deep(5, 3);
    small.bits.assign(small.bits.size(), 9);
    EXPECT_FALSE(GenAlpha(&small.h, small.bits.data(), &f.h, f.bits.data(), 0x400, {}, {0, 0, 5, 3}));
    EXPECT_EQ(small.bits[0], 9);
    EXPECT_FALSE(GenAlpha(&deep.h, deep.bits.data(), &f.h, f.bits.data(), 0x400, {}, {0, 0, 5, 3}));
}

TEST(FrameEffectsGenAlpha, EqualThresholdsNeverDivide) {
    VfxFrame f(1, 1), a(1, 1, 8);
    f.Set(0, 0, 100, 100, 100);  // d = 200
    ASSERT_TRUE(GenAlpha(&a.h, a.bits.data(), &f.h, f.bits.data(), 0x4000, KeyingWith(10, 40, 40), {0, 0, 1, 1}));
    EXPECT_EQ(*a.At(0, 0), 255);  // U = L = 204: d <= L
    f.Set(0, 0, 110, 110, 110);
    GenAlpha(&a.h, a.bits.data(), &f.h, f.bits.data(), 0x4000, KeyingWith(10, 40, 40), {0, 0, 1, 1});
    EXPECT_EQ(*a.At(0, 0), 0);  // above U
}

TEST(FrameEffectsSteps, BlendFadeAndAntiFlickerFromTheirFormulas) {
    // 5 × 3: 15 bytes a row padded to 16; the padding is left by the blend.
    VfxFrame f(5, 3), saved(5, 3);
    f.Noise(1);
    saved.Noise(2);
    VfxFrame blended = f;
    DoBlendFX(&blended.h, blended.bits.data(), saved.bits.data(), 16384, KernelVariant::Plain);
    for (int y = 0; y < 3; ++y) {
        for (size_t i = 0; i < 15; ++i) {
            const size_t at = y * 16 + i;
            EXPECT_EQ(blended.bits[at], (f.bits[at] + saved.bits[at]) / 2);
        }
        EXPECT_EQ(blended.bits[y * 16 + 15], f.bits[y * 16 + 15]);
    }
    VfxFrame copy = f;
    DoBlendFX(&copy.h, copy.bits.data(), saved.bits.data(), 0);
    EXPECT_EQ(copy.bits, saved.bits);
    DoBlendFX(&copy.h, copy.bits.data(), f.bits.data(), 32768);
    EXPECT_EQ(copy.bits, saved.bits);

    VfxFrame faded = f;
    FadeBitmap(&faded.h, faded.bits.data(), 100, true, KernelVariant::Plain);
    for (size_t i = 0; i < f.bits.size(); ++i) EXPECT_EQ(faded.bits[i], (100 * f.bits[i] + 128) >> 8);
    faded = f;
    FadeBitmap(&faded.h, faded.bits.data(), 256, true);  // level 256: nothing
    EXPECT_EQ(faded.bits, f.bits);

    // Odd height: memory rows 0 and 1 pair up, the top picture row (memory row 2) stays.
    VfxFrame af(1, 3);
    af.Set(0, 2, 0, 0, 0);       // memory row 0
    af.Set(0, 1, 200, 100, 50);  // memory row 1: d = 350, k = 127
    af.Set(0, 0, 9, 9, 9);
    DoAntiFlimmer(&af.h, af.bits.data());
    const uint8_t v[3] = {200, 100, 50};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(af.At(0, 2)[c], (v[c] * 127) >> 8);
        EXPECT_EQ(af.At(0, 1)[c], (v[c] * 128) >> 8);
        EXPECT_EQ(af.At(0, 0)[c], 9);
    }
}

TEST(FrameEffectsSteps, VectorAndPlainGiveTheSameBytes) {
    const auto compare = [](const char* set) {
        for (const int width : {1, 3, 4, 5, 33, 101}) {
            VfxFrame f(width, 3), saved(width, 3);
            f.Noise(static_cast<uint32_t>(width));
            saved.Noise(static_cast<uint32_t>(width) + 100);
            for (const int32_t amount : {1, 12345, 16384, 32767}) {
                VfxFrame plain = f, vec = f;
                DoBlendFX(&plain.h, plain.bits.data(), saved.bits.data(), amount, KernelVariant::Plain);
                DoBlendFX(&vec.h, vec.bits.data(), saved.bits.data(), amount, KernelVariant::Vector);
                EXPECT_EQ(plain.bits, vec.bits) << set << " blend " << width << " " << amount;
            }
            for (const int32_t level : {0, 1, 128, 255}) {
                for (const bool rounding : {false, true}) {
                    VfxFrame plain = f, vec = f;
                    FadeBitmap(&plain.h, plain.bits.data(), level, rounding, KernelVariant::Plain);
                    FadeBitmap(&vec.h, vec.bits.data(), level, rounding, KernelVariant::Vector);
                    EXPECT_EQ(plain.bits, vec.bits) << set << " fade " << width << " " << level;
                }
            }
            // Anti-flicker on noise (every weight up to the limit of 127) and on
            // rows that differ little (small weights).
            for (const uint32_t seed : {1u, 2u}) {
                VfxFrame plain(width, 5), vec(width, 5);
                plain.Noise(seed * 1000 + static_cast<uint32_t>(width));
                if (seed == 2)
                    for (size_t i = 0; i < plain.bits.size(); ++i) plain.bits[i] = static_cast<uint8_t>(100 + plain.bits[i] % 9);
                vec.bits = plain.bits;
                DoAntiFlimmer(&plain.h, plain.bits.data(), KernelVariant::Plain);
                DoAntiFlimmer(&vec.h, vec.bits.data(), KernelVariant::Vector);
                EXPECT_EQ(plain.bits, vec.bits) << set << " anti-flicker " << width << " " << seed;
            }
        }
    };
    vidcraft::pixels::vector::ForEachInstructionSet(compare);
    compare("best");
}

TEST(FrameEffectsSteps, BorderOnTheWholeFrameDrawsOnlyTheInnerLines) {
    VfxFrame f(6, 5);
    DrawFrameBorder(&f.h, f.bits.data(), {0, 0, 6, 5}, 0x0000FF);  // red
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool line = ((y == 1 || y == 3) && x <= 4) || ((x == 0 || x == 4) && y >= 1);
            EXPECT_EQ(f.At(x, y)[2], line ? 255 : 0) << x << "," << y;
            EXPECT_EQ(f.At(x, y)[0], 0);
        }
    }
    // Frames the steps cannot take are left alone.
    VfxFrame deep(2, 2, 32);
    deep.Noise(5);
    const auto before = deep.bits;
    DrawFrameBorder(&deep.h, deep.bits.data(), {0, 0, 2, 2}, 0xFFFFFF);
    DoAntiFlimmer(&deep.h, deep.bits.data());
    DoBlendFX(&deep.h, deep.bits.data(), before.data(), 100);
    EXPECT_EQ(deep.bits, before);
}

}  // namespace
