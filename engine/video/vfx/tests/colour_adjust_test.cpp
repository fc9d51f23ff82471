// The masked colour group on small frames, each byte computed here from the
// formulas: brightness, compression, gamma, RGB shift, the colour mask and
// the automatic levels (flat channels never divide).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/video/vfx/tests/vfx_test_frame.h"
#include "engine/video/vfx/colour_adjust.h"
#include "platform/base/tests/allocation_counter.h"
#include "model/arrangement/play_list_entry.h"
#include "platform/pixels/vector_kernels.h"

namespace {

using namespace vidcraft::video::vfx;
using vfx_test::VfxFrame;

// A 4 × 4 frame holding byte values 0 .. 255 spread over its pixels.
VfxFrame RampFrame() {
    VfxFrame f(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Steps of 17 run from 0 at the first pixel to 15 × 17 = 255 at the last, so both ends
            // of the byte range occur. Rows are 12 bytes long and need no padding.
            const int i = (y * 4 + x) * 17;
            f.Set(x, y, static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>((i * 7) & 255));
        }
    return f;
}

// Run() hands out a pointer to the member entry, so the object must outlive the run made from it.
// Tests also write further fields of the entry directly.
struct ColourObject {
    PlayListEntry ple{};
    ColourRun Run() {
        ColourRun r;
        r.object = &ple;
        return r;
    }
    // An effect takes two parts: its flag, and its setting in the slot with the same number. A
    // value of 0 still switches the effect on, which the neutral brightness case relies on.
    void On(int32_t id, int32_t value) {
        ple.ple_ActiveFXFlags.Include(CEffFlags::FromFlagNumber(id));
        ple.ple_FXValues[id] = value;
    }
};

template <typename Map>
void ExpectEveryByte(const VfxFrame& before, const VfxFrame& after, Map map) {
    // Stopping at width × 3 leaves the padding out, while the stride still steps over it. The map
    // sees a byte without its channel, so this fits effects that treat blue, green and red alike.
    // A failed ASSERT leaves this helper only; the calling test goes on.
    for (int y = 0; y < before.h.biHeight; ++y)
        for (int x = 0; x < before.h.biWidth * 3; ++x) {
            const size_t at = y * before.Stride() + x;
            ASSERT_EQ(after.bits[at], map(before.bits[at])) << "byte " << at << " was " << int(before.bits[at]);
        }
}

TEST(ColourAdjust, TableEffectsFollowTheirFormulas) {
    struct Case {
        const char* what;
        int32_t id, value, gammaType;
        int (*map)(int);
    };
    // Results are cut to whole numbers, not rounded: brightness +16384 turns 255 into 128 + 127.5,
    // stored as 255, and compression turns 128 into 16 + 28032 / 255 = 125.
    const Case cases[] = {
        {"brightness +16384", 12, 16384, 0, [](int i) { return static_cast<int>(128 + i / 2.0); }},
        {"brightness -16384", 12, -16384, 0, [](int i) { return i / 2; }},
        {"compression", 85, 0, 0, [](int i) { return 16 + 219 * i / 255; }},
        {"gamma type 0x50 is the curve", 76, 8192, 0x50,
         [](int i) {
             // The setting gives g = 1.2, so byte 100 becomes 100 × (178 − 20) / 127 = 124.
             const double g = 8192 / 40960.0 + 1.0;
             const double v = i * ((255 * g - 128) + i * (1 - g)) / 127;
             return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<int>(v);
         }},
        {"brightness 0", 12, 0, 0, [](int i) { return i; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColourObject o;
        o.On(c.id, c.value);
        // Slot 75 is written without switching on flag 75; the cases other than gamma leave it at
        // 0.
        o.ple.ple_FXValues[75] = c.gammaType;
        const VfxFrame before = RampFrame();
        VfxFrame after = before;
        DoMaskedColorFX(&after.h, after.bits.data(), o.Run());
        ExpectEveryByte(before, after, c.map);
    }
    PixelLut lut;
    lut.SetMode(4, 0, 0, 0);
    EXPECT_EQ(lut.all[0], 16);
    EXPECT_EQ(lut.all[255], 235);
    EXPECT_FALSE(lut.SetMode(4, 0, 0, 0));  // unchanged: not rebuilt
    EXPECT_TRUE(lut.SetMode(1, 5, 0, 0));
}

TEST(ColourAdjust, TableVectorAndPlainGiveTheSameBytes) {
    // Every instruction set the shared kernels know, then the machine's best,
    // which may be one only the table lookups are built for.
    const auto compare = [](const char* set) {
        for (const int mode : {1, 2, 4, 5, 6}) {
            PixelLut lut;
            lut.SetMode(mode, 12345, 100, 30);
            // Rows of 3, 12, 15, 63, 192 and 303 bytes: some shorter than a 16-byte block, one
            // made of whole blocks, others with a rest, so block loops and tails both get
            // compared.
            for (const int width : {1, 4, 5, 21, 64, 101}) {
                VfxFrame f(width, 3);
                f.Noise(static_cast<uint32_t>(width * mode));
                // Both variants start from the same noise and whole buffers are compared, so they
                // must agree on the padding bytes too.
                VfxFrame plain = f, vec = f;
                lut.ApplyAllBytes(&plain.h, plain.bits.data(), KernelVariant::Plain);
                lut.ApplyAllBytes(&vec.h, vec.bits.data(), KernelVariant::Vector);
                EXPECT_EQ(plain.bits, vec.bits) << set << " mode " << mode << " width " << width;
                lut.SetMode(10, 9000 * mode, 3000 * mode, 0);  // three different channel tables
                lut.ApplyPerChannel(&plain.h, plain.bits.data(), KernelVariant::Plain);
                lut.ApplyPerChannel(&vec.h, vec.bits.data(), KernelVariant::Vector);
                EXPECT_EQ(plain.bits, vec.bits) << set << " channels " << mode << " width " << width;
                // The per-channel check left the table in mode 10. Without this step the next
                // width would compare ApplyAllBytes on that mode instead of the one under test.
                lut.SetMode(mode, 12345, 100, 30);
            }
        }
    };
    vidcraft::pixels::vector::ForEachInstructionSet(compare);
    compare("best");
}

TEST(ColourAdjust, RGBShiftVectorAndPlainGiveTheSameBytes) {
    struct Shift {
        float red, green, blue;
    };
    const Shift shifts[] = {{0.25f, -0.25f, -0.25f}, {1.0f, -1.0f, 0.3f}, {-0.6f, 0.2f, 0.9f}, {0.0f, 0.5f, -0.5f}};
    const auto compare = [&](const char* set) {
        // Widths sit on and just past multiples of eight pixels, with shorter and uneven ones
        // between, to reach the remainder handling at the end of a row.
        for (const int width : {1, 3, 5, 8, 9, 17, 64, 101}) {
            VfxFrame f(width, 3);
            f.Noise(static_cast<uint32_t>(width) + 7);
            // Column 0 exists at every width, so even the one-pixel frame carries both extremes.
            f.Set(0, 0, 0, 0, 0);        // black: no luma to keep by ratio
            f.Set(0, 1, 255, 255, 255);  // white: the shifted channels leave 0..255
            for (const Shift& s : shifts) {
                // Both ways of restoring the luma run here: adding the lost luma back, which the
                // next test recomputes by hand, and the ratio form, which an object selects
                // through ple_EffectFlagsB.
                for (const bool ratio : {false, true}) {
                    VfxFrame plain = f, vec = f;
                    ApplyRGBShift(s.red, s.green, s.blue, &plain.h, plain.bits.data(), ratio, KernelVariant::Plain);
                    ApplyRGBShift(s.red, s.green, s.blue, &vec.h, vec.bits.data(), ratio, KernelVariant::Vector);
                    EXPECT_EQ(plain.bits, vec.bits) << set << " width " << width << " ratio " << ratio << " red " << s.red;
                }
            }
        }
    };
    vidcraft::pixels::vector::ForEachInstructionSet(compare);
    compare("best");
}

TEST(ColourAdjust, RGBShiftIsCentredAndKeepsTheLuma) {
    // Equal shifts cancel out.
    ColourObject same;
    // Just the differences between the three shifts count, so equal ones must return the frame bit
    // for bit, without a rounding step on the way.
    for (int id : {65, 66, 67}) same.On(id, 9000);
    const VfxFrame before = RampFrame();
    VfxFrame after = before;
    DoMaskedColorFX(&after.h, after.bits.data(), same.Run());
    EXPECT_EQ(after.bits, before.bits);

    // Red alone at 16384: red +0.25, green and blue -0.25.
    ColourObject red;
    red.On(65, 16384);
    after = before;
    DoMaskedColorFX(&after.h, after.bits.data(), red.Run());
    // The weights add up to 1 and the sum is cut to an integer. Arguments come in the byte order
    // of a pixel: blue, green, red.
    const auto luma = [](int b, int g, int r) { return static_cast<int>(0.587 * g + 0.299 * r + 0.114 * b); };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t* p = const_cast<VfxFrame&>(before).At(x, y);
            // Traced for the first pixel (0, 255, 0): the shift gives blue 0, green 200, red 55,
            // and the luma drops from 149 to 133. Adding the 16 back makes blue 16 and red 71;
            // green is then (149 − 21.229 − 1.824) × 1.70358 = 214.
            const int b1 = 200 * p[0] / 255, g1 = 200 * p[1] / 255, r1 = 55 + 200 * p[2] / 255;
            const int y0 = luma(p[0], p[1], p[2]), y1 = luma(b1, g1, r1);
            const int r2 = r1 + y0 - y1, b2 = b1 + y0 - y1;
            // Green is solved from the luma equation instead of being shifted like the others; the
            // factor is 1 / 0.587. It uses red and blue before they are clamped, so clamping them
            // earlier would change the expected green.
            const double g2 = std::trunc((y0 - 0.299 * r2 - 0.114 * b2) * 1.7035775127768313);
            const uint8_t* q = after.At(x, y);
            EXPECT_EQ(q[0], std::clamp(b2, 0, 255)) << x << "," << y;
            EXPECT_EQ(q[1], std::clamp(static_cast<int>(g2), 0, 255)) << x << "," << y;
            EXPECT_EQ(q[2], std::clamp(r2, 0, 255)) << x << "," << y;
        }

    // The ratio form keeps black black (a new luma of 0 is black, never a division).
    red.ple.ple_EffectFlagsB = 0x2000;
    // The additive form would turn black into a dark red: the shift lifts red to 55, the luma
    // rises to 16, and 55 − 16 leaves 39. That makes black the input that tells the two forms
    // apart.
    VfxFrame black(3, 2);
    DoMaskedColorFX(&black.h, black.bits.data(), red.Run());
    for (uint8_t b : black.bits) EXPECT_EQ(b, 0);
}

TEST(ColourAdjust, ColourMaskShowsStripesWhereSelectedAndTheFrameElsewhere) {
    // The first 256 entries belong to red. The other 512 stay at 255, so green and blue exclude no
    // pixel and red alone decides.
    std::vector<uint8_t> table(768, 255);
    for (int i = 0; i < 200; ++i) table[i] = 0;  // red 200 .. 255 selected
    ColourObject o;
    // The entry stores a bare pointer; the vector has to live as long as runs are made from this
    // object.
    o.ple.ple_ColorTable = table.data();
    o.On(68, 0);
    VfxFrame before(5, 3);  // 15 bytes a row: padded
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) before.Set(x, y, 10, 20, static_cast<uint8_t>(x < 2 ? 250 : 100 + y));
    VfxFrame after = before;
    DoMaskedColorFX(&after.h, after.bits.data(), o.Run());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const uint8_t* p = after.At(x, y);
            if (x < 2) {
                // The stripe depends on the column: 100 in column 0 and 150 in column 1, the two
                // columns with red 250.
                const int grey = 100 + 50 * (x % 3);
                EXPECT_TRUE(p[0] == grey && p[1] == grey && p[2] == grey) << x << "," << y;
            } else {
                EXPECT_TRUE(p[0] == 10 && p[1] == 20 && p[2] == 100 + y) << x << "," << y;
            }
        }
    // A table selecting everything: the group acts on the whole frame.
    std::vector<uint8_t> all(768, 255);
    o.ple.ple_ColorTable = all.data();
    // Effect 68 is still on. With brightness beside it, the selected pixels show the halved bytes
    // and no longer the grey stripes.
    o.On(12, -16384);
    after = before;
    DoMaskedColorFX(&after.h, after.bits.data(), o.Run());
    ExpectEveryByte(before, after, [](int i) { return i / 2; });
}

