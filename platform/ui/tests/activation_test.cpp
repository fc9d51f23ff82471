// The activation sequence as the layout engine relies on it: message orders
// compared exactly, the CBT hook's refusals, the raise rule of windows swapped
// to WS_CHILD, and hook chains changed from inside a call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/ui/hooks.h"
#include "tree_test_support.h"

namespace activation_test {

constexpr DWORD kFramed = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU;
// The messages that the exact activation traces list; two of the tests hand them to log.Only just
// before the step they trace.
const std::vector<UINT> kActivation = {WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS,
                                       WM_STYLECHANGING, WM_STYLECHANGED};

// Walks the top-level windows from front to back and keeps the names of the given ones, so that
// other windows cannot disturb a comparison: "P O" means that P lies above O.
std::string ZOrder(const TreeLog& log, std::initializer_list<HWND> ours) {
    std::string order;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
        if (std::find(ours.begin(), ours.end(), h) != ours.end()) order += (order.empty() ? "" : " ") + log.NameOf(h);
    return order;
}

// SW_SHOWNOACTIVATE shows the popup while the owner keeps activation and focus, so the
// SetActiveWindow call alone produces the trace. In both directions the losing window gets its two
// deactivation messages before the gaining one gets its own, and the focus pair follows after all
// four.
TEST(ActivationOrderTest, SetActiveWindowOnAnOwnedPopupDeactivatesTheOwnerFirst) {
    TreeLog log;
    const HWND owner = log.Create("O", kFramed, 0, 0, 400, 300);
    const HWND popup = log.Create("P", kPopup, 50, 50, 200, 100, owner);
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    ASSERT_EQ(GetActiveWindow(), owner);
    ASSERT_EQ(GetFocus(), owner);
    log.Only(kActivation);

    EXPECT_EQ(SetActiveWindow(popup), owner);
    EXPECT_EQ(log.Take(), (Lines{"O:NCACTIVATE(0)", "O:ACTIVATE(0)", "P:NCACTIVATE(1)", "P:ACTIVATE(1)",
                                 "O:KILLFOCUS", "P:SETFOCUS"}));
    EXPECT_EQ(ZOrder(log, {owner, popup}), "P O");
    EXPECT_EQ(GetLastActivePopup(owner), popup);

    // Back to the owner: the popup stays above it.
    SetActiveWindow(owner);
    EXPECT_EQ(log.Take(), (Lines{"P:NCACTIVATE(0)", "P:ACTIVATE(0)", "O:NCACTIVATE(1)", "O:ACTIVATE(1)",
                                 "P:KILLFOCUS", "O:SETFOCUS"}));
    EXPECT_EQ(ZOrder(log, {owner, popup}), "P O");
    // The z-order is the same as before, yet the answer has changed: what counts is which window
    // was active last, not which one lies in front.
    EXPECT_EQ(GetLastActivePopup(owner), owner);
}

// What the pop-up z-order hook does: swap WS_POPUP for WS_CHILD when the
// activation is asked for, and put the style back once WM_ACTIVATE is handled.
HWND g_swapped = nullptr;
// The style to put back; a non-zero value also tells RestoreAfterActivate that a swap is pending.
DWORD g_saved = 0;
HHOOK g_cbt = nullptr;
HHOOK g_ret = nullptr;

// HCBT_ACTIVATE arrives before the activation takes place, so the style has changed by the time
// the first WM_NCACTIVATE is sent. The old style is saved before the write, because the other hook
// needs it to undo the swap.
LRESULT SwapOnActivate(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_ACTIVATE && reinterpret_cast<HWND>(w) == g_swapped) {
        g_saved = static_cast<DWORD>(GetWindowLongPtr(g_swapped, GWL_STYLE));
        SetWindowLongPtr(g_swapped, GWL_STYLE, (g_saved & ~(WS_POPUP | WS_CHILD)) | WS_CHILD);
    }
    return CallNextHookEx(g_cbt, code, w, l);
}

