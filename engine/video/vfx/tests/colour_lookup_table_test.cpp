/*
 * Checks the curves, levels, white balance and automatic corrections of a colour lookup table,
 * both by reading its tables and by sending small 24-bit frames through it. SetCurve or
 * SetWhiteBalance fills the tables first, and an Apply call then maps frame bytes through them;
 * type 10 and white balance use three channel tables in blue, green, red order. The automatic
 * calls measure a frame and return levels or settings, which ApplyLevels or another SetCurve then
 * puts to use. Row padding in the generated frames carries a marker byte, so comparing whole
 * buffers also reveals writes outside the pixels.
 */
#include "engine/video/vfx/colour_lookup_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <vector>

namespace colour_lookup_table_test {

using vidcraft::video::vfx::CColorLookupTable;
using vidcraft::video::vfx::CurvePreCorrection;
using vidcraft::video::vfx::LevelsRecord;

// Rounds the row up to a multiple of 4: a width of 5 needs 15 bytes and gets 16. Widening before
// the multiplication keeps a large width from overflowing int32_t.
size_t Stride(int32_t width) { return (3 * static_cast<size_t>(width) + 3) & ~size_t{3}; }

// A 24-bit frame with rows padded to 4 bytes, every pixel (blue, green, red).
std::vector<uint8_t> Solid(int32_t w, int32_t h, uint8_t blue, uint8_t green, uint8_t red) {
    std::vector<uint8_t> f(Stride(w) * h, 0xEE);  // padding marked
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = f.data() + y * Stride(w) + 3 * x;
            p[0] = blue, p[1] = green, p[2] = red;
        }
    return f;
}

// Both bounds can occur, and tests rely on lo and hi really turning up as the measured levels. The
// seed is fixed, so a run can be repeated. Padding keeps 0xEE, or 238, which lies outside the
// narrower ranges used below.
std::vector<uint8_t> Noise(int32_t w, int32_t h, int lo, int hi, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(lo, hi);
    std::vector<uint8_t> f(Stride(w) * h, 0xEE);
    for (int32_t y = 0; y < h; ++y)
        for (size_t x = 0; x < 3 * static_cast<size_t>(w); ++x) f[y * Stride(w) + x] = static_cast<uint8_t>(d(rng));
    return f;
}

bool IsIdentity(const uint8_t* t) {
    for (int i = 0; i < 256; ++i)
        if (t[i] != i) return false;
    return true;
}

TEST(ColourLookupTable, NeutralSettingsGiveTheIdentityForEveryType) {
    // Type 4 is missing because its compression changes bytes whatever the settings. Types 8 and
    // 10 follow separately: 8 is neutral at the levels 0 and 255, and 10 fills the channel tables
    // instead of the single one.
    for (const int32_t type : {1, 2, 3, 5, 6, 9}) {
        CColorLookupTable lut;
        lut.SetCurve(type, 0, 128, 32);
        EXPECT_TRUE(IsIdentity(lut.table)) << "type " << type;
    }
    CColorLookupTable lut;
    lut.SetCurve(8, 0, 255);
    EXPECT_TRUE(IsIdentity(lut.table));
    lut.SetCurve(10, 0, 12345);
    for (const auto& t : lut.channelTables) EXPECT_TRUE(IsIdentity(t));
}

// The two settings mean different things by type: for type 8 they are the low and high level, for
// most others here only the first is a strength.
struct TableCase {
    int32_t type, a, b;
    int index, value;
};

TEST(ColourLookupTable, CurvesMatchHandComputedEntries) {
    // Type 2 uses the gamma 20480 / 40960 + 1 = 1.5, so entry 64 is 64 × (254.5 − 32) / 127 = 112.
    // Type 3 is symmetric: 32 gives 8, so 255 − 32 gives 255 − 8. Type 8 stretches 50 to 200:
    // entry 125 is 75 × 255 / 150 = 127, cut from 127.5.
    const TableCase cases[] = {
        {1, -32768, 0, 0, 0},   {1, -32768, 0, 255, 0},  // everything black
        {1, 16384, 0, 0, 128},  {1, 16384, 0, 100, 178}, {1, 16384, 0, 255, 255},
        {2, 20480, 0, 0, 0},    {2, 20480, 0, 64, 112},  {2, 20480, 0, 200, 243}, {2, 20480, 0, 255, 255},
        {3, 32767, 0, 32, 8},   {3, 32767, 0, 223, 247},  // lower half mirrored
        {4, 0, 0, 0, 16},       {4, 0, 0, 128, 125},     {4, 0, 0, 255, 235},
        {8, 50, 200, 49, 0},    {8, 50, 200, 50, 0},     {8, 50, 200, 125, 127}, {8, 50, 200, 199, 253},
        {8, 50, 200, 200, 255},
        {9, 32767, 0, 8, 64},   {9, 32767, 0, 255, 255},
    };
    for (const auto& c : cases) {
        CColorLookupTable lut;
        lut.SetCurve(c.type, c.a, c.b);
        EXPECT_EQ(lut.table[c.index], c.value) << "type " << c.type << " a " << c.a << " at " << c.index;
    }
}

