#include "platform/afx/mdi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/app.h"

namespace {

std::vector<std::string> g_mdiLog;
enum : UINT { kChildCmd = 300, kMdiFrameCmd, kMdiAppCmd };

class CLogChild : public CMDIChildWnd {
    DECLARE_MESSAGE_MAP()
public:
    explicit CLogChild(const char* name) : name_(name) {}
    void OnMDIActivate(BOOL activate, CWnd*, CWnd*) { g_mdiLog.push_back(name_ + (activate ? " on" : " off")); }
    void OnChildCmd() { g_mdiLog.push_back(name_ + " command"); }
    std::string name_;
};

class CLogMdiFrame : public CMDIFrameWnd {
    DECLARE_MESSAGE_MAP()
public:
    void OnFrameCmd() { g_mdiLog.push_back("frame command"); }
    void OnChildCmdToo() { g_mdiLog.push_back("frame (never: the active child is first)"); }
};

class CLogMdiApp : public CWinApp {
    DECLARE_MESSAGE_MAP()
public:
    void OnAppCmd() { g_mdiLog.push_back("application command"); }
    void OnFrameCmdToo() { g_mdiLog.push_back("application (never: the frame is first)"); }
};

}  // namespace

BEGIN_MESSAGE_MAP(CLogChild, CMDIChildWnd)
    ON_WM_MDIACTIVATE()
    ON_COMMAND(kChildCmd, OnChildCmd)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CLogMdiFrame, CMDIFrameWnd)
    ON_COMMAND(kMdiFrameCmd, OnFrameCmd)
    ON_COMMAND(kChildCmd, OnChildCmdToo)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CLogMdiApp, CWinApp)
    ON_COMMAND(kMdiAppCmd, OnAppCmd)
    ON_COMMAND(kMdiFrameCmd, OnFrameCmdToo)
END_MESSAGE_MAP()

TEST(AfxMdi, ActivationOrderNextAndClosing) {
    g_mdiLog.clear();
    CLogMdiApp app;
    CLogMdiFrame frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                               nullptr));
    app.m_pMainWnd = &frame;
    ASSERT_TRUE(::IsWindow(frame.m_hWndMDIClient));
    CRect client, area;
    frame.GetClientRect(&client);
    ::GetClientRect(frame.m_hWndMDIClient, &area);
    EXPECT_EQ(area.Size().cx, client.Width() - 4);  // the client fills the frame (less its sunken edge)

    auto* a = new CLogChild("a");
    auto* b = new CLogChild("b");
    auto* c = new CLogChild("c");
    const CRect r(0, 0, 200, 150);
    ASSERT_TRUE(a->Create(nullptr, "a", WS_VISIBLE | WS_OVERLAPPEDWINDOW, r));  // the main window's client
    ASSERT_TRUE(b->Create(nullptr, "b", WS_VISIBLE | WS_OVERLAPPEDWINDOW, r, &frame));
    ASSERT_TRUE(c->Create(nullptr, "c", WS_OVERLAPPEDWINDOW, r, &frame));  // hidden: not activated
    EXPECT_EQ(a->GetMDIFrame(), &frame);
    EXPECT_EQ(frame.MDIGetActive(), b);
    EXPECT_EQ(g_mdiLog, (std::vector<std::string>{"a on", "a off", "b on"}));

    g_mdiLog.clear();
    ::SendMessage(frame.m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a->m_hWnd), 0);
    ::SendMessage(frame.m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a->m_hWnd), 0);  // already active
    frame.MDINext();
    EXPECT_EQ(g_mdiLog, (std::vector<std::string>{"b off", "a on", "a off", "b on"}));
    BOOL maximized = TRUE;
    EXPECT_EQ(frame.MDIGetActive(&maximized), b);
    EXPECT_FALSE(maximized);

    // Commands: the active child, the MDI frame, the application.
    g_mdiLog.clear();
    for (UINT id : {kMdiAppCmd, kMdiFrameCmd, kChildCmd}) frame.SendMessage(WM_COMMAND, id, 0);
    EXPECT_EQ(g_mdiLog, (std::vector<std::string>{"application command", "frame command", "b command"}));

    // Closing the active child hands activation on before it goes.
    g_mdiLog.clear();
    b->SendMessage(WM_CLOSE);
    EXPECT_EQ(frame.MDIGetActive(), a);
    EXPECT_EQ(g_mdiLog, (std::vector<std::string>{"b off", "a on"}));
    delete b;
    delete a;  // the object goes first: the window with it, no activation left dangling
    EXPECT_EQ(frame.MDIGetActive(), nullptr);
    delete c;
    app.m_pMainWnd = nullptr;
    CWnd::DeleteTempMap();
}