LRESULT RestoreAfterActivate(int code, WPARAM w, LPARAM l) {
    const auto* ret = reinterpret_cast<const CWPRETSTRUCT*>(l);
    // A WH_CALLWNDPROCRET hook runs once the window procedure has returned, so P handles the whole
    // of WM_ACTIVATE as a child. std::exchange clears g_saved before the style is written, so one
    // swap is undone once and a later WM_ACTIVATE finds nothing pending.
    if (g_saved && ret->hwnd == g_swapped && ret->message == WM_ACTIVATE) {
        SetWindowLongPtr(g_swapped, GWL_STYLE, static_cast<intptr_t>(std::exchange(g_saved, 0)));
    }
    return CallNextHookEx(g_ret, code, w, l);
}

TEST(ActivationOrderTest, APopupSwappedToChildForItsActivationKeepsItsPlaceInTheZOrder) {
    TreeLog log;
    const HWND owner = log.Create("O", kFramed, 0, 0, 400, 300);
    const HWND popup = log.Create("P", kPopup, 50, 50, 200, 100, owner);
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    const HWND other = log.Create("Q", kPopup, 300, 0, 100, 100);
    // Q is put above P without being activated, so that a raise of P would show in the z-order.
    SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ASSERT_EQ(GetActiveWindow(), owner);
    ASSERT_EQ(ZOrder(log, {owner, popup, other}), "Q P O");

    g_swapped = popup;
    g_cbt = SetWindowsHookEx(WH_CBT, SwapOnActivate, nullptr, 0);
    g_ret = SetWindowsHookEx(WH_CALLWNDPROCRET, RestoreAfterActivate, nullptr, 0);
    log.Only(kActivation);
    EXPECT_EQ(SetActiveWindow(popup), owner);
    // The second style pair comes last, even after the focus messages: the focus moves while P is
    // still handling WM_ACTIVATE, and the restoring hook has to wait for that to return.
    EXPECT_EQ(log.Take(), (Lines{"P:STYLECHANGING", "P:STYLECHANGED", "O:NCACTIVATE(0)", "O:ACTIVATE(0)",
                                 "P:NCACTIVATE(1)", "P:ACTIVATE(1)", "O:KILLFOCUS", "P:SETFOCUS",
                                 "P:STYLECHANGING", "P:STYLECHANGED"}));
    EXPECT_EQ(GetActiveWindow(), popup);
    EXPECT_EQ(ZOrder(log, {owner, popup, other}), "Q P O") << "activated where it stood";
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtr(popup, GWL_STYLE)) & (WS_POPUP | WS_CHILD), WS_POPUP);

    // Without the swap the same activation raises it.
    UnhookWindowsHookEx(g_cbt);
    UnhookWindowsHookEx(g_ret);
    SetActiveWindow(owner);
    // Activating the owner may have changed the order, so Q goes back on top and both runs start
    // from "Q P O".
    SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_EQ(ZOrder(log, {owner, popup, other}), "Q P O");
    SetActiveWindow(popup);
    EXPECT_EQ(ZOrder(log, {owner, popup, other}), "P Q O");
    g_swapped = nullptr;
}

// The application's focus hook: a non-zero answer to HCBT_SETFOCUS refuses.
HWND g_refuseFocus = nullptr;
std::vector<std::pair<HWND, HWND>> g_focusAsked;
// Notes which window would gain the focus (w) and which would lose it (l) before deciding, so
// refused changes are on record too. The match is by handle alone: while g_refuseFocus is null, it
// is SetFocus(nullptr) that gets refused.
LRESULT RefuseFocus(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_SETFOCUS) {
        g_focusAsked.emplace_back(reinterpret_cast<HWND>(w), reinterpret_cast<HWND>(l));
        if (reinterpret_cast<HWND>(w) == g_refuseFocus) return 1;
    }
    return CallNextHookEx(nullptr, code, w, l);
}