TEST(ColourLookupTable, BezierCurvesBendAroundTheMiddleAndKeepTheEnds) {
    CColorLookupTable lut;
    lut.SetCurve(5, 32767);  // more contrast
    EXPECT_EQ(lut.table[0], 0);
    EXPECT_EQ(lut.table[255], 255);
    EXPECT_LT(lut.table[64], 64);
    EXPECT_GT(lut.table[192], 192);
    lut.SetCurve(5, -32767);  // less contrast lifts everything
    EXPECT_GT(lut.table[64], 64);
    lut.SetCurve(6, 32767, 128, 32);  // tone lift at the middle
    EXPECT_GT(lut.table[128], 150);
    EXPECT_EQ(lut.table[0], 0);
    EXPECT_EQ(lut.table[255], 255);
    // A curve that fell anywhere would swap the order of tones and make a darker input come out
    // lighter than its neighbour.
    for (int i = 1; i < 256; ++i) EXPECT_GE(lut.table[i], lut.table[i - 1]) << i;
    // Past the ends the excess lifts black or lowers white: pivot 32 + 254 is
    // 31 over, so black starts at 31; pivot 223 − 254 is 31 under, white ends at 224.
    lut.SetCurve(6, 32767, 32, 48);
    EXPECT_EQ(lut.table[0], 31);
    EXPECT_EQ(lut.table[255], 255);
    lut.SetCurve(6, -32767, 223, 48);
    EXPECT_EQ(lut.table[0], 0);
    EXPECT_EQ(lut.table[255], 224);
}

TEST(ColourLookupTable, TintMovesOnlyTheChannelsOfItsHue) {
    CColorLookupTable gamma;
    // The reference: a tinted channel must hold exactly this gamma curve at the same strength.
    gamma.SetCurve(2, 20480);
    CColorLookupTable lut;
    // The third argument is the hue. Red sits at 0 and blue a third of the 65536-step circle
    // further on, at 21845; channel table 2 is red and 0 blue.
    lut.SetCurve(10, 20480, 0);  // red only
    EXPECT_EQ(0, std::memcmp(lut.channelTables[2], gamma.table, 256));
    EXPECT_TRUE(IsIdentity(lut.channelTables[0]));
    EXPECT_TRUE(IsIdentity(lut.channelTables[1]));
    lut.SetCurve(10, 20480, 21845);  // blue only
    EXPECT_EQ(0, std::memcmp(lut.channelTables[0], gamma.table, 256));
    EXPECT_TRUE(IsIdentity(lut.channelTables[1]));
    EXPECT_TRUE(IsIdentity(lut.channelTables[2]));
}

TEST(ColourLookupTable, ExtremeSettingsAreClamped) {
    CColorLookupTable clamped, reference;
    for (const int32_t type : {1, 2, 3, 5, 9}) {
        // Settings are limited to the signed 16-bit range, so INT32_MAX must give the same table
        // as 32767, and INT32_MIN the same as -32768.
        clamped.SetCurve(type, INT32_MAX);
        reference.SetCurve(type, 32767);
        EXPECT_EQ(0, std::memcmp(clamped.table, reference.table, 256)) << "type " << type;
        clamped.SetCurve(type, INT32_MIN);
        reference.SetCurve(type, -32768);
        EXPECT_EQ(0, std::memcmp(clamped.table, reference.table, 256)) << "type " << type;
    }
    clamped.SetCurve(8, -50, 300);  // levels beyond 0..255
    EXPECT_TRUE(IsIdentity(clamped.table));
    clamped.SetCurve(6, INT32_MAX, 1000, INT32_MIN);  // pivot and width out of range
    EXPECT_EQ(clamped.table[0], 0);
    clamped.SetCurve(10, INT32_MIN, INT32_MAX);
    // No expectation follows the two tint calls. They just have to finish with strength and hue at
    // opposite ends of int32_t.
    clamped.SetCurve(10, INT32_MAX, INT32_MIN);
    // An unknown type keeps the table but is remembered.
    reference.SetCurve(4, 0);
    reference.SetCurve(77, 1);
    // 16 is what type 4 gives for black, so the compression table is still in place although
    // curveType has moved on to 77.
    EXPECT_EQ(reference.table[0], 16);
    EXPECT_EQ(reference.curveType, 77);
}

