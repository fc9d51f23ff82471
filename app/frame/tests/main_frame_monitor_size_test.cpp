// The window menu's monitor sizes on the real preview window: the command
// sent to the main frame sets the main preview window's video area, and its
// menu element is checked while the window shows that size. Without a
// preview window the command changes nothing.
#include "app/frame/main_frame.h"

#include <gtest/gtest.h>

#include "app/frame/main_frame_monitor_commands.h"
#include "app/frame/tests/main_frame_window_fixture.h"
#include "app/frame/tests/recording_cmd_ui.h"
#include "app/preview/ui/graphics_window.h"
#include "app/frame/screen_modes.h"
#include "app/preview/ui/graphics_window_sizes.h"
#include "app/preview/ui/preview_skin_dialog_services.h"
#include "platform/ui/window.h"

namespace main_frame_monitor_size_test {

class MainFrameMonitorSize : public MainFrameWindowFixture<CMainFrame> {
protected:
    void TearDown() override {
        CloseGraphics();
        MainFrameWindowFixture::TearDown();
    }
    int Checked(UINT command) {
        RecordingCmdUi ui(command);
        EXPECT_TRUE(ui.DoUpdate(frame.get(), false));
        return ui.check;
    }
};

TEST_F(MainFrameMonitorSize, TheWindowMenusSizesSetThePreviewWindowsVideoArea) {
    GenerateSkin();
    ASSERT_TRUE(Open());
    // Without a preview window: nothing is sized and nothing checked.
    ::SendMessage(frame->m_hWnd, WM_COMMAND, 34989, 0);
    EXPECT_EQ(GetPreviewVideoWidth(), 0);
    EXPECT_EQ(Checked(34989), 0);

    CGraphics* g = OpenGraphics(frame.get(), RECT{40, 40, 440, 340}, "Preview");
    ASSERT_NE(g, nullptr);
    const struct {
        UINT command;
        int width, height;
    } sizes[] = {{34989, 640, 360}, {34984, 720, 576}, {34982, 320, 240}};
    for (const auto& s : sizes) {
        ::SendMessage(frame->m_hWnd, WM_COMMAND, s.command, 0);
        const RECT video = g->GetVideoRect();
        EXPECT_EQ(video.right - video.left, s.width) << s.command;
        EXPECT_EQ(video.bottom - video.top, s.height) << s.command;
        for (const auto& other : sizes) EXPECT_EQ(Checked(other.command), other.command == s.command ? 1 : 0);
    }
}

// The disc screen hides the real preview window once the preview answers the skinned dialogs.
TEST_F(MainFrameMonitorSize, TheMainScreenHidesTheRealPreviewWindow) {
    CGraphics* g = OpenGraphics(nullptr, RECT{40, 40, 440, 340}, "Preview");
    ASSERT_NE(g, nullptr);
    IMainScreenServices screen;
    screen.HideMainPreviewWindow();
    EXPECT_TRUE(::IsWindowVisible(g->m_hWnd));  // nobody answers yet
    SetSkinDialogServices(&ProgramPreviewSkinDialogServices());
    screen.HideMainPreviewWindow();
    EXPECT_FALSE(::IsWindowVisible(g->m_hWnd));
    SetSkinDialogServices(nullptr);
}

}  // namespace main_frame_monitor_size_test
