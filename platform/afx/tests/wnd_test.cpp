/*
 * Tests the window class against real windows: message maps, the handle map, subclassing, object
 * lifetime, notifications sent back to controls, tool tips and style changes. Handlers and window
 * procedures append short texts to one shared log, and the tests compare the whole log, so a
 * missing, extra or misplaced call fails. Creating a window can itself send messages that are
 * logged, so several tests clear the log again once their windows exist. The fixture clears it
 * before each test and empties the temporary handle map afterwards.
 */
#include "platform/afx/wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/app.h"
#include "platform/base/clock.h"
#include "platform/desktop/input.h"

namespace {

std::vector<std::string> g_wndLog;
// Lies in the range private to window classes, so DefWindowProc gives it no meaning and answers 0.
constexpr UINT kPing = WM_USER + 40;

class CMapBase : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    void OnSize(UINT, int cx, int cy) { g_wndLog.push_back("base size " + std::to_string(cx) + "x" + std::to_string(cy)); }
    void OnMove(int, int) { g_wndLog.push_back("base move"); }
    // The reply depends on the parameter, so 5 coming back as 6 shows that both the argument and
    // the result pass through the map unharmed.
    LRESULT OnPing(WPARAM w, LPARAM) {
        g_wndLog.push_back("base ping");
        return static_cast<LRESULT>(w + 1);
    }
    // A handler that sends to its own window, then leaves the rest to Default.
    LRESULT OnSetText(WPARAM, LPARAM l) {
        const std::string text = reinterpret_cast<const char*>(l);
        g_wndLog.push_back("settext " + text);
        // Only "outer" sends again, which limits the nesting to one level.
        if (text == "outer") SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("inner"));
        // Default acts on the message now being handled. After the nested send that must be the
        // outer message again; otherwise "inner" would be stored twice and the window would end
        // with the wrong text.
        return Default();
    }
};

class CMapDerived : public CMapBase {
    DECLARE_MESSAGE_MAP()
public:
    // Runs before the map lookup, so its entry comes ahead of the handler's in the log. Only kPing
    // is logged, to keep the size and move entries plain.
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
        if (m == kPing) g_wndLog.push_back("windowproc");
        return CMapBase::WindowProc(m, w, l);
    }
    // CMapBase has an entry for the same message; this one is found first and does not call the
    // base, so "base size" must not appear.
    void OnSize(UINT, int, int) { g_wndLog.push_back("derived size"); }
};

// A map that names itself as its base: lookups must still end.
class CSelfBased : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    // Differs from the 0 of default handling, so the result tells whether the entry was found.
    LRESULT OnPing(WPARAM, LPARAM) { return 77; }
};

// Must be created with new, since it deletes itself when its window ends.
class CSelfDeleting : public CWnd {
public:
    // Static, because the count is read after the object is gone.
    static inline int deleted = 0;
    ~CSelfDeleting() override { ++deleted; }
    // Comes as the last call for the window; nothing may use the object after it returns.
    void PostNcDestroy() override { delete this; }
};

}  // namespace

// The second macro argument names the map to search when this one has no entry. CMapDerived lists
// only WM_SIZE, so its ping and move messages are found here.
BEGIN_MESSAGE_MAP(CMapBase, CWnd)
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_MESSAGE(kPing, OnPing)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMapDerived, CMapBase)
    ON_WM_SIZE()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CSelfBased, CSelfBased)
    ON_MESSAGE(kPing, OnPing)
END_MESSAGE_MAP()

namespace {

class AfxWndTest : public ::testing::Test {
protected:
    void SetUp() override { g_wndLog.clear(); }
    // Temporary objects are tied to handles, so they are dropped here and a later test cannot find
    // one left from an earlier window.
    void TearDown() override { CWnd::DeleteTempMap(); }
};

// Uses EXPECT because a fatal gtest assertion cannot be used in a function that returns a value.
// On failure the test goes on, so a caller that depends on the handle must check it.
HWND MakePopup(CWnd& wnd, const char* name = "w") {
    EXPECT_TRUE(wnd.CreateEx(0, nullptr, name, WS_POPUP, 0, 0, 100, 80, nullptr, nullptr));
    return wnd.m_hWnd;
}

}  // namespace

