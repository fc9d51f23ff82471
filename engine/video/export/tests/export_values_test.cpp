/*
 * Checks the arithmetic that keeps export settings usable: picture sizes, frame and sample rates,
 * aspect ratios and their text forms. The checking functions answer true for a bad value, while
 * the fixing ones write the corrected value through their pointer and answer whether a correction
 * was called for. Tables of cases pair each input with its expected result, with the edges of a
 * range and the values just beyond them side by side. The tests share constants only, so they can
 * run in any order.
 */
#include "engine/video/export/export_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace export_values_test {

using namespace video_export;

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
// NaN compares false with everything, so a test of the form "below the minimum or above the
// maximum" would let it through; the cases below demand that it counts as out of range.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ExportValues, VideoSizeLimitsAndAlignment) {
    struct Case {
        int32_t width, height, alignment;
        bool invalid;
    };
    // Both sides must lie in 16 to 9600 and be multiples of the alignment. 9604 is a multiple of 4
    // and fails on size alone, whereas 724 is within the limits but leaves 4 when divided by 16.
    // An alignment of 0 or below asks for no multiple, so 17x17 passes.
    const Case cases[] = {
        {720, 576, 4, false},    {722, 576, 4, true},       {16, 16, 4, false},     {12, 16, 4, true},
        {16, 15, 1, true},       {9600, 9600, 4, false},    {9604, 576, 4, true},   {720, 9601, 1, true},
        {0, 0, 4, true},         {-16, 576, 4, true},       {kIntMax, 576, 1, true}, {kIntMin, 576, 4, true},
        {720, 576, 16, false},   {724, 576, 16, true},      {17, 17, 0, false},     {17, 17, -4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " /" << c.alignment);
        EXPECT_EQ(IsInvalidVideoSize(c.width, c.height, c.alignment), c.invalid);
    }
    // The export check behaves as alignment 4: 722 leaves 2, 724 is 181 × 4.
    EXPECT_TRUE(IsInvalidExportSize(722, 576));
    EXPECT_FALSE(IsInvalidExportSize(724, 576));
}

TEST(ExportValues, FixVideoWidthRoundsDownIntoTheLimits) {
    struct Case {
        int32_t value, alignment, fixed;
        bool changed;
    };
    // A value is left alone if it is in range and a multiple of 4, even when the alignment asked
    // for is larger. Otherwise it is rounded down and held within 16 to 9600: 722 becomes 45 × 16
    // = 720. The answer tells that the value went through the correction, not that it differs:
    // 1023 is no multiple of 4, so it gives true although rounding to 1 leaves it at 1023.
    const Case cases[] = {
        {722, 16, 720, true},  {720, 16, 720, false}, {724, 16, 724, false},  // 724 is valid for 4: left alone
        {15, 4, 16, true},     {0, 4, 16, true},      {-5, 4, 16, true},       {kIntMin, 4, 16, true},
        {9601, 4, 9600, true}, {kIntMax, 4, 9600, true}, {1023, 0, 1023, true},  // alignment 0 counts as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " /" << c.alignment);
        int32_t w = c.value;
        EXPECT_EQ(FixVideoWidth(&w, c.alignment), c.changed);
        EXPECT_EQ(w, c.fixed);
        // Starts again from the table's value, because the width call has already overwritten its
        // own copy; heights follow the same table.
        int32_t h = c.value;
        EXPECT_EQ(FixVideoHeight(&h, c.alignment), c.changed);
        EXPECT_EQ(h, c.fixed);
    }
    EXPECT_FALSE(FixVideoWidth(nullptr, 4));
}

TEST(ExportValues, FixVideoSizeAnswersForTheAlignmentAsked) {
    // Invalid for 8, but each value is valid for 4: nothing moves, the answer is still true.
    int32_t w = 724, h = 576;
    EXPECT_TRUE(FixVideoSize(&w, &h, 8));
    EXPECT_EQ(w, 724);
    EXPECT_EQ(h, 576);

    w = 720;
    h = 576;
    EXPECT_FALSE(FixVideoSize(&w, &h, 16));

    w = 721;
    h = 3;
    EXPECT_TRUE(CorrectExportSize(&w, &h));
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 16);
    // The corrected pair is accepted unchanged, so correcting twice is the same as correcting
    // once.
    EXPECT_FALSE(CorrectExportSize(&w, &h));
    EXPECT_FALSE(FixVideoSize(&w, nullptr, 4));
}

