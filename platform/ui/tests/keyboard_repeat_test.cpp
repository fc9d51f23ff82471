#include "platform/ui/keyboard_repeat.h"

#include <gtest/gtest.h>

#include "platform/ui/window_tree.h"

namespace {

using plat::ui::KeyRepeatPeriod;
using plat::ui::KeyRepeatPeriodOfSpeed;

class KeyboardRepeat : public ::testing::Test {
protected:
    void TearDown() override { plat::ui::ForgetKeyboardRepeat(); }
};

TEST_F(KeyboardRepeat, NothingReportedFailsTheQuestionsAndGivesThirtyFiveMilliseconds) {
    DWORD speed = 99;
    int delay = 99;
    EXPECT_FALSE(SystemParametersInfo(SPI_GETKEYBOARDSPEED, 0, &speed, 0));
    EXPECT_FALSE(SystemParametersInfo(SPI_GETKEYBOARDDELAY, 0, &delay, 0));
    EXPECT_EQ(speed, 99u);
    EXPECT_EQ(delay, 99);
    EXPECT_EQ(KeyRepeatPeriod(), 35);
    // A report of repeats switched off (no period) is no better.
    plat::ui::SetKeyboardRepeat(660, 0);
    EXPECT_FALSE(SystemParametersInfo(SPI_GETKEYBOARDSPEED, 0, &speed, 0));
    EXPECT_TRUE(SystemParametersInfo(SPI_GETKEYBOARDDELAY, 0, &delay, 0));
    EXPECT_EQ(KeyRepeatPeriod(), 35);
    plat::ui::SetKeyboardRepeat(660, 40);
    EXPECT_FALSE(SystemParametersInfo(SPI_GETKEYBOARDSPEED, 0, nullptr, 0));
}

// The speed scale's ends and the periods the screen reports: the nearest
// step, clamped, and the period of that step.
TEST_F(KeyboardRepeat, ThePeriodIsMappedOntoTheSpeedScaleAndBack) {
    EXPECT_EQ(KeyRepeatPeriodOfSpeed(0), 500);
    EXPECT_EQ(KeyRepeatPeriodOfSpeed(31), 33);
    EXPECT_EQ(KeyRepeatPeriodOfSpeed(-1), 35);
    EXPECT_EQ(KeyRepeatPeriodOfSpeed(32), 35);
    const struct {
        int delayMs, periodMs;
        DWORD speed;
        int delay;
        int period;
    } cases[] = {
        {660, 40, 25, 2, 41},  // the X server's usual rate
        {250, 100, 9, 0, 99},    {500, 500, 0, 1, 500},
        {1000, 2000, 0, 3, 500},  // slower than the scale: its slowest step
        {5000, 10, 31, 3, 33},    // faster than the scale: its fastest step
        {1, 33, 31, 0, 33},
    };
    for (const auto& c : cases) {
        plat::ui::SetKeyboardRepeat(c.delayMs, c.periodMs);
        DWORD speed = 99;
        int delay = 99;
        ASSERT_TRUE(SystemParametersInfo(SPI_GETKEYBOARDSPEED, 0, &speed, 0)) << c.periodMs;
        ASSERT_TRUE(SystemParametersInfo(SPI_GETKEYBOARDDELAY, 0, &delay, 0)) << c.delayMs;
        EXPECT_EQ(speed, c.speed) << c.periodMs;
        EXPECT_EQ(delay, c.delay) << c.delayMs;
        EXPECT_EQ(KeyRepeatPeriod(), c.period) << c.periodMs;
        EXPECT_EQ(KeyRepeatPeriod(), KeyRepeatPeriodOfSpeed(static_cast<int>(speed)));
    }
}

}  // namespace