TEST_F(AfxWndTest, MessagesGoThroughWindowProcThenTheMostDerivedEntry) {
    CMapDerived wnd;
    const HWND hwnd = MakePopup(wnd);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), &wnd);
    g_wndLog.clear();
    EXPECT_EQ(::SendMessage(hwnd, kPing, 5, 0), 6);
    ::SendMessage(hwnd, WM_SIZE, 0, MAKELPARAM(30, 20));
    ::SendMessage(hwnd, WM_MOVE, 0, 0);
    EXPECT_EQ(g_wndLog, (std::vector<std::string>{"windowproc", "base ping", "derived size", "base move"}));
}

TEST_F(AfxWndTest, NestedMessagesKeepTheirOwnDefault) {
    CMapBase wnd;
    MakePopup(wnd);
    g_wndLog.clear();
    // Arrives at the window as WM_SETTEXT and so enters OnSetText, which sends the nested message
    // before its own Default.
    wnd.SetWindowText("outer");
    CString text;
    wnd.GetWindowText(text);
    // The nested "inner" ran its Default first; the outer one's Default stored "outer" last.
    EXPECT_EQ(text, "outer");
    EXPECT_EQ(g_wndLog, (std::vector<std::string>{"settext outer", "settext inner"}));
}

TEST_F(AfxWndTest, AMapNamingItselfAsBaseEndsTheWalk) {
    CSelfBased wnd;
    const HWND hwnd = MakePopup(wnd);
    EXPECT_EQ(::SendMessage(hwnd, kPing, 0, 0), 77);
    EXPECT_EQ(::SendMessage(hwnd, kPing + 1, 0, 0), 0);  // default handling, no endless loop
}

TEST_F(AfxWndTest, HandleMapGivesTemporariesAndOnePermanentObject) {
    CWnd first;  // the framework's class is registered with the first window made through it
    MakePopup(first);
    const HWND hwnd = ::CreateWindowEx(0, AFX_WND_CLASS, "raw", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                       nullptr);
    ASSERT_NE(hwnd, nullptr);
    // No object owns this window, so FromHandle makes a temporary one and returns the same one on
    // the next call. FromHandlePermanent does not report temporaries.
    CWnd* temp = CWnd::FromHandle(hwnd);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(CWnd::FromHandle(hwnd), temp);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);

    CWnd a, b;
    EXPECT_TRUE(a.Attach(hwnd));
    EXPECT_FALSE(b.Attach(hwnd));  // one object per window
    // The attached object now takes precedence over the temporary made earlier for the same
    // handle.
    EXPECT_EQ(CWnd::FromHandle(hwnd), &a);
    // Without this, the object would still hold the window at the end of the scope, and destroying
    // the object destroys its window.
    EXPECT_EQ(a.Detach(), hwnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
    EXPECT_TRUE(::IsWindow(hwnd));  // detaching leaves the window alone
    // The object temp points to is gone from here on.
    CWnd::DeleteTempMap();
    ::DestroyWindow(hwnd);
    EXPECT_EQ(CWnd::FromHandle(hwnd), nullptr);
}

namespace {

// Plays the procedure a window had before an object took it over; its log entry shows that the
// message was passed down.
LRESULT RawProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == kPing) g_wndLog.push_back("raw");
    return DefWindowProc(hwnd, m, w, l);
}

class CSpy : public CWnd {
public:
    explicit CSpy(const char* name) : name_(name) {}
    // Logs before calling the base, so the name precedes "raw" when the old procedure runs as
    // well.
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
        if (m == kPing) g_wndLog.push_back(name_);
        return CWnd::WindowProc(m, w, l);
    }
    std::string name_;
};

}  // namespace

TEST_F(AfxWndTest, SubclassRunsBeforeTheOldProcedureAndUnsubclassRestoresIt) {
    plat::ui::RegisterWindowClass("AfxTestRaw", 0, RawProc);
    const HWND hwnd = ::CreateWindowEx(0, "AfxTestRaw", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    CSpy first("first"), second("second");
    ASSERT_TRUE(first.SubclassWindow(hwnd));
    EXPECT_FALSE(second.SubclassWindow(hwnd));  // still tied to the first object
    ::SendMessage(hwnd, kPing, 0, 0);
    EXPECT_EQ(first.UnsubclassWindow(), hwnd);
    // The exact old procedure must be back in the window, not merely one that forwards to it.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(::GetWindowLongPtr(hwnd, GWLP_WNDPROC)), &RawProc);
    ::SendMessage(hwnd, kPing, 0, 0);
    ASSERT_TRUE(second.SubclassWindow(hwnd));  // unsubclassed first, then another object
    ::SendMessage(hwnd, kPing, 0, 0);
    // Three pings were sent. The first gives "first" and "raw", the second, with no object
    // attached, "raw" alone, and the third "second" and "raw".
    EXPECT_EQ(g_wndLog, (std::vector<std::string>{"first", "raw", "raw", "second", "raw"}));
    EXPECT_EQ(first.m_hWnd, nullptr);
    EXPECT_EQ(first.UnsubclassWindow(), nullptr);  // nothing to give back
    second.DestroyWindow();
    EXPECT_EQ(second.m_hWnd, nullptr);  // let go at WM_NCDESTROY
    plat::ui::UnregisterWindowClass("AfxTestRaw");
    // A window made with a procedure object has none to call on: refused.
    const HWND message = plat::ui::CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    CWnd third;
    EXPECT_FALSE(third.SubclassWindow(message));
    ::DestroyWindow(message);
}

namespace {

// Logs the window's very last message only, so a single entry proves that the end arrived exactly
// once.
LRESULT RawEndProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NCDESTROY) g_wndLog.push_back("raw end");
    return DefWindowProc(hwnd, m, w, l);
}

}  // namespace