TEST(ColourLookupTable, ApplyTouchesOnlyItsBytesAndSkipsPadding) {
    // These widths leave 1, 3, 1 and 0 padding bytes at the end of a row.
    for (const int32_t width : {1, 3, 5, 8}) {
        const auto original = Noise(width, 3, 0, 255, 7u + width);
        CColorLookupTable lut;
        lut.SetCurve(1, 0);  // identity: bit-exact
        auto frame = original;
        lut.ApplyTable(1, frame.data(), width, 3);
        EXPECT_EQ(frame, original);
        lut.SetCurve(10, 0, 0);
        lut.ApplyChannelTables(frame.data(), width, 3);
        EXPECT_EQ(frame, original);

        lut.SetCurve(1, -32768);  // all black
        for (const int32_t mode : {1, 2, 3, 4}) {
            // Each mode starts from a fresh copy, since the bytes blackened by the previous mode
            // would otherwise look like hits of this one.
            frame = original;
            lut.ApplyTable(mode, frame.data(), width, 3);
            for (int32_t y = 0; y < 3; ++y)
                for (size_t x = 0; x < Stride(width); ++x) {
                    const size_t i = y * Stride(width) + x;
                    const bool pad = x >= 3 * static_cast<size_t>(width);
                    // Mode 1 covers the three channels; modes 2, 3 and 4 pick one byte of the
                    // pixel, 4 − mode: red at 2, green at 1, blue at 0.
                    const bool hit = !pad && (mode == 1 || static_cast<int>(x % 3) == 4 - mode);
                    EXPECT_EQ(frame[i], hit ? 0 : original[i]) << "mode " << mode << " width " << width << " x " << x;
                }
        }
    }
    CColorLookupTable lut;
    lut.SetCurve(1, -32768);
    lut.ApplyTable(1, nullptr, 4, 4);  // nothing to do, no crash
    // The table maps everything to 0, so a single byte touched by the negative height or the
    // unknown mode 9 would show up against the 9s.
    auto frame = Solid(2, 2, 9, 9, 9);
    lut.ApplyTable(1, frame.data(), 2, -2);
    lut.ApplyTable(9, frame.data(), 2, 2);
    EXPECT_EQ(frame, Solid(2, 2, 9, 9, 9));
}

TEST(ColourLookupTable, WhiteBalanceTurnsTheColourGrey) {
    CColorLookupTable lut;
    // Red is the lowest byte of the reference. Reaching the mean of 128 takes a factor of 2 for
    // blue, 1 for green and 2/3 for red, so a frame of the reference colour itself turns grey.
    lut.SetWhiteBalance(0x004080C0);  // blue 64, green 128, red 192: mean 128
    auto frame = Solid(3, 2, 64, 128, 192);
    lut.ApplyChannelTables(frame.data(), 3, 2);
    EXPECT_EQ(frame, Solid(3, 2, 128, 128, 128));
    EXPECT_EQ(lut.channelTables[0][255], 255);  // 510 clamped

    // With m = 255 the tables compute (i × 256) >> 8 = i. Multiplying by m alone would give 254
    // for 255 and break the identity.
    lut.SetWhiteBalance(0x00FFFFFF);
    for (const auto& t : lut.channelTables) EXPECT_TRUE(IsIdentity(t));
    lut.SetWhiteBalance(0x00FF8000);  // a zero red makes red black
    for (int i = 0; i < 256; ++i) ASSERT_EQ(lut.channelTables[2][i], 0) << i;
    // The mean of 255, 128 and 0 is cut to 127, hence the factor 128: 200 becomes 100.
    EXPECT_EQ(lut.channelTables[0][200], (200 * 128) >> 8);  // blue 255: (i × (m + 1)) >> 8
}

