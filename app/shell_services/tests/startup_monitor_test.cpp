#include "app/shell_services/startup_monitor.h"

#include <gtest/gtest.h>

#include "app/shell_services/shell_services.h"

namespace {

TEST(StartupMonitor, OpensOnceShowsKnownTextsAndClosesForGood) {
    CStartupMonitor monitor;
    EXPECT_EQ(monitor.ShowHint(7899, "WEM4", 1), E_FAIL);  // not open yet
    ASSERT_EQ(monitor.Open("StartMon", 7897, 0, 0), S_OK);
    EXPECT_EQ(monitor.Open("StartMon", 7897, 0, kStartupMonitorNoSplash), E_FAIL);
    EXPECT_EQ(monitor.ShowHint(7900, "WEM4", 2), S_OK);
    EXPECT_EQ(monitor.ShowHint(7, "WEM4", 3), E_FAIL);  // no such text: still counted as a step
    EXPECT_EQ(monitor.Hints(), 3);                     // the first text, 7900 and the missing one
    monitor.Close();
    EXPECT_FALSE(monitor.IsOpen());
    EXPECT_EQ(monitor.ShowHint(7900, "WEM4", 4), E_FAIL);
    // Closed, it can be opened again (a second start in the same process).
    EXPECT_EQ(monitor.Open("StartMon", 7897, 0, 0), S_OK);
}

// Without the settings dialogs and shell services: no backup was restored,
// the new-project dialog is switched off.
TEST(ShellServiceStandIns, AnswerAsAProgramWithoutThem) {
    EXPECT_EQ(ShellServices().RunCrashGuard() & 2, 0);
    std::string chosen = "unchanged";
    EXPECT_EQ(ShellServices().ShowNewProjectDialog(chosen), 1);
    EXPECT_EQ(chosen, "unchanged");
}

}  // namespace
