/*
 * Checks SendMessage within a thread and between threads. The window procedure must run on the
 * thread that owns the window, and the sender must get its result, even when that thread sends
 * back or is itself waiting in a send. The remaining tests cover targets that are destroyed,
 * threads that end with a send still queued, and threads that serve sends while waiting on an
 * event. Events order the steps between threads, and the counters bumped on other threads are
 * atomic.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/base/hresult.h"
#include "ui_test_support.h"

namespace {

TEST(SendMessage, OwnThreadCallsTheProcedureAtOnce) {
    DWORD calledOn = 0;
    const HWND hwnd =
        plat::ui::CreateMessageWindow([&](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
            if (msg != WM_USER) return 0;
            calledOn = plat::ui::CurrentThreadId();
            return static_cast<LRESULT>(w) * 10 + l;
        });
    // 4 * 10 + 2 gives 42, which shows that both parameters and the result pass through unchanged.
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 4, 2), 42);  // no message loop needed
    EXPECT_EQ(calledOn, plat::ui::CurrentThreadId());
    DestroyWindow(hwnd);
}

TEST(SendMessage, RunsOnTheWindowsThreadAndReturnsItsAnswer) {
    std::atomic<DWORD> calledOn{0};
    LoopThread loop([&](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
        if (msg != WM_USER) return 0;
        calledOn = plat::ui::CurrentThreadId();
        return static_cast<LRESULT>(w) + 1;
    });
    for (WPARAM i = 0; i < 100; ++i)
        EXPECT_EQ(SendMessage(loop.Window(), WM_USER, i, 0), static_cast<LRESULT>(i + 1));
    EXPECT_EQ(calledOn, loop.ThreadId());
    DWORD process = 0;
    EXPECT_EQ(GetWindowThreadProcessId(loop.Window(), &process), loop.ThreadId());
    EXPECT_NE(process, 0u);
}

TEST(SendMessage, NestedSendBackToTheWaitingSender) {
    // The worker's handler sends to a window of the main thread, which is
    // itself blocked in SendMessage to the worker.
    std::atomic<int> mainHandled{0};
    const HWND mainWindow =
        plat::ui::CreateMessageWindow([&](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
            if (msg != WM_USER + 1) return 0;
            ++mainHandled;
            return static_cast<LRESULT>(w) * 2;
        });
    LoopThread loop([mainWindow](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
        if (msg != WM_USER) return 0;
        return SendMessage(mainWindow, WM_USER + 1, w, 0) + 1;
    });
    // The worker asks the main window for 20 * 2 and adds 1. The inner send can finish just
    // because the main thread serves incoming sends while it waits for its own reply.
    EXPECT_EQ(SendMessage(loop.Window(), WM_USER, 20, 0), 41);
    EXPECT_EQ(mainHandled, 1);
    DestroyWindow(mainWindow);
}

TEST(SendMessage, TwoThreadsSendingToEachOtherDoNotDeadlock) {
    constexpr int kRounds = 2000;
    struct Side {
        HWND window = nullptr;
        std::atomic<int> handled{0};
        plat::Event ready{true, false};
        plat::Event done{true, false};
        // Needs no atomic: the side's own thread adds to it, and the test reads it after the join.
        LRESULT sum = 0;
    };
    Side sides[2];
    plat::Event go(true, false);
    auto run = [&](int me) {
        Side& self = sides[me];
        Side& other = sides[1 - me];
        self.window =
            plat::ui::CreateMessageWindow([&self](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
                if (msg != WM_USER) return 0;
                ++self.handled;
                return static_cast<LRESULT>(w);
            });
        // Announced after the window exists; go is set once both sides are ready, so neither reads
        // the other's window handle too early.
        self.ready.Set();
        go.Wait();
        // Each reply is the 1 that was sent, so sum ends at kRounds. Both threads are often
        // blocked here at the same time, and each must run the other's call to get any further.
        for (int i = 0; i < kRounds; ++i) self.sum += SendMessage(other.window, WM_USER, 1, 0);
        self.done.Set();
        // Keep answering until the other side has finished its sends as well.
        EXPECT_TRUE(plat::ui::WaitDispatchingMessages(other.done, kPatienceMs));
    };
    std::thread a(run, 0);
    std::thread b(run, 1);
    sides[0].ready.Wait();
    sides[1].ready.Wait();
    go.Set();
    a.join();
    b.join();
    for (Side& s : sides) {
        EXPECT_EQ(s.handled, kRounds);
        EXPECT_EQ(s.sum, kRounds);
    }
}

TEST(SendMessage, DestroyedWindowIsRefused) {
    std::atomic<int> calls{0};
    HWND old;
    {
        LoopThread loop([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == WM_USER) ++calls;
            return 1;
        });
        old = loop.Window();
        // The one WM_USER that is delivered; calls must stay at 1 for the rest of the test,
        // including the second window, whose procedure shares the counter.
        EXPECT_EQ(SendMessage(old, WM_USER, 0, 0), 1);
    }  // the loop destroys its window and ends
    // Clears the calling thread's error, so the code read below must come from the refused send.
    plat::SetLastError(0);
    EXPECT_EQ(SendMessage(old, WM_USER, 0, 0), 0);
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(PostMessage(old, WM_USER, 0, 0));
    EXPECT_EQ(calls, 1);

    // Destroyed on its own thread while the thread keeps running.
    LoopThread other([&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_USER) ++calls;
        if (msg == WM_CLOSE) DestroyWindow(hwnd);
        return 7;
    });
    // The procedure destroys its own window while handling the send, and the sender still receives
    // the 7 it returns.
    EXPECT_EQ(SendMessage(other.Window(), WM_CLOSE, 0, 0), 7);
    EXPECT_FALSE(IsWindow(other.Window()));
    EXPECT_EQ(SendMessage(other.Window(), WM_USER, 0, 0), 0);
    EXPECT_EQ(calls, 1);
}

TEST(SendMessage, SenderIsReleasedWhenTheTargetThreadEnds) {
    // The target thread waits until a send is queued for it, then ends without
    // handling it: the sender must get 0 instead of waiting forever.
    std::atomic<int> calls{0};
    std::atomic<HWND> target{nullptr};
    plat::Event ready(true, false);
    std::thread t([&] {
        target = plat::ui::CreateMessageWindow([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == WM_USER) ++calls;
            return 1;
        });
        ready.Set();
        // With no events to wait for, index 0 stands for message input, so WAIT_OBJECT_0 means a
        // send has arrived. The wait reports the send without running it, and the thread then
        // returns with it still queued.
        EXPECT_EQ(plat::ui::MsgWaitForEvents({}, kPatienceMs, QS_SENDMESSAGE), WAIT_OBJECT_0);
    });
    ready.Wait();
    plat::SetLastError(0);
    EXPECT_EQ(SendMessage(target, WM_USER, 0, 0), 0);
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    t.join();
    EXPECT_EQ(calls, 0);
    // The thread never calls DestroyWindow; the window has to go together with its thread.
    EXPECT_FALSE(IsWindow(target));
}

TEST(SendMessage, WaitingOnAnEventStillServesSends) {
    plat::Event finished(true, false);
    std::atomic<HWND> target{nullptr};
    plat::Event ready(true, false);
    std::atomic<bool> waited{false};
    std::thread t([&] {
        target = plat::ui::CreateMessageWindow([](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
            return msg == WM_USER ? static_cast<LRESULT>(w) * 3 : 0;
        });
        ready.Set();
        // True means finished was signalled, as opposed to the time running out, so waited also
        // proves that serving the two sends did not end the wait.
        waited = plat::ui::WaitDispatchingMessages(finished, kPatienceMs);
        // A wait that runs out answers false.
        plat::Event never(true, false);
        EXPECT_FALSE(plat::ui::WaitDispatchingMessages(never, 10));
        DestroyWindow(target);
    });
    ready.Wait();
    // These return just because the wait on the other thread runs the procedure; finished is set
    // afterwards, so the wait cannot have ended before both were answered.
    EXPECT_EQ(SendMessage(target, WM_USER, 5, 0), 15);
    EXPECT_EQ(SendMessage(target, WM_USER, 6, 0), 18);
    finished.Set();
    t.join();
    EXPECT_TRUE(waited);
}

}  // namespace