// A tool tip chains its procedure over a child's: when the child's object
// goes, the procedure the object had replaced still gets the window's last
// messages (a control frees its state at WM_NCDESTROY).
TEST_F(AfxWndTest, AnObjectGoneUnderAnotherSubclassLeavesTheOldProcedureTheRest) {
    plat::ui::RegisterWindowClass("AfxTestRawEnd", 0, RawEndProc);
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    const HWND child = ::CreateWindowEx(0, "AfxTestRawEnd", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent.m_hWnd,
                                        nullptr, nullptr, nullptr);
    auto* spy = new CSpy("spy");
    // The order matters: the object subclasses the child first, then EnableToolTips puts its own
    // procedure on top. The object's procedure is thereby buried in the chain and cannot simply be
    // swapped out when the object is deleted.
    ASSERT_TRUE(spy->SubclassWindow(child));
    ASSERT_TRUE(parent.EnableToolTips());
    // Confirms the setup: if AfxWndProc were still on top, the test would not cover the buried
    // case.
    EXPECT_NE(reinterpret_cast<WNDPROC>(::GetWindowLongPtr(child, GWLP_WNDPROC)), &CWnd::AfxWndProc);
    g_wndLog.clear();
    delete spy;  // the window goes with its object
    EXPECT_FALSE(::IsWindow(child));
    EXPECT_EQ(g_wndLog, std::vector<std::string>{"raw end"});
    parent.DestroyWindow();
    plat::ui::UnregisterWindowClass("AfxTestRawEnd");
}

TEST_F(AfxWndTest, DeletingTheObjectFirstLeavesNoDanglingRoute) {
    auto* wnd = new CMapBase;
    const HWND hwnd = MakePopup(*wnd);
    g_wndLog.clear();
    ::PostMessage(hwnd, kPing, 1, 0);
    delete wnd;  // the window goes with it; its queued message is dropped
    EXPECT_FALSE(::IsWindow(hwnd));
    // Two routes could still lead to the deleted object, the message queue and a direct send to
    // the old handle. Both are tried, and neither may log anything.
    MSG m;
    while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&m);
    EXPECT_EQ(::SendMessage(hwnd, kPing, 1, 0), 0);
    EXPECT_TRUE(g_wndLog.empty());

    // An object deleting itself at the end of its window is never touched again.
    CSelfDeleting::deleted = 0;
    // No delete follows in this test: destroying the window leads to PostNcDestroy, which frees
    // the object.
    auto* self = new CSelfDeleting;
    const HWND h2 = MakePopup(*self);
    ::DestroyWindow(h2);
    EXPECT_EQ(CSelfDeleting::deleted, 1);
    EXPECT_EQ(CWnd::FromHandlePermanent(h2), nullptr);
}

namespace {

constexpr int kOwnButton = 7;
constexpr int kPlainButton = 8;

// A control that handles its own click and colour messages when the parent passes them back to it.
class CReflectButton : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    // An arbitrary handle value that is only compared, to see that it travels back as the message
    // result.
    HBRUSH brush = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(0x1234));
    bool giveBrush = true;
    void OnClicked() { g_wndLog.push_back("button clicked itself"); }
    HBRUSH CtlColor(CDC*, UINT kind) {
        g_wndLog.push_back("ctlcolor kind " + std::to_string(kind));
        // Null means the control has no brush to offer, and the parent's default handling supplies
        // one.
        return giveBrush ? brush : nullptr;
    }
};

