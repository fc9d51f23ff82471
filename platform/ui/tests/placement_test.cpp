// Placement as the layout engine drives it: owner groups in the z-order,
// deferred batches of moves, re-parenting with a style change, and the
// holding of painting (WM_SETREDRAW, LockWindowUpdate).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/ui/deferred_positions.h"
#include "platform/ui/update_region.h"
#include "tree_test_support.h"

namespace placement_test {

constexpr DWORD kFramed = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
constexpr UINT kZOrderOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

std::string ZOrder(const TreeLog& log, const std::vector<HWND>& ours) {
    std::string order;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
        if (std::find(ours.begin(), ours.end(), h) != ours.end()) order += (order.empty() ? "" : " ") + log.NameOf(h);
    return order;
}

// Dispatches what the thread has waiting (paints included).
void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

RECT ScreenRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(OwnerZOrderTest, OwnedPopupsStayDirectlyAboveTheirOwner) {
    TreeLog log;
    const HWND o = log.Create("O", kFramed, 0, 0, 400, 300);
    const HWND p1 = log.Create("P1", kPopup, 10, 10, 100, 100, o);
    const HWND p2 = log.Create("P2", kPopup, 20, 20, 100, 100, o);
    const HWND p3 = log.Create("P3", kPopup, 30, 30, 100, 100, o);
    const HWND x = log.Create("X", kFramed, 200, 200, 200, 100);
    const std::vector<HWND> ours{o, p1, p2, p3, x};
    ASSERT_EQ(ZOrder(log, ours), "X P3 P2 P1 O");

    struct Case {
        const char* what;
        std::function<void()> act;
        const char* order;
        HWND active;
    };
    const Case cases[] = {
        {"activating the owner brings its pop-ups along", [&] { SetActiveWindow(o); }, "P3 P2 P1 O X", o},
        {"another window on top", [&] { SetWindowPos(x, HWND_TOP, 0, 0, 0, 0, kZOrderOnly); }, "X P3 P2 P1 O", o},
        {"placing the owner on top brings them too", [&] { SetWindowPos(o, HWND_TOP, 0, 0, 0, 0, kZOrderOnly); },
         "P3 P2 P1 O X", o},
        {"insert behind a pop-up", [&] { SetWindowPos(x, p2, 0, 0, 0, 0, kZOrderOnly); }, "P3 P2 X P1 O", o},
        {"the owner behind the other window: its pop-ups follow above it",
         [&] { SetWindowPos(o, x, 0, 0, 0, 0, kZOrderOnly); }, "X P3 P2 P1 O", o},
        {"SWP_NOOWNERZORDER moves only the owner",
         [&] { SetWindowPos(o, HWND_TOP, 0, 0, 0, 0, kZOrderOnly | SWP_NOOWNERZORDER); }, "O X P3 P2 P1", o},
        {"activating a pop-up raises only it", [&] { SetActiveWindow(p1); }, "P1 O X P3 P2", p1},
        {"BringWindowToTop of the owner activates it with the group above it",
         [&] { BringWindowToTop(o); }, "P1 P3 P2 O X", o},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(ZOrder(log, ours), c.order) << c.what;
        EXPECT_EQ(GetActiveWindow(), c.active) << c.what;
    }
    EXPECT_FALSE(BringWindowToTop(nullptr));
}

TEST(DeferredBatchTest, EachEntryGetsItsMessagesAndTheWindowsArePaintedOnceAtTheEnd) {
    TreeLog log;
    const HWND parent = log.Create("parent", kFramed, 0, 0, 800, 600);
    std::vector<HWND> kids;
    for (int i = 0; i < 8; ++i)
        kids.push_back(log.Create("c" + std::to_string(i), WS_CHILD | WS_VISIBLE, i * 10, 0, 50, 50, parent, 100 + i));
    Pump();
    log.Only({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_PAINT});

    HDWP batch = BeginDeferWindowPos(8);
    ASSERT_NE(batch, nullptr);
    for (int i = 0; i < 8; ++i) {
        batch = DeferWindowPos(batch, kids[static_cast<size_t>(i)], nullptr, i * 60, 100, 40 + i, 30,
                               SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_NE(batch, nullptr);
    }
    EXPECT_TRUE(log.Take().empty()) << "nothing moves before the end";
    ASSERT_TRUE(EndDeferWindowPos(batch));
    Lines expected;
    for (int i = 0; i < 8; ++i) {
        expected.push_back("c" + std::to_string(i) + ":WINDOWPOSCHANGING");
        expected.push_back("c" + std::to_string(i) + ":WINDOWPOSCHANGED");
    }
    for (int i = 0; i < 8; ++i) expected.push_back("c" + std::to_string(i) + ":PAINT");
    EXPECT_EQ(log.Take(), expected);
    Pump();
    EXPECT_TRUE(log.Take().empty()) << "nothing is left to paint";
    RECT r{};
    GetWindowRect(kids[7], &r);
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    EXPECT_EQ(r.left - origin.x, 420);
    EXPECT_EQ(r.right - r.left, 47);
    EXPECT_FALSE(EndDeferWindowPos(batch)) << "a batch is freed by its end";

    // A child listed before its parent is still painted after it.
    batch = BeginDeferWindowPos(2);
    batch = DeferWindowPos(batch, kids[0], nullptr, 0, 0, 30, 30, SWP_NOZORDER | SWP_NOACTIVATE);
    batch = DeferWindowPos(batch, parent, nullptr, 0, 0, 700, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    log.Only({WM_PAINT});
    ASSERT_TRUE(EndDeferWindowPos(batch));
    EXPECT_EQ(log.Take(), (Lines{"parent:PAINT", "c0:PAINT"}));
}

TEST(DeferredBatchTest, ADeadWindowFailsTheWholeBatchAndBatchesAreIndependent) {
    TreeLog log;
    const HWND a = log.Create("a", kFramed, 0, 0, 200, 100);
    const HWND b = log.Create("b", kFramed, 10, 10, 200, 100);
    const HWND dead = log.Create("dead", kFramed, 20, 20, 200, 100);
    DestroyWindow(dead);
    const RECT aBefore = ScreenRect(a), bBefore = ScreenRect(b);
    log.Only({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED});

    // One dead window: the batch is gone and no window of it moves.
    HDWP batch = BeginDeferWindowPos(3);
    batch = DeferWindowPos(batch, a, nullptr, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    batch = DeferWindowPos(batch, b, nullptr, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const HDWP kept = batch;
    plat::SetLastError(0);
    EXPECT_EQ(DeferWindowPos(batch, dead, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER), nullptr);
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(EndDeferWindowPos(kept));
    EXPECT_EQ(DeferWindowPos(kept, a, nullptr, 0, 0, 0, 0, SWP_NOZORDER), nullptr) << "the freed batch is unknown";
    EXPECT_TRUE(Same(ScreenRect(a), aBefore));
    EXPECT_TRUE(Same(ScreenRect(b), bBefore));
    EXPECT_TRUE(log.Take().empty());
    // A dead window to place behind fails the batch as well.
    batch = BeginDeferWindowPos(1);
    EXPECT_EQ(DeferWindowPos(batch, a, dead, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE), nullptr);
    EXPECT_EQ(BeginDeferWindowPos(-1), nullptr);

    // Two open batches: each applies only its own entries; a failing inner
    // one leaves the outer one whole. A later entry for a window replaces
    // the earlier one.
    HDWP outer = BeginDeferWindowPos(1);
    outer = DeferWindowPos(outer, a, nullptr, 100, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    HDWP inner = BeginDeferWindowPos(1);
    inner = DeferWindowPos(inner, b, nullptr, 0, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    HDWP failing = BeginDeferWindowPos(1);
    EXPECT_EQ(DeferWindowPos(failing, dead, nullptr, 0, 0, 0, 0, 0), nullptr);
    EXPECT_TRUE(EndDeferWindowPos(inner));
    EXPECT_EQ(log.Take(), (Lines{"b:WINDOWPOSCHANGING", "b:WINDOWPOSCHANGED"}));
    EXPECT_EQ(ScreenRect(a).left, aBefore.left);
    outer = DeferWindowPos(outer, a, nullptr, 150, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(EndDeferWindowPos(outer));
    EXPECT_EQ(log.Take(), (Lines{"a:WINDOWPOSCHANGING", "a:WINDOWPOSCHANGED"}));
    EXPECT_EQ(ScreenRect(a).left, 150);
    EXPECT_EQ(ScreenRect(b).top, 100);

    // A window a handler destroys before its turn is left out; the rest of
    // the batch is applied and the end reports the loss.
    log.OnMessage([&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
        if (hwnd == a && msg == WM_WINDOWPOSCHANGED && IsWindow(b)) DestroyWindow(b);
        return false;
    });
    const HWND c = log.Create("c", kFramed, 0, 0, 100, 100);
    batch = BeginDeferWindowPos(3);
    batch = DeferWindowPos(batch, a, nullptr, 1, 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    batch = DeferWindowPos(batch, b, nullptr, 2, 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    batch = DeferWindowPos(batch, c, nullptr, 3, 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    log.Take();
    plat::SetLastError(0);
    EXPECT_FALSE(EndDeferWindowPos(batch));
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(ScreenRect(c).left, 3);
    log.OnMessage(nullptr);
}

TEST(ReparentTest, ChildToPopupAndBackKeepsTheScreenRectangle) {
    TreeLog log;
    const HWND frame = log.Create("frame", kFramed, 100, 80, 600, 400);
    struct Case {
        const char* what;
        DWORD frameStyle;
    };
    const Case cases[] = {{"with a caption", WS_CAPTION | WS_THICKFRAME}, {"without a caption", WS_BORDER}};
    for (const Case& c : cases) {
        const HWND w = log.Create("w", WS_CHILD | WS_VISIBLE | c.frameStyle, 30, 40, 200, 150, frame, 7);
        const RECT start = ScreenRect(w);
        log.Only({WM_STYLECHANGING, WM_STYLECHANGED});

        // Free: out of the frame, then the popup style.
        EXPECT_EQ(SetParent(w, nullptr), frame) << c.what;
        EXPECT_TRUE(Same(ScreenRect(w), start)) << c.what;
        const DWORD child = static_cast<DWORD>(GetWindowLongPtr(w, GWL_STYLE));
        SetWindowLongPtr(w, GWL_STYLE, (child & ~WS_CHILD) | WS_POPUP);
        SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        EXPECT_EQ(log.Take(), (Lines{"w:STYLECHANGING", "w:STYLECHANGED"})) << c.what;
        EXPECT_TRUE(Same(ScreenRect(w), start)) << c.what;
        EXPECT_EQ(GetAncestor(w, GA_ROOT), w) << c.what;
        EXPECT_EQ(GetAncestor(w, GA_PARENT), nullptr) << c.what;

        // Docked again: the child style, then into the frame.
        const DWORD popup = static_cast<DWORD>(GetWindowLongPtr(w, GWL_STYLE));
        SetWindowLongPtr(w, GWL_STYLE, (popup & ~WS_POPUP) | WS_CHILD);
        EXPECT_EQ(SetParent(w, frame), nullptr) << c.what;
        EXPECT_TRUE(Same(ScreenRect(w), start)) << c.what;
        EXPECT_EQ(GetAncestor(w, GA_ROOT), frame) << c.what;
        EXPECT_TRUE(IsChild(frame, w)) << c.what;
        log.Take();
        DestroyWindow(w);
    }
}

TEST(ReparentTest, RefusedParentsAndStyleHandlers) {
    TreeLog log;
    const HWND top = log.Create("top", kFramed, 0, 0, 400, 300);
    const HWND mid = log.Create("mid", WS_CHILD | WS_VISIBLE, 10, 10, 200, 200, top, 1);
    const HWND leaf = log.Create("leaf", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, mid, 2);
    plat::SetLastError(0);
    EXPECT_EQ(SetParent(top, leaf), nullptr) << "under its own descendant";
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SetParent(mid, mid), nullptr);
    EXPECT_EQ(GetAncestor(leaf, GA_ROOT), top);
    // A descendant through a parent link whose style is momentarily WS_POPUP
    // still counts.
    SetWindowLongPtr(mid, GWL_STYLE, (GetWindowLongPtr(mid, GWL_STYLE) & ~WS_CHILD) | WS_POPUP);
    EXPECT_EQ(SetParent(top, leaf), nullptr);
    const HWND gone = log.Create("gone", kFramed, 0, 0, 10, 10);
    DestroyWindow(gone);
    EXPECT_EQ(SetParent(mid, gone), nullptr);

    // WM_STYLECHANGING may change the new style; an unchanged style sends nothing.
    log.OnMessage([&](HWND hwnd, UINT msg, WPARAM w, LPARAM l, LRESULT*) {
        if (hwnd == leaf && msg == WM_STYLECHANGING && w == static_cast<WPARAM>(static_cast<intptr_t>(GWL_EXSTYLE)))
            reinterpret_cast<STYLESTRUCT*>(l)->styleNew |= WS_EX_CLIENTEDGE;
        return false;
    });
    log.Only({WM_STYLECHANGING, WM_STYLECHANGED});
    SetWindowLongPtr(leaf, GWL_EXSTYLE, WS_EX_STATICEDGE);
    EXPECT_EQ(GetWindowLongPtr(leaf, GWL_EXSTYLE), static_cast<intptr_t>(WS_EX_STATICEDGE | WS_EX_CLIENTEDGE));
    EXPECT_EQ(log.Take(), (Lines{"leaf:STYLECHANGING", "leaf:STYLECHANGED"}));
    SetWindowLongPtr(leaf, GWL_STYLE, GetWindowLongPtr(leaf, GWL_STYLE));
    EXPECT_TRUE(log.Take().empty());
    log.OnMessage(nullptr);
}

TEST(RedrawTest, SetRedrawAndLockWindowUpdateHoldThePaintingUntilReleased) {
    TreeLog log;
    const HWND w = log.Create("w", kFramed, 0, 0, 300, 200);
    const HWND kid = log.Create("kid", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, w, 1);
    const HWND other = log.Create("other", kFramed, 50, 50, 300, 200);
    Pump();
    log.Only({WM_PAINT});

    SendMessage(w, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(w, nullptr, TRUE);
    InvalidateRect(kid, nullptr, TRUE);
    Pump();
    UpdateWindow(w);
    EXPECT_TRUE(log.Take().empty()) << "redrawing off: no painting of the window or its children";
    SendMessage(w, WM_SETREDRAW, FALSE, 0);  // twice off is still off
    SendMessage(w, WM_SETREDRAW, TRUE, 0);
    Pump();
    EXPECT_EQ(log.Take(), (Lines{"w:PAINT", "kid:PAINT"})) << "on again: one painting of the whole";
    SendMessage(w, WM_SETREDRAW, TRUE, 0);  // already on: nothing new
    Pump();
    EXPECT_TRUE(log.Take().empty());

    EXPECT_TRUE(LockWindowUpdate(w));
    EXPECT_FALSE(LockWindowUpdate(other)) << "one window at a time";
    InvalidateRect(w, nullptr, TRUE);
    InvalidateRect(other, nullptr, TRUE);
    Pump();
    EXPECT_EQ(log.Take(), (Lines{"other:PAINT"}));
    EXPECT_TRUE(LockWindowUpdate(nullptr));
    Pump();
    EXPECT_EQ(log.Take(), (Lines{"w:PAINT", "kid:PAINT"}));

    // Destroyed windows: nothing to hold, nothing breaks; a lock ends with its window.
    EXPECT_TRUE(LockWindowUpdate(other));
    DestroyWindow(other);
    EXPECT_TRUE(LockWindowUpdate(w));
    EXPECT_TRUE(LockWindowUpdate(nullptr));
    const HWND gone = log.Create("gone", kFramed, 0, 0, 10, 10);
    DestroyWindow(gone);
    EXPECT_EQ(SendMessage(gone, WM_SETREDRAW, FALSE, 0), 0);
    EXPECT_FALSE(LockWindowUpdate(gone));
    Pump();
    log.Take();
}

TEST(IconTest, SettingANullIconClearsIt) {
    TreeLog log;
    const HWND w = log.Create("w", kFramed, 0, 0, 100, 100);
    const auto icon = static_cast<LPARAM>(0x1234);
    SendMessage(w, WM_SETICON, ICON_BIG, icon);
    SendMessage(w, WM_SETICON, ICON_SMALL, icon);
    EXPECT_EQ(SendMessage(w, WM_SETICON, ICON_BIG, 0), icon);
    EXPECT_EQ(SendMessage(w, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(SendMessage(w, WM_GETICON, ICON_SMALL2, 0), icon) << "the small one stays";
    SendMessage(w, WM_SETICON, ICON_SMALL, 0);
    EXPECT_EQ(SendMessage(w, WM_GETICON, ICON_SMALL2, 0), 0);
}

}  // namespace placement_test
