// The progress arithmetic over sample ranges as long as 200 million samples
// (and at the ends of 64 bits), where 32-bit products would overflow: the
// test build's UndefinedBehaviorSanitizer stops at any overflow.
#include "app/frame/progress_arithmetic.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr int64_t k200M = 200'000'000;

TEST(ProgressArithmetic, PercentDoneOverLongRanges) {
    struct Case {
        int64_t start, end, current, done;
    } cases[] = {
        {0, k200M, 0, 0},
        {0, k200M, k200M / 2, 50},
        {0, k200M, k200M - 1, 100},  // the remaining (1 * 100) / range rounds down to 0
        {0, k200M, k200M, 100},
        {0, k200M, 2'000'001, 2},    // remaining 98.99.. % counts as 98
        {k200M, 2 * k200M, k200M + k200M / 4, 25},
        {-k200M, k200M, 0, 50},
        {5, 5, 5, 100},              // a range below 1 counts as 1
        {0, INT64_MAX, INT64_MAX / 2, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressPercentDone(c.start, c.end, c.current), c.done) << c.start << ".." << c.end << " at " << c.current;
}

TEST(ProgressArithmetic, RemainingTimeAndItsText) {
    struct Case {
        int64_t elapsedMs, done, seconds;
        const char* text;
    } cases[] = {
        {59'000, 50, 59, "00:00:59"},
        {36'981, 1, 3661, "01:01:01"},
        {600, 60, 0, "00:00:00"},     // under a second left
        {1'000, 100, 0, "00:00:00"},
        {0, 0, 0, "00:00:00"},        // nothing done yet: no estimate
        {3'600'000, 1, 356'400, "99:00:00"},
        {36'000'000, 1, 3'564'000, "990:00:00"},
    };
    for (const Case& c : cases) {
        const int64_t seconds = ProgressRemainingSeconds(c.elapsedMs, c.done);
        EXPECT_EQ(seconds, c.seconds) << c.elapsedMs << " ms for " << c.done << " %";
        char text[32];
        ASSERT_TRUE(FormatProgressTime(seconds, text, sizeof text));
        EXPECT_STREQ(text, c.text);
    }
    char small[8];
    EXPECT_FALSE(FormatProgressTime(3661, small, sizeof small));  // "01:01:01" needs 9 bytes
    EXPECT_STREQ(small, "");
    EXPECT_FALSE(FormatProgressTime(-1, small, sizeof small));
}

TEST(ProgressArithmetic, TheBarEndsWithinTheDisplay) {
    // Display from x 2, inner width 496 (a 498-pixel display less its edges).
    struct Case {
        int64_t start, end, current;
        int x;
    } cases[] = {
        {0, k200M, 0, 3},
        {0, k200M, k200M / 2, 3 + 248},
        {0, k200M, k200M, 3 + 496},
        {0, k200M, 3 * k200M, 3 + 496},   // past the end: kept in the display
        {0, k200M, -k200M, 3},
        {k200M, 0, k200M / 2, 3 + 248},   // a backward range, in integers
        {k200M, 0, 0, 3 + 496},
        {0, 0, 7, 3},                     // no range
        {INT64_MIN, INT64_MAX, 0, 3 + 248},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressBarEnd(2, 496, c.start, c.end, c.current), c.x) << c.start << ".." << c.end << " at " << c.current;
    EXPECT_EQ(ProgressBarEnd(2, 0, 0, k200M, k200M), 3);
}

TEST(ProgressArithmetic, TheBarOfASamplePosition) {
    struct Case {
        int64_t start, end, forward, backward;
        int x;
    } cases[] = {
        {0, k200M, k200M / 2, 0, 3 + 248},        // step 403225 samples per pixel
        {0, k200M, k200M, 0, 3 + 496},
        {0, 100, 40, 0, 3 + 40},                  // shorter than the width: one sample per pixel
        {0, 100, 1000, 0, 3 + 496},               // kept in the display
        {k200M, 0, 0, k200M / 2, 3 + 248},        // backward: the backward position
        {100, 0, 0, 60, 3 + 40},
        {0, INT64_MAX, INT64_MAX, 0, 3 + 496},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressBarEndForPosition(2, 496, c.start, c.end, c.forward, c.backward), c.x)
            << c.start << ".." << c.end;
    EXPECT_EQ(ProgressBarEndForPosition(2, -3, 0, k200M, 5, 0), 3);  // a display without width
}

TEST(ProgressArithmetic, ValuesSetOrAdvanceAndStopAtTheEnd) {
    struct Case {
        int64_t current, value, end, result;
    } cases[] = {
        {10, -5, 100, 15},
        {10, 40, 100, 40},
        {10, 140, 100, 100},
        {k200M - 3, -5, k200M, k200M},
        {0, INT64_MIN, k200M, k200M},
        {INT64_MAX - 1, -5, INT64_MAX, INT64_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(ProgressAdvance(c.current, c.value, c.end), c.result) << c.current << " " << c.value;
}

}  // namespace
