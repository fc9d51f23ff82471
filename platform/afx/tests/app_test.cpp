/*
 * Tests the application object's message loop, its idle rounds, message boxes and the end of a
 * session. The windows and the application classes write to g_appLog, and the tests compare the
 * whole log, so the order of events is checked as well as their presence. The log is shared, so a
 * test that reads it clears it first.
 */
#include "platform/afx/app.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "platform/ui/session_end.h"
#include "platform_afx_test_resources_resource_ids.h"

using namespace platform_afx_test_resources_ids;

namespace {

std::vector<std::string> g_appLog;
constexpr UINT kWork = WM_USER + 60;

// Ends its own loop. The first time CWinApp::OnIdle answers FALSE, a thread message is posted to
// start another idle round; the second time, the quit message with code 3 is posted. The log entry
// is written before the base call, so "idle 0" stands ahead of the window updates which that call
// causes.
class CLoopApp : public CWinApp {
public:
    BOOL OnIdle(LONG count) override {
        g_appLog.push_back("idle " + std::to_string(count));
        const BOOL more = CWinApp::OnIdle(count);
        if (!more && ++rounds == 2) ::PostQuitMessage(3);
        if (!more && rounds == 1) ::PostMessage(nullptr, kWork, 0, 0);  // work arrives after the first round
        return more;
    }
    int rounds = 0;
};

// Logs how kWork travels. eat_ is the answer PreTranslateMessage gives for it: true stops the
// message before OnWork. Other messages get FALSE and leave no entry, which keeps creation and
// painting out of the log.
class CLoopWnd : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    explicit CLoopWnd(const char* name, bool eat) : name_(name), eat_(eat) {}
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message != kWork) return FALSE;
        g_appLog.push_back(name_ + " pretranslate");
        return eat_;
    }
    LRESULT OnWork(WPARAM, LPARAM) {
        g_appLog.push_back(name_ + " work");
        return 0;
    }
    LRESULT OnIdleUpdate(WPARAM, LPARAM) {
        g_appLog.push_back(name_ + " update");
        return 0;
    }
    std::string name_;
    bool eat_;
};

}  // namespace

BEGIN_MESSAGE_MAP(CLoopWnd, CWnd)
    ON_MESSAGE(kWork, OnWork)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

TEST(AfxApp, RunPumpsThenIdlesUntilQuit) {
    g_appLog.clear();
    CLoopApp app;
    CLoopWnd main("main", false);
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    CLoopWnd child("child", false);
    ASSERT_TRUE(child.Create(nullptr, "child", WS_VISIBLE, CRect(0, 0, 10, 10), &main, 5));
    // The loop offers a message to the windows from its target up to the main window, and idle
    // updates start from here too.
    app.m_pMainWnd = &main;
    EXPECT_EQ(AfxGetMainWnd(), &main);
    ::PostMessage(child.m_hWnd, kWork, 0, 0);
    EXPECT_EQ(app.Run(), 3);
    // The work first, then an idle round (states, then temporaries), the
    // thread message, and a second round.
    EXPECT_EQ(g_appLog, (std::vector<std::string>{"child pretranslate", "main pretranslate", "child work", "idle 0",
                                                  "main update", "child update", "idle 1", "idle 0", "main update",
                                                  "child update", "idle 1"}));
}

TEST(AfxApp, PreTranslateMessageWalksUpAndCanEatTheMessage) {
    g_appLog.clear();
    CLoopApp app;
    CLoopWnd main("main", true);
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CLoopWnd child("child", false);
    ASSERT_TRUE(child.Create(nullptr, "child", 0, CRect(0, 0, 10, 10), &main, 5));
    ::PostMessage(child.m_hWnd, kWork, 0, 0);
    // TRUE means that the loop goes on, even though the message was eaten and not dispatched.
    ASSERT_TRUE(app.PumpMessage());
    EXPECT_EQ(g_appLog, (std::vector<std::string>{"child pretranslate", "main pretranslate"}));  // never handled
}

TEST(AfxApp, MessageBoxesNeedTheProgramsHandler) {
    // With no handler set the answer is 0, the same as for an unknown string id below.
    EXPECT_EQ(AfxMessageBox("nobody shows this"), 0);
    std::vector<std::string> seen;
    AfxSetMessageBoxHandler([&](const char* text, UINT type, UINT help) {
        seen.push_back(std::string(text) + "/" + std::to_string(type) + "/" + std::to_string(help));
        return 6;
    });
    EXPECT_EQ(AfxMessageBox("Delete?", 4), 6);
    // The id form gives the handler the loaded text and a help number, 510 here; the text form
    // passes 0 for help.
    EXPECT_EQ(AfxMessageBox(IDS_ASK, 4), 6);
    EXPECT_EQ(AfxMessageBox(9876u), 0);  // no such string: nothing shown
    // The handler holds a reference to the local `seen`, so it must be taken out before the test
    // returns.
    AfxSetMessageBoxHandler(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"Delete?/4/0", "Are you sure?/4/510"}));
}

namespace {

class CSessionWnd : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    // Raises the signal from inside a handler, when Run is already watching for it. Raised
    // earlier, SIGTERM's default action would end the test process.
    LRESULT OnRaise(WPARAM, LPARAM) {
        raise(SIGTERM);
        return 0;
    }
    // TRUE agrees to the end of the session; OnEnd is then called with 1 in its first parameter.
    LRESULT OnQuery(WPARAM w, LPARAM l) {
        g_appLog.push_back("query " + std::to_string(w) + " " + std::to_string(l));
        return TRUE;
    }
    LRESULT OnEnd(WPARAM w, LPARAM l) {
        g_appLog.push_back("end " + std::to_string(w) + " " + std::to_string(l));
        return 0;
    }
};

class CSessionApp : public CWinApp {
public:
    // An unusual value, so the test can tell that Run's result comes from here.
    int ExitInstance() override { return 7; }
};

}  // namespace

BEGIN_MESSAGE_MAP(CSessionWnd, CWnd)
    ON_MESSAGE(kWork, OnRaise)
    ON_MESSAGE(WM_QUERYENDSESSION, OnQuery)
    ON_MESSAGE(WM_ENDSESSION, OnEnd)
END_MESSAGE_MAP()

TEST(AfxApp, TheEndOfTheSessionReachesTheMainWindowAndEndsTheLoop) {
    g_appLog.clear();
    CSessionApp app;
    CSessionWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    app.m_pMainWnd = &main;
    ::PostMessage(main.m_hWnd, kWork, 0, 0);
    EXPECT_EQ(app.Run(), 7);
    EXPECT_EQ(g_appLog, (std::vector<std::string>{"query 0 0", "end 1 0"}));
    // The watch ends with the loop: the signal's own action is back.
    EXPECT_FALSE(plat::ui::WatchingSessionEnd());
    main.DestroyWindow();
}
