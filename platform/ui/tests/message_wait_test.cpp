// The message-dispatching lock, timed and notify sends and the worker join,
// each between real threads with real message windows.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/hresult.h"
#include "platform/ui/msg_critical_section.h"
#include "platform/ui/worker_thread.h"
#include "ui_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

long MsSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A thread with a message window that does what the test tells it, step by
// step, instead of running a message loop: it shows what a thread that is
// busy, waiting for a lock or hung does with the sends it gets.
class ScriptedThread {
public:
    explicit ScriptedThread(plat::ui::WindowProcFn proc) {
        thread_ = std::thread([this, proc = std::move(proc)] {
            hwnd_ = plat::ui::CreateMessageWindow(proc);
            threadId_ = plat::ui::CurrentThreadId();
            ready_.Set();
            for (;;) {
                go_.Wait();
                std::function<void()> step;
                {
                    std::lock_guard hold(m_);
                    step = std::move(step_);
                }
                if (!step) break;
                step();
                done_.Set();
            }
            DestroyWindow(hwnd_);
        });
        ready_.Wait();
    }
    ~ScriptedThread() {
        Run({});
        thread_.join();
    }
    // Starts `step` on the thread; Finish waits for it.
    void Run(std::function<void()> step) {
        {
            std::lock_guard hold(m_);
            step_ = std::move(step);
        }
        done_.Reset();
        go_.Set();
    }
    bool Finish() { return done_.Wait(kPatienceMs); }

    HWND Window() const { return hwnd_; }
    DWORD ThreadId() const { return threadId_; }

private:
    plat::Event ready_{true, false};
    plat::Event go_{false, false};
    plat::Event done_{true, false};
    std::mutex m_;
    std::function<void()> step_;
    HWND hwnd_ = nullptr;
    DWORD threadId_ = 0;
    std::thread thread_;
};

TEST(MsgCriticalSection, HolderSendsToAThreadWaitingForTheSameLock) {
    CMsgCriticalSection lock;
    std::atomic<int> handledWhileWaiting{0};
    std::atomic<bool> waiterHolds{false};
    ScriptedThread b([&](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
        if (msg != WM_USER) return 0;
        if (!waiterHolds) ++handledWhileWaiting;
        return static_cast<LRESULT>(w) + 1;
    });
    plat::Event aHolds(true, false);
    std::thread a([&] {
        CMsgAutoLock hold(lock, __FILE__, __LINE__);
        aHolds.Set();
        // b gets these once it waits for the lock; until then they wait. The
        // notification goes first, so the sends that follow it are answered
        // only after it was handled (sent messages keep their order).
        EXPECT_TRUE(SendNotifyMessage(b.Window(), WM_USER, 0, 0));
        for (WPARAM i = 0; i < 20; ++i) EXPECT_EQ(SendMessage(b.Window(), WM_USER, i, 0), LRESULT(i + 1));
        DWORD_PTR answer = 0;
        EXPECT_EQ(SendMessageTimeout(b.Window(), WM_USER, 41, 0, SMTO_ABORTIFHUNG, 5000, &answer), 1);
        EXPECT_EQ(answer, 42u);
    });
    ASSERT_TRUE(aHolds.Wait(kPatienceMs));
    b.Run([&] {
        lock.Lock(__FILE__, __LINE__);  // would never return if the wait ignored the sends
        waiterHolds = true;
        EXPECT_TRUE(lock.IsHeldByCurrentThread());
        lock.Unlock();
    });
    a.join();
    ASSERT_TRUE(b.Finish());
    EXPECT_TRUE(waiterHolds);
    EXPECT_EQ(handledWhileWaiting, 22);
    EXPECT_FALSE(lock.Holder().held);
}

