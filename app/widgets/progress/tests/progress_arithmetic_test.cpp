// The progress arithmetic without a window: Begin's divisor, the percentage
// with its modulo, the duration text and the remaining time on the virtual
// clock.
#include "app/widgets/progress/progress_arithmetic.h"

#include <gtest/gtest.h>

#include "platform/base/clock.h"

namespace progress_arithmetic_test {

TEST(ProgressArithmetic, DivisorBringsLargeRangesIntoTheBar) {
    struct Case {
        int32_t low, high, divisor;
    };
    for (const Case& c : {Case{0, 10'000'000, 10'000}, Case{0, 100, 1}, Case{0, 32'768, 1}, Case{0, 32'769, 32},
                          Case{-20'000, 20'000, 40}, Case{100, 0, 1}, Case{INT32_MIN, INT32_MAX, 4'294'967}}) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
        EXPECT_EQ(ProgressPositionDivisor(c.low, c.high), c.divisor);
    }
}

TEST(ProgressArithmetic, PercentageWrapsAboveOneHundredAsTheCallersKnowIt) {
    struct Case {
        int32_t position, low, high, percentage;
    };
    for (const Case& c : {Case{0, 0, 100, 0}, Case{3, 0, 100, 3}, Case{50, 0, 100, 50}, Case{100, 0, 100, 100},
                          Case{150, 0, 100, 50}, Case{200, 0, 100, 0}, Case{500, 0, 1000, 50},
                          Case{57, 7, 7, 50},  // an empty range counts as 100 wide
                          Case{INT32_MAX, 0, INT32_MAX, 100}}) {
        SCOPED_TRACE(testing::Message() << c.position << " of " << c.low << ".." << c.high);
        EXPECT_EQ(ProgressPercentage(c.position, c.low, c.high), c.percentage);
    }
}

TEST(ProgressArithmetic, DurationsHaveTwoDigitFieldsAndHoursModulo24) {
    EXPECT_EQ(FormatDurationText(0, true), "00:00:00");
    EXPECT_EQ(FormatDurationText(3725, true), "01:02:05");
    EXPECT_EQ(FormatDurationText(59, false), "00:59");
    EXPECT_EQ(FormatDurationText(3600, false), "01:00:00");
    EXPECT_EQ(FormatDurationText(25 * 3600 + 61, true), "01:01:01");
    EXPECT_EQ(FormatDurationText(-5, true), "00:00:00");
}

class Estimate : public testing::Test {
protected:
    void SetUp() override { plat::clock::UseVirtual(true); }
    void TearDown() override { plat::clock::UseVirtual(false); }
};

TEST_F(Estimate, RemainingTimeFollowsTheElapsedTimeOnTheVirtualClock) {
    CProgressEstimate estimate;
    EXPECT_EQ(estimate.Update(0, 0, 100), std::nullopt);  // 0 % is what the dialog starts with
    plat::clock::Advance(3000);
    EXPECT_EQ(estimate.Update(3, 0, 100), "3%");
    plat::clock::Advance(47000);
    // At half the remaining time equals the 50 seconds gone.
    EXPECT_EQ(estimate.Update(50, 0, 100), "50% (00:00:50)");
    plat::clock::Advance(10000);
    EXPECT_EQ(estimate.Update(50, 0, 100), std::nullopt);  // the same percentage: no new text
    EXPECT_DOUBLE_EQ(estimate.Timer().Elapsed(), 60.0);     // the time still moved on
    EXPECT_EQ(estimate.Update(100, 0, 100), "100% (00:00:00)");
    EXPECT_EQ(estimate.Update(150, 0, 100), "50% (00:01:00)");
    EXPECT_EQ(estimate.LastPercentage(), 50);
}

TEST_F(Estimate, RestartKeepsTheElapsedSecondsButSkipsTheTimeBetween) {
    CQZHighPerformanceTimer timer;
    plat::clock::Advance(2000);
    EXPECT_DOUBLE_EQ(timer.Update(), 2.0);
    plat::clock::Advance(5000);
    timer.Restart();
    plat::clock::Advance(1000);
    EXPECT_DOUBLE_EQ(timer.Update(), 3.0);
}

}  // namespace progress_arithmetic_test