TEST(ActivationOrderTest, AFocusChangeRefusedByTheCbtHookLeavesTheFocusAndSendsNothing) {
    TreeLog log;
    const HWND a = log.Create("A", kFramed, 0, 0, 400, 300);
    const HWND first = log.Create("e1", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, a, 1);
    const HWND second = log.Create("e2", WS_CHILD | WS_VISIBLE, 10, 40, 50, 20, a, 2);
    const HWND b = log.Create("B", kFramed, 50, 50, 300, 200);
    const HWND inB = log.Create("e3", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, b, 3);
    // Focusing a child also activates its top-level window, so the cases start with A active and
    // e1 focused.
    SetFocus(first);
    ASSERT_EQ(GetFocus(), first);
    HHOOK hook = SetWindowsHookEx(WH_CBT, RefuseFocus, nullptr, 0);
    ASSERT_NE(hook, nullptr);
    log.Only({WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS});

    struct Case {
        const char* what;
        HWND target, refused;
        HWND losing;  // what the hook hears as the window losing the focus
        HWND focusAfter;
        Lines lines;
    };
    // The cases build on one another and must keep their order: the third moves the focus from e1
    // to e2, which is why the fourth expects e2 as the window losing it.
    const Case cases[] = {
        {"a refused sibling", second, second, first, first, {}},
        {"refused inside an inactive window: not even activated", inB, inB, first, first, {}},
        {"refusing another window lets this one through", second, inB, first, second,
         {"e1:KILLFOCUS", "e2:SETFOCUS"}},
        {"taking the focus away can be refused too", nullptr, nullptr, second, second, {}},
    };
    for (const Case& c : cases) {
        g_refuseFocus = c.refused;
        g_focusAsked.clear();
        SetFocus(c.target);
        EXPECT_EQ(log.Take(), c.lines) << c.what;
        EXPECT_EQ(GetFocus(), c.focusAfter) << c.what;
        // A must stay active even when the target is e3 inside B, which holds only if the hook is
        // asked before B is activated.
        EXPECT_EQ(GetActiveWindow(), a) << c.what;
        // Stops the test if the hook was not asked, since front() on an empty vector is undefined.
        // Later questions, if there are some, are not compared.
        ASSERT_FALSE(g_focusAsked.empty()) << c.what;
        EXPECT_EQ(g_focusAsked.front(), std::make_pair(c.target, c.losing)) << c.what;
    }
    // The same change without a refusal goes through.
    g_refuseFocus = nullptr;
    // With g_refuseFocus null the hook refuses only a request to clear the focus, so this change
    // to e1 passes.
    SetFocus(first);
    EXPECT_EQ(log.Take(), (Lines{"e2:KILLFOCUS", "e1:SETFOCUS"}));
    UnhookWindowsHookEx(hook);
}

// Hook chains changed from inside a call.
std::vector<std::string> g_calls;
HHOOK g_h1 = nullptr, g_h2 = nullptr, g_h3 = nullptr;
enum class Act { kNone, kUnhookSelf, kUnhookNext, kUnhookFirst, kUnhookSelfAndStop };
Act g_act1 = Act::kNone, g_act2 = Act::kNone;

// Shared body of the three hooks. Messages other than WM_USER + 7 are passed on unrecorded, so
// g_calls holds the test's own sends and nothing else. The action comes before CallNextHookEx, so
// a change to the chain must already count for the rest of the same call, and after kUnhookSelf
// the call goes on from a handle that has just been removed.
LRESULT Run(const char* name, HHOOK self, Act act, int code, WPARAM w, LPARAM l) {
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(l);
    if (cwp->message != WM_USER + 7) return CallNextHookEx(self, code, w, l);
    g_calls.emplace_back(name);
    switch (act) {
        case Act::kUnhookSelf: UnhookWindowsHookEx(self); break;
        // Only h1 and h2 are given actions, so the neighbour is h2 for h1 and h3 otherwise.
        case Act::kUnhookNext: UnhookWindowsHookEx(self == g_h1 ? g_h2 : g_h3); break;
        case Act::kUnhookFirst: UnhookWindowsHookEx(g_h1); break;
        // Returning without CallNextHookEx ends this call at h1; h2 and h3 are still installed and
        // run on the next send.
        case Act::kUnhookSelfAndStop: UnhookWindowsHookEx(self); return 0;
        case Act::kNone: break;
    }
    return CallNextHookEx(self, code, w, l);
}
LRESULT H1(int code, WPARAM w, LPARAM l) { return Run("h1", g_h1, g_act1, code, w, l); }
LRESULT H2(int code, WPARAM w, LPARAM l) { return Run("h2", g_h2, g_act2, code, w, l); }
LRESULT H3(int code, WPARAM w, LPARAM l) { return Run("h3", g_h3, Act::kNone, code, w, l); }