TEST(MsgCriticalSection, ReentrantForItsHolderOnlyAndNamesWhereItWasTaken) {
    CMsgCriticalSection lock;
    ASSERT_TRUE(lock.TryLock("outer.cpp", 10));
    lock.Lock("inner.cpp", 20);
    EXPECT_TRUE(lock.Lock(0, "inner.cpp", 30));
    plat::LockHolder h = lock.Holder();
    EXPECT_TRUE(h.held);
    EXPECT_EQ(h.depth, 3);
    EXPECT_STREQ(h.file, "outer.cpp");  // the outermost entry
    EXPECT_EQ(h.line, 10);
    EXPECT_EQ(h.thread, std::this_thread::get_id());

    std::thread other([&] {
        EXPECT_FALSE(lock.IsHeldByCurrentThread());
        EXPECT_FALSE(lock.TryLock());
        const auto start = Clock::now();
        EXPECT_FALSE(lock.Lock(50));
        EXPECT_GE(MsSince(start), 50);
        lock.Unlock();  // not its lock: changes nothing
    });
    other.join();
    EXPECT_EQ(lock.Holder().depth, 3);

    lock.Unlock();
    lock.Unlock();
    EXPECT_TRUE(lock.IsHeldByCurrentThread());
    UnlockMsgCriticalSection(&lock, __FILE__, __LINE__);
    EXPECT_FALSE(lock.Holder().held);
    lock.Unlock();  // one unlock too many is ignored
    LockMsgCriticalSection(nullptr, __FILE__, __LINE__);
    UnlockMsgCriticalSection(nullptr, __FILE__, __LINE__);

    std::thread taker([&] {
        LockMsgCriticalSection(&lock, "taker.cpp", 5);
        EXPECT_TRUE(lock.IsHeldByCurrentThread());
        UnlockMsgCriticalSection(&lock, "taker.cpp", 6);
    });
    taker.join();
    EXPECT_FALSE(lock.Holder().held);
}

TEST(MsgCriticalSection, ManyThreadsCountUnderTheLock) {
    CMsgCriticalSection lock;
    int count = 0;  // guarded by lock
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                CMsgAutoLock hold(lock);
                CMsgAutoLock nested(lock);
                ++count;
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(count, 8000);
}

TEST(MsgCriticalSection, WaitLeavesPostedMessagesQueued) {
    CMsgCriticalSection lock;
    std::atomic<int> posted{0};
    ScriptedThread b([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_USER + 1) ++posted;
        return 0;
    });
    lock.Lock();
    ASSERT_TRUE(PostMessage(b.Window(), WM_USER + 1, 0, 0));
    b.Run([&] { EXPECT_FALSE(lock.Lock(100)); });
    ASSERT_TRUE(b.Finish());
    EXPECT_EQ(posted, 0);
    lock.Unlock();
    b.Run([&] {
        MSG m;
        ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(m.message, UINT(WM_USER + 1));
    });
    ASSERT_TRUE(b.Finish());
}

TEST(SendMessageTimeout, AnswersLikeSendMessageWhenTheTargetAnswers) {
    LoopThread loop([](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
        return msg == WM_USER ? static_cast<LRESULT>(w) * 2 : 0;
    });
    for (UINT flags : {SMTO_NORMAL, SMTO_BLOCK, SMTO_ABORTIFHUNG, SMTO_BLOCK | SMTO_ABORTIFHUNG}) {
        DWORD_PTR answer = 0;
        EXPECT_EQ(SendMessageTimeout(loop.Window(), WM_USER, 21, 0, flags, 500, &answer), 1) << flags;
        EXPECT_EQ(answer, 42u);
        EXPECT_EQ(SendMessageTimeout(loop.Window(), WM_USER, 1, 0, flags, 500, nullptr), 1);
    }
    // To a window of its own thread the procedure runs at once, even with no time.
    const HWND own = plat::ui::CreateMessageWindow([](HWND, UINT, WPARAM w, LPARAM) -> LRESULT {
        return static_cast<LRESULT>(w);
    });
    DWORD_PTR answer = 0;
    EXPECT_EQ(SendMessageTimeout(own, WM_USER, 7, 0, SMTO_ABORTIFHUNG, 0, &answer), 1);
    EXPECT_EQ(answer, 7u);
    DestroyWindow(own);

    struct Case {
        HWND hwnd;
        UINT flags;
        DWORD error;
    } cases[] = {
        {own, SMTO_NORMAL, ERROR_INVALID_WINDOW_HANDLE},
        {nullptr, SMTO_NORMAL, ERROR_INVALID_WINDOW_HANDLE},
        {loop.Window(), 0x0008, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        plat::SetLastError(0);
        answer = 99;
        EXPECT_EQ(SendMessageTimeout(c.hwnd, WM_USER, 1, 0, c.flags, 500, &answer), 0);
        EXPECT_EQ(plat::GetLastError(), c.error);
        EXPECT_EQ(answer, 99u);
    }
}

TEST(SendMessageTimeout, BusyTargetTimesOutAndTheSendIsWithdrawn) {
    std::atomic<int> handled{0};
    ScriptedThread busy([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_USER) ++handled;
        return 1;
    });
    plat::Event release(true, false);
    busy.Run([&] { release.Wait(kPatienceMs); });  // blocks without looking at its queue
    const auto start = Clock::now();
    plat::SetLastError(0);
    DWORD_PTR answer = 5;
    EXPECT_EQ(SendMessageTimeout(busy.Window(), WM_USER, 0, 0, SMTO_ABORTIFHUNG, 500, &answer), 0);
    const long spent = MsSince(start);
    EXPECT_EQ(plat::GetLastError(), ERROR_TIMEOUT);
    EXPECT_GE(spent, 500);
    EXPECT_LT(spent, static_cast<long>(kPatienceMs));
    EXPECT_EQ(answer, 5u);
    release.Set();
    ASSERT_TRUE(busy.Finish());
    // The withdrawn send never reaches the procedure.
    busy.Run([] { DrainMessages(); });
    ASSERT_TRUE(busy.Finish());
    EXPECT_EQ(handled, 0);
}

