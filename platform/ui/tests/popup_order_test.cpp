/*
 * Checks how top-level windows are stacked, activated and framed. One test drives three windows
 * through a chain of activations and SetWindowPos calls, comparing z-order and WS_EX_TOPMOST bits
 * after each step. Another reads back a popup's class styles, and the last opens and dismisses a
 * drop-down. TreeLog creates and names the windows of the first and last tests, and in the last it
 * also records messages as text, so that their order can be compared.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/ui/update_region.h"
#include "tree_test_support.h"

namespace {

constexpr DWORD kShownFramed = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
// Keeps position, size and activation as they are, so a call changes nothing but the stacking;
// without SWP_NOMOVE and SWP_NOSIZE the zeros passed beside it would be taken as a new place and
// size.
constexpr UINT kZOrderOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

// The z-order of the given top-level windows, top first, by their log names.
std::string ZOrderNames(const TreeLog& log, const std::set<HWND>& ours) {
    std::string order;
    // Windows outside the given set are skipped, so whatever else is open does not disturb the
    // result; the names are joined by single spaces.
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
        if (ours.count(h)) order += (order.empty() ? "" : " ") + log.NameOf(h);
    return order;
}

bool IsTopmost(HWND hwnd) { return (GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

TEST(TopmostBandTest, TopmostWindowsStayAboveTheOthersUntilTheyLeaveTheBand) {
    TreeLog log;
    const HWND tip = log.Create("tip", WS_POPUP | WS_VISIBLE, 0, 0, 50, 20, nullptr, 0,
                                WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    const HWND a = log.Create("a", kShownFramed, 0, 0, 200, 100);
    const HWND b = log.Create("b", kShownFramed, 10, 10, 200, 100);
    const std::set<HWND> ours{tip, a, b};
    EXPECT_EQ(ZOrderNames(log, ours), "tip b a") << "a new window goes below the band";

    // The cases form one chain: each starts from the order the one before it left, so none can be
    // moved or dropped alone. Activating a turns "tip b a" into "tip a b", and the HWND_TOP case
    // then needs that order to show b rising again to "tip b a".
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* order;
        bool aTopmost, tipTopmost;
    };
    const Case cases[] = {
        {"activating raises only to the band's edge", [&] { SetActiveWindow(a); }, "tip a b", false, true},
        {"HWND_TOP stays below the band", [&] { SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, kZOrderOnly); }, "tip b a",
         false, true},
        {"after a topmost window is still below the band", [&] { SetWindowPos(a, tip, 0, 0, 0, 0, kZOrderOnly); },
         "tip a b", false, true},
        {"HWND_TOPMOST enters the band on top", [&] { SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, kZOrderOnly); },
         "b tip a", false, true},
        {"activating the other stays below both", [&] { SetActiveWindow(a); }, "b tip a", false, true},
        {"HWND_NOTOPMOST leaves to the top of the rest",
         [&] { SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, kZOrderOnly); }, "tip b a", false, true},
        {"HWND_NOTOPMOST on a window outside the band moves nothing",
         [&] { SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, kZOrderOnly); }, "tip b a", false, true},
        {"HWND_BOTTOM leaves the band to the bottom", [&] { SetWindowPos(tip, HWND_BOTTOM, 0, 0, 0, 0, kZOrderOnly); },
         "b a tip", false, false},
        {"HWND_TOPMOST again", [&] { SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, kZOrderOnly); }, "a b tip", true,
         false},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(ZOrderNames(log, ours), c.order) << c.what;
        EXPECT_EQ(IsTopmost(a), c.aTopmost) << c.what;
        EXPECT_EQ(IsTopmost(tip), c.tipTopmost) << c.what;
        // b has no column of its own: it may carry the topmost bit just where the expected order
        // begins with b. The check runs one way, so "b a tip", where b leads without being
        // topmost, passes too.
        EXPECT_FALSE(IsTopmost(b) && std::string(c.order).rfind("b", 0) != 0) << c.what;
    }
}

TEST(PopupTest, PopupClassStylesAreKept) {
    ASSERT_TRUE(plat::ui::RegisterWindowClass("PopupShadowTest", CS_DROPSHADOW | CS_SAVEBITS, DefWindowProc));
    const HWND popup = CreateWindowEx(WS_EX_TOOLWINDOW, "PopupShadowTest", "", WS_POPUP, 0, 0, 40, 40, nullptr,
                                      nullptr, nullptr, nullptr);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetClassLongPtr(popup, GCL_STYLE), static_cast<intptr_t>(CS_DROPSHADOW | CS_SAVEBITS));
    DestroyWindow(popup);
    EXPECT_TRUE(plat::ui::UnregisterWindowClass("PopupShadowTest"));
}

// The drop-down pattern: the popup takes the activation when shown, hides
// when it loses it, and its owner keeps its caption drawn active meanwhile by
// answering WM_NCACTIVATE(FALSE) with DefWindowProc(TRUE).
TEST(PopupTest, DropDownHidesOnDeactivationWhileTheOwnerFrameStaysActive) {
    TreeLog log;
    const HWND owner = log.Create("owner", kShownFramed, 0, 0, 300, 200);
    // Created without WS_VISIBLE, so the owner still holds the activation when the test begins.
    const HWND popup = log.Create("popup", WS_POPUP | WS_BORDER, 20, 40, 100, 80, owner);
    ASSERT_EQ(GetActiveWindow(), owner);
    ASSERT_TRUE(plat::ui::IsFrameDrawnActive(owner));
    HWND deactivatedFor = nullptr;
    log.OnMessage([&](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* r) {
        // The override depends on the popup already counting as visible when the owner loses the
        // activation, which fits the expected log, where popup:SHOWWINDOW(1) comes first.
        if (h == owner && m == WM_NCACTIVATE && !w && IsWindowVisible(popup)) {
            *r = DefWindowProc(h, WM_NCACTIVATE, TRUE, l);
            return true;
        }
        if (h == popup && m == WM_ACTIVATE && LOWORD(w) == WA_INACTIVE) {
            // When a window is deactivated, lParam carries the handle of the one taking over.
            deactivatedFor = reinterpret_cast<HWND>(l);
            ShowWindow(popup, SW_HIDE);
            return true;
        }
        return false;
    });
    log.Only({WM_NCACTIVATE, WM_ACTIVATE, WM_SHOWWINDOW});

    ShowWindow(popup, SW_SHOW);
    EXPECT_EQ(log.Take(), (Lines{"popup:SHOWWINDOW(1)", "owner:NCACTIVATE(0)", "owner:ACTIVATE(0)",
                                 "popup:NCACTIVATE(1)", "popup:ACTIVATE(1)"}));
    EXPECT_EQ(GetActiveWindow(), popup);
    EXPECT_TRUE(plat::ui::IsFrameDrawnActive(owner));
    EXPECT_TRUE(plat::ui::IsFrameDrawnActive(popup));

    // A click back on the owner: the popup hears who takes over and hides,
    // and activation moves once.
    SetActiveWindow(owner);
    EXPECT_EQ(log.Take(), (Lines{"popup:NCACTIVATE(0)", "popup:ACTIVATE(0)", "popup:SHOWWINDOW(0)",
                                 "owner:NCACTIVATE(1)", "owner:ACTIVATE(1)"}));
    EXPECT_EQ(deactivatedFor, owner);
    EXPECT_FALSE(IsWindowVisible(popup));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_TRUE(plat::ui::IsFrameDrawnActive(owner));
    EXPECT_FALSE(plat::ui::IsFrameDrawnActive(popup));
    // The hook refers to locals that go out of scope before log, which was declared first and so
    // is destroyed last; clearing it keeps late messages from reaching dead variables.
    log.OnMessage(nullptr);
}

}  // namespace
