// The main frame's command for the basic settings sets: it always opens the
// selection dialog as a real modal window, and the set picked
// there is stored and applied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialogs/basic_settings/basic_settings.h"
#include "app/frame/main_frame.h"
#include "app/frame/tests/main_frame_window_fixture.h"
#include "app_dialogs_resource_ids.h"
#include "gui/widgets/object_dialog/tests/modal_script.h"
#include "model/records/program_settings.h"

namespace {

struct RecordingSetServices : IBasicSettingsServices {
    bool RunSelectionDialog() override {
        ++dialogs;
        return IBasicSettingsServices::RunSelectionDialog();
    }
    void ApplyLayoutPreset(const char* name) override { applied.push_back(name); }
    void LoadShortcutFile(const char* fileName) override { applied.push_back(fileName); }
    void LoadDefaultShortcuts() override { applied.push_back("built-in"); }
    int dialogs = 0;
    std::vector<std::string> applied;
};

using BasicSettingsCommand = MainFrameWindowFixture<CMainFrame>;

TEST_F(BasicSettingsCommand, OpensTheDialogAndAppliesThePickedSet) {
    {
        ProgramSettingsAccess settings;
        settings->BasicSetting = kBasicSetDefault;
        settings->BasicsettingFlags = kBasicFlagsDefault;
    }
    RecordingSetServices services;
    SetBasicSettingsServices(&services);
    GenerateSkin();
    ASSERT_TRUE(Open());
    frame->ShowWindow(SW_SHOW);
    Pump();

    char caption[64] = {};
    {
        modal_script::Later later;
        modal_script::Script script({[&caption](HWND dialog) {
            ::GetWindowText(dialog, caption, sizeof caption);
            modal_script::Later::Post([dialog] {
                modal_script::Click(dialog, app_dialogs_ids::IDC_BASIC_OLD);
                modal_script::Later::Post([dialog] { modal_script::Press(dialog, IDOK); });
            });
        }});
        ::SendMessage(frame->m_hWnd, WM_COMMAND, kBasicSettingsCommand, 0);
    }
    SetBasicSettingsServices(nullptr);
    EXPECT_EQ(services.dialogs, 1);
    EXPECT_STREQ(caption, "Basic settings");
    EXPECT_EQ(services.applied, (std::vector<std::string>{"_old", "Kaso_Studio.ssc"}));
    ProgramSettingsAccess settings;
    EXPECT_EQ(settings->BasicSetting, kBasicSetOld);
    EXPECT_EQ(settings->BasicsettingFlags, kBasicFlagsOld);
    settings->BasicSetting = kBasicSetDefault;
    settings->BasicsettingFlags = kBasicFlagsDefault;
}

}  // namespace