class CParentWnd : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    // Must not run in the test: the control's own entry for the click comes first, so "parent got
    // 7" in the log would mean the parent was asked too early.
    void OnOwn() { g_wndLog.push_back("parent got 7"); }
    void OnPlain() { g_wndLog.push_back("parent got 8"); }
    // TRUE ends the search for a handler, and the value put in result becomes the reply to
    // WM_NOTIFY. The entry is registered with id 0, yet it receives the request whatever idFrom
    // holds.
    BOOL OnToolTipText(UINT, NMHDR* hdr, LRESULT* result) {
        g_wndLog.push_back("tip for " + std::to_string(hdr->idFrom));
        // The cast is needed because lpszText is not const; the literal must only be read through
        // it.
        reinterpret_cast<NMTTDISPINFO*>(hdr)->lpszText = const_cast<char*>("Save");
        *result = 0;
        return TRUE;
    }
};

}  // namespace

BEGIN_MESSAGE_MAP(CReflectButton, CWnd)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
    ON_BN_CLICKED(kOwnButton, OnOwn)
    ON_BN_CLICKED(kPlainButton, OnPlain)
    ON_NOTIFY_EX(TTN_NEEDTEXT, 0, OnToolTipText)
END_MESSAGE_MAP()

TEST_F(AfxWndTest, ControlNotificationsAreOfferedToTheControlFirst) {
    // Comes first, as both buttons are created from the "Button" window class.
    plat::desktop::RegisterStandardControls();
    CParentWnd parent;
    MakePopup(parent, "parent");
    const CRect r(0, 0, 50, 20);
    // Has an object but no reflecting entries, so its click goes on to the parent's OnPlain.
    CWnd plain;
    ASSERT_TRUE(plain.Create("Button", "plain", WS_VISIBLE, r, &parent, kPlainButton));
    CReflectButton own;
    const HWND ownHwnd = ::CreateWindowEx(0, "Button", "own", WS_CHILD, 0, 30, 50, 20, parent.m_hWnd,
                                          reinterpret_cast<HMENU>(static_cast<intptr_t>(kOwnButton)), nullptr, nullptr);
    // The window already exists, so the object takes it over; reflection needs an object tied to
    // the control's handle.
    ASSERT_TRUE(own.SubclassWindow(ownHwnd));
    g_wndLog.clear();

    // WM_COMMAND carries the control id in the low word, the notification code in the high word
    // and the control's handle in lParam. That handle is how the parent finds the object to ask
    // first.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(kOwnButton, BN_CLICKED), reinterpret_cast<LPARAM>(ownHwnd));
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(kPlainButton, BN_CLICKED), reinterpret_cast<LPARAM>(plain.m_hWnd));
    // The logged kind is the message's distance from WM_CTLCOLORMSGBOX (0x132): WM_CTLCOLORBTN is
    // 0x135 and gives 3, WM_CTLCOLORSTATIC is 0x138 and gives 6.
    const LRESULT brush = parent.SendMessage(WM_CTLCOLORBTN, 0, reinterpret_cast<LPARAM>(ownHwnd));
    EXPECT_EQ(brush, reinterpret_cast<LRESULT>(own.brush));
    own.giveBrush = false;  // a control without colours of its own leaves them to the parent's default
    EXPECT_NE(parent.SendMessage(WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(ownHwnd)),
              reinterpret_cast<LRESULT>(own.brush));
    // Tooltip texts for every tool reach the one TTN_NEEDTEXT entry.
    const HWND tip = ::CreateWindowEx(0, AFX_WND_CLASS, "", WS_POPUP, 0, 0, 1, 1, parent.m_hWnd, nullptr, nullptr,
                                      nullptr);
    NMTTDISPINFO info{};
    // No child has the id 1234, which shows that the handler is not chosen by control id.
    info.hdr = {tip, 1234, TTN_NEEDTEXT};
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(g_wndLog, (std::vector<std::string>{"button clicked itself", "parent got 8", "ctlcolor kind 3",
                                                  "ctlcolor kind 6", "tip for 1234"}));
}