TEST(SendMessageTimeout, SendBeingHandledWhenTheTimeRunsOutFinishesSafely) {
    plat::Event inHandler(true, false);
    plat::Event letGo(true, false);
    std::atomic<int> finished{0};
    LoopThread slow([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg != WM_USER) return 0;
        inHandler.Set();
        letGo.Wait(kPatienceMs);
        ++finished;
        return 1;
    });
    plat::SetLastError(0);
    EXPECT_EQ(SendMessageTimeout(slow.Window(), WM_USER, 0, 0, SMTO_NORMAL, 100, nullptr), 0);
    EXPECT_EQ(plat::GetLastError(), ERROR_TIMEOUT);
    EXPECT_TRUE(inHandler.IsSet());
    letGo.Set();  // the handler ends after the sender left: its answer is dropped
    EXPECT_EQ(SendMessage(slow.Window(), WM_USER, 0, 0), 1);
    EXPECT_EQ(finished, 2);
}

TEST(SendMessageTimeout, HungTargetIsGivenUpAtOnce) {
    // A thread blocked for 5 s without looking at its queue is hung; one idle
    // in GetMessage for as long is not. The virtual clock stands in for the 5 s.
    struct VirtualClock {
        VirtualClock() { plat::clock::UseVirtual(true); }
        ~VirtualClock() { plat::clock::UseVirtual(false); }
    } virtualClock;
    LoopThread idle([](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT { return msg == WM_USER ? 3 : 0; });
    std::atomic<int> handled{0};
    ScriptedThread stuck([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_USER) ++handled;
        return 1;
    });
    auto block = [&](plat::Event& release) {
        plat::Event looked(true, false);
        stuck.Run([&] {
            DrainMessages();  // its last look at the queue
            looked.Set();
            release.Wait(kPatienceMs);
        });
        looked.Wait(kPatienceMs);
    };
    plat::Event release(true, false);
    block(release);

    plat::clock::Advance(plat::ui::kHungThreadMs - 1);
    // Not yet hung: a short time-out runs out in full.
    auto start = Clock::now();
    EXPECT_EQ(SendMessageTimeout(stuck.Window(), WM_USER, 0, 0, SMTO_ABORTIFHUNG, 200, nullptr), 0);
    EXPECT_GE(MsSince(start), 200);
    // Hung: no waiting for the long time-out.
    plat::clock::Advance(1);
    start = Clock::now();
    plat::SetLastError(0);
    EXPECT_EQ(SendMessageTimeout(stuck.Window(), WM_USER, 0, 0, SMTO_ABORTIFHUNG, kPatienceMs, nullptr), 0);
    EXPECT_EQ(plat::GetLastError(), ERROR_TIMEOUT);
    EXPECT_LT(MsSince(start), static_cast<long>(kPatienceMs));
    // Without the flag the sender waits for the time-out instead.
    start = Clock::now();
    EXPECT_EQ(SendMessageTimeout(stuck.Window(), WM_USER, 0, 0, SMTO_NORMAL, 100, nullptr), 0);
    EXPECT_GE(MsSince(start), 100);
    DWORD_PTR answer = 0;
    EXPECT_EQ(SendMessageTimeout(idle.Window(), WM_USER, 0, 0, SMTO_ABORTIFHUNG, kPatienceMs, &answer), 1);
    EXPECT_EQ(answer, 3u);
    release.Set();
    ASSERT_TRUE(stuck.Finish());

    // A sender already waiting gives up when the target hangs meanwhile.
    plat::Event release2(true, false);
    block(release2);
    std::thread sender([&] {
        plat::SetLastError(0);
        EXPECT_EQ(SendMessageTimeout(stuck.Window(), WM_USER, 0, 0, SMTO_ABORTIFHUNG, kPatienceMs, nullptr), 0);
        EXPECT_EQ(plat::GetLastError(), ERROR_TIMEOUT);
    });
    plat::clock::Advance(plat::ui::kHungThreadMs);
    sender.join();
    release2.Set();
    ASSERT_TRUE(stuck.Finish());
    stuck.Run([] { DrainMessages(); });
    ASSERT_TRUE(stuck.Finish());
    EXPECT_EQ(handled, 0);  // every send that was given up was withdrawn
}