TEST(ColourLookupTable, HistogramsFollowStrideAndTable) {
    // Two rows of 2 pixels, 10 bytes apart; the gap bytes are never counted.
    std::vector<uint8_t> frame(20, 99);
    const uint8_t px[4][3] = {{1, 2, 3}, {1, 5, 6}, {7, 8, 9}, {1, 2, 3}};
    // Pixels 0 and 1 go to offsets 0 and 3, pixels 2 and 3 to 10 and 13. Bytes 6 to 9 and 16 to 19
    // keep the filler 99, which the red bin 99 below checks for.
    for (int i = 0; i < 4; ++i) std::memcpy(frame.data() + (i / 2) * 10 + (i % 2) * 3, px[i], 3);
    CColorLookupTable lut;
    lut.CountHistograms(frame.data(), 2, 2, 10);
    EXPECT_EQ(lut.histograms[0][1], 3u);
    EXPECT_EQ(lut.histograms[0][7], 1u);
    EXPECT_EQ(lut.histograms[1][2], 2u);
    EXPECT_EQ(lut.histograms[2][99], 0u);
    int32_t low[3], high[3];
    // A bin qualifies when it reaches the threshold: blue 1 occurs exactly three times and is
    // accepted. Red has at most two equal values, so its low and high stay at 256 and -1, a
    // crossed pair that marks an empty result.
    lut.FindChannelLevels(3, low, high);
    EXPECT_EQ(low[0], 1);
    EXPECT_EQ(high[0], 1);
    EXPECT_EQ(low[2], 256);  // every red bin below the threshold
    EXPECT_EQ(high[2], -1);

    lut.SetCurve(1, -32768);
    // Moves the counts through the current table without reading the frame again. The table is
    // black throughout, so the four pixels of each channel gather in bin 0.
    lut.RemapHistograms();
    for (const auto& h : lut.histograms) EXPECT_EQ(h[0], 4u);

    // The refused call also clears the counts, since bin 0 held 4 just before.
    lut.CountHistograms(frame.data(), 2, 2, 5);  // stride shorter than a row: nothing counted
    for (const auto& h : lut.histograms)
        for (int i = 0; i < 256; ++i) ASSERT_EQ(h[i], 0u);
}

TEST(ColourLookupTable, FindLevelsReportsTheUsedRange) {
    CColorLookupTable lut;
    auto frame = Noise(64, 40, 40, 210, 3u);  // 2560 pixels: threshold 1
    lut.CountHistograms(frame.data(), 64, 40, 0);
    int32_t low = 0, high = 0;
    EXPECT_TRUE(lut.FindLevels(low, high, 2560));
    EXPECT_EQ(low, 40);
    EXPECT_EQ(high, 210);
    frame = Noise(64, 40, 0, 255, 4u);
    lut.CountHistograms(frame.data(), 64, 40, 0);
    // A range that already fills 0 to 255 leaves nothing to stretch, and FindLevels says so by
    // returning false.
    EXPECT_FALSE(lut.FindLevels(low, high, 2560));
}

TEST(ColourLookupTable, AutoLevelsThenApplyStretchesTheRange) {
    CColorLookupTable lut;
    const auto original = Noise(33, 17, 50, 200, 11u);
    LevelsRecord levels;
    levels.lumaRequest = 1;
    // The record carries the request in and the answer out: AutoLevels stores the levels, sets the
    // valid flag and clears the request, and ApplyLevels then acts on the valid flag. Rows have
    // one padding byte of 238 here; counting it could push the high level above 200.
    ASSERT_EQ(lut.AutoLevels(original.data(), 33, 17, 0, levels), 1);
    EXPECT_EQ(levels.lumaValid, 1);
    EXPECT_EQ(levels.lumaRequest, 0);
    EXPECT_EQ(levels.lowLuma, 50);
    EXPECT_EQ(levels.highLuma, 200);
    auto frame = original;
    lut.ApplyLevels(frame.data(), 33, 17, levels);
    uint8_t lo = 255, hi = 0;
    for (int32_t y = 0; y < 17; ++y)
        for (int x = 0; x < 99; ++x) lo = std::min(lo, frame[y * Stride(33) + x]), hi = std::max(hi, frame[y * Stride(33) + x]);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 255);

    // Per channel: blue 10..100, green 20..250, red flat at 77 (kept).
    auto tinted = Solid(4, 1, 10, 20, 77);
    // One pixel differs in blue and green, which gives those channels a range, while red is 77 in
    // all four pixels and has none.
    tinted[3] = 100, tinted[4] = 250, tinted[5] = 77;
    LevelsRecord channels;
    channels.channelRequest = 1;
    ASSERT_EQ(lut.AutoLevels(tinted.data(), 4, 1, 0, channels), 1);
    EXPECT_EQ(channels.channelValid, 1);
    EXPECT_EQ(channels.lowBlue, 10);
    EXPECT_EQ(channels.highGreen, 250);
    EXPECT_EQ(channels.lowRed, 77);
    EXPECT_EQ(channels.highRed, 77);
    lut.ApplyLevels(tinted.data(), 4, 1, channels);
    EXPECT_EQ(tinted[0], 0);
    EXPECT_EQ(tinted[3], 255);
    EXPECT_EQ(tinted[4], 255);
    // Low equals high for red, so the channel is passed through instead of being divided by a
    // range of zero.
    EXPECT_EQ(tinted[2], 77);

    LevelsRecord none;
    EXPECT_EQ(lut.AutoLevels(original.data(), 33, 17, 0, none), 0);  // no request
    // The request is set so that the next two calls fail because of the stride and the null frame,
    // not for want of a request.
    none.lumaRequest = 1;
    EXPECT_EQ(lut.AutoLevels(original.data(), 33, 17, 50, none), 0);  // stride shorter than a row
    EXPECT_EQ(lut.AutoLevels(nullptr, 33, 17, 0, none), 0);
    EXPECT_EQ(none.lumaValid, 0);
    // Full-range luma levels leave the frame alone.
    LevelsRecord full;
    // The levels are not assigned, so this leans on the record's own initial values spanning the
    // full range.
    full.lumaValid = 1;
    frame = original;
    lut.ApplyLevels(frame.data(), 33, 17, full);
    EXPECT_EQ(frame, original);
}