// The MDI keys, after the frame's own accelerators: Ctrl+F6 and Ctrl+Tab
// bring the next child up, with Shift the previous one, Ctrl+F4 closes the
// active one; without Ctrl, or with Alt too, they stay plain keys.
TEST(AfxMdi, TheMdiKeysCycleAndCloseTheChildren) {
    CLogMdiFrame frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                               nullptr));
    CLogChild a("a"), b("b"), c("c");
    const CRect r(0, 0, 200, 150);
    for (CLogChild* child : {&a, &b, &c})
        ASSERT_TRUE(child->Create(nullptr, child->name_.c_str(), WS_VISIBLE | WS_OVERLAPPEDWINDOW, r, &frame));
    ASSERT_EQ(frame.MDIGetActive(), &c);
    // The held keys count once their messages were read (they go nowhere: no window has the focus).
    const auto pump = [] {
        MSG posted;
        while (::PeekMessage(&posted, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&posted);
    };
    const auto press = [&](std::initializer_list<int> held, WPARAM key) {
        for (int k : held) plat::desktop::Key(k, true);
        pump();
        MSG msg{frame.m_hWnd, WM_KEYDOWN, key, 0, 0, {}};
        const BOOL taken = frame.PreTranslateMessage(&msg);
        for (int k : held) plat::desktop::Key(k, false);
        pump();
        return taken != FALSE;
    };
    // Plain keys and Alt combinations are not the MDI keys.
    for (const auto& held : {std::initializer_list<int>{}, {VK_CONTROL, VK_MENU}}) {
        EXPECT_FALSE(press(held, VK_F6));
        EXPECT_EQ(frame.MDIGetActive(), &c);
    }
    EXPECT_FALSE(press({VK_CONTROL}, 'Q'));
    // Next and back again, with either key.
    for (WPARAM key : {WPARAM{VK_F6}, WPARAM{VK_TAB}}) {
        CWnd* before = frame.MDIGetActive();
        EXPECT_TRUE(press({VK_CONTROL}, key));
        EXPECT_NE(frame.MDIGetActive(), before) << key;
        EXPECT_TRUE(press({VK_CONTROL, VK_SHIFT}, key));
        EXPECT_EQ(frame.MDIGetActive(), before) << key;
    }
    CWnd* closing = frame.MDIGetActive();
    ASSERT_TRUE(press({VK_CONTROL}, VK_F4));
    EXPECT_EQ(closing->m_hWnd, nullptr);
    EXPECT_NE(frame.MDIGetActive(), nullptr);
    plat::desktop::ResetInput();
    CWnd::DeleteTempMap();
}

// A maximised child covers the client's whole area, and keeps covering it
// when the frame (and so the client) changes size; a child of its own size
// keeps that size.
TEST(AfxMdi, AMaximisedChildFollowsTheClientsSize) {
    CLogMdiApp app;
    CLogMdiFrame frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                               nullptr));
    app.m_pMainWnd = &frame;
    auto* big = new CLogChild("big");
    auto* small = new CLogChild("small");
    ASSERT_TRUE(small->Create(nullptr, "small", WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(10, 10, 210, 160), &frame));
    ASSERT_TRUE(big->Create(nullptr, "big", WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150), &frame));
    big->MDIMaximize();
    ASSERT_TRUE(::IsZoomed(big->m_hWnd));
    // The child's client area in the MDI client's coordinates.
    auto clientOf = [&](CWnd* child) {
        CRect r;
        ::GetClientRect(child->m_hWnd, &r);
        ::MapWindowPoints(child->m_hWnd, frame.m_hWndMDIClient, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    CRect area;
    ::GetClientRect(frame.m_hWndMDIClient, &area);
    EXPECT_EQ(clientOf(big), area);
    CRect before;
    small->GetWindowRect(&before);

    for (const CSize size : {CSize(900, 700), CSize(500, 400)}) {
        SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy);
        ::MoveWindow(frame.m_hWnd, 0, 0, size.cx, size.cy, TRUE);
        ::GetClientRect(frame.m_hWndMDIClient, &area);
        EXPECT_EQ(clientOf(big), area);
        EXPECT_TRUE(::IsZoomed(big->m_hWnd));
        CRect now;
        small->GetWindowRect(&now);
        EXPECT_EQ(now.Size(), before.Size());
    }
    delete big;
    delete small;
    app.m_pMainWnd = nullptr;
    CWnd::DeleteTempMap();
}
