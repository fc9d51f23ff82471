// The shared timer object over the platform's thread timers, on the virtual
// clock and its 10 MHz counter.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui/controls/base/timer_object.h"
#include "platform/base/clock.h"
#include "platform/base/performance_counter.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/timers.h"

namespace timer_object_test {

class Recorder : public CIQZTimerObjectInterface {
public:
    void OnTimer(uintptr_t id, double seconds) override {
        ticks.emplace_back(id, seconds);
        if (stopOnTick != nullptr) stopOnTick->StopTimer(this, id);
    }
    std::vector<std::pair<uintptr_t, double>> ticks;
    CQZTimerObject* stopOnTick = nullptr;
};

class TimerObject : public ::testing::Test {
protected:
    void SetUp() override {
        plat::clock::UseVirtual(true);
        Pump();
        ASSERT_FALSE(CQZTimerObject::Exists());
    }
    void TearDown() override {
        Pump();
        plat::clock::SetPerformanceCounterAbsent(false);
        plat::clock::UseVirtual(false);
    }
    // Delivers what is due now, as the message loop does.
    static void Pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }
    // Moves the clock in steps of `step` ms, delivering after each.
    static void Run(DWORD ms, DWORD step) {
        for (DWORD done = 0; done < ms; done += step) {
            plat::clock::Advance(step);
            Pump();
        }
    }
};

TEST_F(TimerObject, EachTimerReportsTheSecondsSinceItsOwnLastTick) {
    CQZTimerObject timers;
    Recorder fast, slow;
    const intptr_t a = timers.StartTimer(30, &fast);
    const intptr_t b = timers.StartTimer(70, &slow);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(CQZTimerObject::TimerCount(), 2u);
    Run(140, 10);
    ASSERT_EQ(fast.ticks.size(), 4u);
    for (const auto& [id, seconds] : fast.ticks) {
        EXPECT_EQ(id, static_cast<uintptr_t>(a));
        EXPECT_DOUBLE_EQ(seconds, 0.030);
    }
    ASSERT_EQ(slow.ticks.size(), 2u);
    EXPECT_DOUBLE_EQ(slow.ticks[0].second, 0.070);
    EXPECT_DOUBLE_EQ(slow.ticks[1].second, 0.070);

    // A late message loop shows: one tick carrying all the time since the last.
    fast.ticks.clear();
    plat::clock::Advance(100);
    Pump();
    ASSERT_EQ(fast.ticks.size(), 1u);
    EXPECT_DOUBLE_EQ(fast.ticks[0].second, 0.120);  // the last tick was at 120 ms
}

TEST_F(TimerObject, BadArgumentsStoppedAndQueuedTicks) {
    CQZTimerObject timers;
    Recorder listener;
    EXPECT_EQ(timers.StartTimer(0, &listener), -1);
    EXPECT_EQ(timers.StartTimer(-5, &listener), -1);
    EXPECT_EQ(timers.StartTimer(10, nullptr), -1);
    EXPECT_EQ(CQZTimerObject::TimerCount(), 0u);

    const intptr_t id = timers.StartTimer(30, &listener);
    ASSERT_GT(id, 0);
    EXPECT_FALSE(timers.StopTimer(nullptr, static_cast<uintptr_t>(id)));
    EXPECT_FALSE(timers.StopTimer(&listener, static_cast<uintptr_t>(id) + 1000));
    // A tick already waiting in the queue when its timer stops does nothing.
    plat::clock::Advance(30);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    Recorder other;
    EXPECT_TRUE(timers.StopTimer(&other, static_cast<uintptr_t>(id)));  // the listener is not compared
    EXPECT_FALSE(timers.StopTimer(&listener, static_cast<uintptr_t>(id)));
    Run(100, 10);
    EXPECT_TRUE(listener.ticks.empty());
    // A forged tick of an unknown id reaches nobody.
    CQZTimerObject::TimerProc(nullptr, WM_TIMER, static_cast<uintptr_t>(id), 0);
    EXPECT_TRUE(listener.ticks.empty());

    // A listener may stop its own timer while it is called.
    listener.stopOnTick = &timers;
    ASSERT_GT(timers.StartTimer(20, &listener), 0);
    Run(100, 10);
    EXPECT_EQ(listener.ticks.size(), 1u);
    EXPECT_EQ(CQZTimerObject::TimerCount(), 0u);
}

TEST_F(TimerObject, OneInstanceWhoseEndStopsEveryTimer) {
    Recorder listener;
    intptr_t id = 0;
    {
        CQZTimerObject timers;
        try {
            CQZTimerObject second;
            ADD_FAILURE() << "a second instance was made";
        } catch (const CQZTextException& refusal) {
            EXPECT_STREQ(refusal.what(), "CQZTimerObject::CQZTimerObject (): More than one instance requested. \n");
            const CQZTextException copy = refusal;
            EXPECT_EQ(copy.Text(), refusal.Text());
        }
        // The first keeps working.
        id = timers.StartTimer(10, &listener);
        ASSERT_GT(id, 0);
        Run(10, 10);
        EXPECT_EQ(listener.ticks.size(), 1u);
        ASSERT_GT(timers.StartTimer(50, &listener), 0);
    }
    EXPECT_FALSE(CQZTimerObject::Exists());
    EXPECT_EQ(CQZTimerObject::TimerCount(), 0u);
    EXPECT_FALSE(::KillTimer(nullptr, static_cast<uintptr_t>(id)));  // the platform holds it no more
    Run(100, 10);
    EXPECT_EQ(listener.ticks.size(), 1u);
    CQZTimerObject again;  // a new instance after the last one went
    EXPECT_EQ(CQZTimerObject::TimerCount(), 0u);
}

TEST_F(TimerObject, WithoutACounterTicksReportNoTime) {
    plat::clock::SetPerformanceCounterAbsent(true);
    CQZTimerObject timers;
    Recorder listener;
    ASSERT_GT(timers.StartTimer(10, &listener), 0);
    Run(30, 10);
    ASSERT_EQ(listener.ticks.size(), 3u);
    for (const auto& tick : listener.ticks) EXPECT_EQ(tick.second, 0.0);
}

TEST(TextException, FormatsIntoAtMost511BytesWithoutSplittingACharacter) {
    const CQZTextException plain("%s has %d timers", "table", 3);
    EXPECT_EQ(plain.Text(), "table has 3 timers");
    // 510 bytes then a two-byte character: the character does not fit and goes whole.
    const std::string head(510, 'a');
    const CQZTextException cut("%s\xC3\xA4tail", head.c_str());
    EXPECT_EQ(cut.Text(), head);
    const CQZTextException fits("%s\xC3\xA4", std::string(509, 'b').c_str());
    EXPECT_EQ(fits.Text().size(), 511u);
}

}  // namespace timer_object_test
