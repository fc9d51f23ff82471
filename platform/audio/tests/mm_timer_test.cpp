#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>

#include "platform/audio/mm_timer.h"

using namespace plat::audio;

TEST(PeriodicTimer, RefusesBadPeriodsAndASecondStart) {
    PeriodicTimer t;
    EXPECT_EQ(t.Start(0, [] {}), kInvalidParam);
    EXPECT_EQ(t.Start(2, nullptr), kInvalidParam);
    ASSERT_EQ(t.Start(2, [] {}), kOk);
    EXPECT_EQ(t.Start(2, [] {}), kAllocated);
    t.Stop();
    EXPECT_FALSE(t.IsRunning());
}

TEST(PeriodicTimer, ALateCallIsDeliveredOnceNotInABurst) {
    PeriodicTimer t;
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::chrono::steady_clock::time_point> calls;
    ASSERT_EQ(t.Start(2,
                      [&] {
                          const auto now = std::chrono::steady_clock::now();
                          if (calls.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(30));
                          std::lock_guard lock(m);
                          calls.push_back(now);
                          cv.notify_all();
                      }),
              kOk);
    {
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return calls.size() >= 5; }));
    }
    t.Stop();
    // 30 ms in the first call covered about 15 periods; they are dropped, not replayed.
    const JitterStats s = t.Stats();
    EXPECT_GE(s.skipped, 10u);
    EXPECT_GE(s.calls, 5u);
    // A replay would deliver the missed periods back to back: ten or more calls
    // within a millisecond of the late one. Dropped, only the late call and at
    // most a couple more (when a loaded machine kept this thread from waking on
    // time) fall inside that millisecond.
    std::lock_guard lock(m);
    ASSERT_GE(calls.size(), 5u);
    size_t burst = 0;
    for (size_t i = 1; i < calls.size(); ++i)
        if (calls[i] - calls[1] < std::chrono::milliseconds(1)) ++burst;
    EXPECT_LE(burst, 3u);
}

TEST(PeriodicTimer, StoppingFromItsOwnCallbackEndsItWithoutHanging) {
    PeriodicTimer t;
    std::atomic<int> calls{0};
    ASSERT_EQ(t.Start(2,
                      [&] {
                          if (++calls == 3) t.Stop();
                      }),
              kOk);
    for (int i = 0; i < 1000 && t.IsRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(calls.load(), 3);
    // It starts again after such a stop.
    ASSERT_EQ(t.Start(2, [] {}), kOk);
    t.Stop();
}
