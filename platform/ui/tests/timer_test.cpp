#include <gtest/gtest.h>

#include <atomic>

#include "platform/base/clock.h"
#include "platform/base/hresult.h"
#include "platform/ui/timers.h"
#include "ui_test_support.h"

namespace {

std::atomic<int> g_procCalls{0};
uintptr_t g_procId = 0;
void CountingTimerProc(HWND, UINT msg, uintptr_t id, DWORD) {
    if (msg == WM_TIMER) ++g_procCalls;
    g_procId = id;
}
void OtherProc(HWND, UINT, uintptr_t, DWORD) {
    ADD_FAILURE() << "a forged timer message reached a procedure";
}

// Timer tests run on the virtual clock: time moves only by Advance.
class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::clock::UseVirtual(true);
        DrainMessages();
        hwnd_ = plat::ui::CreateMessageWindow(Ignore);
        ASSERT_NE(hwnd_, nullptr);
    }
    void TearDown() override {
        DestroyWindow(hwnd_);
        DrainMessages();
        plat::clock::UseVirtual(false);
    }
    // Number of WM_TIMER messages of `timer` waiting now (taken out).
    int Ticks(uintptr_t timer, HWND hwnd = nullptr) {
        int n = 0;
        MSG m;
        while (PeekMessage(&m, hwnd ? hwnd : hwnd_, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            EXPECT_EQ(m.wParam, timer);
            ++n;
        }
        return n;
    }
    HWND hwnd_ = nullptr;
};

TEST_F(TimerTest, FiresWhenDueAndOnlyOnceHoweverLate) {
    ASSERT_EQ(SetTimer(hwnd_, 7, 30, nullptr), 7u);
    EXPECT_EQ(Ticks(7), 0);
    plat::clock::Advance(29);
    EXPECT_EQ(Ticks(7), 0);
    plat::clock::Advance(1);

    // Looking without taking leaves the tick due.
    MSG m{};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
        EXPECT_EQ(m.hwnd, hwnd_);
        EXPECT_EQ(m.message, WM_TIMER);
        EXPECT_EQ(m.wParam, 7u);
        EXPECT_EQ(m.time, plat::clock::TickCount());
    }
    EXPECT_EQ(Ticks(7), 1);

    // A thread that looks late gets one tick, not the ones it missed.
    plat::clock::Advance(1000);
    EXPECT_EQ(Ticks(7), 1);
    plat::clock::Advance(29);
    EXPECT_EQ(Ticks(7), 0);  // the next period started when the late tick was taken
    plat::clock::Advance(1);
    EXPECT_EQ(Ticks(7), 1);
}

TEST_F(TimerTest, CountsTicksOverTime) {
    ASSERT_EQ(SetTimer(hwnd_, 1, 20, nullptr), 1u);
    ASSERT_EQ(SetTimer(hwnd_, 2, 50, nullptr), 2u);
    int ticks[3] = {0, 0, 0};
    for (int step = 0; step < 30; ++step) {  // 300 ms in 10 ms steps
        plat::clock::Advance(10);
        MSG m;
        while (PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) ++ticks[m.wParam];
    }
    EXPECT_EQ(ticks[1], 15);
    EXPECT_EQ(ticks[2], 6);

    // Posted messages come first; a timer only when nothing else waits.
    plat::clock::Advance(50);
    ASSERT_TRUE(PostMessage(hwnd_, WM_USER, 0, 0));
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 1u);  // 30 ms overdue comes before the one just due
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 2u);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(TimerTest, KillRestartAndDestroy) {
    ASSERT_EQ(SetTimer(hwnd_, 3, 5, nullptr), 3u);  // below the minimum: 10 ms
    plat::clock::Advance(9);
    EXPECT_EQ(Ticks(3), 0);
    plat::clock::Advance(1);
    EXPECT_EQ(Ticks(3), 1);

    plat::clock::Advance(8);
    ASSERT_EQ(SetTimer(hwnd_, 3, 40, nullptr), 3u);  // restarting begins a new period
    plat::clock::Advance(39);
    EXPECT_EQ(Ticks(3), 0);
    plat::clock::Advance(1);
    EXPECT_EQ(Ticks(3), 1);

    EXPECT_TRUE(KillTimer(hwnd_, 3));
    EXPECT_FALSE(KillTimer(hwnd_, 3));
    plat::clock::Advance(100);
    EXPECT_EQ(Ticks(3), 0);

    // Timers end with their window; other windows' timers go on.
    const HWND other = plat::ui::CreateMessageWindow(Ignore);
    ASSERT_EQ(SetTimer(other, 4, 10, nullptr), 4u);
    ASSERT_EQ(SetTimer(hwnd_, 5, 10, nullptr), 5u);
    DestroyWindow(other);
    plat::clock::Advance(10);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(m.hwnd, hwnd_);
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(SetTimer(other, 4, 10, nullptr), 0u);
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(TimerTest, FiltersApplyToTimers) {
    const HWND other = plat::ui::CreateMessageWindow(Ignore);
    ASSERT_EQ(SetTimer(other, 9, 10, nullptr), 9u);
    plat::clock::Advance(10);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, hwnd_, 0, 0, PM_REMOVE));               // another window's timer
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER, WM_APP, PM_REMOVE));  // outside the range
    EXPECT_TRUE(PeekMessage(&m, other, WM_TIMER, WM_TIMER, PM_REMOVE));
    DestroyWindow(other);
}

