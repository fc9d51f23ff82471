// The basic settings sets: the first start decided by the installer's value
// in install.cfg or by the user, the command that always asks, what each set
// applies, and the feature uses counted only when a behaviour flag changes.
// The dialog opens as a real modal window in the shipped skin and is driven
// by scripted clicks.
#include "app/dialogs/basic_settings/basic_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/dialogs/basic_settings/basic_settings_dialog.h"
#include "app/dialogs/objects/tests/object_dialog_fixture.h"
#include "app_dialogs_resource_ids.h"
#include "core/config/ini_file.h"
#include "core/usage/feature_use.h"
#include "gui/widgets/object_dialog/tests/modal_script.h"
#include "model/arrangement/sample_base.h"
#include "model/records/program_settings.h"

namespace basic_settings_test {

namespace ids = app_dialogs_ids;
using modal_script::Click;
using modal_script::Later;
using modal_script::Press;
using modal_script::Script;

// Records what a set applies. The dialog is either answered here (Cancel, or
// OK with a set) or, with `realDialog`, run as the program runs it.
struct RecordingServices : IBasicSettingsServices {
    bool RunSelectionDialog() override {
        ++dialogs;
        if (realDialog) return IBasicSettingsServices::RunSelectionDialog();
        if (answer == 0) return false;
        StoreBasicSet(answer);
        return true;
    }
    void ApplyLayoutPreset(const char* name) override { applied.push_back(std::string("layout ") + name); }
    void LoadShortcutFile(const char* fileName) override { applied.push_back(std::string("keys ") + fileName); }
    void LoadDefaultShortcuts() override { applied.push_back("keys built-in"); }

