/*
 * Tests Event and WaitAny: what a wait consumes, which event wins when several are set, how
 * timeouts behave and how blocked threads are released. The single-threaded tests use a timeout of
 * 0 to look at the state without blocking. The threaded ones take care to call Set again on an
 * auto-reset event only after a waiter has reported back, because two Sets with no wait between
 * them count as one.
 */
#include "platform/base/event.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/tests/allocation_counter.h"

namespace {

TEST(Event, AutoResetLetsOneWaitThrough) {
    plat::Event e(false, true);
    EXPECT_TRUE(e.IsSet());
    EXPECT_TRUE(e.IsSet());  // peeking does not consume
    EXPECT_TRUE(e.Wait(0));
    EXPECT_FALSE(e.IsSet());
    EXPECT_FALSE(e.Wait(0));
    e.Set();
    e.Set();  // a second Set before any wait does not count twice
    EXPECT_TRUE(e.Wait(0));
    EXPECT_FALSE(e.Wait(10));
}

TEST(Event, ManualResetStaysSetUntilReset) {
    plat::Event e(true, false);
    EXPECT_FALSE(e.Wait(0));
    e.Set();
    EXPECT_TRUE(e.Wait(0));
    EXPECT_TRUE(e.Wait(0));
    EXPECT_TRUE(e.IsSet());
    e.Reset();
    EXPECT_FALSE(e.IsSet());
    EXPECT_FALSE(e.Wait(10));
}

TEST(Event, SetWakesAWaitingThread) {
    plat::Event e(false, false);
    std::atomic<bool> woke{false};
    std::thread t([&] {
        EXPECT_TRUE(e.Wait(INFINITE));
        woke = true;
    });
    // This may run before the thread has reached its Wait. The event stays set until a wait
    // consumes it, so the wake-up is not lost in either order.
    e.Set();
    t.join();
    EXPECT_TRUE(woke);
    EXPECT_FALSE(e.IsSet());  // consumed by the waiter
}

TEST(Event, AutoResetReleasesExactlyOneWaiterPerSet) {
    plat::Event e(false, false);
    // Handshake back from the waiter. The next round's Set comes only after this one, so no two
    // Sets on e can merge, and passed is raised before done is set, so the count checked in each
    // round is exact.
    plat::Event done(false, false);
    std::atomic<int> passed{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            e.Wait();
            ++passed;
            done.Set();
        });
    }
    for (int round = 1; round <= 3; ++round) {
        e.Set();
        ASSERT_TRUE(done.Wait());
        EXPECT_EQ(passed, round);
    }
    for (auto& t : waiters) t.join();
}

TEST(WaitAny, ReturnsLowestSignalledAndConsumesOnlyIt) {
    // a is not set, b is set and auto-reset, c is set and manual-reset. The first call takes b at
    // index 1, and from then on c at index 2 answers until it is reset.
    plat::Event a(false, false), b(false, true), c(true, true);
    std::array<plat::Event*, 3> all{&a, &b, &c};
    EXPECT_EQ(plat::WaitAny(all, 0), 1);
    EXPECT_FALSE(b.IsSet());  // auto-reset consumed
    EXPECT_TRUE(c.IsSet());
    EXPECT_EQ(plat::WaitAny(all, 0), 2);
    EXPECT_TRUE(c.IsSet());  // manual stays set
    EXPECT_EQ(plat::WaitAny(all, 0), 2);
    c.Reset();
    EXPECT_EQ(plat::WaitAny(all, 0), -1);
    EXPECT_EQ(plat::WaitAny(all, 20), -1);
    // With no events to wait for, the call must return -1 at once, even with an infinite timeout.
    EXPECT_EQ(plat::WaitAny(std::span<plat::Event* const>(), INFINITE), -1);
}

TEST(WaitAny, WakesOnTheEventSetByAnotherThread) {
    plat::Event quit(true, false), work(false, false);
    std::array<plat::Event*, 2> events{&quit, &work};
    std::thread setter([&] { work.Set(); });
    EXPECT_EQ(plat::WaitAny(events, INFINITE), 1);
    setter.join();
    EXPECT_FALSE(work.IsSet());

    // The first wait consumed work, so quit is the one event that can end this second wait.
    std::thread quitter([&] { quit.Set(); });
    EXPECT_EQ(plat::WaitAny({&quit, &work}, 60000), 0);  // a finite wait that succeeds
    quitter.join();
    EXPECT_TRUE(quit.IsSet());
}

TEST(WaitAny, TimeoutIsRealTimeEvenWithVirtualClock) {
    // If the timeout were measured on the virtual clock, which nobody advances here, the wait
    // below would never end.
    plat::clock::UseVirtual(true);
    plat::Event e(false, false);
    std::array<plat::Event*, 1> events{&e};
    EXPECT_EQ(plat::WaitAny(events, 15), -1);  // returns although virtual time stands still
    plat::clock::UseVirtual(false);
}

TEST(WaitAny, TwoWaitersOnOneAutoEventBothEventuallyPass) {
    plat::Event shared(false, false), other(false, false);
    std::atomic<int> got{0};
    auto waiter = [&] {
        std::array<plat::Event*, 2> ev{&other, &shared};
        if (plat::WaitAny(ev, INFINITE) == 1) ++got;
    };
    std::thread t1(waiter), t2(waiter);
    // Either thread may take this one. The loop then waits until it has been counted, since a
    // second Set before that could merge with the first and leave the other thread blocked for
    // good.
    shared.Set();
    while (got < 1) std::this_thread::yield();
    shared.Set();
    t1.join();
    t2.join();
    EXPECT_EQ(got, 2);
    EXPECT_FALSE(shared.IsSet());
}

// Threads blocked on one event, fewer and more than the event keeps in
// place: every one is let through by its own Set, whatever order they leave
// in, and while no more than a few wait, waiting allocates nothing (a wait
// on a contended lock or queue during playback).
TEST(WaitAny, ManyWaitersPassOneBySetAndAFewAllocateNothing) {
    // The two sizes fall on either side of the number of waiters the event keeps in place. The
    // allocation check at the end applies only to the run with 3 threads.
    for (int threads : {3, 7}) {
        SCOPED_TRACE(threads);
        plat::Event shared(false, false);
        std::atomic<int> waiting{0}, passed{0};
        allocation_test::ResetCountedAllocations();
        std::vector<std::thread> all;
        for (int i = 0; i < threads; ++i) {
            all.emplace_back([&] {
                ++waiting;
                // Counting is per thread and covers just the wait, so starting the threads and
                // growing the vector do not add to the total.
                allocation_test::CountAllocations(true);
                const bool ok = shared.Wait(60000);
                allocation_test::CountAllocations(false);
                if (ok) ++passed;
            });
        }
        while (waiting < threads) std::this_thread::yield();
        // A thread raises waiting before it calls Wait, so the full count does not yet mean that
        // it is blocked. The pause gives them time to get there.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // all of them blocked
        for (int i = 1; i <= threads; ++i) {
            // Each Set is followed by a wait for one more thread to pass, so every Set releases
            // its own waiter.
            shared.Set();
            while (passed < i) std::this_thread::yield();
        }
        for (std::thread& t : all) t.join();
        EXPECT_EQ(passed, threads);
        EXPECT_FALSE(shared.IsSet());
        if (threads <= 4) EXPECT_EQ(allocation_test::CountedAllocations(), 0);
    }
}

}  // namespace