TEST_F(TimerTest, ThreadTimerCallsItsProcedure) {
    g_procCalls = 0;
    const uintptr_t id = SetTimer(nullptr, 0, 15, CountingTimerProc);
    ASSERT_NE(id, 0u);
    const uintptr_t second = SetTimer(nullptr, 0, 1000, nullptr);
    EXPECT_NE(second, id);
    plat::clock::Advance(15);
    MSG m;
    ASSERT_TRUE(
        PeekMessage(&m, reinterpret_cast<HWND>(static_cast<intptr_t>(-1)), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(DispatchMessage(&m), 0);
    EXPECT_EQ(g_procCalls, 1);
    EXPECT_EQ(g_procId, id);

    // A WM_TIMER made by hand cannot call a procedure that is no timer's.
    const MSG forged{nullptr, WM_TIMER, id, reinterpret_cast<LPARAM>(OtherProc), 0, {0, 0}};
    DispatchMessage(&forged);
    EXPECT_TRUE(KillTimer(nullptr, id));
    DispatchMessage(&m);  // nor one of a timer that was stopped
    EXPECT_EQ(g_procCalls, 1);
    EXPECT_TRUE(KillTimer(nullptr, second));
}

TEST_F(TimerTest, SurvivesTheTickCountWrapping) {
    plat::clock::Advance(0xFFFFFFFFu - plat::clock::TickCount() - 10);  // 11 ms before the wrap
    ASSERT_EQ(SetTimer(hwnd_, 1, 30, nullptr), 1u);
    plat::clock::Advance(29);
    EXPECT_EQ(Ticks(1), 0);
    plat::clock::Advance(1);
    EXPECT_LT(plat::clock::TickCount(), 100u);  // past the wrap
    EXPECT_EQ(Ticks(1), 1);
}

TEST_F(TimerTest, WaitingThreadWakesWhenTheVirtualClockMoves) {
    std::atomic<int> ticks{0};
    plat::Event ticked(false, false);
    LoopThread loop(
        [&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == WM_TIMER) {
                ++ticks;
                ticked.Set();
            }
            return 0;
        },
        [](HWND hwnd) { SetTimer(hwnd, 1, 25, nullptr); });
    EXPECT_EQ(SetTimer(loop.Window(), 2, 25, nullptr),
              0u);  // only the owning thread sets its timers
    EXPECT_EQ(plat::GetLastError(), ERROR_WINDOW_OF_OTHER_THREAD);
    for (int i = 1; i <= 5; ++i) {
        plat::clock::Advance(25);
        ASSERT_TRUE(ticked.Wait(kPatienceMs)) << "tick " << i;
        EXPECT_EQ(ticks, i);
    }
    plat::clock::Advance(24);
    loop.Stop();
    EXPECT_EQ(ticks, 5);
}

// A periodic timer keeps its grid however late each tick is taken; an
// ordinary one starts its next period when the tick is taken.
TEST_F(TimerTest, PeriodicTimerKeepsItsGridAndSkipsMissedSlots) {
    ASSERT_EQ(SetPeriodicTimer(hwnd_, 3, 40, nullptr), 3u);
    plat::clock::Advance(45);  // taken 5 ms late
    EXPECT_EQ(Ticks(3), 1);

    plat::clock::Advance(35);  // t = 80: the grid's second slot
    EXPECT_EQ(Ticks(3), 1);
    plat::clock::Advance(130);  // t = 210: slots 120, 160 and 200 missed, one tick
    EXPECT_EQ(Ticks(3), 1);
    plat::clock::Advance(29);  // t = 239: the next slot is 240, not 250
    EXPECT_EQ(Ticks(3), 0);
    plat::clock::Advance(1);
    EXPECT_EQ(Ticks(3), 1);

    // SetTimer on the same timer makes it ordinary again: its period starts at each take.
    ASSERT_EQ(SetTimer(hwnd_, 3, 40, nullptr), 3u);  // t = 240
    plat::clock::Advance(45);
    EXPECT_EQ(Ticks(3), 1);  // taken at 285
    plat::clock::Advance(35);  // 320: only 35 ms since the take
    EXPECT_EQ(Ticks(3), 0);
    plat::clock::Advance(5);
    EXPECT_EQ(Ticks(3), 1);
    KillTimer(hwnd_, 3);
}

TEST_F(TimerTest, OrdinaryTimerDriftsByTheLatenessOfEachTake) {
    ASSERT_EQ(SetTimer(hwnd_, 5, 20, nullptr), 5u);
    plat::clock::Advance(25);
    EXPECT_EQ(Ticks(5), 1);
    plat::clock::Advance(15);  // t = 40 is a grid slot, but the period restarted at 25
    EXPECT_EQ(Ticks(5), 0);
    plat::clock::Advance(5);
    EXPECT_EQ(Ticks(5), 1);
}

// On the real clock: a 20 ms periodic timer delivers its ticks in order to a
// thread waiting in GetMessage, each on a later slot than the one before.
TEST(PeriodicTimerRealClockTest, DeliversCountedTicksInOrder) {
    plat::clock::UseVirtual(false);
    DrainMessages();
    const uintptr_t id = SetPeriodicTimer(nullptr, 0, 20, nullptr);
    ASSERT_NE(id, 0u);
    DWORD last = 0;
    int ticks = 0;
    MSG m;
    while (ticks < 10 && GetMessage(&m, nullptr, 0, 0) > 0) {
        if (m.message != WM_TIMER || m.wParam != id) continue;
        if (ticks > 0) {
            EXPECT_GT(m.time, last) << "tick " << ticks;
        }
        last = m.time;
        ++ticks;
    }
    EXPECT_EQ(ticks, 10);
    EXPECT_TRUE(KillTimer(nullptr, id));
}

}  // namespace