TEST(ColourAdjust, TheColourMaskAllocatesNothingOnceItsThreadHasSeenTheFrameSize) {
    std::vector<uint8_t> table(768, 255);
    for (int i = 0; i < 200; ++i) table[i] = 0;
    ColourObject o;
    o.ple.ple_ColorTable = table.data();
    o.On(68, 0);
    o.On(12, -16384);
    VfxFrame frame = RampFrame();
    // This call may allocate, so it has to come before counting starts.
    DoMaskedColorFX(&frame.h, frame.bits.data(), o.Run());  // the thread's first frame of this size
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    for (int i = 0; i < 3; ++i) DoMaskedColorFX(&frame.h, frame.bits.data(), o.Run());
    // Counting stops before the EXPECT, so allocations made by the test framework are not added to
    // the result.
    allocation_test::CountAllocations(false);
    EXPECT_EQ(allocation_test::CountedAllocations(), 0);
}

TEST(ColourAdjust, AutomaticLevels) {
    // Exposure mode on a frame already spanning 0 .. 255: nothing changes.
    ColourObject exposure;
    // The upper 16 bits hold the high level and the lower 16 the low one. Here high is 0 and low
    // 0xFFFF, an impossible pair that makes the effect measure the frame itself.
    exposure.On(92, 0x0000FFFF);  // not analysed yet (high < low)
    const VfxFrame before = RampFrame();
    VfxFrame span(2, 1);
    span.Set(0, 0, 0, 0, 0);
    span.Set(1, 0, 255, 255, 255);
    const VfxFrame spanBefore = span;
    DoMaskedColorFX(&span.h, span.bits.data(), exposure.Run());
    EXPECT_EQ(span.bits, spanBefore.bits);

    // Colour mode on one flat colour: no division, channels unchanged.
    ColourObject colour;
    colour.On(92, 0x0000FFFF);
    // Effect 93 switches to levels per channel. In a flat frame low equals high in each of them, a
    // range of zero that must end in an unchanged channel.
    colour.On(93, 0);
    VfxFrame flat(3, 3);
    flat.Fill(40, 90, 200);
    const VfxFrame flatBefore = flat;
    DoMaskedColorFX(&flat.h, flat.bits.data(), colour.Run());
    EXPECT_EQ(flat.bits, flatBefore.bits);

    // Stored levels (low 50, high 150) map [50, 150) onto 0 .. 255 for all bytes.
    ColourObject stored;
    // A valid pair is used as it stands. Measuring this frame instead would find 0 to 255 and
    // change nothing. Byte 51 becomes 255 / 100 = 2, and 149 becomes 252.
    stored.On(92, (150 << 16) | 50);
    VfxFrame after = before;
    DoMaskedColorFX(&after.h, after.bits.data(), stored.Run());
    ExpectEveryByte(before, after, [](int i) { return i < 50 ? 0 : i >= 150 ? 255 : (i - 50) * 255 / 100; });

    // Analysed levels of a frame: per channel the extreme counted levels.
    const AutoLevels a = AnalyzeAutoLevels(&flat.h, flat.bits.data());
    // Index 0 is blue and index 2 red, the byte order of the frame.
    EXPECT_EQ(a.low[0], 40);
    EXPECT_EQ(a.high[2], 200);
    uint8_t t[256];
    // Equal levels give the identity table, the rule the flat frame above depends on.
    BuildLevelsTable(t, 80, 80);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i);
}

TEST(ColourAdjust, WhiteBalanceScalesEachChannelToTheMean) {
    PixelLut lut;
    // The reference keeps red in its lowest byte. The mean of 180, 120 and 60 is 120, so red is
    // scaled by 120 / 180, green by 1 and blue by 2; blue 255 would reach 510.
    BuildWhiteBalanceTables(lut, 0x00000000u | (60u << 16) | (120u << 8) | 180u);  // r 180, g 120, b 60
    EXPECT_EQ(lut.red[180], 120);
    EXPECT_EQ(lut.green[200], 200);
    EXPECT_EQ(lut.blue[60], 120);
    EXPECT_EQ(lut.blue[255], 255);  // at most 255
    // There is no factor that lifts a zero reference to the mean; the red table turns black
    // instead of dividing by it.
    BuildWhiteBalanceTables(lut, 0x00FFFF00u);  // red reference 0
    EXPECT_EQ(lut.red[200], 0);
}

}  // namespace
