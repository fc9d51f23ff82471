/*
 * Exercises the program's lock functions, the scoped LockHolder and the program-wide mutex with
 * real threads. Since the locks are reentrant, exclusion can only be observed from a second
 * thread, so the tests probe through std::async or start threads of their own. Promises fix the
 * order of steps between threads in place of sleeps.
 */
#include "core/system/program_lock.h"
#include "core/system/program_lock_mutex.h"

#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace {

// Tries to enter from a new thread, because the holder itself would simply enter again. A
// successful try is undone on that same thread, so the probe leaves the lock as it was.
bool TakenByAnotherThread(plat::RecursiveLock& lock) {
    return std::async(std::launch::async, [&] {
               const bool taken = lock.TryEnter(__FILE__, __LINE__);
               if (taken) lock.Leave();
               return !taken;
           }).get();
}

TEST(ProgramLocks, EnterAndLeaveNestWithTheCallersLine) {
    plat::RecursiveLock lock;
    // The counts are compared with this starting value, so the test does not depend on the count
    // being 0 when it begins.
    const int before = GetLockNestingCount();
    EnterLock(&lock, "outer.cpp", 10);
    EnterLock(&lock, "inner.cpp", 20);  // re-entry by the holder
    EXPECT_EQ(GetLockNestingCount(), before + 2);
    EXPECT_EQ(lock.Depth(), 2);
    // The nested entry does not replace the record: the holder stays the outermost caller.
    EXPECT_STREQ(lock.Holder().file, "outer.cpp");
    EXPECT_EQ(lock.Holder().line, 10);
    EXPECT_TRUE(TakenByAnotherThread(lock));
    LeaveLock(&lock);
    // One of two entries has been left, so the lock is still held.
    EXPECT_TRUE(TakenByAnotherThread(lock));
    LeaveLock(&lock, "inner.cpp", 30);
    EXPECT_FALSE(TakenByAnotherThread(lock));
    EXPECT_EQ(GetLockNestingCount(), before);

    // A leave without an enter, and a null lock, change nothing.
    LeaveLock(&lock);
    EnterLock(nullptr, __FILE__, __LINE__);
    LeaveLock(nullptr);
    EXPECT_EQ(GetLockNestingCount(), before);
}

// A thread's entries count from its first one (its record is made then) and
// leave the count as they found it when they are left.
TEST(ProgramLocks, AnotherThreadsEntriesCountWhileItHolds) {
    plat::RecursiveLock lock;
    const int before = GetLockNestingCount();
    std::promise<void> entered;
    std::promise<void> release;
    std::thread other([&] {
        EnterLock(&lock, "other.cpp", 1);
        EnterLock(&lock, "other.cpp", 2);
        // Signalled after both entries, so the main thread reads the count while the other thread
        // surely holds the lock twice.
        entered.set_value();
        release.get_future().wait();
        LeaveLock(&lock);
        LeaveLock(&lock);
    });
    entered.get_future().wait();
    EXPECT_EQ(GetLockNestingCount(), before + 2);
    // Must come before the join, since the other thread waits for it before leaving.
    release.set_value();
    other.join();
    EXPECT_EQ(GetLockNestingCount(), before);
    EXPECT_FALSE(TakenByAnotherThread(lock));
}

TEST(ProgramLocks, HolderLeavesAtTheEndOfItsScope) {
    plat::RecursiveLock lock;
    {
        LockHolder holder(&lock, "holder.cpp", 77, 5);
        EXPECT_EQ(holder.Value(), 5);
        EXPECT_STREQ(lock.Holder().file, "holder.cpp");
        EXPECT_EQ(lock.Holder().line, 77);
        {
            // The macro's holder enters a second time and leaves at the inner brace, which brings
            // the depth from 2 back to 1.
            VC_LOCK_HOLDER(again, &lock);
            EXPECT_EQ(lock.Depth(), 2);
        }
        EXPECT_EQ(lock.Depth(), 1);
        EXPECT_TRUE(TakenByAnotherThread(lock));
    }
    EXPECT_EQ(lock.Depth(), 0);
    EXPECT_FALSE(TakenByAnotherThread(lock));
}

