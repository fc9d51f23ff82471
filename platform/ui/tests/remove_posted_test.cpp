/*
 * Checks the withdrawal of posted messages that have not been retrieved yet. The tests post a
 * known set of messages, call RemovePostedMessages with a window, a message number and a
 * predicate, then compare the returned count and what is left in the queue. The fixture supplies
 * two message windows on the test's thread and an empty queue; the last test instead uses a window
 * whose queue belongs to a second thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/base/hresult.h"
#include "ui_test_support.h"

namespace {

using Post = std::tuple<HWND, UINT, WPARAM, LPARAM>;

// What is still waiting, in order.
std::vector<Post> Waiting() {
    // Reading empties the queue: with a null window filter, PeekMessage takes posts for any window
    // of this thread as well as the thread's own, so the next case starts clean.
    std::vector<Post> got;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) got.emplace_back(m.hwnd, m.message, m.wParam, m.lParam);
    return got;
}

class RemovePostedTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Posts left by an earlier test in the same thread would otherwise show up in Waiting().
        DrainMessages();
        tip_ = plat::ui::CreateMessageWindow(Ignore);
        other_ = plat::ui::CreateMessageWindow(Ignore);
        ASSERT_NE(tip_, nullptr);
        ASSERT_NE(other_, nullptr);
    }
    void TearDown() override {
        DestroyWindow(tip_);
        DestroyWindow(other_);
        DrainMessages();
    }
    // The same mix of posts before every case.
    std::vector<Post> PostMix() {
        // The order matters, because the cases name these posts by index. Entries 0, 1 and 4
        // differ just in their target: tip_, other_ and the thread itself.
        const std::vector<Post> mix = {
            {tip_, WM_USER, 1, 10},   {other_, WM_USER, 1, 10}, {tip_, WM_USER + 1, 1, 10},
            {tip_, WM_USER, 2, 20},   {nullptr, WM_USER, 1, 10}, {tip_, WM_USER, 1, 30},
        };
        for (const auto& [hwnd, message, wParam, lParam] : mix) EXPECT_TRUE(PostMessage(hwnd, message, wParam, lParam));
        return mix;
    }
    HWND tip_ = nullptr;
    HWND other_ = nullptr;
};

TEST_F(RemovePostedTest, WithdrawsOnlyTheMatchingPostsOfThatWindowAndMessage) {
    struct Case {
        const char* what;
        bool toThread;  // hwnd null: the thread's own posts
        UINT message;
        plat::ui::PostedMessageMatch match;
        std::vector<size_t> gone;  // indexes into the mix
    };
    const Case cases[] = {
        {"by wParam", false, WM_USER, [](WPARAM w, LPARAM) { return w == 1; }, {0, 5}},
        {"by lParam", false, WM_USER, [](WPARAM, LPARAM l) { return l == 20; }, {3}},
        {"matching nothing", false, WM_USER, [](WPARAM, LPARAM) { return false; }, {}},
        {"another message number", false, WM_USER + 1, [](WPARAM, LPARAM) { return true; }, {2}},
        {"no predicate: every one", false, WM_USER, nullptr, {0, 3, 5}},
        {"the thread's own", true, WM_USER, [](WPARAM w, LPARAM) { return w == 1; }, {4}},
    };
    for (const Case& c : cases) {
        const std::vector<Post> mix = PostMix();
        // For "by wParam" the posts 0 and 5 go and the count is 2; post 1 has the same values but
        // belongs to other_, post 2 has another message number, and post 3 has wParam 2.
        EXPECT_EQ(plat::ui::RemovePostedMessages(c.toThread ? nullptr : tip_, c.message, c.match), c.gone.size())
            << c.what;
        // The survivors must also keep their relative order, since the vectors are compared
        // element by element.
        std::vector<Post> expected;
        for (size_t i = 0; i < mix.size(); ++i)
            if (std::find(c.gone.begin(), c.gone.end(), i) == c.gone.end()) expected.push_back(mix[i]);
        EXPECT_EQ(Waiting(), expected) << c.what;
    }
}

TEST_F(RemovePostedTest, ADyingWindowWithdrawsItsPostsAndADeadOneIsRefused) {
    // The tip posts its own address to the parent; while it is destroyed it
    // takes those posts back, leaving the other posts alone.
    const HWND parent = other_;
    const HWND tip = plat::ui::CreateMessageWindow([parent](HWND hwnd, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_DESTROY) {
            const auto self = reinterpret_cast<LPARAM>(hwnd);
            // The count is 2 because the posts with wParam 0 and 2 carry this window's address,
            // while the one between them carries 99 and stays.
            EXPECT_EQ(plat::ui::RemovePostedMessages(parent, WM_USER, [self](WPARAM, LPARAM l) { return l == self; }),
                      2u);
        }
        return 0;
    });
    ASSERT_NE(tip, nullptr);
    const auto tipAddress = reinterpret_cast<LPARAM>(tip);
    ASSERT_TRUE(PostMessage(parent, WM_USER, 0, tipAddress));
    ASSERT_TRUE(PostMessage(parent, WM_USER, 1, 99));
    ASSERT_TRUE(PostMessage(parent, WM_USER, 2, tipAddress));
    ASSERT_TRUE(DestroyWindow(tip));
    EXPECT_EQ(Waiting(), (std::vector<Post>{{parent, WM_USER, 1, 99}}));

    ASSERT_TRUE(PostMessage(parent, WM_USER, 3, 7));
    // Cleared first, so the error code checked below must come from the refused call.
    plat::SetLastError(0);
    // A null predicate matches every post, yet the parent's post must survive: a dead handle may
    // not fall back to another window or to the thread's queue.
    EXPECT_EQ(plat::ui::RemovePostedMessages(tip, WM_USER, nullptr), 0u);
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(Waiting(), (std::vector<Post>{{parent, WM_USER, 3, 7}}));
}

TEST_F(RemovePostedTest, WithdrawsFromTheQueueOfTheWindowsOwnThread) {
    // A window of another thread whose loop has not started yet: the posts
    // wait in that thread's queue, and only the withdrawn one never arrives.
    plat::Event made{true, false}, go{true, false};
    // Written by the owner thread before made.Set() and read here after made.Wait(), so the event
    // orders the two accesses.
    HWND hwnd = nullptr;
    std::vector<LPARAM> arrived;
    std::thread owner([&] {
        hwnd = plat::ui::CreateMessageWindow(Ignore);
        made.Set();
        go.Wait();
        MSG m;
        while (PeekMessage(&m, hwnd, 0, 0, PM_REMOVE)) arrived.push_back(m.lParam);
        DestroyWindow(hwnd);
    });
    made.Wait();
    ASSERT_TRUE(PostMessage(hwnd, WM_USER, 0, 1));
    ASSERT_TRUE(PostMessage(hwnd, WM_USER, 0, 2));
    ASSERT_TRUE(PostMessage(hwnd, WM_USER, 0, 3));
    // Runs while the owner is still held at go, so all three posts are certain to be in its queue.
    EXPECT_EQ(plat::ui::RemovePostedMessages(hwnd, WM_USER, [](WPARAM, LPARAM l) { return l == 2; }), 1u);
    go.Set();
    // The join must come before arrived is read, as the owner fills it without a lock.
    owner.join();
    EXPECT_EQ(arrived, (std::vector<LPARAM>{1, 3}));
}

}  // namespace
