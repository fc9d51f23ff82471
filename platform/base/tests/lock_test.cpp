#include "platform/base/lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/base/event.h"

namespace {

TEST(RecursiveLock, NestsAndRemembersOutermostHolder) {
    plat::RecursiveLock lock;
    EXPECT_FALSE(lock.Holder().held);
    EXPECT_EQ(lock.Depth(), 0);

    lock.Enter("outer.cpp", 10);
    lock.Enter("inner.cpp", 20);
    EXPECT_TRUE(lock.TryEnter("try.cpp", 30));
    EXPECT_TRUE(lock.IsHeldByCurrentThread());
    EXPECT_EQ(lock.Depth(), 3);
    plat::LockHolder h = lock.Holder();
    EXPECT_TRUE(h.held);
    EXPECT_EQ(h.thread, std::this_thread::get_id());
    EXPECT_STREQ(h.file, "outer.cpp");
    EXPECT_EQ(h.line, 10);
    EXPECT_EQ(h.depth, 3);

    lock.Leave();
    lock.Leave();
    EXPECT_EQ(lock.Depth(), 1);
    EXPECT_STREQ(lock.Holder().file, "outer.cpp");
    lock.Leave();
    EXPECT_FALSE(lock.IsHeldByCurrentThread());
    EXPECT_FALSE(lock.Holder().held);
    EXPECT_EQ(lock.Holder().file, nullptr);
}

TEST(RecursiveLock, GuardMacroRecordsThisFileAndLine) {
    plat::RecursiveLock lock;
    int line = 0;
    {
        line = __LINE__ + 1;
        PLAT_LOCK_GUARD(guard, lock);
        plat::LockHolder h = lock.Holder();
        EXPECT_NE(std::strstr(h.file, "lock_test.cpp"), nullptr);
        EXPECT_EQ(h.line, line);
    }
    EXPECT_FALSE(lock.Holder().held);
}

TEST(RecursiveLock, SecondThreadBlocksUntilReleasedThenTakesIt) {
    plat::RecursiveLock lock;
    plat::Event tryFailed(true, false);
    plat::Event release(true, false);
    std::atomic<bool> acquired{false};

    lock.Enter("main.cpp", 1);
    lock.Enter("main.cpp", 2);
    std::thread other([&] {
        EXPECT_FALSE(lock.TryEnter("other.cpp", 5));
        EXPECT_FALSE(lock.Enter(DWORD{0}, "other.cpp", 6));
        tryFailed.Set();
        lock.Enter("other.cpp", 7);
        acquired = true;
        plat::LockHolder h = lock.Holder();
        EXPECT_EQ(h.thread, std::this_thread::get_id());
        EXPECT_STREQ(h.file, "other.cpp");
        EXPECT_EQ(h.line, 7);
        EXPECT_EQ(h.depth, 1);
        release.Wait();
        lock.Leave();
    });
    ASSERT_TRUE(tryFailed.Wait());
    // The other thread sees us as holder while it waits.
    EXPECT_STREQ(lock.Holder().file, "main.cpp");
    EXPECT_EQ(lock.Holder().line, 1);
    EXPECT_FALSE(acquired);
    lock.Leave();
    EXPECT_FALSE(acquired);  // still held once
    lock.Leave();

    // Now ours again only after the other thread let go.
    while (!acquired) std::this_thread::yield();
    EXPECT_FALSE(lock.IsHeldByCurrentThread());
    EXPECT_FALSE(lock.TryEnter("main.cpp", 3));
    release.Set();
    lock.Enter("main.cpp", 4);
    EXPECT_EQ(lock.Holder().line, 4);
    lock.Leave();
    other.join();
}

// Another thread holding the lock (taken at "owner.cpp", 1) from construction
// until LetGo; the destructor lets go and waits for the thread's end.
class OtherHolder {
public:
    explicit OtherHolder(plat::RecursiveLock& lock)
        : thread_([this, &lock] {
              lock.Enter("owner.cpp", 1);
              held_.Set();
              release_.Wait();
              lock.Leave();
          }) {
        held_.Wait();
    }
    ~OtherHolder() {
        LetGo();
        thread_.join();
    }
    OtherHolder(const OtherHolder&) = delete;
    OtherHolder& operator=(const OtherHolder&) = delete;
    void LetGo() { release_.Set(); }

private:
    plat::Event held_{true, false};
    plat::Event release_{true, false};
    std::thread thread_;
};

TEST(RecursiveLock, TimeoutVariantGivesUpOrSucceeds) {
    plat::RecursiveLock lock;
    OtherHolder owner(lock);
    EXPECT_FALSE(lock.Enter(DWORD{30}, "main.cpp", 2));
    EXPECT_FALSE(lock.IsHeldByCurrentThread());
    EXPECT_STREQ(lock.Holder().file, "owner.cpp");

    owner.LetGo();
    EXPECT_TRUE(lock.Enter(INFINITE, "main.cpp", 3));
    EXPECT_TRUE(lock.IsHeldByCurrentThread());
    // Re-entry with a timeout never waits on ourselves.
    EXPECT_TRUE(lock.Enter(DWORD{0}, "main.cpp", 4));
    EXPECT_EQ(lock.Depth(), 2);
    lock.Leave();
    lock.Leave();
}

TEST(RecursiveLock, CountsStayExactUnderContention) {
    plat::RecursiveLock lock;
    int counter = 0;  // guarded by lock
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                PLAT_LOCK_GUARD(g, lock);
                PLAT_LOCK_GUARD(g2, lock);
                ++counter;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 8000);
    EXPECT_FALSE(lock.Holder().held);
}

// A timed waiter that gives up takes nothing from the waiters that stay: they
// are still woken, and the counts stay exact when timed and blocking entries
// compete (under ThreadSanitizer the timed entries that succeed must be seen
// as locks, or their leaves are reported as unlocks by a stranger).
TEST(RecursiveLock, WaitersThatGiveUpLoseNoWakeUp) {
    plat::RecursiveLock lock;
    {
        OtherHolder owner(lock);
        EXPECT_FALSE(lock.Enter(DWORD{20}, "late.cpp", 2));  // gave up
        std::atomic<bool> blockedTook{false};
        std::thread blocked([&] {
            lock.Enter("blocked.cpp", 3);
            blockedTook = true;
            lock.Leave();
        });
        owner.LetGo();
        blocked.join();  // would hang if the leave woke nobody
        EXPECT_TRUE(blockedTook);
    }
    EXPECT_FALSE(lock.Holder().held);

    int counter = 0;  // guarded by lock
    std::atomic<int> gaveUp{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                if (t % 2 == 0 && !lock.Enter(DWORD{1}, "timed.cpp", 4)) {
                    ++gaveUp;
                    continue;
                }
                if (t % 2 != 0) lock.Enter("blocking.cpp", 5);
                ++counter;
                lock.Leave();
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter + gaveUp.load(), 8000);
    EXPECT_FALSE(lock.Holder().held);
    EXPECT_TRUE(lock.TryEnter("main.cpp", 6));
    lock.Leave();
}

}  // namespace
