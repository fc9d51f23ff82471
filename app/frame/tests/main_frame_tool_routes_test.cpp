// The tool and monitor commands reach the main window's rows: a mode chosen
// through the window, an update asked of it, a command next to them left to
// the rest of the road.

#include <gtest/gtest.h>

#include "app/frame/main_frame.h"
#include "app/frame/tests/main_frame_window_fixture.h"
#include "app/frame/tests/recording_cmd_ui.h"
#include "model/records/program_settings.h"
#include "model/views/mouse_mode.h"
#include "platform/afx/cmd_target.h"
#include "platform/ui/window.h"

namespace {

using MainFrameToolRoutes = MainFrameWindowFixture<CMainFrame>;

class RecordingMonitorSize : public IMainFrameMonitorServices {
public:
    int width = 0, height = 0;
    bool SetMonitorSize(int w, int h) override {
        width = w, height = h;
        return true;
    }
    bool MonitorVideoSize(int* w, int* h) override {
        *w = width, *h = height;
        return true;
    }
};

}  // namespace

TEST_F(MainFrameToolRoutes, ModesAndPresetsRunThroughTheMainWindow) {
    GenerateSkin();
    ASSERT_TRUE(Open());
    const uint32_t saved = GetMouseMode();
    const int32_t remembered = ProgramSettingsSnapshot().MouseMode;
    RecordingMonitorSize monitor;
    SetMainFrameMonitorServices(&monitor);

    SetMouseMode(0x4);
    ::SendMessage(frame->m_hWnd, WM_COMMAND, 483, 0);
    EXPECT_EQ(GetMouseMode(), 0x2u);
    ::SendMessage(frame->m_hWnd, WM_COMMAND, 34216, 0);
    EXPECT_EQ(GetMouseMode(), 0x402u);

    ::SendMessage(frame->m_hWnd, WM_COMMAND, 34993, 0);
    EXPECT_EQ(monitor.width, 1280);
    EXPECT_EQ(monitor.height, 720);
    RecordingCmdUi preset(34993);
    EXPECT_TRUE(preset.DoUpdate(frame.get(), false));
    EXPECT_EQ(preset.check, 1);

    // 52375 lies between the transport's commands and is none of them.
    EXPECT_FALSE(frame->OnCmdMsg(52375, CN_COMMAND, nullptr, nullptr));

    SetMainFrameMonitorServices(nullptr);
    SetMouseMode(saved);
    ProgramSettingsAccess settings;
    settings->MouseMode = remembered;
}