    bool realDialog = false;
    int answer = 0;  // 0 cancels; otherwise the set the user picks
    int dialogs = 0;
    std::vector<std::string> applied;
};

const std::vector<std::string> kOldApplied{"layout _old", "keys Kaso_Studio.ssc"};
const std::vector<std::string> kDefaultApplied{"layout _default", "keys built-in"};

void SetStored(int set, int32_t flags) {
    ProgramSettingsAccess settings;
    settings->BasicSetting = set;
    settings->BasicsettingFlags = flags;
}

std::pair<int, int32_t> Stored() {
    ProgramSettingsAccess settings;
    return {settings->BasicSetting, settings->BasicsettingFlags};
}

int64_t Uses(const char* key) { return vidcraft::FeatureUseCount("BASIC_SETTINGS", key); }

// The four feature uses, in the order: play position, play start, starts
// preview, imports to arranger.
std::vector<int64_t> AllUses() {
    return {Uses("UsedSpaceStopsAtPlayPosition"), Uses("UsedSpaceStopsAtPlayStart"),
            Uses("UsedDblClickStartsPreview"), Uses("UsedDblClickImportsToArranger")};
}

// The settings' defaults and no uses counted, with the services installed
// (or, for null, the defaults back).
void StartClean(IBasicSettingsServices* services) {
    {
        ProgramSettingsAccess settings;
        SetProgramSettingsDefaults(*settings, false);
    }
    vidcraft::ResetFeatureUseStatistics();
    SetBasicSettingsServices(services);
}

class BasicSettings : public ::testing::Test {
protected:
    void SetUp() override { StartClean(&services_); }
    void TearDown() override { StartClean(nullptr); }
    RecordingServices services_;
};

TEST_F(BasicSettings, TheDefaultsAreTheDefaultSet) {
    EXPECT_EQ(Stored(), std::make_pair(kBasicSetDefault, kBasicFlagsDefault));
}

// The first start (never asked by command) over the installer's value, the
// set stored before and what the user answers when the dialog shows.
TEST_F(BasicSettings, FirstStartFollowsTheInstallationValue) {
    struct Case {
        const char* what;
        int install;
        int storedSet;
        int32_t storedFlags;
        int answer;  // the dialog's answer, if it shows
        BasicSettingsResult result;
        int dialogs;
        std::vector<std::string> applied;
        std::pair<int, int32_t> after;
        std::vector<int64_t> uses;
    };
    const std::vector<Case> cases{
        {"no value, cancelled: nothing applied, the defaults kept", -1, 2, 7, 0, BasicSettingsResult::kCancelled, 1,
         {}, {2, 7}, {0, 0, 0, 0}},
        {"no value, the old set chosen", -1, 2, 7, kBasicSetOld, BasicSettingsResult::kApplied, 1, kOldApplied,
         {1, 0}, {0, 1, 0, 1}},
        {"no value, the active set chosen again: applied, nothing counted", -1, 2, 7, kBasicSetDefault,
         BasicSettingsResult::kApplied, 1, kDefaultApplied, {2, 7}, {0, 0, 0, 0}},
        {"a negative value ends at once", -2, 2, 7, kBasicSetOld, BasicSettingsResult::kNone, 0, {}, {2, 7},
         {0, 0, 0, 0}},
        {"0: the old set without asking", 0, 2, 7, 0, BasicSettingsResult::kApplied, 0, kOldApplied, {1, 0},
         {0, 1, 0, 1}},
        {"1: the default set without asking", 1, 2, 7, 0, BasicSettingsResult::kApplied, 0, kDefaultApplied, {2, 7},
         {0, 0, 0, 0}},
        {"1 over a stored old set counts both switches back", 1, 1, 0, 0, BasicSettingsResult::kApplied, 0,
         kDefaultApplied, {2, 7}, {1, 0, 1, 0}},
        {"5 keeps the default set and applies it", 5, 2, 7, 0, BasicSettingsResult::kApplied, 0, kDefaultApplied,
         {2, 7}, {0, 0, 0, 0}},
        {"5 keeps a stored old set and applies it", 5, 1, 0, 0, BasicSettingsResult::kApplied, 0, kOldApplied, {1, 0},
         {0, 0, 0, 0}},
        {"5 over a set that is neither applies nothing", 5, 3, 7, 0, BasicSettingsResult::kApplied, 0, {}, {3, 7},
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetStored(c.storedSet, c.storedFlags);
        vidcraft::ResetFeatureUseStatistics();
        services_ = RecordingServices{};
        services_.answer = c.answer;
        EXPECT_EQ(ChooseBasicSettings(false, c.install), c.result);
        EXPECT_EQ(services_.dialogs, c.dialogs);
        EXPECT_EQ(services_.applied, c.applied);
        EXPECT_EQ(Stored(), c.after);
        EXPECT_EQ(AllUses(), c.uses);
    }
}

TEST_F(BasicSettings, TheCommandAlwaysAsksWhateverTheInstallationSays) {
    for (int install : {-2, 0, 1, 5}) {
        SCOPED_TRACE(install);
        services_ = RecordingServices{};
        services_.answer = 0;
        EXPECT_EQ(ChooseBasicSettings(true, install), BasicSettingsResult::kCancelled);
        EXPECT_EQ(services_.dialogs, 1);
        EXPECT_TRUE(services_.applied.empty());
    }
    services_.answer = kBasicSetOld;
    EXPECT_EQ(ChooseBasicSettings(true, 1), BasicSettingsResult::kApplied);
    EXPECT_EQ(Stored(), std::make_pair(kBasicSetOld, kBasicFlagsOld));
    EXPECT_EQ(services_.applied, kOldApplied);
}

// A run without a screen: what needs the user is answered as Cancel, what
// the installer decided still applies.
TEST_F(BasicSettings, WithNoOneToAskOnlyTheInstallersChoiceApplies) {
    EXPECT_EQ(ChooseBasicSettings(false, -1, false), BasicSettingsResult::kCancelled);
    EXPECT_EQ(ChooseBasicSettings(true, 1, false), BasicSettingsResult::kCancelled);
    EXPECT_EQ(services_.dialogs, 0);
    EXPECT_TRUE(services_.applied.empty());
    EXPECT_EQ(ChooseBasicSettings(false, 0, false), BasicSettingsResult::kApplied);
    EXPECT_EQ(services_.applied, kOldApplied);
    EXPECT_EQ(Stored(), std::make_pair(kBasicSetOld, kBasicFlagsOld));
}

TEST_F(BasicSettings, StoringASetGivesItsFlags) {
    StoreBasicSet(kBasicSetOld);
    EXPECT_EQ(Stored(), std::make_pair(1, 0));
    StoreBasicSet(kBasicSetDefault);
    EXPECT_EQ(Stored(), std::make_pair(2, 7));
    StoreBasicSet(9);  // only the old set is told apart
    EXPECT_EQ(Stored(), std::make_pair(2, 7));
}

TEST(BasicSettingsName, TheMakerIsLeftOutOfTheProductName) {
    EXPECT_EQ(BasicSettingsProductName("Tovek Lumora Studio 9"), "Lumora Studio 9");
    EXPECT_EQ(BasicSettingsProductName("  Lumora"), "Lumora");
    EXPECT_EQ(BasicSettingsProductName("Lumora by Tovek"), "Lumora by ");
    EXPECT_EQ(BasicSettingsProductName("Tovek"), "");
    EXPECT_EQ(BasicSettingsProductName(""), "");
}

// install.cfg in a program folder of the test's own.
class BasicSettingsInstallFile : public BasicSettings {
protected:
    void SetUp() override {
        BasicSettings::SetUp();
        folder_ = std::filesystem::temp_directory_path() / ("basic-settings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        const char* previous = std::getenv("VIDCRAFT_DATA_DIR");
        previous_ = previous != nullptr ? previous : "";
        hadPrevious_ = previous != nullptr;
        ::setenv("VIDCRAFT_DATA_DIR", folder_.c_str(), 1);
    }
    void TearDown() override {
        ClearSharedIniFiles();
        if (hadPrevious_) ::setenv("VIDCRAFT_DATA_DIR", previous_.c_str(), 1);
        else ::unsetenv("VIDCRAFT_DATA_DIR");
        std::filesystem::remove_all(folder_);
        BasicSettings::TearDown();
    }
    void WriteInstallCfg(const std::string& text) {
        ClearSharedIniFiles();
        std::ofstream(folder_ / "install.cfg") << text;
    }
    std::filesystem::path folder_;
    std::string previous_;
    bool hadPrevious_ = false;
};

TEST_F(BasicSettingsInstallFile, TheInstallersValueIsReadAsANumber) {
    EXPECT_EQ(ReadBasicSettingsInstallValue(), -1);  // no file
    const std::vector<std::pair<std::string, int>> cases{
        {"[install]\nBasicSettings=1\n", 1},     {"[install]\nBasicSettings=0\n", 0},
        {"[install]\nBasicSettings=-3\n", -3},   {"[install]\nBasicSettings=default\n", -1},
        {"[install]\nOther=1\n", -1},            {"[Install]\nBasicSettings=5\n", 5},
        {"[other]\nBasicSettings=1\n", -1},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        WriteInstallCfg(text);
        EXPECT_EQ(ReadBasicSettingsInstallValue(), value);
    }
}

TEST_F(BasicSettingsInstallFile, AnInstalledOldSetIsAppliedOnTheFirstStartWithoutAsking) {
    WriteInstallCfg("[install]\nBasicSettings=0\n");
    EXPECT_EQ(ShowBasicSettings(false), BasicSettingsResult::kApplied);
    EXPECT_EQ(services_.dialogs, 0);
    EXPECT_EQ(services_.applied, kOldApplied);
    EXPECT_EQ(Stored(), std::make_pair(kBasicSetOld, kBasicFlagsOld));
}

// The dialog as a real window in the shipped skin.
class BasicSettingsWindow : public object_dialog_test::ObjectDialogFixture {
protected:
    void SetUp() override {
        ObjectDialogFixture::SetUp();
        services_.realDialog = true;
        StartClean(&services_);
        SampleBase* root = GetSampleBase();
        ASSERT_NE(root, nullptr);
        std::snprintf(root->sb_ProgramText, sizeof root->sb_ProgramText, "%s", "Tovek Lumora Studio");
    }
    void TearDown() override {
        StartClean(nullptr);
        ObjectDialogFixture::TearDown();
    }
    struct Shown {
        bool oldChecked = false;
        bool defaultChecked = false;
        std::string defaultCaption;
        std::string keysLine;
    };
    static std::string Text(HWND dialog, int id) {
        char text[512] = {};
        ::GetWindowText(::GetDlgItem(dialog, id), text, sizeof text);
        return text;
    }
    // The command's way in; once the dialog shows, notes what it shows, then
    // clicks the controls in turn.
    BasicSettingsResult Run(std::vector<int> clicks, int pressLast) {
        Later later;
        Script script({[this, clicks, pressLast](HWND dialog) {
            Later::Post([this, dialog, clicks, pressLast] {
                shown_.oldChecked = ::IsDlgButtonChecked(dialog, ids::IDC_BASIC_OLD) == BST_CHECKED;
                shown_.defaultChecked = ::IsDlgButtonChecked(dialog, ids::IDC_BASIC_DEFAULT) == BST_CHECKED;
                shown_.defaultCaption = Text(dialog, ids::IDC_BASIC_DEFAULT);
                shown_.keysLine = Text(dialog, ids::IDC_BASIC_NEW_KEYS);
                for (int id : clicks) Click(dialog, id);
                Later::Post([dialog, pressLast] { Press(dialog, pressLast); });
            });
        }});
        return ShowBasicSettings(true);
    }
    RecordingServices services_;
    Shown shown_;
};

TEST_F(BasicSettingsWindow, SwitchingToTheOldSetStoresItAppliesItAndCountsBothSwitches) {
    EXPECT_EQ(Run({ids::IDC_BASIC_OLD}, IDOK), BasicSettingsResult::kApplied);
    EXPECT_EQ(services_.dialogs, 1);
    EXPECT_TRUE(shown_.defaultChecked);
    EXPECT_FALSE(shown_.oldChecked);
    EXPECT_EQ(shown_.defaultCaption, "Lumora Studio");
    EXPECT_EQ(shown_.keysLine, "- Keyboard layout Lumora Studio");
    EXPECT_EQ(Stored(), std::make_pair(kBasicSetOld, kBasicFlagsOld));
    EXPECT_EQ(services_.applied, kOldApplied);
    EXPECT_EQ(AllUses(), (std::vector<int64_t>{0, 1, 0, 1}));

    // Back to the default set: the old radio shows the stored set.
    services_.applied.clear();
    EXPECT_EQ(Run({ids::IDC_BASIC_DEFAULT}, IDOK), BasicSettingsResult::kApplied);
    EXPECT_TRUE(shown_.oldChecked);
    EXPECT_EQ(Stored(), std::make_pair(kBasicSetDefault, kBasicFlagsDefault));
    EXPECT_EQ(services_.applied, kDefaultApplied);
    EXPECT_EQ(AllUses(), (std::vector<int64_t>{1, 1, 1, 1}));
}

TEST_F(BasicSettingsWindow, CancelChangesNothingEvenAfterAClick) {
    SetStored(7, 2);  // a set that is neither shows the first radio
    EXPECT_EQ(Run({ids::IDC_BASIC_DEFAULT}, IDCANCEL), BasicSettingsResult::kCancelled);
    EXPECT_TRUE(shown_.oldChecked);
    EXPECT_FALSE(shown_.defaultChecked);
    EXPECT_EQ(Stored(), std::make_pair(7, 2));
    EXPECT_TRUE(services_.applied.empty());
    EXPECT_EQ(AllUses(), (std::vector<int64_t>{0, 0, 0, 0}));
}

}  // namespace basic_settings_test