TEST(ColourLookupTable, AutoColorBalance) {
    CColorLookupTable lut;
    // Starting at 1 shows that the zeros expected next are written by the call.
    int32_t r = 1, g = 1, b = 1;
    const auto grey = Solid(5, 5, 127, 127, 127);
    ASSERT_EQ(lut.AutoColorBalance(r, g, b, grey.data(), 5, 5), 1);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);

    const auto reddish = Solid(5, 5, 100, 100, 200);
    // The corrections work against the cast: the channel above the mean is lowered and the two
    // below it are raised. Results come back as red, green, blue, while the frame stores blue
    // first.
    ASSERT_EQ(lut.AutoColorBalance(r, g, b, reddish.data(), 5, 5), 1);
    EXPECT_LT(r, 0);
    EXPECT_GT(g, 0);
    EXPECT_GT(b, 0);

    // Measured after a pre-correction that makes the frame black: means 0.
    // r = 127 × 256 = 32512, g = trunc(127 × 230.4) = 29260, b = trunc(127 × 179.2) = 22758; mean 28176.
    CurvePreCorrection pre;
    pre.type = 1, pre.a = -32768;
    ASSERT_EQ(lut.AutoColorBalance(r, g, b, grey.data(), 5, 5, &pre), 1);
    // Each result is the channel's value minus the mean, as in 32512 − 28176 = 4336. The mean is
    // cut from 28176.67, so the three add up to 2 and not to 0.
    EXPECT_EQ(r, 4336);
    EXPECT_EQ(g, 1084);
    EXPECT_EQ(b, -5418);

    EXPECT_EQ(lut.AutoColorBalance(r, g, b, nullptr, 5, 5), 0);
    EXPECT_EQ(lut.AutoColorBalance(r, g, b, grey.data(), 0, 5), 0);
}

TEST(ColourLookupTable, AutoBrightnessBrightensDarkAndDarkensBrightFrames) {
    CColorLookupTable lut;
    int32_t brightness = 0, contrast = 0;
    // 40 pixels make a row of 120 bytes without padding, so the sums over the whole buffer further
    // down contain pixel bytes only.
    const auto dark = Noise(40, 30, 10, 40, 21u);
    ASSERT_EQ(lut.AutoBrightnessContrast(brightness, contrast, dark.data(), 40, 30), 1);
    EXPECT_GT(brightness, 0);
    // The proposed gamma curve raises the frame's mean.
    CColorLookupTable apply;
    // The proposed brightness is meant as the strength of the type 2 gamma curve, not of the
    // linear type 1.
    apply.SetCurve(2, brightness);
    auto frame = dark;
    apply.ApplyTable(1, frame.data(), 40, 30);
    long before = 0, after = 0;
    for (size_t i = 0; i < dark.size(); ++i) before += dark[i], after += frame[i];
    EXPECT_GT(after, before);

    const auto bright = Noise(40, 30, 215, 250, 22u);
    ASSERT_EQ(lut.AutoBrightnessContrast(brightness, contrast, bright.data(), 40, 30), 1);
    EXPECT_LT(brightness, 0);
    EXPECT_GE(contrast, -32768);
    EXPECT_LE(contrast, 32767);

    // Values other than 0 go in, so the zeros afterwards prove that a failed call resets both
    // outputs.
    brightness = contrast = 5;
    EXPECT_EQ(lut.AutoBrightnessContrast(brightness, contrast, nullptr, 40, 30), 0);
    EXPECT_EQ(brightness, 0);
    EXPECT_EQ(contrast, 0);
}

}  // namespace colour_lookup_table_test
