/*
 * Checks how SIGTERM and SIGHUP become the end-of-session messages. A raised signal is noticed by
 * the message loop, which asks the main window with WM_QUERYENDSESSION, reports the outcome with
 * WM_ENDSESSION and, if the window agreed, receives WM_QUIT. The fixture's window records both
 * messages in g_told and answers with g_agree. The watch is process-wide, so each test has to
 * leave signal actions and watch as the fixture expects them.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <vector>

#include "platform/ui/session_end.h"
#include "ui_test_support.h"

namespace {

struct Told {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Told> g_told;
bool g_agree = true;
HWND g_main = nullptr;

HWND MainWindow() { return g_main; }
HWND NoWindow() { return nullptr; }

class SessionEnd : public ::testing::Test {
protected:
    void SetUp() override {
        g_told.clear();
        g_agree = true;
        g_main = plat::ui::CreateMessageWindow([](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
            // Other messages, such as those sent while the window is created, are kept out of
            // g_told so that its size can be checked exactly.
            if (msg != WM_QUERYENDSESSION && msg != WM_ENDSESSION) return 0;
            g_told.push_back({msg, w, l});
            return msg == WM_QUERYENDSESSION ? (g_agree ? TRUE : FALSE) : 0;
        });
        ASSERT_TRUE(plat::ui::WatchSessionEnd(MainWindow));
    }
    void TearDown() override {
        // The watch stops before the window is destroyed, so MainWindow is not asked for a handle
        // that is already dead.
        plat::ui::StopWatchingSessionEnd();
        DestroyWindow(g_main);
        g_main = nullptr;
    }
    // The message loop as a program runs it, for `ms` of real time or until
    // WM_QUIT; true when the loop was asked to end.
    static bool Loop(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            MSG m;
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                if (m.message == WM_QUIT) return true;
                DispatchMessage(&m);
            }
            // Sleeps at most 5 ms when nothing arrives, so the deadline is looked at regularly
            // even with an empty queue.
            plat::ui::MsgWaitForEvents({}, 5, QS_ALLINPUT);
        }
        return false;
    }
};

TEST_F(SessionEnd, EitherSignalAsksThenTellsTheMainWindowOnceAndEndsTheLoop) {
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        g_told.clear();
        raise(sig);
        raise(sig);  // a second one before the loop looks counts as the first
        EXPECT_TRUE(Loop(5000));
        // Two signals, yet one question and one answer.
        ASSERT_EQ(g_told.size(), 2u);
        EXPECT_EQ(g_told[0].message, WM_QUERYENDSESSION);
        EXPECT_EQ(g_told[0].wParam, 0u);
        EXPECT_EQ(g_told[0].lParam, 0);
        EXPECT_EQ(g_told[1].message, WM_ENDSESSION);
        EXPECT_EQ(g_told[1].wParam, static_cast<WPARAM>(TRUE));
        EXPECT_EQ(g_told[1].lParam, 0);
        // The session is ending: a later signal asks nothing more.
        raise(sig);
        EXPECT_FALSE(Loop(100));
        EXPECT_EQ(g_told.size(), 2u);
        // After an agreed end the watch stays silent, so it is started afresh before the next
        // signal is tried.
        plat::ui::StopWatchingSessionEnd();
        ASSERT_TRUE(plat::ui::WatchSessionEnd(MainWindow));
    }
}

TEST_F(SessionEnd, ARefusedEndKeepsTheProgramRunningAndALaterSignalAsksAgain) {
    g_agree = false;
    raise(SIGTERM);
    // No WM_QUIT may come after a refusal, so the loop has to run its full 300 ms.
    EXPECT_FALSE(Loop(300));
    // A refusal is reported too: the window gets WM_ENDSESSION with FALSE and knows the session
    // goes on.
    ASSERT_EQ(g_told.size(), 2u);
    EXPECT_EQ(g_told[1].message, WM_ENDSESSION);
    EXPECT_EQ(g_told[1].wParam, static_cast<WPARAM>(FALSE));
    g_agree = true;
    raise(SIGTERM);
    EXPECT_TRUE(Loop(5000));
    // g_told is not cleared in between, so entries 2 and 3 belong to the second signal.
    ASSERT_EQ(g_told.size(), 4u);
    EXPECT_EQ(g_told[2].message, WM_QUERYENDSESSION);
    EXPECT_EQ(g_told[3].wParam, static_cast<WPARAM>(TRUE));
}

TEST_F(SessionEnd, OneWatchAtATimeAndStoppingGivesBackTheEarlierAction) {
    EXPECT_FALSE(plat::ui::WatchSessionEnd(MainWindow));
    plat::ui::StopWatchingSessionEnd();
    EXPECT_FALSE(plat::ui::WatchingSessionEnd());
    // Passing a null new action makes sigaction just read the current one.
    struct sigaction now{};
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    // Ignored before the watch (nohup): ignored while watched too, and after it.
    signal(SIGHUP, SIG_IGN);
    ASSERT_TRUE(plat::ui::WatchSessionEnd(MainWindow));
    raise(SIGHUP);
    EXPECT_FALSE(Loop(100));
    EXPECT_TRUE(g_told.empty());
    plat::ui::StopWatchingSessionEnd();
    sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    // Puts the default back and watches again, so that TearDown finds a running watch and later
    // tests do not inherit an ignored SIGHUP.
    signal(SIGHUP, SIG_DFL);
    ASSERT_TRUE(plat::ui::WatchSessionEnd(MainWindow));
    EXPECT_TRUE(g_told.empty());
}

TEST(SessionEndDeathTest, WithoutAMainWindowTheSignalEndsTheProgram) {
    // The "threadsafe" style runs the child as a fresh start of the test program instead of
    // continuing from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Passes just when the child dies of SIGTERM itself and its error output has the given text.
    // If the signal were swallowed, the loop would end after 1000 rounds of up to 5 ms each and
    // exit with 0, failing the test instead of hanging it.
    EXPECT_EXIT(
        {
            plat::ui::WatchSessionEnd(NoWindow);
            raise(SIGTERM);
            MSG m;
            for (int i = 0; i < 1000; ++i) {
                while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
                plat::ui::MsgWaitForEvents({}, 5, QS_ALLINPUT);
            }
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "SIGTERM with no main window");
}

}  // namespace