// A look stamped while the virtual clock ran ahead stays a recent look once
// the clock is real again: the tick count went back, not four billion
// milliseconds forward, so the busy target is waited for, not given up.
TEST(SendMessageTimeout, LookStampedAheadOfTheRealClockIsNotHung) {
    ScriptedThread busy([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; });
    plat::clock::UseVirtual(true);
    plat::clock::Advance(2 * plat::ui::kHungThreadMs);
    plat::Event looked(true, false);
    plat::Event release(true, false);
    busy.Run([&] {
        DrainMessages();  // its last look, stamped in the clock's future
        looked.Set();
        release.Wait(kPatienceMs);
    });
    ASSERT_TRUE(looked.Wait(kPatienceMs));
    plat::clock::UseVirtual(false);
    const auto start = Clock::now();
    plat::SetLastError(0);
    EXPECT_EQ(SendMessageTimeout(busy.Window(), WM_USER, 0, 0, SMTO_ABORTIFHUNG, 200, nullptr), 0);
    EXPECT_EQ(plat::GetLastError(), ERROR_TIMEOUT);
    EXPECT_GE(MsSince(start), 200) << "given up at once as if hung";
    release.Set();
    ASSERT_TRUE(busy.Finish());
}

TEST(SendMessageTimeout, BlockingSenderLeavesSendsToItselfQueued) {
    // The target answers only after sending back to the sender: a sender that
    // runs sent messages while it waits gets the answer; one with SMTO_BLOCK
    // runs out of time, and the send back waits until it looks at its queue.
    std::atomic<int> backHandled{0};
    const HWND self = plat::ui::CreateMessageWindow([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_USER + 1) ++backHandled;
        return 9;
    });
    std::atomic<LRESULT> backAnswer{0};
    LoopThread target([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg != WM_USER) return 0;
        backAnswer = SendMessage(self, WM_USER + 1, 0, 0);
        return 4;
    });
    DWORD_PTR answer = 0;
    EXPECT_EQ(SendMessageTimeout(target.Window(), WM_USER, 0, 0, SMTO_NORMAL, kPatienceMs, &answer), 1);
    EXPECT_EQ(answer, 4u);
    EXPECT_EQ(backHandled, 1);

    plat::SetLastError(0);
    EXPECT_EQ(SendMessageTimeout(target.Window(), WM_USER, 0, 0, SMTO_BLOCK, 200, &answer), 0);
    EXPECT_EQ(plat::GetLastError(), ERROR_TIMEOUT);
    EXPECT_EQ(backHandled, 1);  // still queued for this thread
    plat::Event never(true, false);
    EXPECT_FALSE(plat::ui::WaitDispatchingMessages(never, 200));  // looking runs it
    EXPECT_EQ(backHandled, 2);
    DestroyWindow(self);
}

TEST(WaitDispatchingSentMessages, AnswersTheEventThatCame) {
    plat::Event a(true, false), b(true, false);
    plat::Event* both[] = {&a, &b};
    EXPECT_EQ(plat::ui::WaitDispatchingSentMessages(both, 10), WAIT_TIMEOUT);
    LoopThread setter([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_USER) b.Set();
        return 0;
    });
    ASSERT_TRUE(PostMessage(setter.Window(), WM_USER, 0, 0));
    EXPECT_EQ(plat::ui::WaitDispatchingSentMessages(both, kPatienceMs), WAIT_OBJECT_0 + 1);
    a.Set();
    EXPECT_EQ(plat::ui::WaitDispatchingSentMessages(both, 0), WAIT_OBJECT_0);  // the lowest index wins
}

