/*
 * Checks the conversion of doubles to 32-bit and 64-bit integers and the factor for a pitch shift
 * in semitones. The 32-bit rules are listed in a table of value, mode and expected result that a
 * single loop runs through. The 64-bit test repeats a selection of them and adds the limits of the
 * wider range.
 */
#include "core/text/round_to_int.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

struct RoundCase {
    double x;
    // A double, because values beside the named modes, such as 7.0 and -1.0, are tested too.
    double mode;
    int expected;
};

TEST(RoundToInt, ModesTolerancesHalvesAndSaturation)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The tolerance absorbs small arithmetic errors: rounding down, 2.9999995 + 1e-6 passes 3 and
    // gives 3, while 2.999998 + 1e-6 stays below and gives 2.
    const RoundCase cases[] = {
        // Down: truncation of x + 1e-6 (x - 0.999999 below zero).
        {2.9999995, kRoundDown, 3},
        {2.999998, kRoundDown, 2},
        {2.5, kRoundDown, 2},
        {-2.5, kRoundDown, -3},
        {-2.0000005, kRoundDown, -2},   // within the tolerance of -2
        {-2.000002, kRoundDown, -3},
        {0.0, kRoundDown, 0},
        // Up: truncation of x + 0.999999 (x - 1e-6 below zero).
        {2.0000001, kRoundUp, 2},
        {2.000002, kRoundUp, 3},
        {2.5, kRoundUp, 3},
        {-2.5, kRoundUp, -2},
        {-2.9999995, kRoundUp, -3},
        {-0.4, kRoundUp, 0},
        // Nearest, halves away from zero; any mode other than 0 and 1.
        {2.5, 0.5, 3},
        {-2.5, 0.5, -3},
        {2.4999, kRoundNearest, 2},
        {-2.4999, kRoundNearest, -2},
        {0.5, 7.0, 1},
        {-0.5, -1.0, -1},
        // Saturation at the int range, whatever the mode.
        {1e10, 0.5, std::numeric_limits<int>::max()},
        {-1e10, kRoundDown, std::numeric_limits<int>::min()},
        {2147483647.0, kRoundDown, std::numeric_limits<int>::max()},
        {2147483646.6, kRoundNearest, std::numeric_limits<int>::max()},
        {-2147483648.0, kRoundUp, std::numeric_limits<int>::min()},
        {-2147483647.9, kRoundDown, std::numeric_limits<int>::min()},
        {std::numeric_limits<double>::infinity(), kRoundUp, std::numeric_limits<int>::max()},
        {-std::numeric_limits<double>::infinity(), kRoundUp, std::numeric_limits<int>::min()},
        // NaN has no integer: 0.
        {nan, kRoundNearest, 0},
        {nan, kRoundDown, 0},
    };
    for (const RoundCase& c : cases) {
        // Value and mode are printed because the line number is the same for every case.
        EXPECT_EQ(RoundToInt(c.x, c.mode), c.expected) << "x=" << c.x << " mode=" << c.mode;
    }
}

TEST(RoundToInt64, SameRulesOnTheWideRange)
{
    EXPECT_EQ(RoundToInt64(2.9999995, kRoundDown), 3);
    EXPECT_EQ(RoundToInt64(2.5, 2.0), 3);
    EXPECT_EQ(RoundToInt64(-2.5, 2.0), -3);
    EXPECT_EQ(RoundToInt64(2.0000001, kRoundUp), 2);
    // 5e9 doesn't fit in 32 bits, so a detour through int would show here.
    EXPECT_EQ(RoundToInt64(5e9, kRoundNearest), 5000000000LL);
    // This double is 2^63, one above the largest int64_t; converting it without a range check
    // would be undefined.
    EXPECT_EQ(RoundToInt64(9223372036854775808.0, kRoundDown), std::numeric_limits<int64_t>::max());
    // -2^63 is itself the smallest int64_t, so here the limit is the exact result.
    EXPECT_EQ(RoundToInt64(-9223372036854775808.0, kRoundUp), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(RoundToInt64(1e300, kRoundNearest), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(RoundToInt64(std::numeric_limits<double>::quiet_NaN(), kRoundUp), 0);
}

TEST(SemitonesToFactor, TwelveSemitonesHalveTheFactor)
{
    EXPECT_DOUBLE_EQ(SemitonesToFactor(0.0), 1.0);
    EXPECT_DOUBLE_EQ(SemitonesToFactor(12.0), 0.5);
    EXPECT_DOUBLE_EQ(SemitonesToFactor(-12.0), 2.0);
    // The factor is 2^(-semitones / 12), and 2^(-7 / 12) is about 0.66742.
    EXPECT_NEAR(SemitonesToFactor(7.0), 0.6674199, 1e-7);
}

}  // namespace
