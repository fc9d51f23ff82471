// The walk of a thread's hook chain when a hook procedure sends a message of
// its own: the inner walk (of the same chain and of another kind) runs to its
// end, and the outer walk then goes on through the rest of its own chain; a
// hook taken out during a walk is not called when its turn comes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/hooks.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace hook_chain_test {

constexpr UINT kOuter = WM_USER + 1;
constexpr UINT kInner = WM_USER + 2;

std::vector<std::string> g_calls;
HWND g_window = nullptr;
HHOOK g_first = nullptr, g_second = nullptr, g_after = nullptr;

std::string Name(const char* hook, UINT message) { return std::string(hook) + (message == kOuter ? "(outer)" : "(inner)"); }

// Installed last, so called first: sends the inner message from inside the outer walk.
LRESULT FirstHook(int code, WPARAM w, LPARAM l) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(l);
    if (sent->message == kOuter || sent->message == kInner) g_calls.push_back(Name("first", sent->message));
    if (sent->message == kOuter) SendMessage(g_window, kInner, 0, 0);
    return CallNextHookEx(g_first, code, w, l);
}
LRESULT SecondHook(int code, WPARAM w, LPARAM l) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(l);
    if (sent->message == kOuter || sent->message == kInner) g_calls.push_back(Name("second", sent->message));
    return CallNextHookEx(g_second, code, w, l);
}
LRESULT AfterHook(int code, WPARAM w, LPARAM l) {
    const auto* done = reinterpret_cast<const CWPRETSTRUCT*>(l);
    if (done->message == kOuter || done->message == kInner) g_calls.push_back(Name("after", done->message));
    return CallNextHookEx(g_after, code, w, l);
}
// Takes the second hook out before its turn in the walk that is running.
LRESULT UnhookingHook(int code, WPARAM w, LPARAM l) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(l);
    if (sent->message == kOuter) {
        g_calls.push_back("unhooking");
        UnhookWindowsHookEx(g_second);
        g_second = nullptr;
    }
    return CallNextHookEx(nullptr, code, w, l);
}

class HookChain : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        g_window = plat::ui::CreateMessageWindow([](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
            if (message == kOuter || message == kInner) g_calls.push_back(Name("window", message));
            return 0;
        });
        ASSERT_NE(g_window, nullptr);
    }
    void TearDown() override {
        for (HHOOK* h : {&g_first, &g_second, &g_after}) {
            if (*h != nullptr) UnhookWindowsHookEx(*h);
            *h = nullptr;
        }
        DestroyWindow(g_window);
        g_window = nullptr;
    }
};

TEST_F(HookChain, AMessageSentFromAHookWalksItsOwnChainsAndTheOuterWalkGoesOn) {
    g_second = SetWindowsHookEx(WH_CALLWNDPROC, SecondHook, nullptr, 0);
    g_first = SetWindowsHookEx(WH_CALLWNDPROC, FirstHook, nullptr, 0);
    g_after = SetWindowsHookEx(WH_CALLWNDPROCRET, AfterHook, nullptr, 0);
    ASSERT_TRUE(g_first != nullptr && g_second != nullptr && g_after != nullptr);
    // Twice: the second time the walks reuse what the first one left.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        g_calls.clear();
        SendMessage(g_window, kOuter, 0, 0);
        const std::vector<std::string> expected{"first(outer)", "first(inner)",  "second(inner)", "window(inner)",
                                                "after(inner)", "second(outer)", "window(outer)", "after(outer)"};
        EXPECT_EQ(g_calls, expected);
    }
}

TEST_F(HookChain, AHookTakenOutDuringTheWalkIsNotCalledAtItsTurn) {
    g_second = SetWindowsHookEx(WH_CALLWNDPROC, SecondHook, nullptr, 0);
    g_first = SetWindowsHookEx(WH_CALLWNDPROC, UnhookingHook, nullptr, 0);
    ASSERT_TRUE(g_first != nullptr && g_second != nullptr);
    SendMessage(g_window, kOuter, 0, 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"unhooking", "window(outer)"}));
    // The next walk starts from the chain as it is now.
    g_calls.clear();
    SendMessage(g_window, kInner, 0, 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"window(inner)"}));
}

}  // namespace hook_chain_test