TEST(ProgramMutex, IsOneReentrantMutex) {
    ProgramMutex& mutex = GetProgramMutex();
    EXPECT_EQ(&mutex, &GetProgramMutex());
    EXPECT_FALSE(mutex.Release());  // not held
    mutex.Acquire(__FILE__, __LINE__);
    mutex.Acquire(__FILE__, __LINE__);
    EXPECT_TRUE(mutex.IsHeldByCurrentThread());
    // The attempt is expected to fail, so there is nothing to release on that thread.
    EXPECT_FALSE(std::async(std::launch::async, [&] { return mutex.TryAcquire(__FILE__, __LINE__); }).get());
    EXPECT_TRUE(mutex.Release());
    EXPECT_FALSE(std::async(std::launch::async, [&] { return mutex.TryAcquire(__FILE__, __LINE__); }).get());
    EXPECT_TRUE(mutex.Release());
    EXPECT_FALSE(mutex.IsHeldByCurrentThread());
    // This attempt should succeed, so the same thread must release the mutex before it ends;
    // otherwise the mutex would stay taken for the tests that follow.
    const bool taken = std::async(std::launch::async, [&] {
                           const bool ok = mutex.TryAcquire(__FILE__, __LINE__);
                           if (ok) mutex.Release();
                           return ok;
                       }).get();
    EXPECT_TRUE(taken);
}

TEST(ProgramMutex, WaiterAnswersSentMessagesUntilItGetsTheMutex) {
    // The waiting thread owns a window; a SendMessage to it can only be
    // answered while it waits for the mutex, since it runs no message loop.
    ProgramMutex& mutex = GetProgramMutex();
    // Taken before the waiter starts, so that its Acquire has to block.
    mutex.Acquire(__FILE__, __LINE__);
    std::promise<HWND> windowMade;
    std::atomic<bool> acquired{false};
    std::thread waiter([&] {
        const HWND hwnd = plat::ui::CreateMessageWindow([](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
            return msg == WM_USER ? static_cast<LRESULT>(w) * 2 : 0;
        });
        // Hands over the window before blocking, as the main thread needs the handle to send to
        // it.
        windowMade.set_value(hwnd);
        mutex.Acquire(__FILE__, __LINE__);
        acquired = true;
        mutex.Release();
        DestroyWindow(hwnd);
    });
    const HWND hwnd = windowMade.get_future().get();
    // Each call returns only once the waiter has answered, with 2, 4, 6, 8 and 10. If Acquire
    // blocked without handling sent messages, the test would hang here.
    for (WPARAM i = 1; i <= 5; ++i) EXPECT_EQ(SendMessage(hwnd, WM_USER, i, 0), static_cast<LRESULT>(2 * i));
    EXPECT_FALSE(acquired);
    // The release has to precede the join, because the waiter cannot finish without the mutex.
    mutex.Release();
    waiter.join();
    EXPECT_TRUE(acquired);
}

TEST(ProgramMutex, ManyThreadsTakeTurns) {
    ProgramMutex& mutex = GetProgramMutex();
    // Plain integers on purpose: only the mutex keeps the threads' updates apart. They are read
    // again after all threads have been joined.
    int inside = 0;  // guarded by the program mutex
    int entries = 0;
    std::atomic<bool> overlap{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                mutex.Acquire(__FILE__, __LINE__);
                // A thread that is alone raises the count from 0 to 1; any other value means that
                // two were inside at once.
                if (++inside != 1) overlap = true;
                ++entries;
                --inside;
                mutex.Release();
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_FALSE(overlap);
    // Four threads with 200 rounds each; a lost update would give a smaller number.
    EXPECT_EQ(entries, 800);
}

}  // namespace
