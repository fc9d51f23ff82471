#include <gtest/gtest.h>

#include <climits>

#include "platform/gdi/gdi.h"

namespace {

TEST(MulDiv, RoundsHalvesAwayFromZeroAndAnswersMinusOneOnFaults) {
    const struct {
        int number, numerator, denominator, expected;
    } cases[] = {
        {11, 96, 72, 15},          // 14.67: the tooltip font's point size at 96 dpi
        {8, 96, 72, 11},           // 10.67
        {3, 1, 2, 2},              // 1.5 up
        {5, 1, 2, 3},              // 2.5 up (halves go away from zero, not to even)
        {-3, 1, 2, -2},            // -1.5 away from zero
        {3, -1, 2, -2},
        {3, 1, -2, -2},            // a negative divisor turns the sign
        {-3, 1, -2, 2},
        {1, 1, 3, 0},              // 0.33
        {2, 1, 3, 1},              // 0.67
        {-1, 1, 3, 0},
        {0, 5, 7, 0},
        {7, 5, 0, -1},             // no divisor
        {0, 0, 0, -1},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // the product needs 64 bits
        {INT_MAX, 2, 1, -1},       // the answer does not fit
        {INT_MIN, -1, 1, -1},
        {INT_MIN, 1, 1, INT_MIN},
        {INT_MAX, 3, 2, -1},
        {1 << 30, 4, 8, 1 << 29},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

}  // namespace
