// Painting into windows from other threads and presenting the frames.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/hresult.h"
#include "platform/desktop/painting.h"
#include "platform/desktop/present.h"
#include "platform/ui/message_queue.h"

namespace {

constexpr DWORD kPatience = 20000;  // real-time ms; never reached when things work

COLORREF FrameColour(int i) { return RGB(i * 5 % 256, 255 - i * 3 % 256, i * 7 % 256); }

// Fills the window's client area through a context of the calling thread.
void Fill(HWND hwnd, COLORREF colour) {
    HDC dc = GetDC(hwnd);
    ASSERT_NE(dc, nullptr);
    RECT all{0, 0, 4000, 4000};
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &all, b);
    DeleteObject(b);
    EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
}

// The windows' class: the default procedure, erased black.
const char* WindowClass() {
    static const bool registered = [] {
        return plat::ui::RegisterWindowClass("PresentTestWindow", 0, DefWindowProc,
                                             reinterpret_cast<intptr_t>(GetStockObject(BLACK_BRUSH)));
    }();
    (void)registered;
    return "PresentTestWindow";
}

// A top-level window with a framed border and a child that stands in for a
// video picture, both of this thread.
class PresentTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::desktop::ClearPresentLog();
        top_ = CreateWindowEx(0, WindowClass(), "top", WS_POPUP | WS_BORDER, 40, 30, 200, 150, nullptr, nullptr,
                              nullptr, nullptr);
        ShowWindow(top_, SW_SHOWNA);
        video_ = CreateWindowEx(0, WindowClass(), "", WS_CHILD | WS_VISIBLE, 10, 20, 64, 48, top_, nullptr, nullptr,
                                nullptr);
        ASSERT_TRUE(top_ && video_);
    }
    void TearDown() override {
        if (IsWindow(top_)) DestroyWindow(top_);
        plat::desktop::SetPresentHook(nullptr);
        plat::clock::UseVirtual(false);
    }
    // The top-level window as a screen back-end would show it.
    COLORREF Shown(int x, int y) {
        RECT r{};
        GetWindowRect(top_, &r);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bmp = CreateCompatibleBitmap(screen, r.right - r.left, r.bottom - r.top);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, bmp);
        EXPECT_TRUE(plat::desktop::ComposeTopLevel(top_, dc));
        const COLORREF c = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
        return c;
    }

    HWND top_ = nullptr;
    HWND video_ = nullptr;
};

TEST_F(PresentTest, FiftyFramesFromAWorkerAreCountedWithTheirTimes) {
    plat::clock::UseVirtual(true);
    const int64_t startUs = plat::clock::PerformanceCounter() * 1000000 / plat::clock::PerformanceFrequency();
    std::atomic<DWORD> workerId{0};
    std::thread worker([&] {
        workerId = plat::ui::CurrentThreadId();
        for (int i = 0; i < 50; ++i) {
            Fill(video_, FrameColour(i));
            EXPECT_TRUE(plat::desktop::PresentWindow(video_));
            plat::clock::Advance(40);  // a 25 frames-a-second clock
        }
    });
    worker.join();
    const std::vector<plat::desktop::PresentRecord> log = plat::desktop::PresentLog(video_);
    ASSERT_EQ(log.size(), 50u);
    EXPECT_EQ(plat::desktop::PresentCount(), 50u);
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].sequence, i + 1);
        EXPECT_EQ(log[i].timeUs - startUs, static_cast<int64_t>(i) * 40000) << i;
        EXPECT_EQ(log[i].threadId, workerId.load());
        EXPECT_EQ(log[i].topLevel, top_);
        EXPECT_EQ(log[i].area.right, 64);
        EXPECT_EQ(log[i].area.bottom, 48);
    }
    // The last frame is what the window shows: the child at its place inside
    // the border, the parent's own pixels around it.
    EXPECT_EQ(Shown(1 + 10 + 5, 1 + 20 + 5), FrameColour(49));
    EXPECT_EQ(Shown(1 + 10 + 63, 1 + 20 + 47), FrameColour(49));
    EXPECT_NE(Shown(1 + 10 + 64, 1 + 20 + 47), FrameColour(49));
}

std::vector<std::pair<HWND, RECT>> g_hookCalls;
void RecordHook(HWND top, const RECT& area) { g_hookCalls.emplace_back(top, area); }