TEST(ExportValues, RateAndRatioRanges) {
    // The limits themselves are valid at both ends, here and in the two ranges below.
    for (const double ok : {0.00001, 25.0, 29.97, 100.0}) EXPECT_FALSE(IsInvalidFrameRate(ok)) << ok;
    for (const double bad : {0.0, 0.000009, 100.0001, -25.0, kNaN, kInf}) EXPECT_TRUE(IsInvalidFrameRate(bad)) << bad;
    for (const double ok : {0.1, 4.0 / 3.0, 10.0}) EXPECT_FALSE(IsInvalidAspectRatio(ok)) << ok;
    for (const double bad : {0.0999, 10.0001, 0.0, kNaN, -kInf}) EXPECT_TRUE(IsInvalidAspectRatio(bad)) << bad;
    for (const int64_t ok : {8000, 44100, 96000}) EXPECT_FALSE(IsInvalidSampleRate(ok)) << ok;
    for (const int64_t bad : {7999, 96001, 0, -44100}) EXPECT_TRUE(IsInvalidSampleRate(bad)) << bad;
}

TEST(ExportValues, FixFrameRateTakesTheNearerLimit) {
    struct Case {
        double rate, fixed;
        bool changed;
    };
    // Infinity goes to the upper limit, but NaN has no nearer side and takes the lower one.
    const Case cases[] = {{25.0, 25.0, false}, {0.0, 0.00001, true}, {-3.0, 0.00001, true},
                          {250.0, 100.0, true}, {kInf, 100.0, true}, {kNaN, 0.00001, true}};
    for (const Case& c : cases) {
        double r = c.rate;
        EXPECT_EQ(FixFrameRate(&r), c.changed) << c.rate;
        EXPECT_EQ(r, c.fixed) << c.rate;
    }
}

