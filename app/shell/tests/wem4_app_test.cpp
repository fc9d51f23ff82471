/*
 * Checks the order in which the application object runs its start-up and shut-down steps, its
 * handling of the command line and its reset of hidden questions. The recording slots note each
 * step by name instead of doing the work, so a whole run can be compared with the step tables.
 * InitInstance walks the start-up table until a step fails; ExitInstance then picks the short exit
 * or the full shut-down from the state reached and the exit-without-window flag.
 */
#include "app/shell/wem4_app.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/application_profile.h"
#include "core/config/tests/config_manager_test_support.h"
#include "platform/config/profile.h"

namespace {

TEST(ApplicationObject, StepTablesHoldTheStartUpAndShutDownInOrder) {
    // The sizes and the sampled positions, counted from 0, pin the tables: a step added, removed
    // or moved across one of them must be followed here.
    ASSERT_EQ(StartupStepTable().size(), 52u);
    ASSERT_EQ(ShutdownStepTable().size(), 25u);
    EXPECT_STREQ(StartupStepTable().front().name, "ReadCommandLineModes");
    EXPECT_STREQ(StartupStepTable()[15].name, "CreateRootRecord");
    EXPECT_STREQ(StartupStepTable()[30].name, "OpenAudioOutput");
    EXPECT_STREQ(StartupStepTable()[43].name, "EnterRunningState");
    EXPECT_STREQ(StartupStepTable().back().name, "CloseStartupMonitor");
    EXPECT_STREQ(ShutdownStepTable()[6].name, "SaveSettings");
    EXPECT_STREQ(ShutdownStepTable()[14].name, "DeleteGlobalLocks");
    EXPECT_STREQ(ShutdownStepTable()[21].name, "FreeFrameCache");
    EXPECT_STREQ(ShutdownStepTable().back().name, "UninitializeCom");
}

TEST(ApplicationObject, AFullRunTakesEveryStepThenTheFullShutDown) {
    // Declared outside the block because the application's destructor still records "Destroy" in
    // it, and the list is compared after that.
    RecordingStartupSlots slots;
    {
        CWem4App app(slots, {}, true);
        EXPECT_EQ(app.State(), kApplicationStateConstructed);
        // With no inner slots to hand on to, the recorder itself sets state 255 at
        // EnterRunningState; without that, ExitInstance would take the short exit.
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(app.State(), 255);
        app.ExitInstance();
    }
    std::vector<std::string> expected{"Construct"};
    for (const StartupStep& s : StartupStepTable()) expected.emplace_back(s.name);
    for (const ShutdownStep& s : ShutdownStepTable()) expected.emplace_back(s.name);
    expected.emplace_back("Destroy");
    EXPECT_EQ(slots.calls, expected);
}

// A start-up that ends at a step takes the short exit; after the monitor has
// opened it is closed on the way out.
TEST(ApplicationObject, AStartEndedEarlyTakesOnlyTheShortExit) {
    // The first step fails before the monitor is open, so there is nothing to close; the others
    // come after OpenStartupMonitor.
    const struct {
        const char* failAt;
        bool closesMonitor;
    } cases[] = {{"ReadCommandLineModes", false}, {"InitializeOle", true}, {"CheckScreenRequirements", true},
                 {"CreateRootRecord", true}};
    for (const auto& c : cases) {
        RecordingStartupSlots slots;
        slots.failAt = c.failAt;
        {
            CWem4App app(slots, {}, true);
            EXPECT_FALSE(app.InitInstance());
            app.ExitInstance();
        }
        std::vector<std::string> expected{"Construct"};
        for (const StartupStep& s : StartupStepTable()) {
            // The failing step belongs in the list too, since the recorder notes the name before
            // it compares it with failAt.
            expected.emplace_back(s.name);
            if (std::string(s.name) == c.failAt) break;
        }
        if (c.closesMonitor) expected.emplace_back("CloseStartupMonitor");
        expected.emplace_back("ShortExit");
        expected.emplace_back("Destroy");
        EXPECT_EQ(slots.calls, expected) << c.failAt;
    }
}

// Register, unregister and the reset of hidden questions end without a
// window; the exit-without-window flag keeps the full shut-down out even once
// the running state was reached.
TEST(ApplicationObject, AnEndWithoutAWindowIsTheShortExit) {
    RecordingStartupSlots slots;
    CWem4App app(slots, {"-register"}, true);
    EXPECT_TRUE(app.Modes().registerShell);
    // State 255 alone would lead to the full shut-down, so the short exit below can come only from
    // the flag.
    app.SetState(255);
    app.SetExitWithoutWindow();
    // Drops the "Construct" entry, leaving just what ExitInstance calls.
    slots.calls.clear();
    app.ExitInstance();
    EXPECT_EQ(slots.calls, std::vector<std::string>{"ShortExit"});
}

TEST(ApplicationObject, TheCommandLineIsJoinedAndClassifiedOnce) {
    RecordingStartupSlots slots;
    CWem4App app(slots, {"/SUITE_NO_HIDDEN_DIALOGS"}, false);
    EXPECT_EQ(app.CommandLine(), "/SUITE_NO_HIDDEN_DIALOGS");
    EXPECT_TRUE(app.Modes().resetHiddenDialogs);
    EXPECT_FALSE(app.Headless());
    // An argument with a blank is put in quotes when joined, so the line still shows it as one
    // file name.
    CWem4App spaced(slots, {"My Movie.ZUZ"}, true);
    EXPECT_EQ(spaced.CommandLine(), "\"My Movie.ZUZ\"");
}

class ApplicationStateCodes : public config_test::ConfigEnvironment {
protected:
    // Takes the application's services out again, so that later tests do not find those registered
    // by the test body.
    ~ApplicationStateCodes() override { SetAppServices(nullptr); }
    config_test::OwnConfigManager config;
};

// Code 51 asks every hidden question again; the other codes change nothing.
TEST_F(ApplicationStateCodes, OnlyTheReactivateCodeDeletesTheHiddenQuestions) {
    SetAppServices(&ApplicationProfile());
    ASSERT_TRUE(ApplicationProfile().WriteIniInt("Hidden Dialogs", "Q1", 1, nullptr));
    ASSERT_TRUE(ApplicationProfile().WriteIniInt("Special", "Keep", 7, nullptr));
    RecordingStartupSlots slots;
    CWem4App app(slots, {}, true);
    IApplicationStateListener& listener = app;
    listener.OnApplicationEvent48();
    listener.OnApplicationEvent49();
    listener.OnApplicationEvent52();
    EXPECT_EQ(ApplicationProfile().GetIniInt("Hidden Dialogs", "Q1", 0), 1);
    listener.OnSettingsChanged();
    // The default of 0 comes back for a missing key, but a stored 0 would look the same; the empty
    // section in the next check rules that out.
    EXPECT_EQ(ApplicationProfile().GetIniInt("Hidden Dialogs", "Q1", 0), 0);
    EXPECT_TRUE(ApplicationProfile().GetIniSection("Hidden Dialogs").empty());
    // A key in another section survives, so the reset deletes one section and not the file.
    EXPECT_EQ(ApplicationProfile().GetIniInt("Special", "Keep", 0), 7);
}

}  // namespace
