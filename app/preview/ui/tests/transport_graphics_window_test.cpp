// The program's preview window with its transport bar, on the head-less
// window layer: the shipped preview window skin and the program's skin
// section copied into the test's data folder with the bar's pictures, a
// real play unit (null device, virtual clock). One window plays both the
// program and the source monitor, as when the layout has no source window.

#include <gtest/gtest.h>

#include "platform/desktop/tooltips.h"

#include <filesystem>
#include <fstream>

#include "app/preview/preview_state.h"
#include "app/preview/transport_commands.h"
#include "app/preview/transport_shuttle.h"
#include "app/preview/ui/graphics_window.h"
#include "app/preview/ui/tests/shuttle_controls_fixture.h"
#include "app/preview/ui/tests/transport_graphics_window_fixture.h"
#include "app/preview/ui/tests/transport_bar_fixture.h"
#include "app/preview/ui/transport_bar_pictures.h"
#include "app/preview/ui/transport_graphics_window.h"
#include "core/messages/tests/message_box_test_support.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "gui/skin/main_screen_skin.h"
#include "model/records/sample_memory_playback.h"

namespace transport_graphics_window_test {

namespace fs = std::filesystem;
using shuttle_controls_test::Pump;

class TransportGraphicsWindow : public transport_graphics_window_test_support::TransportGraphicsWindowFixture {
protected:
    static bool Shown(CTheNewVovevGraphics* g, UINT id) {
        CWnd* w = g->Bar().Control(id);
        return w != nullptr && ::IsWindowVisible(w->m_hWnd);
    }
};

TEST_F(TransportGraphicsWindow, TheBarSitsUnderTheVideoAreaAndSwapsPlayAndStopWithThePlayback) {
    message_box_test::ScopedMessageBoxRecorder boxes;
    CTheNewVovevGraphics* g = Open();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->BarMade());
    for (const auto& b : boxes.ui.shown) ADD_FAILURE() << b.text;
    const RECT video = g->GetVideoRect();
    RECT client{};
    ::GetClientRect(g->m_hWnd, &client);
    for (UINT id : {kBarFader, kBarRewind, kBarPlay, kBarTimeDisplay}) {
        RECT r{};
        ::GetWindowRect(g->Bar().Control(id)->m_hWnd, &r);
        ::MapWindowPoints(nullptr, g->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_GE(r.top, video.bottom) << id;
        EXPECT_LE(r.bottom, client.bottom) << id;
    }
    // The one window is the source monitor too: it shows record, and Play
    // while its project stands, Stop while it plays.
    g->UpdateBarControls();
    EXPECT_TRUE(Shown(g, kBarRecord));
    EXPECT_TRUE(Shown(g, kBarPlay));
    EXPECT_FALSE(Shown(g, kBarStop));
    TogglePlayback(pi_);
    ASSERT_TRUE(IsPlaying(pi_, 0));
    NotifyPlayPositionChanged(pi_, -1, false);  // a published position brings the bar up to date
    EXPECT_FALSE(Shown(g, kBarPlay));
    EXPECT_TRUE(Shown(g, kBarStop));
    // Being the program monitor too, it leaves the state to the transport:
    // the arrangement playing in it stays an arrangement playback (the
    // meters and the position display go by it).
    EXPECT_EQ(GetPreviewState(), PREVIEW_STATE_ARRANGER_PLAYBACK);
    StopPreview(pi_);
    NotifyPlayPositionChanged(pi_, -1, false);
    EXPECT_TRUE(Shown(g, kBarPlay));
    EXPECT_FALSE(Shown(g, kBarStop));
    EXPECT_EQ(GetPreviewState(), GetInternalPreviewState());
}

// The rewind and fast-forward buttons' press and release reach the bar
// through the window's command routing, as their notifications do.
TEST_F(TransportGraphicsWindow, RewindAndFastForwardNotificationsDriveTheShuttle) {
    CTheNewVovevGraphics* g = Open();
    ASSERT_NE(g, nullptr);
    CTransportShuttleButtons& driver = TransportShuttleButtons();
    const struct {
        UINT id;
        int mode;
    } cases[] = {{kBarRewind, kShuttleButtonBackward}, {kBarFastForward, kShuttleButtonForward}};
    for (const auto& c : cases) {
        GoToPosition(pi_, 48000);
        const HWND button = g->Bar().Control(c.id)->m_hWnd;
        ::SendMessage(g->m_hWnd, WM_COMMAND, MAKEWPARAM(c.id, kMsgButtonDown), reinterpret_cast<LPARAM>(button));
        EXPECT_EQ(driver.ButtonMode(), c.mode) << c.id;
        EXPECT_TRUE(driver.IsActive()) << c.id;
        ::SendMessage(g->m_hWnd, WM_COMMAND, MAKEWPARAM(c.id, kMsgButtonUp), reinterpret_cast<LPARAM>(button));
        EXPECT_FALSE(driver.IsActive()) << c.id;
        EXPECT_EQ(driver.ButtonMode(), kShuttleButtonNone) << c.id;
    }
}

// The tooltip control asks the window for its children's texts: the bar's
// controls get their commands' tips, the window's own children keep theirs.
TEST_F(TransportGraphicsWindow, ToolTipRequestsForTheBarsControlsAreAnsweredByTheBar) {
    CTheNewVovevGraphics* g = Open();
    ASSERT_NE(g, nullptr);
    NMTTDISPINFO request{};
    request.hdr.hwndFrom = nullptr;
    request.hdr.code = TTN_NEEDTEXT;
    request.hdr.idFrom = reinterpret_cast<UINT_PTR>(g->Bar().Control(kBarRewind)->m_hWnd);
    ::SendMessage(g->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
    ASSERT_NE(request.lpszText, nullptr);
    EXPECT_STREQ(request.lpszText, "Rewind");
}

// With "late_creation" the window comes up first and its bar a moment later.
TEST_F(TransportGraphicsWindow, WithLateCreationTheBarComesAfterTheWindow) {
    std::string text = vidcraft::skin::ShippedSkinFile();
    text.replace(text.find("vovev_rect=0,0,399,70"), 0, "late_creation=1\n");
    transport_bar_test_support::WriteSkinFile(data_.Path(), text);
    auto* g = dynamic_cast<CTheNewVovevGraphics*>(OpenGraphics(nullptr, RECT{20, 20, 420, 360}, "Preview"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Bar().ControlCount(), 0u) << "not before its message";
    Pump();
    EXPECT_TRUE(g->BarMade());
    EXPECT_NE(g->Bar().Control(kBarPlay), nullptr);
}

// Without its state pictures the window still opens, plain below its video
// area, and the user is told which picture is missing.
TEST_F(TransportGraphicsWindow, AMissingStatePictureLeavesAWindowWithoutABarAndSaysWhich) {
    fs::remove(data_.Path() + "/Bitmaps/newtrako/vovev_down.bmp");
    message_box_test::ScopedMessageBoxRecorder boxes;
    CTheNewVovevGraphics* g = Open();
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->BarMade());
    EXPECT_EQ(g->Bar().ControlCount(), 0u);
    ASSERT_EQ(boxes.ui.shown.size(), 1u);
    EXPECT_NE(boxes.ui.shown[0].text.find("vovev_down.bmp"), std::string::npos) << boxes.ui.shown[0].text;
    EXPECT_NE(g->GetMonitor(), nullptr);
}

}  // namespace transport_graphics_window_test