TEST_F(AfxWndTest, ToolTipsAskTheParentForEachChildsText) {
    plat::desktop::ResetInput();
    // Virtual time lets the tip's delay pass without real waiting.
    plat::clock::UseVirtual(true);
    auto pump = [] {
        MSG m;
        // Stops after 1000 messages, so a window that keeps producing new ones cannot hang the
        // test.
        for (int n = 0; n < 1000 && ::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
            ::TranslateMessage(&m);
            ::DispatchMessage(&m);
        }
    };
    // The first pump delivers the move, which starts the tip's delay. Only then does the clock
    // advance by the double-click time, and the second pump delivers the timer that has become
    // due.
    auto restAt = [&](int x, int y) {
        plat::desktop::MouseMove(x, y);
        pump();
        plat::clock::Advance(::GetDoubleClickTime());
        pump();
    };
    {
        // The windows live in an inner scope so that they are gone before the real clock and the
        // input state are restored.
        CParentWnd parent;
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
        CWnd button;
        // Covers x 10 to 59 and y 10 to 29: the point (20, 20) rests on it, while (150, 80) is
        // over the bare parent.
        ASSERT_TRUE(button.Create(nullptr, "b", WS_VISIBLE, CRect(10, 10, 60, 30), &parent, 5));
        EXPECT_FALSE(button.EnableToolTips(FALSE));  // nothing to switch off
        ASSERT_TRUE(parent.EnableToolTips());
        g_wndLog.clear();
        restAt(20, 20);
        // The request identifies the tool by the child's window handle, not by its control id 5.
        const std::string asked = "tip for " + std::to_string(reinterpret_cast<UINT_PTR>(button.m_hWnd));
        EXPECT_EQ(g_wndLog, std::vector<std::string>{asked});
        EXPECT_TRUE(parent.EnableToolTips(FALSE));
        // Moves off the button first, so that coming back counts as a new hover.
        restAt(150, 80);
        restAt(20, 20);
        EXPECT_EQ(g_wndLog, std::vector<std::string>{asked});  // switched off: not asked again
    }
    plat::clock::UseVirtual(false);
    plat::desktop::ResetInput();
}

namespace {

// Style changes through the framework: announced before and after, and the
// extra position flags recompute the frame in place.
class CStyleWatcher : public CWnd {
public:
    std::vector<std::string> seen;
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
        if (m == WM_STYLECHANGING || m == WM_STYLECHANGED) {
            // For both messages wParam tells which style is changing and lParam points to the old
            // and new values. The trailing digit is 1 when those differ.
            const auto* change = reinterpret_cast<const STYLESTRUCT*>(l);
            seen.push_back(std::string(m == WM_STYLECHANGING ? "changing " : "changed ") +
                           (static_cast<int>(w) == GWL_STYLE ? "style " : "exstyle ") +
                           std::to_string(change->styleOld != change->styleNew));
        }
        if (m == WM_NCCALCSIZE) seen.push_back("nccalcsize");
        return CWnd::WindowProc(m, w, l);
    }
};

TEST_F(AfxWndTest, ModifyStyleAnnouncesTheChangeAndRecomputesTheFrameWhenAsked) {
    CStyleWatcher w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "w", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr, nullptr));
    RECT before{};
    w.GetWindowRect(&before);
    w.seen.clear();
    // The flag adds the frame recalculation after the two announcements; the ModifyStyleEx call
    // further down passes no flags, and no nccalcsize is expected there.
    EXPECT_TRUE(w.ModifyStyle(0, WS_CAPTION, SWP_FRAMECHANGED));
    EXPECT_EQ(w.seen, (std::vector<std::string>{"changing style 1", "changed style 1", "nccalcsize"}));
    RECT after{}, client{};
    w.GetWindowRect(&after);
    w.GetClientRect(&client);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);
    // WS_CAPTION includes the dialog frame, so the client area loses the caption height and one
    // frame height each at top and bottom, while the window's outer width stays the same.
    EXPECT_EQ(client.bottom, 100 - GetSystemMetrics(SM_CYCAPTION) - 2 * GetSystemMetrics(SM_CYDLGFRAME));
    w.seen.clear();
    EXPECT_FALSE(w.ModifyStyle(0, WS_CAPTION)) << "nothing to change";
    EXPECT_TRUE(w.ModifyStyleEx(0, WS_EX_TOOLWINDOW));
    // Only the extended change is listed, so the refused ModifyStyle before it must have sent
    // nothing.
    EXPECT_EQ(w.seen, (std::vector<std::string>{"changing exstyle 1", "changed exstyle 1"}));
    EXPECT_TRUE(w.GetExStyle() & WS_EX_TOOLWINDOW);
    // The window does not have this style, so removing it changes nothing and reports false.
    EXPECT_FALSE(w.ModifyStyleEx(WS_EX_CLIENTEDGE, 0));
    w.DestroyWindow();
}

}  // namespace
