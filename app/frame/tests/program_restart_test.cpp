// The restart: only a main window that really went starts the helper, with
// this process to wait for and the program's own path.

#include "app/frame/program_restart.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/afx/wnd.h"
#include "platform/fs/process.h"
#include "platform/ui/window.h"

namespace {

// StartHelper launches nothing: it counts the call, keeps its arguments and answers a fixed
// process id, so the tests can check what a restart would have run.
class RecordingRestart : public IProgramRestartServices {
public:
    HWND window = nullptr;
    int helpers = 0;
    pid_t waitedFor = 0;
    std::string program;
    std::vector<std::string> argv;
    HWND MainWindow() override { return window; }
    pid_t StartHelper(pid_t waitFor, const std::string& p, const std::vector<std::string>& a) override {
        ++helpers;
        waitedFor = waitFor, program = p, argv = a;
        return 4242;
    }
};

// A main window whose close is refused (a question answered with Cancel).
class RefusingWindow : public CWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Answering here keeps WM_CLOSE from the base class, whose default handling would destroy
        // the window.
        if (message == WM_CLOSE) return 0;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ProgramRestartTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramRestartServices(&services); }
    // The services are a member of the fixture, so the global pointer is cleared before they are
    // destroyed.
    void TearDown() override { SetProgramRestartServices(nullptr); }
    RecordingRestart services;
};

}  // namespace

TEST_F(ProgramRestartTest, ARefusedCloseRestartsNothing) {
    RefusingWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    services.window = window.m_hWnd;
    EXPECT_FALSE(RequestProgramRestart({"--after-update"}, 1));
    EXPECT_TRUE(::IsWindow(window.m_hWnd));
    EXPECT_EQ(services.helpers, 0);
    // DestroyWindow sends no WM_CLOSE, so it ends even a window that refuses to close.
    window.DestroyWindow();

    // With no main window there is nothing to close: the request fails as well, and the count
    // stays 0 over both calls.
    services.window = nullptr;
    EXPECT_FALSE(RequestProgramRestart({}, 0));
    EXPECT_EQ(services.helpers, 0);
}

TEST_F(ProgramRestartTest, AClosedMainWindowStartsTheHelperForThisProcess) {
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    services.window = window.m_hWnd;
    EXPECT_TRUE(RequestProgramRestart({"--after-update", "two words"}, 1));
    // The recorder still holds the old handle, which the window object gives up when its window is
    // destroyed.
    EXPECT_FALSE(::IsWindow(services.window));
    EXPECT_EQ(services.helpers, 1);
    EXPECT_EQ(services.waitedFor, ::getpid());
    EXPECT_EQ(services.program, plat::RunningProgramPath());
    // The program's path comes first, as argv[0], and "two words" stays one element, giving three
    // in all.
    EXPECT_EQ(services.argv, (std::vector<std::string>{plat::RunningProgramPath(), "--after-update", "two words"}));
}
