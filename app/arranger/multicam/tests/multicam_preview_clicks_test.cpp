// Clicks in the real preview window while multicam mode is on, headless:
// pressed and released on the window's monitor through its tracker's loop,
// as a user's click arrives. A click on a camera's tile cuts to it, a click
// beside the tiles leaves a shown overview at the play cursor, a click on the
// target picture does nothing while stopped and brings the overview up while
// playing, and once the mode is off the window's clicks are its own again.
#include <gtest/gtest.h>

#include "app/arranger/multicam/multicam_cut.h"
#include "app/arranger/multicam/multicam_mode.h"
#include "app/arranger/multicam/tests/multicam_fixture.h"
#include "app/preview/ui/graphics_window.h"
#include "app/preview/ui/tracker_preview_monitor.h"
#include "model/arrangement/arranger_services.h"
#include "model/markers/play_cursor.h"

namespace multicam_preview_clicks_test {

class MulticamPreviewClicks : public multicam_fixture::Multicam {
protected:
    void SetUp() override {
        Multicam::SetUp();
        ASSERT_NE(OpenGraphics(nullptr, RECT{20, 20, 420, 320}, "Preview"), nullptr);
        monitor_ = GetMainTrackerMonitor();
        ASSERT_NE(monitor_, nullptr);
        ASSERT_TRUE(monitor_->GetTrackerClientRect(&client_));
        ASSERT_GT(client_.right, 0);
    }
    void TearDown() override {
        CloseGraphics();
        Multicam::TearDown();
    }
    // A click at per cent of the monitor's picture: press and release on
    // the same spot, through the tracker's loop.
    void ClickAt(double xPercent, double yPercent) {
        const int x = static_cast<int>(client_.right * xPercent / 100.0);
        const int y = static_cast<int>(client_.bottom * yPercent / 100.0);
        ::PostMessage(monitor_->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        ::SendMessage(monitor_->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    }

    CTrackerPreviewMonitor* monitor_ = nullptr;
    RECT client_{};
};

TEST_F(MulticamPreviewClicks, ATileCutsToItsCameraAndAClickBesideLeavesTheOverview) {
    TargetsShowCameraA();
    ASSERT_TRUE(SwitchMulticamMode(cams_, false));
    // Two cameras: camera B's tile is the lower left quarter.
    cams_->pi_RangeInfo.ri_Left = 4 * kFrame;
    cams_->pi_RangeInfo.ri_Right = 8 * kFrame;
    ClickAt(25, 75);
    EXPECT_EQ(Shows(0), "A@0-4 B@4-8 A@8-50");
    EXPECT_EQ(Shows(1), "a@0-4 b@4-8 a@8-50");

    // Stopped, the target picture is no pick. (An empty range at 20 frames
    // puts the play cursor there.)
    cams_->pi_RangeInfo.ri_Left = cams_->pi_RangeInfo.ri_Right = 20 * kFrame;
    ASSERT_EQ(GetPlayCursorPosition(cams_), 20 * kFrame);
    ClickAt(75, 50);
    EXPECT_EQ(Shows(0), "A@0-4 B@4-8 A@8-50");

    // With the overview up, a click beside the tiles cuts the last pick in
    // at the play cursor and puts the overview away.
    SetMulticamOverviewShown(cams_, true);
    ClickAt(75, 50);
    EXPECT_FALSE(IsMulticamOverviewShown(cams_));
    EXPECT_EQ(Shows(0), "A@0-4 B@4-8 A@8-20 B@20-50");

    // The mode off, a click on a tile is the window's own again.
    LeaveMulticamMode(cams_);
    cams_->pi_RangeInfo.ri_Left = 30 * kFrame;
    cams_->pi_RangeInfo.ri_Right = 40 * kFrame;
    ClickAt(25, 25);
    EXPECT_EQ(Shows(0), "A@0-4 B@4-8 A@8-20 B@20-50");
}

// Playback runs at frame 20 (the arranger's answers as the transport gives them).
class PlayingAtTwenty final : public IArrangerServices {
public:
    bool IsPlaying(ProjektInfo*, int) override { return true; }
    int32_t GetPlaybackPosition() override { return 20 * 1920; }  // 25 frames of 48 kHz
};

TEST_F(MulticamPreviewClicks, WhilePlayingTheTargetBringsTheOverviewUpAndATileCutsLive) {
    TargetsShowCameraA();
    ASSERT_TRUE(SwitchMulticamMode(cams_, false));
    PlayingAtTwenty playing;
    SetArrangerServices(&playing);
    ClickAt(75, 50);
    EXPECT_TRUE(IsMulticamOverviewShown(cams_)) << "the target's picture";
    EXPECT_EQ(Shows(0), "A@0-50");
    // Camera B's tile cuts it in at the playback position.
    ClickAt(25, 75);
    EXPECT_EQ(Shows(0), "A@0-20 B@20-50");
    EXPECT_EQ(Shows(1), "a@0-20 b@20-50");
    // Camera B again: it is on air already, the overview goes.
    ClickAt(25, 75);
    EXPECT_FALSE(IsMulticamOverviewShown(cams_));
    EXPECT_EQ(Shows(0), "A@0-20 B@20-50");
    SetArrangerServices(nullptr);
    LeaveMulticamMode(cams_);
}

TEST_F(MulticamPreviewClicks, AClosedPreviewWindowTakesItsListenerWithItAndTheNextModeFindsTheNewOne) {
    TargetsShowCameraA();
    ASSERT_TRUE(SwitchMulticamMode(cams_, false));
    // Leaving the mode after the window went does not reach for its monitor.
    CloseGraphics();
    LeaveMulticamMode(cams_);
    ASSERT_NE(OpenGraphics(nullptr, RECT{20, 20, 420, 320}, "Preview"), nullptr);
    monitor_ = GetMainTrackerMonitor();
    ASSERT_TRUE(SwitchMulticamMode(cams_, false));
    cams_->pi_RangeInfo.ri_Left = 4 * kFrame;
    cams_->pi_RangeInfo.ri_Right = 8 * kFrame;
    ClickAt(25, 75);
    EXPECT_EQ(Shows(0), "A@0-4 B@4-8 A@8-50");
    LeaveMulticamMode(cams_);
}

}  // namespace multicam_preview_clicks_test