TEST(ExportValues, StandardRatesAndTheirNtscGroups) {
    double rate = -1;
    EXPECT_TRUE(GetStandardFrameRate(0, &rate));
    EXPECT_EQ(rate, 7.0);
    EXPECT_TRUE(GetStandardFrameRate(7, &rate));
    EXPECT_EQ(rate, 30.0);
    EXPECT_FALSE(GetStandardFrameRate(8, &rate));
    EXPECT_FALSE(GetStandardFrameRate(-1, &rate));
    EXPECT_TRUE(IsStandardFrameRate(29.97));
    // 30000/1001 is about 29.97003, too far from the listed 29.97 to count as standard; the group
    // comparison below does treat the two as the same rate.
    EXPECT_FALSE(IsStandardFrameRate(30000.0 / 1001.0));

    struct Case {
        double a, b;
        bool same;
    };
    // Outside the groups only a tiny difference is tolerated: 0.0000005 passes, 0.001 does not.
    // NaN does not even match itself.
    const Case cases[] = {
        {29.97, 29.97003, true},  // both in one group, though 0.00003 apart
        {30000.0 / 1001.0, 29.97, true},  {60000.0 / 1001.0, 59.94, true}, {23.97, 24000.0 / 1001.0, true},
        {25.0, 24.999, false},    {25.0, 25.0000005, true},             {29.97, 30.0, false},
        {23.97, 29.97, false},    {kNaN, kNaN, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSameFrameRate(c.a, c.b), c.same) << c.a << " " << c.b;

    double ratio = 0;
    EXPECT_TRUE(GetAspectRatioByType(1, &ratio));
    EXPECT_DOUBLE_EQ(ratio, 16.0 / 9.0);
    EXPECT_TRUE(GetAspectRatioByType(2, &ratio));
    EXPECT_EQ(ratio, 2.21);
    EXPECT_FALSE(GetAspectRatioByType(3, &ratio));
}

TEST(ExportValues, FitSizeToAspectAndItsFallBacks) {
    struct Case {
        int32_t width, height;
        double aspect;
        int32_t granularity;
        int32_t fitWidth, fitHeight;
    };
    // The width is the height times the ratio, rounded: 576 × 16/9 = 1024. If that is unusable,
    // 4/3 is tried, rounded and then truncated: 101 × 4/3 = 134.67 gives 135, then 134. If neither
    // is a multiple of the granularity, 320x240 remains. The given width does not enter the
    // product, yet a width of 0 still leads to the fixed size.
    const Case cases[] = {
        {720, 576, 16.0 / 9.0, 2, 1024, 576},  // the project's ratio kept
        {720, 576, 4.0 / 3.0, 2, 768, 576},
        {100, 101, 4.0 / 3.0, 2, 134, 101},    // 135 is odd: height × 4/3 truncated
        {640, 480, 2.21, 16, 640, 480},        // 1061 is no multiple of 16: back to 4/3
        {100, 101, 4.0 / 3.0, 4, 320, 240},    // neither 135 nor 134: the fixed size
        {0, 576, 16.0 / 9.0, 2, 320, 240},
        {720, -1, 16.0 / 9.0, 2, 320, 240},
        {720, 576, kNaN, 2, 768, 576},
        {720, 576, 1e30, 2, 768, 576},         // a width beyond any integer is no answer
        {720, 100, 0.0001, 1, 133, 100},       // nor is a width of 0
        {720, kIntMax, 4.0 / 3.0, 2, 320, 240},
        {720, 577, 4.0 / 3.0, 0, 769, 577},    // granularity 0 counts as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " @" << c.aspect << " /" << c.granularity);
        int32_t w = c.width, h = c.height;
        double aspect = c.aspect;
        FitExportSizeToAspect(&w, &h, &aspect, c.granularity);
        EXPECT_EQ(w, c.fitWidth);
        EXPECT_EQ(h, c.fitHeight);
        // The ratio is rewritten to match the whole-number size: 134x101 gives about 1.3267, not
        // the 4/3 passed in.
        EXPECT_DOUBLE_EQ(aspect, static_cast<double>(c.fitWidth) / c.fitHeight);
    }
}

TEST(ExportValues, StandardSizesFollowTheCountrysTvSystem) {
    const auto sizes = [](const VideoSizeList& list) {
        std::vector<std::pair<int32_t, int32_t>> out;
        int32_t w = 0, h = 0;
        // Walks until GetAt refuses an index, which also proves that the count and the last valid
        // index agree.
        for (size_t i = 0; list.GetAt(i, &w, &h); ++i) out.emplace_back(w, h);
        EXPECT_EQ(out.size(), list.GetCount());
        return out;
    };
    using Sizes = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(sizes(VideoSizeList(false)), (Sizes{{160, 120}, {240, 180}, {320, 240}, {480, 360}, {640, 480}, {704, 576},
                                                  {720, 576}, {768, 576}, {1280, 720}, {1920, 1080}}));
    // The NTSC list has 480 lines at widths 704 and 720 and no 768x576, which leaves nine entries;
    // index 9 below is therefore the first one past the end.
    const VideoSizeList ntsc(true);
    EXPECT_EQ(sizes(ntsc), (Sizes{{160, 120}, {240, 180}, {320, 240}, {480, 360}, {640, 480}, {704, 480}, {720, 480},
                                  {1280, 720}, {1920, 1080}}));
    EXPECT_TRUE(ntsc.Contains(720, 480));
    EXPECT_FALSE(ntsc.Contains(720, 576));
    EXPECT_FALSE(ntsc.Contains(480, 720));
    int32_t w = 7, h = 7;
    EXPECT_FALSE(ntsc.GetAt(9, &w, &h));
    // A refused index leaves the outputs untouched.
    EXPECT_EQ(w, 7);
}

TEST(ExportValues, PackedSizesAndSmallNumbers) {
    int32_t w = 0, h = 0;
    UnpackVideoSize(PackVideoSize(720, 576), &w, &h);
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 576);
    // Height sits in the upper 16 bits and width in the lower: 1080 is 0x0438, 1920 is 0x0780.
    EXPECT_EQ(PackVideoSize(1920, 1080), 0x04380780u);
    // Width first, then height; the order of a sorted size list.
    EXPECT_EQ(CompareVideoSizes(PackVideoSize(720, 480), PackVideoSize(720, 576)), -1);
    // Comparing the packed numbers directly would put height first and rank 768x100 lower; the
    // comparison has to unpack them.
    EXPECT_EQ(CompareVideoSizes(PackVideoSize(768, 100), PackVideoSize(720, 576)), 1);
    EXPECT_EQ(CompareVideoSizes(PackVideoSize(720, 576), PackVideoSize(720, 576)), 0);
    char text[32];
    FormatVideoSize(text, sizeof text, 720, 576);
    EXPECT_STREQ(text, "720x576");
    // Four bytes hold three characters and the terminator, so the text is cut but still ended.
    FormatVideoSize(text, 4, 720, 576);
    EXPECT_STREQ(text, "720");
    // Decimals grow as the value shrinks: 0.0099 gets two and rounds to 0.01, 0.005 needs three,
    // 0.0000001 gets seven. Below that, and for negative numbers, the form falls back to six
    // decimals, so 0.00000001 reads as zero.
    const std::pair<double, const char*> numbers[] = {
        {25.0, "25.00"},          {29.97002997, "29.97"}, {0.0099, "0.01"},       {0.005, "0.005"},
        {0.00099, "0.001"},       {0.0005, "0.0005"},     {0.00001, "0.00001"},   {0.000001, "0.000001"},
        {0.0000001, "0.0000001"}, {0.00000001, "0.000000"}, {-3.0, "-3.000000"}, {kNaN, "nan"}};
    for (const auto& [value, want] : numbers) {
        FormatSmallNumber(text, sizeof text, value);
        EXPECT_STREQ(text, want) << value;
    }
}

}  // namespace export_values_test
