/*
 * Drives the Windows timer on a virtual clock and checks the window it owns and the events it
 * sends. Waiting advances the clock and then dispatches pending messages, which is what lets a
 * tick reach the logging listener. Advancing the clock alone delivers nothing, and the tests use
 * that gap to imitate a busy message loop.
 */
#include "gui/animation/windows_timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/clock.h"
#include "platform/base/performance_counter.h"

namespace qzlibs::timing {
namespace {

struct Log : ITimerListener {
    std::vector<TimerEvent> events;
    void OnTimer(const TimerEvent* event) override { events.push_back(*event); }
};

struct TimerTest : testing::Test {
    TimerTest() { plat::clock::UseVirtual(true); }
    ~TimerTest() override { plat::clock::UseVirtual(false); }
    static void Wait(DWORD ms)
    {
        plat::clock::Advance(ms);
        MSG msg{};
        // The cap of 1000 messages ends the loop even if messages keep arriving.
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) ::DispatchMessage(&msg);
    }
};

TEST_F(TimerTest, TheMessageWindowIsAnInvisibleMessageOnlyWindow)
{
    WindowsTimer timer;
    ASSERT_NE(timer.GetSafeHwnd(), nullptr);
    char name[32] = {};
    ::GetWindowText(timer.GetSafeHwnd(), name, sizeof name);
    EXPECT_STREQ(name, "CQZ_MessageWindow");
    EXPECT_EQ(::GetParent(timer.GetSafeHwnd()), nullptr);
    EXPECT_FALSE(::IsWindowVisible(timer.GetSafeHwnd()));
    EXPECT_EQ(timer.GetPeriod(), 40u);
    EXPECT_FALSE(timer.IsRunning());
}

TEST_F(TimerTest, TicksMeasureFromStartThenFromTheLastTickAndALateLoopGivesOneLongTick)
{
    WindowsTimer timer;
    Log log;
    timer.AddListener(&log);
    timer.SetPeriod(30);
    Wait(500);  // not started: nothing
    EXPECT_TRUE(log.events.empty());
    const uint32_t started = timeGetTime();
    timer.Start();
    Wait(30);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].elapsed, 30u);
    EXPECT_EQ(log.events[0].previousTick, started);
    EXPECT_EQ(log.events[0].period, 30u);
    plat::clock::Advance(95);  // a busy loop: no messages taken meanwhile
    // 95 ms spans three 30 ms periods, yet one event arrives, carrying the whole 95 ms.
    Wait(0);
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[1].elapsed, 95u);
    EXPECT_EQ(log.events[1].previousTick, started + 30);
    timer.Stop();
    Wait(300);
    EXPECT_EQ(log.events.size(), 2u);
    timer.RemoveListener(&log);
}

TEST_F(TimerTest, ANewPeriodWaitsForTheNextStartAndARestartResetsThePreviousTick)
{
    WindowsTimer timer;
    Log log;
    timer.AddListener(&log);
    timer.SetPeriod(30);
    timer.Start();
    // Only the stored value changes here; the running system timer keeps firing every 30 ms until
    // it is started again.
    timer.SetPeriod(100);
    Wait(30);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].period, 100u);  // the event reports the stored period
    // Moves 20 ms past the last tick, so that the restart time differs from it. Without the reset
    // in Start, the next event would report 120 ms instead of 100.
    Wait(20);
    const uint32_t restarted = timeGetTime();
    timer.Start();
    Wait(30);
    EXPECT_EQ(log.events.size(), 1u);  // now 100 ms
    Wait(70);
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[1].elapsed, 100u);
    EXPECT_EQ(log.events[1].previousTick, restarted);
}

TEST_F(TimerTest, TheElapsedTimeIsRightAcrossAWrapOfTheClock)
{
    WindowsTimer timer;
    Log log;
    timer.AddListener(&log);
    timer.SetPeriod(30);
    // Leaves the clock at 0xFFFFFFF5. After 30 ms it reads 19, and 19 - 0xFFFFFFF5 in 32-bit
    // unsigned arithmetic is 30.
    plat::clock::Advance(0xFFFFFFFFu - timeGetTime() - 10);  // 10 ms before the wrap
    timer.Start();
    Wait(30);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].elapsed, 30u);
    EXPECT_LT(timeGetTime(), 100u);
}

}  // namespace
}  // namespace qzlibs::timing
