/*
 * Checks the countdown that ends in switching the computer off, with the dialog and the system
 * replaced by recording objects. The dialog's answer decides whether the shut-down services are
 * called at all, and their reply to the power-off becomes the result. Both objects are registered
 * globally, so the fixture takes them out again after each test.
 */
#include "app/shell/shut_down_services.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/dialogs/small_dialogs_ui.h"
#include "core/usage/feature_use.h"

namespace {

class CountDownAnswers final : public ISmallDialogsUi {
public:
    int RunNumberDialog(CNumber&) override { return IDCANCEL; }
    int RunRenameDialog(CRenameDlg&) override { return IDCANCEL; }
    int RunCountDownDialog(CCountDownTimerDlg& dialog) override {
        seconds.push_back(dialog.Seconds());
        return answer;
    }
    // Cancel unless a test says otherwise, so a power-off has to be asked for explicitly.
    int answer = IDCANCEL;
    std::vector<int> seconds;
};

class RecordingShutDown final : public IShutDownServices {
public:
    void RecordFeatureUse(const char* section, const char* key) override {
        calls.push_back(std::string("count ") + section + "/" + key);
    }
    void SaveProjectsForRestart() override { calls.push_back("save projects"); }
    bool PowerOffComputer() override {
        calls.push_back("power off");
        return agrees;
    }
    bool agrees = true;
    std::vector<std::string> calls;
};

class ShutDownAfterCountdown : public testing::Test {
protected:
    void SetUp() override { SetSmallDialogsUi(&dialogs); }
    void TearDown() override {
        // Both pointers lead to members of the fixture and would dangle once it is destroyed.
        SetShutDownServices(nullptr);
        SetSmallDialogsUi(nullptr);
    }
    CountDownAnswers dialogs;
    RecordingShutDown services;
};

TEST_F(ShutDownAfterCountdown, ACancelledCountdownChangesNothing) {
    SetShutDownServices(&services);
    EXPECT_EQ(ShutDownComputerAfterCountdown(), 0);
    EXPECT_EQ(dialogs.seconds, std::vector<int>{120});
    EXPECT_TRUE(services.calls.empty());  // not even counted
}

TEST_F(ShutDownAfterCountdown, AConfirmedCountdownCountsSavesAndPowersOff) {
    SetShutDownServices(&services);
    dialogs.answer = IDOK;
    EXPECT_EQ(ShutDownComputerAfterCountdown(), 1);
    const std::vector<std::string> expected{"count MODULES/AutoShutDownComputer", "save projects", "power off"};
    EXPECT_EQ(services.calls, expected);
    // A confirmed countdown still returns 0 when the system refuses the power-off.
    services.agrees = false;
    EXPECT_EQ(ShutDownComputerAfterCountdown(), 0);
}

TEST_F(ShutDownAfterCountdown, WithoutTheSystemsPowerOffTheDefaultsSayItDidNotHappen) {
    // The statistics outlive a test, so they are cleared before counting and again at the end. No
    // services are registered here; the default ones count under the key with _BUTTON added.
    vidcraft::ResetFeatureUseStatistics();
    dialogs.answer = IDCANCEL;
    EXPECT_EQ(ShutDownComputerAfterCountdown(), 0);
    EXPECT_EQ(vidcraft::FeatureUseCount("MODULES", "AutoShutDownComputer_BUTTON"), 0);
    dialogs.answer = IDOK;
    EXPECT_EQ(ShutDownComputerAfterCountdown(), 0);
    // The confirmed shut-down is counted in the program's statistics even so.
    EXPECT_EQ(vidcraft::FeatureUseCount("MODULES", "AutoShutDownComputer_BUTTON"), 1);
    vidcraft::ResetFeatureUseStatistics();
}

}  // namespace
