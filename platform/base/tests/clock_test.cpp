/*
 * Tests the program's clock in its virtual and real modes, along with the system-named calls that
 * read it. The virtual tests take starting readings, move time with Advance and compare
 * differences, so they do not depend on where the clock starts. Virtual mode and the
 * absent-counter switch are program-wide state, so each has to be put back before the next test
 * runs.
 */
#include "platform/base/clock.h"
#include "platform/base/hresult.h"
#include "platform/base/performance_counter.h"

#include <gtest/gtest.h>

#include <vector>

namespace clk = plat::clock;

namespace {

// Turns virtual mode on around each test. TearDown also runs after a failed ASSERT, so the real
// clock is back for the RealClock test in the same program.
class VirtualClock : public ::testing::Test {
protected:
    void SetUp() override { clk::UseVirtual(true); }
    void TearDown() override { clk::UseVirtual(false); }
};

// Compares the day of the week as well, so an expected time has to name the right weekday.
bool SameTime(const clk::SystemTime& a, const clk::SystemTime& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay &&
           a.wDayOfWeek == b.wDayOfWeek && a.wHour == b.wHour && a.wMinute == b.wMinute &&
           a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

TEST_F(VirtualClock, StandsStillUntilAdvanced) {
    EXPECT_TRUE(clk::IsVirtual());
    const DWORD t0 = clk::TickCount();
    const int64_t c0 = clk::PerformanceCounter();
    const int64_t u0 = clk::UnixTimeMs();
    const clk::SystemTime l0 = clk::LocalTime();
    clk::Sleep(5);  // real sleep; virtual time does not move
    EXPECT_EQ(clk::TickCount(), t0);
    EXPECT_EQ(clk::PerformanceCounter(), c0);
    EXPECT_EQ(clk::UnixTimeMs(), u0);
    EXPECT_TRUE(SameTime(clk::LocalTime(), l0));
}

TEST_F(VirtualClock, AdvanceMovesAllReadingsTogether) {
    // The weekday is passed as 0 although this date was a Wednesday, and the reading after the
    // advance must still say 4: the weekday comes from the date, not from the caller. 23:59:59.500
    // plus 1500 ms is 00:00:01.000 on the next day.
    clk::SetVirtualLocalTime({2024, 2, 0, 28, 23, 59, 59, 500});
    const DWORD t0 = clk::TickCount();
    const int64_t c0 = clk::PerformanceCounter();
    const int64_t u0 = clk::UnixTimeMs();

    clk::Advance(1500);
    EXPECT_EQ(DWORD(clk::TickCount() - t0), 1500u);
    EXPECT_EQ(clk::PerformanceCounter() - c0, 1500 * clk::PerformanceFrequency() / 1000);
    EXPECT_EQ(clk::UnixTimeMs() - u0, 1500);
    // Leap day 2024-02-29 was a Thursday.
    EXPECT_TRUE(SameTime(clk::LocalTime(), {2024, 2, 4, 29, 0, 0, 1, 0}));

    // One day on from 29 February is 1 March, a Friday (5), with the time of day unchanged.
    clk::Advance(24 * 3600 * 1000);
    EXPECT_TRUE(SameTime(clk::LocalTime(), {2024, 3, 5, 1, 0, 0, 1, 0}));
}

TEST_F(VirtualClock, SetLocalTimeKeepsTicksAndRejectsImpossibleDates) {
    const DWORD t0 = clk::TickCount();
    clk::SetVirtualLocalTime({2023, 12, 0, 31, 23, 0, 0, 0});
    EXPECT_EQ(clk::TickCount(), t0);
    const int64_t u0 = clk::UnixTimeMs();
    // Each entry breaks one limit: month 13, 31 April, 29 February in a common year, hour 24,
    // minute 60 and millisecond 1000. A refused time must leave the clock as it was.
    for (clk::SystemTime bad :
         {clk::SystemTime{2023, 13, 0, 1, 0, 0, 0, 0}, clk::SystemTime{2023, 4, 0, 31, 0, 0, 0, 0},
          clk::SystemTime{2023, 2, 0, 29, 0, 0, 0, 0}, clk::SystemTime{2023, 1, 0, 1, 24, 0, 0, 0},
          clk::SystemTime{2023, 1, 0, 1, 0, 60, 0, 0},
          clk::SystemTime{2023, 1, 0, 1, 0, 0, 0, 1000}}) {
        clk::SetVirtualLocalTime(bad);
        EXPECT_EQ(clk::UnixTimeMs(), u0);
    }
    // One hour after 23:00 on 31 December crosses the year, counted from the last accepted time.
    clk::Advance(3600 * 1000);
    EXPECT_TRUE(SameTime(clk::LocalTime(), {2024, 1, 1, 1, 0, 0, 0, 0}));  // a Monday
}

TEST_F(VirtualClock, ListenersAreCalledAfterEveryAdvanceUntilRemoved) {
    // Listener A lives through the advances of 10 and 20 and sees 10 and 30 ms since t0. B also
    // sees the 30 and ends at 60. The advance of 40 reaches neither.
    std::vector<DWORD> seenA, seenB;
    const uint64_t a = clk::AddListener([&] { seenA.push_back(clk::TickCount()); });
    const uint64_t b = clk::AddListener([&] { seenB.push_back(clk::TickCount()); });
    EXPECT_NE(a, b);
    const DWORD t0 = clk::TickCount();
    clk::Advance(10);
    clk::Advance(20);
    clk::RemoveListener(a);
    clk::Advance(30);
    clk::RemoveListener(b);
    clk::Advance(40);
    ASSERT_EQ(seenA.size(), 2u);
    EXPECT_EQ(DWORD(seenA[0] - t0), 10u);  // the new time is visible to the listener
    EXPECT_EQ(DWORD(seenA[1] - t0), 30u);
    ASSERT_EQ(seenB.size(), 3u);
    EXPECT_EQ(DWORD(seenB[2] - t0), 60u);
}

TEST_F(VirtualClock, ListenerMayRemoveItselfAndAnother) {
    int calledA = 0, calledB = 0;
    // Declared before the listeners because the first one captures both by reference: it needs the
    // ids, which are known only once AddListener has returned.
    uint64_t a = 0, b = 0;
    a = clk::AddListener([&] {
        ++calledA;
        clk::RemoveListener(a);
        clk::RemoveListener(b);
    });
    b = clk::AddListener([&] { ++calledB; });
    // A runs first and removes both, so B must be skipped even though it was registered when the
    // round began. The second advance shows that A is gone too.
    clk::Advance(1);
    clk::Advance(1);
    EXPECT_EQ(calledA, 1);
    EXPECT_EQ(calledB, 0);  // removed before its turn in the same round
}

TEST(RealClock, AdvanceIsIgnoredAndTimeMovesForward) {
    ASSERT_FALSE(clk::IsVirtual());
    int called = 0;
    // In real mode Advance must neither move time nor call listeners, so this count has to stay 0.
    const uint64_t id = clk::AddListener([&] { ++called; });
    const int64_t c0 = clk::PerformanceCounter();
    clk::Advance(1000000);
    EXPECT_EQ(called, 0);
    clk::RemoveListener(id);
    EXPECT_GE(clk::PerformanceCounter(), c0);
    EXPECT_EQ(clk::PerformanceFrequency(), 10'000'000);
    const clk::SystemTime now = clk::LocalTime();
    EXPECT_GE(now.wYear, 2023);
    EXPECT_GE(now.wMonth, 1);
    EXPECT_LE(now.wMonth, 12);
    EXPECT_LE(now.wDayOfWeek, 6);
}

TEST_F(VirtualClock, TickDifferencesSurviveWraparound) {
    // Move the virtual tick count to just before it wraps at 2^32.
    const DWORD start = clk::TickCount();
    // start + toWrap is 0xFFFFFFFF - 99, which is 100 below 2^32. The 250 ms that follow carry the
    // count past zero to 150, and 150 minus the earlier reading, taken modulo 2^32, is 250 again.
    const DWORD toWrap = 0xFFFFFFFFu - start - 99;  // 100 ms before wrapping
    clk::Advance(toWrap);
    const DWORD before = clk::TickCount();
    EXPECT_EQ(before, 0xFFFFFFFFu - 99);
    clk::Advance(250);
    const DWORD after = clk::TickCount();
    EXPECT_LT(after, before);                // wrapped
    EXPECT_EQ(DWORD(after - before), 250u);  // the unsigned difference still measures elapsed time
}

// The system names read the same clock: exact elapsed milliseconds and
// counts in virtual mode, and the counter can be made absent.
TEST_F(VirtualClock, SystemNamesFollowTheClockAndTheCounterCanBeAbsent) {
    LARGE_INTEGER frequency{}, before{}, after{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 10'000'000);
    const DWORD t0 = timeGetTime();
    EXPECT_EQ(t0, clk::TickCount());
    ASSERT_TRUE(QueryPerformanceCounter(&before));
    clk::Advance(1500);
    ASSERT_TRUE(QueryPerformanceCounter(&after));
    EXPECT_EQ(timeGetTime() - t0, 1500u);
    // 1500 ms at 10,000,000 counts per second is exactly 15,000,000 counts.
    EXPECT_EQ(after.QuadPart - before.QuadPart, 15'000'000);
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_PARAMETER);

    clk::SetPerformanceCounterAbsent(true);
    LARGE_INTEGER none{};
    // Starts out non-zero so that the 0 written by the failing call can be seen.
    none.QuadPart = 77;
    EXPECT_FALSE(QueryPerformanceFrequency(&none));
    EXPECT_EQ(none.QuadPart, 0);
    EXPECT_EQ(plat::GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(QueryPerformanceCounter(&none));
    EXPECT_EQ(timeGetTime() - t0, 1500u);  // the millisecond time stays
    // The fixture does not restore this switch, so the test must. Only EXPECT checks stand between
    // setting and clearing it, so a failed one cannot leave the counter absent for later tests.
    clk::SetPerformanceCounterAbsent(false);
    EXPECT_TRUE(QueryPerformanceCounter(&none));
}

}  // namespace
