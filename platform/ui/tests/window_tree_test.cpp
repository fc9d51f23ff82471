/*
 * Checks the window tree: frames, showing and maximising, activation and focus, z-order,
 * destruction, capture, cursors and icons. Most tests make named windows through a TreeLog, clear
 * or filter what it logged during the setup, perform one step and compare the log with an exact
 * list of lines. The order within such a list is therefore part of what is checked. Hooks
 * installed on the log let a test answer a message itself or change the tree in the middle of an
 * operation. Screen size and cursor live outside the log, so tests that change them set them back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/base/hresult.h"
#include "platform/ui/cursors.h"
#include "platform/ui/update_region.h"
#include "tree_test_support.h"
#include "ui_test_support.h"

namespace {

// Caption and sizing border, but not visible: tests add WS_VISIBLE when they want the window shown
// and activated.
constexpr DWORD kFramed = WS_OVERLAPPEDWINDOW;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// The size and move messages come before the window is shown, and activation and focus fall
// between the two position messages. The client size is the window less its frame: 300 - 2*4 = 292
// wide and 200 - 2*4 - 19 = 173 high.
TEST(WindowTreeTest, CreatingAndShowingAFramedWindowSendsItsMessagesInOrder) {
    TreeLog log;
    const HWND a = log.Create("A", kFramed | WS_VISIBLE, 100, 50, 300, 200);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(log.Take(),
              (Lines{"A:GETMINMAXINFO", "A:NCCREATE", "A:NCCALCSIZE", "A:CREATE",
                     "A:SIZE(0,292x173)", "A:MOVE", "A:SHOWWINDOW(1)", "A:WINDOWPOSCHANGING",
                     "A:ACTIVATEAPP(1)", "A:NCACTIVATE(1)", "A:ACTIVATE(1)", "A:SETFOCUS",
                     "A:WINDOWPOSCHANGED"}));
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), a);

    // The frame comes from one table: 4 pixels of sizing frame, a 19-pixel caption.
    RECT r{};
    ASSERT_TRUE(GetClientRect(a, &r));
    EXPECT_EQ(r.right, 292);
    EXPECT_EQ(r.bottom, 173);
    POINT p{0, 0};
    ClientToScreen(a, &p);
    // The client origin is the window's corner plus the frame: 100 + 4 across and 50 + 4 + 19
    // down.
    EXPECT_EQ(p.x, 104);
    EXPECT_EQ(p.y, 73);
    // The reverse calculation: a 292x173 client area must give back the 300x200 window.
    RECT adjusted{0, 0, 292, 173};
    AdjustWindowRectEx(&adjusted, kFramed, FALSE, 0);
    EXPECT_EQ(adjusted.right - adjusted.left, 300);
    EXPECT_EQ(adjusted.bottom - adjusted.top, 200);
}

TEST(WindowTreeTest, MaximiseRestoreSizeAndCloseMessageOrders) {
    TreeLog log;
    const HWND a = log.Create("A", kFramed | WS_VISIBLE, 100, 50, 300, 200);
    log.Take();

    // One step with the messages it must cause. The steps share one window and run in table order,
    // so each starts from the state the one before left.
    struct Case {
        const char* what;
        std::function<void()> act;
        Lines expected;
    };
    // Maximised on a 1024x768 screen, the window hangs over by its 4-pixel border on each side,
    // 1032x776, which leaves a client area of 1032 - 8 = 1024 by 776 - 8 - 19 = 749. Restoring
    // returns to 292x173, and a 400x300 window has 392x273. The plain move keeps the size and so
    // sends no SIZE. Hiding or closing the active window gives up activation and focus on the way.
    const Case cases[] = {
        {"maximise", [&] { SendMessage(a, WM_SYSCOMMAND, SC_MAXIMIZE, 0); },
         {"A:SYSCOMMAND", "A:GETMINMAXINFO", "A:WINDOWPOSCHANGING", "A:NCCALCSIZE",
          "A:WINDOWPOSCHANGED", "A:MOVE", "A:SIZE(2,1024x749)"}},
        {"restore", [&] { ShowWindow(a, SW_RESTORE); },
         {"A:WINDOWPOSCHANGING", "A:GETMINMAXINFO", "A:NCCALCSIZE", "A:WINDOWPOSCHANGED",
          "A:MOVE", "A:SIZE(0,292x173)"}},
        {"size", [&] { SetWindowPos(a, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER); },
         {"A:WINDOWPOSCHANGING", "A:GETMINMAXINFO", "A:NCCALCSIZE", "A:WINDOWPOSCHANGED",
          "A:SIZE(0,392x273)"}},
        {"move without size", [&] { MoveWindow(a, 10, 10, 400, 300, TRUE); },
         {"A:WINDOWPOSCHANGING", "A:GETMINMAXINFO", "A:NCCALCSIZE", "A:WINDOWPOSCHANGED",
          "A:MOVE"}},
        {"hide", [&] { ShowWindow(a, SW_HIDE); },
         {"A:SHOWWINDOW(0)", "A:WINDOWPOSCHANGING", "A:NCACTIVATE(0)", "A:ACTIVATE(0)",
          "A:ACTIVATEAPP(0)", "A:KILLFOCUS", "A:WINDOWPOSCHANGED"}},
        {"show again", [&] { ShowWindow(a, SW_SHOW); },
         {"A:SHOWWINDOW(1)", "A:WINDOWPOSCHANGING", "A:ACTIVATEAPP(1)", "A:NCACTIVATE(1)",
          "A:ACTIVATE(1)", "A:SETFOCUS", "A:WINDOWPOSCHANGED"}},
        {"close", [&] { SendMessage(a, WM_SYSCOMMAND, SC_CLOSE, 0); },
         {"A:SYSCOMMAND", "A:CLOSE", "A:NCACTIVATE(0)", "A:ACTIVATE(0)", "A:ACTIVATEAPP(0)",
          "A:KILLFOCUS", "A:DESTROY", "A:NCDESTROY"}},
    };
    for (const Case& c : cases) {
        c.act();
        // Take also empties the log, so each step is compared with its own messages only.
        EXPECT_EQ(log.Take(), c.expected) << c.what;
    }
    EXPECT_FALSE(IsWindow(a));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST(WindowTreeTest, MaximisedWindowFillsTheWorkAreaAndKeepsItsNormalPlace) {
    TreeLog log;
    // The work area is 30 pixels lower than the screen, so filling the work area can be told from
    // filling the screen.
    const RECT work{0, 0, 1024, 738};
    plat::ui::SetVirtualScreen(1024, 768, &work);
    const HWND a = log.Create("A", kFramed | WS_VISIBLE, 100, 50, 300, 200);
    ShowWindow(a, SW_SHOWMAXIMIZED);
    RECT r{};
    GetWindowRect(a, &r);
    // The sizing border lies outside the work area on every side: from -4 to 1024 + 4 = 1028
    // across and to 738 + 4 = 742 down.
    EXPECT_EQ(r.left, -4);
    EXPECT_EQ(r.top, -4);
    EXPECT_EQ(r.right, 1028);
    EXPECT_EQ(r.bottom, 742);
    EXPECT_TRUE(IsZoomed(a));
    WINDOWPLACEMENT wp{};
    GetWindowPlacement(a, &wp);
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(wp.rcNormalPosition.left, 100);
    // The normal place is still the one given at creation, 100 + 300 = 400, although the window is
    // now maximised.
    EXPECT_EQ(wp.rcNormalPosition.right, 400);
    // The screen is shared by the tests, and others count on 1024x768 without a reduced work area.
    plat::ui::SetVirtualScreen(1024, 768);
}

// IsZoomed follows the style bit even when SetWindowLongPtr changes it without ShowWindow. A later
// SW_SHOW must neither bring a cleared bit back nor drop one that was set.
TEST(WindowTreeTest, TheMaximiseBitOfTheStyleIsTheWindowsState) {
    TreeLog log;
    const HWND a = log.Create("A", kFramed | WS_VISIBLE, 100, 50, 300, 200);
    ShowWindow(a, SW_SHOWMAXIMIZED);
    ASSERT_TRUE(IsZoomed(a));
    SetWindowLongPtr(a, GWL_STYLE, GetWindowLongPtr(a, GWL_STYLE) & ~WS_MAXIMIZE);
    EXPECT_FALSE(IsZoomed(a));
    ShowWindow(a, SW_SHOW);
    EXPECT_FALSE(GetWindowLongPtr(a, GWL_STYLE) & WS_MAXIMIZE);
    EXPECT_FALSE(IsZoomed(a));
    SetWindowLongPtr(a, GWL_STYLE, GetWindowLongPtr(a, GWL_STYLE) | WS_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(a));
    ShowWindow(a, SW_SHOW);
    EXPECT_TRUE(GetWindowLongPtr(a, GWL_STYLE) & WS_MAXIMIZE);
}

TEST(WindowTreeTest, AWindowMovedToTheDesktopWhileItsParentGoesLeavesNoHandleBehind) {
    // A pop-up given a parent, destroyed with its parent or moved out from
    // under it by a handler on either of the two messages, leaves no handle
    // in the desktop's z-order. (The activation of such a pop-up is caught by
    // the layout window tests, which activate it through their own paths.)
    for (const UINT moveOn : {UINT{0}, UINT{WM_DESTROY}, UINT{WM_NCDESTROY}}) {
        TreeLog log;
        const HWND stay = log.Create("Stay", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
        const HWND parent = log.Create("Parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
        const HWND popup = log.Create("Popup", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50);
        // SetParent returns the previous parent, which is null for a window that stood on the
        // desktop.
        ASSERT_EQ(SetParent(popup, parent), nullptr);
        SetActiveWindow(popup);  // activation keeps it among its parent's windows
        EXPECT_EQ(GetWindow(parent, GW_CHILD), popup);
        log.OnMessage([&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
            // Runs while the parent's destruction is under way and puts the pop-up back on the
            // desktop at that moment. With moveOn 0 nothing is moved, which is the plain case.
            if (moveOn != 0 && hwnd == popup && msg == moveOn) SetParent(popup, nullptr);
            return false;
        });
        // The pop-up must go with its parent in all three runs, even when it was moved out during
        // its own destroy messages.
        DestroyWindow(parent);
        log.OnMessage(nullptr);
        EXPECT_FALSE(IsWindow(popup));
        // Walked from both ends, because a stale handle could remain in the links of one direction
        // only.
        for (HWND h = GetWindow(stay, GW_HWNDFIRST); h != nullptr; h = GetWindow(h, GW_HWNDNEXT))
            EXPECT_TRUE(IsWindow(h)) << "a destroyed handle is still in the z-order";
        for (HWND h = GetWindow(stay, GW_HWNDLAST); h != nullptr; h = GetWindow(h, GW_HWNDPREV))
            EXPECT_TRUE(IsWindow(h));
        // "Stay" was made first and so lies below the others; it must still be the last window.
        EXPECT_EQ(GetWindow(stay, GW_HWNDLAST), stay);
    }
}

TEST(WindowTreeTest, ActivationAndFocusMoveBetweenWindowsInOrder) {
    TreeLog log;
    const HWND a = log.Create("A", kFramed | WS_VISIBLE, 0, 0, 300, 200);
    const HWND edit = log.Create("edit", kChild, 10, 10, 50, 20, a, 100);
    const HWND b = log.Create("B", kFramed | WS_VISIBLE, 50, 50, 300, 200);
    // B was created last and is active, so this brings activation back to A before the log is
    // cleared.
    SetFocus(edit);  // activates A again, then moves the focus into it
    log.Take();
    log.Only({WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS});

    SetActiveWindow(b);
    // The old window is deactivated completely before the new one is activated, and the focus
    // moves last, straight from the edit child to B.
    EXPECT_EQ(log.Take(), (Lines{"A:NCACTIVATE(0)", "A:ACTIVATE(0)", "B:NCACTIVATE(1)",
                                 "B:ACTIVATE(1)", "edit:KILLFOCUS", "B:SETFOCUS"}));
    // Activation also raised B to the top of the z-order.
    EXPECT_EQ(GetTopWindow(nullptr), b);

    SetFocus(edit);
    // Focusing a child of an inactive window takes two steps: activating A first gives the focus
    // to A itself, and only then does it pass to the child. That is why A gains and loses it at
    // once.
    EXPECT_EQ(log.Take(), (Lines{"B:NCACTIVATE(0)", "B:ACTIVATE(0)", "A:NCACTIVATE(1)",
                                 "A:ACTIVATE(1)", "B:KILLFOCUS", "A:SETFOCUS", "A:KILLFOCUS",
                                 "edit:SETFOCUS"}));
    EXPECT_EQ(GetFocus(), edit);

    // A disabled window is not activated; disabling takes the focus away.
    EXPECT_FALSE(EnableWindow(b, FALSE));
    EXPECT_EQ(SetActiveWindow(b), nullptr);
    EXPECT_EQ(GetActiveWindow(), a);
    log.Only({WM_ENABLE, WM_KILLFOCUS});
    EXPECT_FALSE(EnableWindow(a, FALSE));
    // The focus was in a child of A, yet disabling A takes it away, and does so before A hears
    // that it is disabled.
    EXPECT_EQ(log.Take(), (Lines{"edit:KILLFOCUS", "A:ENABLE(0)"}));
    EXPECT_TRUE(EnableWindow(a, FALSE));  // no change, no message
    EXPECT_TRUE(log.Take().empty());
    EXPECT_TRUE(EnableWindow(a, TRUE));
    EXPECT_EQ(log.Take(), (Lines{"A:ENABLE(1)"}));
    // Enabling the window again does not give the focus back.
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST(WindowTreeTest, ActivateAppTellsEveryTopLevelWindowWhenTheProgramGainsOrLosesActivation) {
    TreeLog log;
    const HWND a = log.Create("A", kFramed | WS_VISIBLE, 0, 0, 300, 200);
    const HWND b = log.Create("B", kFramed | WS_VISIBLE, 50, 50, 300, 200);
    // Never shown or activated, but a top-level window all the same, so it must hear
    // WM_ACTIVATEAPP.
    const HWND hidden = log.Create("H", kFramed, 0, 0, 100, 100);
    (void)hidden;
    log.Take();
    log.Only({WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP});
    // Between two windows of the program: nothing for the application.
    SetActiveWindow(a);
    EXPECT_EQ(log.Take(), (Lines{"B:NCACTIVATE(0)", "B:ACTIVATE(0)", "A:NCACTIVATE(1)", "A:ACTIVATE(1)"}));
    // Another program becomes active: every top-level window hears it (in
    // z-order, hidden ones too), after the deactivation.
    plat::ui::ActivateWindow(nullptr, WA_ACTIVE);
    // A was activated last and is on top, H comes next, and B is at the bottom.
    EXPECT_EQ(log.Take(), (Lines{"A:NCACTIVATE(0)", "A:ACTIVATE(0)", "A:ACTIVATEAPP(0)", "H:ACTIVATEAPP(0)",
                                 "B:ACTIVATEAPP(0)"}));
    // And back: the application hears it first.
    SetActiveWindow(b);
    // B is already raised when the windows are told, so the order is now B, A, H.
    EXPECT_EQ(log.Take(), (Lines{"B:ACTIVATEAPP(1)", "A:ACTIVATEAPP(1)", "H:ACTIVATEAPP(1)", "B:NCACTIVATE(1)",
                                 "B:ACTIVATE(1)"}));
    // The active window going hands activation on within the program: nothing for the application.
    DestroyWindow(b);
    // With B gone, activation passes to A and not out of the program.
    EXPECT_EQ(GetActiveWindow(), a);
    for (const std::string& line : log.Take()) EXPECT_EQ(line.find("ACTIVATEAPP"), std::string::npos) << line;
}

// What the other thread's window heard of WM_ACTIVATEAPP: the flag and the other thread.
std::atomic<int> g_otherAppActive{-1};
std::atomic<DWORD> g_otherAppThread{0};

// Records what it heard before the default handling; for WM_ACTIVATEAPP, lParam carries the id of
// the thread on the other side of the change. The globals are atomic because this runs on the
// second thread while the test reads them on the first.
LRESULT OtherThreadProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_ACTIVATEAPP) {
        g_otherAppActive = static_cast<int>(w);
        g_otherAppThread = static_cast<DWORD>(l);
    }
    return DefWindowProc(hwnd, msg, w, l);
}

TEST(WindowTreeTest, ActivateAppCrossesThreadsWithoutWaitingOnThem) {
    TreeLog log;
    const HWND a = log.Create("A", kFramed | WS_VISIBLE, 0, 0, 300, 200);
    ASSERT_EQ(GetActiveWindow(), a);
    log.Take();
    log.Only({WM_ACTIVATEAPP});
    plat::ui::RegisterWindowClass("OtherThreadWindow", 0, OtherThreadProc);
    // The events keep the threads in step: the window is shown, the test has looked at it, the
    // window is gone.
    plat::Event shown(true, false), finish(true, false), finished(true, false);
    std::thread t([&] {
        // Shown, it takes activation from the first thread's window.
        const HWND w = CreateWindowEx(0, "OtherThreadWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                      nullptr, nullptr, nullptr);
        shown.Set();
        // Waits while still dispatching, so that this thread's window can answer messages in the
        // meantime.
        plat::ui::WaitDispatchingMessages(finish, kPatienceMs);
        DestroyWindow(w);
        finished.Set();
    });
    ASSERT_TRUE(plat::ui::WaitDispatchingMessages(shown, kPatienceMs));
    EXPECT_EQ(g_otherAppActive, 1);
    // The new window is told which thread lost activation, and that is the one running the test.
    EXPECT_EQ(g_otherAppThread, plat::ui::CurrentThreadId());
    // The first thread's windows get theirs posted: they see it when this thread looks at its queue.
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    // Exactly one line: losing activation to another thread is reported once.
    EXPECT_EQ(log.Take(), (Lines{"A:ACTIVATEAPP(0)"}));
    finish.Set();
    // Dispatches until the other window is gone, because join alone would handle no messages for
    // this thread.
    ASSERT_TRUE(plat::ui::WaitDispatchingMessages(finished, kPatienceMs));
    t.join();
    // Possible only now that the class has no window left.
    plat::ui::UnregisterWindowClass("OtherThreadWindow");
}

TEST(WindowTreeTest, ChildrenKeepCreationOrderAndZOrderMoves) {
    TreeLog log;
    const HWND dlg = log.Create("dlg", kFramed, 0, 0, 300, 200);
    const HWND c1 = log.Create("c1", kChild, 0, 0, 10, 10, dlg, 1);
    const HWND c2 = log.Create("c2", kChild, 0, 0, 10, 10, dlg, 2);
    const HWND c3 = log.Create("c3", kChild, 0, 0, 10, 10, dlg, 3);
    // A new child goes below its siblings, so the first one created stays on top and GW_CHILD
    // returns it.
    EXPECT_EQ(GetWindow(dlg, GW_CHILD), c1);
    EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c2);
    EXPECT_EQ(GetWindow(c3, GW_HWNDPREV), c2);
    EXPECT_EQ(GetWindow(c2, GW_HWNDLAST), c3);
    EXPECT_EQ(GetWindow(c3, GW_HWNDNEXT), nullptr);
    SetWindowPos(c1, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Moving c1 to the bottom turns c1, c2, c3 into c2, c3, c1.
    EXPECT_EQ(GetWindow(dlg, GW_CHILD), c2);
    EXPECT_EQ(GetWindow(c3, GW_HWNDNEXT), c1);
    // A window given as the second argument is the one to be placed behind, so the order becomes
    // c2, c1, c3.
    SetWindowPos(c1, c2, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(c2, GW_HWNDNEXT), c1);

    EXPECT_EQ(GetDlgItem(dlg, 3), c3);
    EXPECT_EQ(GetDlgItem(dlg, 9), nullptr);
    EXPECT_EQ(plat::GetLastError(), ERROR_CONTROL_ID_NOT_FOUND);
    EXPECT_EQ(GetDlgCtrlID(c2), 2);
    EXPECT_EQ(GetParent(c2), dlg);
    EXPECT_EQ(GetAncestor(c2, GA_ROOT), dlg);
    EXPECT_TRUE(IsChild(dlg, c2));
    char name[32];
    // Returns the number of characters without the terminating zero, 14 for this name.
    EXPECT_EQ(GetClassName(c1, name, sizeof name), 14);
    EXPECT_STREQ(name, "TreeTestWindow");

    // Visible only when every ancestor is.
    EXPECT_FALSE(IsWindowVisible(c1));
    // The children's own style does not change; they become visible through their parent.
    ShowWindow(dlg, SW_SHOWNA);
    EXPECT_TRUE(IsWindowVisible(c1));
    EXPECT_EQ(GetActiveWindow(), nullptr);  // SW_SHOWNA does not activate

    // Children sit in the parent's client area.
    const HWND a = log.Create("A", kFramed, 100, 50, 300, 200);
    const HWND inner = log.Create("inner", kChild | WS_BORDER, 10, 20, 50, 40, a, 7);
    const HWND deepest = log.Create("deepest", kChild, 5, 6, 10, 10, inner, 8);
    RECT r{};
    GetWindowRect(deepest, &r);
    // Adds up the chain of client origins: A's at 104, then inner's offset of 10 and its border of
    // 1, then 5 for the window itself, 120 in all. Downwards it is 73 + 20 + 1 + 6 = 100.
    EXPECT_EQ(r.left, 104 + 10 + 1 + 5);
    EXPECT_EQ(r.top, 73 + 20 + 1 + 6);
    POINT pts[1] = {{0, 0}};
    MapWindowPoints(deepest, a, pts, 1);
    // The same offsets without A's own position: 10 + 1 + 5 = 16 and 20 + 1 + 6 = 27.
    EXPECT_EQ(pts[0].x, 16);
    EXPECT_EQ(pts[0].y, 27);
}

// An owned window is finished off completely before its owner starts. Then WM_DESTROY runs down
// the tree from each parent to its children, and WM_NCDESTROY comes back up, so a parent can count
// on its children until its last message.
TEST(WindowTreeTest, DestroyGoesParentsFirstThenChildrenFirstAndOwnedWindowsBefore) {
    TreeLog log;
    const HWND p = log.Create("P", kFramed, 0, 0, 300, 200);
    const HWND c1 = log.Create("c1", kChild, 0, 0, 10, 10, p, 1);
    log.Create("g", kChild, 0, 0, 5, 5, c1, 1);
    log.Create("c2", kChild, 0, 0, 10, 10, p, 2);
    // For a pop-up the parent argument names an owner, so this window is not among P's children.
    log.Create("owned", WS_POPUP, 0, 0, 10, 10, p);
    log.Only({WM_DESTROY, WM_NCDESTROY});
    ASSERT_TRUE(DestroyWindow(p));
    EXPECT_EQ(log.Take(), (Lines{"owned:DESTROY", "owned:NCDESTROY", "P:DESTROY", "c1:DESTROY",
                                 "g:DESTROY", "c2:DESTROY", "g:NCDESTROY", "c1:NCDESTROY",
                                 "c2:NCDESTROY", "P:NCDESTROY"}));
    EXPECT_FALSE(IsWindow(c1));
}

TEST(WindowTreeTest, FaultsInsideHandlersNeitherCrashNorHang) {
    TreeLog log;
    const HWND p = log.Create("P", kFramed, 0, 0, 300, 200);
    const HWND c1 = log.Create("c1", kChild, 0, 0, 10, 10, p, 1);
    const HWND c2 = log.Create("c2", kChild, 0, 0, 10, 10, p, 2);
    // A child destroys its parent from its WM_DESTROY, the parent destroys a
    // child from its own: each window still goes exactly once.
    log.OnMessage([&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        // P hears WM_DESTROY first and destroys c2 at once, which is why both of c2's lines come
        // before c1's. When c1 then asks to destroy P, that is already under way and must not
        // start again. The call from WM_NCDESTROY repeats the request at the very last message.
        if (m == WM_DESTROY && h == c1) DestroyWindow(p);
        if (m == WM_DESTROY && h == p) DestroyWindow(c2);
        if (m == WM_NCDESTROY) DestroyWindow(h);
        return false;
    });
    log.Only({WM_DESTROY, WM_NCDESTROY});
    EXPECT_TRUE(DestroyWindow(p));
    EXPECT_EQ(log.Take(), (Lines{"P:DESTROY", "c2:DESTROY", "c2:NCDESTROY", "c1:DESTROY",
                                 "c1:NCDESTROY", "P:NCDESTROY"}));
    // Without the hook, the windows made below are destroyed in the ordinary way.
    log.OnMessage(nullptr);

    // Messages and calls on a destroyed window fail cleanly.
    EXPECT_EQ(SendMessage(c1, WM_USER, 0, 0), 0);
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(PostMessage(c1, WM_USER, 0, 0));
    EXPECT_FALSE(SetWindowPos(c1, nullptr, 0, 0, 1, 1, SWP_NOZORDER));
    EXPECT_FALSE(ShowWindow(c1, SW_SHOW));
    EXPECT_EQ(SetFocus(c1), nullptr);
    EXPECT_EQ(GetParent(c1), nullptr);
    // A handle whose slot now holds a new window (another generation) stays dead.
    std::vector<HWND> fresh;
    // All 600 stay alive together, so the old handles are tested while many new windows hold
    // slots.
    for (int i = 0; i < 600; ++i) fresh.push_back(log.Create("n", WS_POPUP, 0, 0, 1, 1));
    EXPECT_FALSE(IsWindow(p));
    EXPECT_FALSE(DestroyWindow(p));
    for (HWND h : fresh) DestroyWindow(h);

    // A child made without a parent, and a creation refused in WM_CREATE.
    EXPECT_EQ(log.Create("orphan", WS_CHILD, 0, 0, 1, 1), nullptr);
    EXPECT_EQ(plat::GetLastError(), ERROR_TLW_WITH_WSCHILD);
    const HWND q = log.Create("Q", kFramed, 0, 0, 100, 100);
    log.OnMessage([](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
        // Refuses only WM_CREATE, with -1 as the result; all other messages get the default
        // handling.
        if (m != WM_CREATE) return false;
        *r = -1;
        return true;
    });
    EXPECT_EQ(log.Create("refused", kChild, 0, 0, 1, 1, q, 5), nullptr);
    // A refused child must also have been taken out of its parent's list.
    EXPECT_EQ(GetWindow(q, GW_CHILD), nullptr);
}

TEST(WindowTreeTest, FrameChangeRecomputesTheClientArea) {
    TreeLog log;
    const HWND a = log.Create("A", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 200, 100, nullptr, 0,
                              WS_EX_DLGMODALFRAME);
    RECT r{};
    GetClientRect(a, &r);
    // This dialog frame is 3 pixels wide, so 200 - 2*3 = 194 remain across and 75 down, after the
    // two borders and the caption.
    EXPECT_EQ(r.right, 194);
    EXPECT_EQ(r.bottom, 100 - 3 - 19 - 3);
    SetWindowLongPtr(a, GWL_STYLE, WS_POPUP);
    SetWindowLongPtr(a, GWL_EXSTYLE, 0);
    // SWP_FRAMECHANGED has the client area worked out again although neither size nor place
    // changes. Without a frame it covers the whole 200x100 window.
    SetWindowPos(a, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    GetClientRect(a, &r);
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.bottom, 100);
    // A handler answering the whole window as client area (a skinned frame).
    log.OnMessage([](HWND, UINT m, WPARAM, LPARAM, LRESULT*) { return m == WM_NCCALCSIZE; });
    // The caption is back in the style, but the hook keeps the default from cutting it out of the
    // rectangle, so the client area stays 100 high.
    SetWindowLongPtr(a, GWL_STYLE, WS_POPUP | WS_CAPTION);
    SetWindowPos(a, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    GetClientRect(a, &r);
    EXPECT_EQ(r.bottom, 100);
}

TEST(WindowTreeTest, WindowTextAndCapture) {
    TreeLog log;
    const HWND a = log.Create("A", kFramed, 0, 0, 200, 100);
    const HWND b = log.Create("B", kFramed, 0, 0, 200, 100);
    EXPECT_TRUE(SetWindowText(a, "Mixer"));
    char text[4];
    // The buffer has room for three characters and the terminating zero, so the text is cut; the
    // length call still reports all five.
    EXPECT_EQ(GetWindowText(a, text, sizeof text), 3);
    EXPECT_STREQ(text, "Mix");
    EXPECT_EQ(GetWindowTextLength(a), 5);

    log.Only({WM_CAPTURECHANGED});
    SetCapture(a);
    // SetCapture returns the window that held the capture, and that window is told about its loss.
    EXPECT_EQ(SetCapture(b), a);
    EXPECT_EQ(log.Take(), (Lines{"A:CAPTURECHANGED"}));
    DestroyWindow(b);
    // Destroying the window that holds the capture releases it; it does not go back to A.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST(WindowTreeTest, SetCursorAsksTheParentFirstThenUsesTheClassCursorOrTheFrameShapes) {
    TreeLog log;
    const HWND top = log.Create("top", kFramed | WS_VISIBLE, 10, 10, 300, 200);
    const HWND child = log.Create("child", kChild, 0, 0, 50, 50, top, 1);
    const HCURSOR hand = plat::ui::SystemCursor(32649);
    const HCURSOR cross = plat::ui::SystemCursor(32515);
    // Sends what a mouse move would: the hit code in the low word and the mouse message in the
    // high word. HTERROR is negative, so the code travels cut to 16 bits.
    auto setCursor = [](HWND hwnd, LRESULT hit) {
        return SendMessage(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
                           MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
    };
    // Without a class cursor the client area leaves the pointer alone.
    SetCursor(cross);
    EXPECT_FALSE(setCursor(child, HTCLIENT));
    EXPECT_EQ(GetCursor(), cross);
    // The cursor belongs to the class, so the top window has it from now on too. The old value is
    // 0 because the class was registered without one.
    EXPECT_EQ(SetClassLongPtr(child, GCLP_HCURSOR, reinterpret_cast<intptr_t>(hand)), 0);
    EXPECT_TRUE(setCursor(child, HTCLIENT));
    EXPECT_EQ(GetCursor(), hand);
    // The frame: sizing arrows on the borders, the arrow elsewhere; an error code sets nothing.
    const struct {
        LRESULT hit;
        WORD shape;
    } frame[] = {{HTLEFT, 32644},      {HTRIGHT, 32644},    {HTTOP, 32645},   {HTBOTTOM, 32645},
                 {HTTOPLEFT, 32642},   {HTBOTTOMRIGHT, 32642}, {HTTOPRIGHT, 32643},
                 {HTBOTTOMLEFT, 32643}, {HTCAPTION, 32512}, {HTSYSMENU, 32512}};
    // The hits on the top window's frame must give these shapes even though its class now has a
    // cursor.
    for (const auto& f : frame) {
        EXPECT_TRUE(setCursor(top, f.hit)) << f.hit;
        EXPECT_EQ(plat::ui::CursorShapeOf(GetCursor()), f.shape) << f.hit;
    }
    SetCursor(cross);
    EXPECT_FALSE(setCursor(top, HTERROR));
    EXPECT_EQ(GetCursor(), cross);
    // A parent answering TRUE decides for its children.
    log.OnMessage([&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* result) {
        // Only the parent is hooked, so the child's message must reach it through the child's
        // default handling.
        if (hwnd != top || msg != WM_SETCURSOR) return false;
        *result = TRUE;
        return true;
    });
    EXPECT_TRUE(setCursor(child, HTCLIENT));
    // The class cursor would have been the hand, so the unchanged cross shows that the child
    // stopped at its parent's answer.
    EXPECT_EQ(GetCursor(), cross);
    // The log's destructor does not touch the cursor, so it is cleared here for later tests.
    SetCursor(nullptr);
}

TEST(WindowTreeTest, WindowsKeepTheirBigAndSmallIcons) {
    TreeLog log;
    const HWND top = log.Create("top", kFramed, 10, 10, 300, 200);
    // Made-up values: the test only stores them and reads them back as numbers.
    const LPARAM big = 0x1234, small = 0x5678;
    EXPECT_EQ(SendMessage(top, WM_GETICON, ICON_SMALL2, 0), 0);
    EXPECT_EQ(SendMessage(top, WM_SETICON, ICON_BIG, big), 0);
    EXPECT_EQ(SendMessage(top, WM_GETICON, ICON_SMALL2, 0), big);  // no small one: the big
    EXPECT_EQ(SendMessage(top, WM_SETICON, ICON_SMALL, small), 0);
    // Setting an icon returns the one it replaces, here the small icon from the line before.
    EXPECT_EQ(SendMessage(top, WM_SETICON, ICON_SMALL, small + 1), small);
    // Asking for ICON_SMALL2 gives the small icon once there is one. An unknown kind reads as 0,
    // and setting ICON_SMALL2 is answered with 0.
    const struct {
        UINT message;
        WPARAM which;
        LRESULT expected;
    } cases[] = {{WM_GETICON, ICON_BIG, big}, {WM_GETICON, ICON_SMALL, small + 1},
                 {WM_GETICON, ICON_SMALL2, small + 1}, {WM_GETICON, 3, 0}, {WM_SETICON, ICON_SMALL2, 0}};
    for (const auto& c : cases) EXPECT_EQ(SendMessage(top, c.message, c.which, 7), c.expected) << c.which;
    DestroyWindow(top);
    // The icon cannot be read once the window is gone.
    EXPECT_EQ(SendMessage(top, WM_GETICON, ICON_BIG, 0), 0);
}

}  // namespace