TEST_F(PresentTest, AreasAreCutToTheClientAreaAndGivenToTheBackEndInWindowCoordinates) {
    g_hookCalls.clear();
    plat::desktop::SetPresentHook(RecordHook);
    struct Case {
        RECT changed;
        BOOL ok;
        RECT recorded;  // client coordinates
    } cases[] = {
        {{0, 10, 64, 12}, TRUE, {0, 10, 64, 12}},     // two rows
        {{-5, 40, 100, 90}, TRUE, {0, 40, 64, 48}},   // cut to the client area
        {{0, 48, 64, 60}, FALSE, {}},                  // below it
        {{10, 10, 10, 20}, FALSE, {}},                 // empty
    };
    for (const Case& c : cases) {
        const uint64_t before = plat::desktop::PresentCount();
        plat::SetLastError(0);
        EXPECT_EQ(plat::desktop::PresentWindow(video_, &c.changed), c.ok);
        if (!c.ok) {
            EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_PARAMETER);
            EXPECT_EQ(plat::desktop::PresentCount(), before);
            continue;
        }
        const RECT got = plat::desktop::PresentLog().back().area;
        EXPECT_EQ(got.left, c.recorded.left);
        EXPECT_EQ(got.top, c.recorded.top);
        EXPECT_EQ(got.right, c.recorded.right);
        EXPECT_EQ(got.bottom, c.recorded.bottom);
    }
    ASSERT_EQ(g_hookCalls.size(), 2u);
    EXPECT_EQ(g_hookCalls[0].first, top_);
    // Inside the one-pixel border, the child at 10, 20.
    EXPECT_EQ(g_hookCalls[0].second.left, 11);
    EXPECT_EQ(g_hookCalls[0].second.top, 31);
    EXPECT_EQ(g_hookCalls[0].second.right, 75);
    EXPECT_EQ(g_hookCalls[0].second.bottom, 33);

    const HWND gone = video_;
    DestroyWindow(video_);
    plat::SetLastError(0);
    EXPECT_FALSE(plat::desktop::PresentWindow(gone));
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(g_hookCalls.size(), 2u);
}

TEST_F(PresentTest, TheLogKeepsTheNewestPresents) {
    const size_t n = plat::desktop::kPresentLogSize + 10;
    for (size_t i = 0; i < n; ++i) ASSERT_TRUE(plat::desktop::PresentWindow(i % 2 ? video_ : top_));
    EXPECT_EQ(plat::desktop::PresentCount(), n);
    const auto log = plat::desktop::PresentLog();
    ASSERT_EQ(log.size(), plat::desktop::kPresentLogSize);
    EXPECT_EQ(log.front().sequence, 11u);
    EXPECT_EQ(log.back().sequence, n);
    EXPECT_EQ(plat::desktop::PresentLog(video_).size(), plat::desktop::kPresentLogSize / 2);
    plat::desktop::ClearPresentLog();
    EXPECT_EQ(plat::desktop::PresentCount(), 0u);
    EXPECT_TRUE(plat::desktop::PresentLog().empty());
}

TEST_F(PresentTest, AContextIsHeldUntilItsThreadGivesItBack) {
    HDC mine = GetDC(video_);
    ASSERT_NE(mine, nullptr);
    std::atomic<bool> gotIt{false};
    plat::Event tried(true, false);
    std::thread other([&] {
        // Another thread's context is no one's to give back but its owner's.
        plat::SetLastError(0);
        EXPECT_EQ(ReleaseDC(video_, mine), 0);
        EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_PARAMETER);
        tried.Set();
        HDC dc = GetDC(video_);  // waits for the main thread's ReleaseDC
        gotIt = true;
        EXPECT_NE(dc, nullptr);
        EXPECT_EQ(ReleaseDC(video_, dc), 1);
    });
    ASSERT_TRUE(tried.Wait(kPatience));
    // Still ours: drawing through it works, and the other thread waits.
    RECT all{0, 0, 64, 48};
    HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_NE(FillRect(mine, &all, b), 0);
    DeleteObject(b);
    plat::clock::Sleep(50);
    EXPECT_FALSE(gotIt);
    EXPECT_EQ(ReleaseDC(video_, mine), 1);
    other.join();
    EXPECT_TRUE(gotIt);
    EXPECT_EQ(ReleaseDC(video_, mine), 0);  // once only
}

TEST_F(PresentTest, AContextTakenAgainStartsAfresh) {
    // Whatever the last holder left in the window's context, the next GetDC
    // starts from a new context's state: colours, modes, objects, clip.
    HDC dc = GetDC(video_);
    ASSERT_NE(dc, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(9, 9, 9));
    SelectObject(dc, pen);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(4, 5, 6));
    SetBkMode(dc, TRANSPARENT);
    SetROP2(dc, R2_XORPEN);
    IntersectClipRect(dc, 0, 0, 2, 2);
    SaveDC(dc);
    HDC nested = GetDC(video_);  // a second context of the same window at once is another one
    EXPECT_NE(nested, dc);
    EXPECT_EQ(ReleaseDC(video_, nested), 1);
    EXPECT_EQ(ReleaseDC(video_, dc), 1);
    EXPECT_TRUE(DeleteObject(pen));  // no longer selected anywhere

    std::thread other([&] {
        HDC again = GetDC(video_);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(GetTextColor(again), RGB(0, 0, 0));
        EXPECT_EQ(GetBkColor(again), RGB(255, 255, 255));
        EXPECT_EQ(GetBkMode(again), OPAQUE);
        EXPECT_EQ(GetROP2(again), R2_COPYPEN);
        EXPECT_EQ(RestoreDC(again, -1), FALSE);  // no saved state
        RECT all{0, 0, 64, 48};
        HBRUSH b = CreateSolidBrush(RGB(200, 100, 50));
        FillRect(again, &all, b);  // not clipped to 2 x 2 any more
        DeleteObject(b);
        EXPECT_EQ(ReleaseDC(video_, again), 1);
    });
    other.join();
    EXPECT_EQ(Shown(1 + 10 + 40, 1 + 20 + 40), RGB(200, 100, 50));
    // Resized, the window's pixels follow; the context held no old surface.
    SetWindowPos(video_, nullptr, 0, 0, 100, 80, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Fill(video_, RGB(7, 70, 140));
    EXPECT_EQ(Shown(1 + 10 + 99, 1 + 20 + 79), RGB(7, 70, 140));
}

