/*
 * Converts doubles to integers in three stages: NaN and values beyond the range are answered
 * first, OffsetForMode then shifts the value according to the mode, and the truncated result is
 * checked again before the cast. Both widths share the offsets, so a mode means the same in each.
 */
#include "core/text/round_to_int.h"

#include <cmath>
#include <limits>

namespace {

// Moves x so that truncation toward zero gives the rounded value.
double OffsetForMode(double x, double mode)
{
    // 2.9999995 moves to 3.0000005 and gives 3; -2.3 moves to -3.299999 and gives -3.
    if (mode == kRoundDown) {
        return x >= 0.0 ? x + 0.000001 : x - 0.999999;
    }
    if (mode == kRoundUp) {
        return x >= 0.0 ? x + 0.999999 : x - 0.000001;
    }
    return x >= 0.0 ? x + 0.5 : x - 0.5;
}

}  // namespace

int RoundToInt(double x, double mode)
{
    if (std::isnan(x)) {
        return 0;
    }
    if (x >= 2147483647.0) {
        return std::numeric_limits<int>::max();
    }
    if (x <= -2147483648.0) {
        return std::numeric_limits<int>::min();
    }
    const double moved = std::trunc(OffsetForMode(x, mode));
    // The offset can carry a value just inside the range over its edge.
    if (moved >= 2147483647.0) {
        return std::numeric_limits<int>::max();
    }
    if (moved <= -2147483648.0) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(moved);
}

int64_t RoundToInt64(double x, double mode)
{
    // The largest int64_t has no exact double, so the limit is 2 to the 63rd, the first value too
    // large to cast.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (std::isnan(x)) {
        return 0;
    }
    if (x >= kTwoTo63) {
        return std::numeric_limits<int64_t>::max();
    }
    if (x <= -kTwoTo63) {
        return std::numeric_limits<int64_t>::min();
    }
    const double moved = std::trunc(OffsetForMode(x, mode));
    if (moved >= kTwoTo63) {
        return std::numeric_limits<int64_t>::max();
    }
    if (moved <= -kTwoTo63) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(moved);
}

double SemitonesToFactor(double semitones)
{
    // 12 gives 0.5 and -12 gives 2.
    return std::exp2(-semitones / 12.0);
}