TEST(HookChainTest, UnhookingDuringACallIsSafeAndTheRestOfTheChainRuns) {
    TreeLog log;
    const HWND target = log.Create("T", WS_POPUP, 0, 0, 10, 10);
    struct Case {
        const char* what;
        Act first, second;
        // The hooks expected to run in the send that makes the change, and in the one after it.
        std::vector<std::string> during, after;
    };
    const Case cases[] = {
        {"nothing changes", Act::kNone, Act::kNone, {"h1", "h2", "h3"}, {"h1", "h2", "h3"}},
        {"the first unhooks itself and passes on", Act::kUnhookSelf, Act::kNone, {"h1", "h2", "h3"}, {"h2", "h3"}},
        {"the first unhooks the second", Act::kUnhookNext, Act::kNone, {"h1", "h3"}, {"h1", "h3"}},
        {"the second unhooks the first, already run", Act::kNone, Act::kUnhookFirst, {"h1", "h2", "h3"},
         {"h2", "h3"}},
        {"the second unhooks the third", Act::kNone, Act::kUnhookNext, {"h1", "h2"}, {"h1", "h2"}},
        {"the first unhooks itself and stops", Act::kUnhookSelfAndStop, Act::kNone, {"h1"}, {"h2", "h3"}},
    };
    for (const Case& c : cases) {
        g_h3 = SetWindowsHookEx(WH_CALLWNDPROC, H3, nullptr, 0);
        g_h2 = SetWindowsHookEx(WH_CALLWNDPROC, H2, nullptr, 0);
        g_h1 = SetWindowsHookEx(WH_CALLWNDPROC, H1, nullptr, 0);  // newest: runs first
        g_act1 = c.first;
        g_act2 = c.second;
        g_calls.clear();
        SendMessage(target, WM_USER + 7, 0, 0);
        EXPECT_EQ(g_calls, c.during) << c.what;
        // With no action left, the second send shows which hooks are still installed. After "the
        // first unhooks itself and passes on" that is h2 and h3, although h1 was still recorded in
        // the first send.
        g_act1 = g_act2 = Act::kNone;
        g_calls.clear();
        SendMessage(target, WM_USER + 7, 0, 0);
        EXPECT_EQ(g_calls, c.after) << c.what;
        // Some of these handles were already unhooked by the case itself, so the result is not
        // looked at. Removing the rest lets the next case start with a chain of its own.
        for (HHOOK h : {g_h1, g_h2, g_h3}) UnhookWindowsHookEx(h);
    }
    // Outside a chain there is nothing to pass on to.
    EXPECT_EQ(CallNextHookEx(nullptr, HC_ACTION, 0, 0), 0);
}

TEST(ActivationOrderTest, GetLastActivePopupFallsBackToTheOwner) {
    TreeLog log;
    const HWND owner = log.Create("O", kFramed, 0, 0, 400, 300);
    const HWND p1 = log.Create("P1", kPopup | WS_VISIBLE, 10, 10, 100, 100, owner);
    const HWND p2 = log.Create("P2", kPopup | WS_VISIBLE, 20, 20, 100, 100, owner);
    // P2 was shown last and so was the last to be active.
    EXPECT_EQ(GetLastActivePopup(owner), p2);
    SetActiveWindow(p1);
    EXPECT_EQ(GetLastActivePopup(owner), p1);
    EXPECT_EQ(GetLastActivePopup(p2), p2) << "a window that owns nothing answers itself";
    ShowWindow(p1, SW_HIDE);
    // P2 is still visible at this point, so the answer goes straight back to the owner and not to
    // another popup.
    EXPECT_EQ(GetLastActivePopup(owner), owner) << "a hidden pop-up is not answered";
    // P2 becomes the last active popup again, so that its destruction is what the next check
    // tests.
    SetActiveWindow(p2);
    DestroyWindow(p2);
    EXPECT_EQ(GetLastActivePopup(owner), owner) << "nor a destroyed one";
    // Cleared so that the error checked below can only come from the call with the destroyed
    // handle.
    plat::SetLastError(0);
    EXPECT_EQ(GetLastActivePopup(p2), nullptr);
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

}  // namespace activation_test