TEST_F(PresentTest, AThreadWaitingForAContextRunsTheMessagesSentToIt) {
    // The holder sends to the waiting thread's window: the wait takes the send.
    std::atomic<int> handled{0};
    const HWND mainWindow = plat::ui::CreateMessageWindow([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_USER) ++handled;
        return 5;
    });
    plat::Event holding(true, false);
    std::thread holder([&] {
        HDC dc = GetDC(video_);
        holding.Set();
        EXPECT_EQ(SendMessage(mainWindow, WM_USER, 0, 0), 5);
        ReleaseDC(video_, dc);
    });
    ASSERT_TRUE(holding.Wait(kPatience));
    HDC dc = GetDC(video_);  // would never return if the wait ignored the send
    EXPECT_NE(dc, nullptr);
    ReleaseDC(video_, dc);
    holder.join();
    EXPECT_EQ(handled, 1);
    DestroyWindow(mainWindow);
}

// A worker paints and presents while the window's own thread composes it,
// resizes it and finally destroys it: every frame is whole, nothing races.
TEST(PresentConcurrency, PaintingWhileTheOwnerComposesResizesAndDestroys) {
    plat::desktop::ClearPresentLog();
    const HWND top = CreateWindowEx(0, WindowClass(), "", WS_POPUP | WS_VISIBLE, 0, 0, 160, 120, nullptr, nullptr,
                                    nullptr, nullptr);
    const HWND video =
        CreateWindowEx(0, WindowClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 60, top, nullptr, nullptr, nullptr);
    std::atomic<bool> pause{false};
    std::atomic<int> frames{0};
    std::atomic<COLORREF> last{0};
    plat::Event paused(true, false), resume(true, false);
    std::thread worker([&] {
        for (int i = 0;; ++i) {
            if (pause) {
                paused.Set();
                resume.Wait(kPatience);
            }
            HDC dc = GetDC(video);
            if (!dc) break;  // destroyed
            RECT all{0, 0, 4000, 4000};
            HBRUSH b = CreateSolidBrush(FrameColour(i));
            FillRect(dc, &all, b);
            DeleteObject(b);
            last = FrameColour(i);
            ReleaseDC(video, dc);
            if (plat::desktop::PresentWindow(video)) ++frames;
        }
    });
    HDC screen = GetDC(nullptr);
    HDC target = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 160, 120);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(target, bmp);
    for (int round = 0; round < 200 || frames < 20; ++round) {
        SetWindowPos(video, nullptr, 0, 0, 40 + round % 60, 30 + round % 50, SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(plat::desktop::ComposeTopLevel(top, target));
        // One frame's colour over the whole child: never half of two frames.
        const COLORREF a = GetPixel(target, 0, 0), z = GetPixel(target, 39, 29);
        EXPECT_EQ(a, z) << round;
        if (round > 100000) break;
    }
    // Between frames the window shows the worker's last one, whole. Two more
    // presents first: the frame painted before the last resize left the new
    // area unpainted, so at least one whole frame must come after it.
    const int afterResize = frames.load() + 2;
    for (int wait = 0; frames.load() < afterResize && wait < 5000; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    pause = true;
    ASSERT_TRUE(paused.Wait(kPatience));
    ASSERT_TRUE(plat::desktop::ComposeTopLevel(top, target));
    EXPECT_EQ(GetPixel(target, 0, 0), last.load());
    RECT client{};
    GetClientRect(video, &client);
    EXPECT_EQ(GetPixel(target, client.right - 1, client.bottom - 1), last.load());
    DestroyWindow(top);  // the worker's next GetDC or present fails
    resume.Set();
    worker.join();
    SelectObject(target, old);
    DeleteObject(bmp);
    DeleteDC(target);
    EXPECT_GE(frames.load(), 20);
    EXPECT_EQ(plat::desktop::PresentLog().size(), static_cast<size_t>(std::min<int>(frames, plat::desktop::kPresentLogSize)));
}

}  // namespace