TEST(SendNotifyMessage, ReturnsAtOnceAndRunsOnTheTargetBeforePostedMessages) {
    std::vector<int> order;  // written by the target's thread only
    std::atomic<DWORD> ranOn{0};
    ScriptedThread target([&](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
        if (msg == WM_USER) {
            order.push_back(static_cast<int>(w));
            ranOn = plat::ui::CurrentThreadId();
        }
        return 0;
    });
    plat::Event release(true, false);
    target.Run([&] { release.Wait(kPatienceMs); });
    ASSERT_TRUE(PostMessage(target.Window(), WM_USER, 1, 0));
    EXPECT_TRUE(SendNotifyMessage(target.Window(), WM_USER, 2, 0));  // target is busy: no wait
    EXPECT_TRUE(SendNotifyMessage(target.Window(), WM_USER, 3, 0));
    release.Set();
    ASSERT_TRUE(target.Finish());
    target.Run([] {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    });
    ASSERT_TRUE(target.Finish());
    EXPECT_EQ(order, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(ranOn, target.ThreadId());

    // On its own thread the procedure is called before the function returns.
    int calls = 0;
    const HWND own = plat::ui::CreateMessageWindow([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_USER) ++calls;
        return 0;
    });
    EXPECT_TRUE(SendNotifyMessage(own, WM_USER, 0, 0));
    EXPECT_EQ(calls, 1);
    DestroyWindow(own);
    plat::SetLastError(0);
    EXPECT_FALSE(SendNotifyMessage(own, WM_USER, 0, 0));
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST(SendNotifyMessage, NotificationsToAThreadThatEndsAreFreed) {
    // Queued notifications of a thread that ends without reading them go
    // with its queue (the leak check of the sanitizer build sees the rest).
    std::atomic<int> handled{0};
    {
        ScriptedThread target([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == WM_USER) ++handled;
            return 0;
        });
        plat::Event release(true, false);
        target.Run([&] { release.Wait(kPatienceMs); });
        for (int i = 0; i < 10; ++i) EXPECT_TRUE(SendNotifyMessage(target.Window(), WM_USER, 0, 0));
        release.Set();
        ASSERT_TRUE(target.Finish());
    }
    EXPECT_EQ(handled, 0);
}

TEST(WorkerThreadJoin, DeliversSentMessagesUntilTheWorkerEnds) {
    std::atomic<int> handled{0};
    const HWND ui = plat::ui::CreateMessageWindow([&](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
        if (msg != WM_USER) return 0;
        ++handled;
        return static_cast<LRESULT>(w);
    });
    plat::ui::WorkerThread worker;
    EXPECT_TRUE(worker.JoinDispatchingMessages());  // none started
    plat::Event stop(true, false);
    ASSERT_TRUE(worker.Start([&] {
        stop.Wait(kPatienceMs);
        // The stopping thread is in the join: a plain join would never answer these.
        for (WPARAM i = 0; i < 5; ++i) EXPECT_EQ(SendMessage(ui, WM_USER, i, 0), LRESULT(i));
    }));
    EXPECT_NE(worker.ThreadId(), 0u);
    EXPECT_NE(worker.ThreadId(), plat::ui::CurrentThreadId());
    EXPECT_FALSE(worker.Start([] {}));  // still running
    EXPECT_FALSE(worker.JoinDispatchingMessages(20));
    EXPECT_TRUE(worker.IsRunning());
    stop.Set();
    EXPECT_TRUE(worker.JoinDispatchingMessages());
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(handled, 5);
    // The object runs another thread once the first is joined.
    ASSERT_TRUE(worker.Start([&] { SendMessage(ui, WM_USER, 9, 0); }));
    EXPECT_TRUE(worker.JoinDispatchingMessages());
    EXPECT_EQ(handled, 6);
    DestroyWindow(ui);
}

TEST(MsgWaitForMultipleObjects, WindowsShapedWait) {
    plat::Event a(true, false), b(true, true);
    plat::Event* both[] = {&a, &b};
    EXPECT_EQ(MsgWaitForMultipleObjects(2, both, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, both, FALSE, 10, QS_SENDMESSAGE), WAIT_TIMEOUT);
    ASSERT_TRUE(PostMessage(nullptr, WM_USER, 0, 0));
    EXPECT_EQ(MsgWaitForMultipleObjects(1, both, FALSE, 1000, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    DrainMessages();
    plat::SetLastError(0);
    EXPECT_EQ(MsgWaitForMultipleObjects(2, both, TRUE, 0, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MsgWaitForMultipleObjects(2, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
}

}  // namespace
