#include <gtest/gtest.h>

#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/tests/allocation_counter.h"
#include "ui_test_support.h"

namespace {

const HWND kThreadOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

class PeekTest : public ::testing::Test {
protected:
    void SetUp() override {
        DrainMessages();
        a_ = plat::ui::CreateMessageWindow(Ignore);
        b_ = plat::ui::CreateMessageWindow(Ignore);
        ASSERT_NE(a_, nullptr);
        ASSERT_NE(b_, nullptr);
    }
    void TearDown() override {
        DestroyWindow(a_);
        DestroyWindow(b_);
        DrainMessages();
    }
    // Takes out, one by one, what passes the filter and answers their lParams.
    std::vector<LPARAM> TakeAll(HWND filter, UINT min, UINT max) {
        std::vector<LPARAM> got;
        MSG m;
        while (PeekMessage(&m, filter, min, max, PM_REMOVE)) got.push_back(m.lParam);
        return got;
    }
    HWND a_ = nullptr;
    HWND b_ = nullptr;
};

TEST_F(PeekTest, FiltersByWindowAndRange) {
    struct Case {
        const char* what;
        HWND filter;  // resolved below: 1 = a_, 2 = b_
        UINT min, max;
        std::vector<LPARAM> expected;
    };
    const HWND A = reinterpret_cast<HWND>(1), B = reinterpret_cast<HWND>(2);
    const Case cases[] = {
        {"everything in order", nullptr, 0, 0, {1, 2, 3, 4, 5}},
        {"one window", A, 0, 0, {1, 3, 4}},
        {"other window", B, 0, 0, {2}},
        {"thread messages only", kThreadOnly, 0, 0, {5}},
        {"a range", nullptr, WM_USER + 1, WM_USER + 5, {1, 2, 3}},
        {"one number", nullptr, WM_USER + 5, WM_USER + 5, {3}},
        {"window and range", A, WM_APP, 0xFFFF, {4}},
        {"nothing in range", nullptr, WM_TIMER, WM_TIMER, {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(PostMessage(a_, WM_USER + 1, 0, 1));
        ASSERT_TRUE(PostMessage(b_, WM_USER + 2, 0, 2));
        ASSERT_TRUE(PostMessage(a_, WM_USER + 5, 0, 3));
        ASSERT_TRUE(PostMessage(a_, WM_APP + 7, 0, 4));
        ASSERT_TRUE(PostMessage(nullptr, WM_USER + 9, 0, 5));  // to the thread itself
        const HWND filter = c.filter == A ? a_ : c.filter == B ? b_ : c.filter;
        EXPECT_EQ(TakeAll(filter, c.min, c.max), c.expected) << c.what;
        DrainMessages();
    }
}

TEST_F(PeekTest, NoRemoveLeavesTheMessage) {
    ASSERT_TRUE(PostMessage(a_, WM_USER, 10, 20));
    ASSERT_TRUE(PostMessage(a_, WM_USER + 1, 11, 21));
    MSG m{};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD));
        EXPECT_EQ(m.hwnd, a_);
        EXPECT_EQ(m.message, WM_USER);
        EXPECT_EQ(m.wParam, 10u);
        EXPECT_EQ(m.lParam, 20);
    }
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 1u);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(nullptr, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(PeekTest, QuitComesAfterPostedMessagesAndObeysPeekFilters) {
    ASSERT_TRUE(PostMessage(a_, WM_USER, 0, 1));
    PostQuitMessage(5);
    ASSERT_TRUE(PostMessage(a_, WM_USER, 0, 2));

    // A flush of one message kind must not swallow the quit request.
    EXPECT_EQ(DrainMessages(nullptr, WM_TIMER, WM_TIMER), 0);
    EXPECT_EQ(DrainMessages(a_, 0, 0), 2);
    MSG m{};
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(m.wParam, 5u);
    // GetMessage ends a loop on it whatever its filter says.
    EXPECT_EQ(GetMessage(&m, a_, WM_USER, WM_USER), 0);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(PeekTest, GetMessageLoopRunsUntilQuit) {
    int handled = 0;
    const HWND counter =
        plat::ui::CreateMessageWindow([&](HWND hwnd, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
            if (msg != WM_USER) return DefWindowProc(hwnd, msg, w, l);
            if (++handled == 3)
                PostQuitMessage(42);
            else
                PostMessage(hwnd, WM_USER, 0, 0);  // keeps the loop fed
            return 0;
        });
    ASSERT_TRUE(PostMessage(counter, WM_USER, 0, 0));
    MSG m;
    BOOL r;
    while ((r = GetMessage(&m, nullptr, 0, 0)) > 0) DispatchMessage(&m);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(m.wParam, 42u);
    EXPECT_EQ(handled, 3);
    DestroyWindow(counter);
}

TEST_F(PeekTest, QuitPostedFromAnotherThreadEndsItsLoop) {
    LoopThread loop(Ignore);
    ASSERT_NE(loop.ThreadId(), plat::ui::CurrentThreadId());
    ASSERT_TRUE(PostThreadMessage(loop.ThreadId(), WM_QUIT, 7, 0));
    loop.Join();
    EXPECT_EQ(loop.ExitCode(), 7);
    // Its queue is gone with it.
    EXPECT_FALSE(PostThreadMessage(loop.ThreadId(), WM_USER, 0, 0));
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_THREAD_ID);
    EXPECT_FALSE(IsWindow(loop.Window()));
}

TEST_F(PeekTest, BadArgumentsAndFullQueues) {
    MSG m;
    EXPECT_EQ(GetMessage(nullptr, nullptr, 0, 0), -1);
    const HWND stale = plat::ui::CreateMessageWindow(Ignore);
    DestroyWindow(stale);
    EXPECT_EQ(GetMessage(&m, stale, 0, 0), -1);
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(PeekMessage(&m, stale, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PostThreadMessage(0, WM_USER, 0, 0));
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_THREAD_ID);

    for (size_t i = 0; i < kMaxPostedMessages; ++i) ASSERT_TRUE(PostMessage(a_, WM_USER, i, 0));
    EXPECT_FALSE(PostMessage(b_, WM_USER, 0, 0));
    EXPECT_EQ(plat::GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 0u);  // nothing was lost or reordered
    EXPECT_TRUE(PostMessage(b_, WM_USER, 0, 0));
}

// A queue that is never empty, read from its front and from its middle
// (a filter for one window), keeps every message in its order, and once
// its room has grown to the messages waiting at once, a steady flow of
// posts and reads allocates nothing.
TEST_F(PeekTest, ASteadyFlowKeepsItsOrderAndAllocatesNothing) {
    MSG m;
    LPARAM nextA = 0;
    LPARAM nextB = 0;
    LPARAM postedA = 0;
    LPARAM postedB = 0;
    auto round = [&](int waiting) {
        // a_ and b_ alternate; b_'s are taken from among a_'s.
        while (postedA - nextA < waiting) {
            ASSERT_TRUE(PostMessage(a_, WM_USER, 0, postedA++));
            ASSERT_TRUE(PostMessage(b_, WM_USER, 0, postedB++));
        }
        ASSERT_TRUE(PeekMessage(&m, b_, 0, 0, PM_REMOVE));
        EXPECT_EQ(m.lParam, nextB++);
        ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(m.hwnd, a_);
        EXPECT_EQ(m.lParam, nextA++);
    };
    for (int i = 0; i < 500; ++i) round(1 + i % 150);  // room for 300 at once
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    for (int i = 0; i < 2000; ++i) round(1 + (i * 7) % 150);
    allocation_test::CountAllocations(false);
    EXPECT_EQ(allocation_test::CountedAllocations(), 0);
    // What is left comes out in order too.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) EXPECT_EQ(m.lParam, m.hwnd == a_ ? nextA++ : nextB++);
    EXPECT_EQ(nextA, postedA);
    EXPECT_EQ(nextB, postedB);
}

}  // namespace
