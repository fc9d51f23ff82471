// The play position while the program plays: the program starts as a user
// starts it, a WAV object plays on the null sound device, and the frame's own
// 20 ms heartbeat publishes the position heard. A follower of the play
// position and the arranger window's time display see it advance; after
// the stop both show where the playback stopped; a follower destroyed while
// the sound plays hears nothing more. J and L go through the frame's key
// handling to the transport's shuttle: L plays, L again scrubs forward at
// twice the speed, J runs back, K stops.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame/current_project.h"
#include "app/frame/main_frame_access.h"
#include "app/preview/play_position_display.h"
#include "app/preview/transport_commands.h"
#include "app/preview/transport_shuttle.h"
#include "app/tests/quiet_tone.h"
#include "app/tests/running_program.h"
#include "app/program_start_steps.h"
#include "app/shell/wem4_app.h"
#include "engine/audio/play/play_unit.h"
#include "model/arrangement/project_info.h"
#include "model/import/load_file_as_object.h"
#include "model/markers/play_cursor.h"
#include "model/timecode/position_text.h"
#include "platform/afx/app.h"
#include "platform/audio/pcm_sink.h"
#include "platform/base/clock.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace play_position_program_test {

namespace fs = std::filesystem;

constexpr int kPlayPositionDisplay = 1013;  // the arranger window's time display

HWND FindControl(HWND parent, int id) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(child) == id) return child;
        if (HWND inner = FindControl(child, id)) return inner;
    }
    return nullptr;
}

std::string Text(HWND window) {
    char text[64] = {};
    ::GetWindowText(window, text, sizeof text);
    return text;
}

class Follower : public PlayPositionListener {
public:
    void OnPlayPositionChanged(ProjektInfo*, int32_t position) override { heard.push_back(position); }
    std::vector<int32_t> heard;
};

class PlayPositionProgram : public app_test::RunningProgram {
protected:
    void SetUp() override {
        StartProgram("playposition");
        if (HasFatalFailure()) return;
        wave_ = root_ + "/tone.wav";
        app_test::WriteQuietStereoTone(wave_, 4);
        ASSERT_NE(LoadFileAsObject(wave_.c_str(), wave_.c_str(), 0, 0, movie_, 2, 1, 0, 0, -1), nullptr);
    }
    // 20 ms of the program: the device's finished buffers, then whatever the
    // queue delivers (the frame's heartbeat among it), through the
    // application's own key routing.
    void Run20ms() {
        plat::clock::Advance(20);
        PumpWaveOutDone(5);
        PumpQueue();
    }
    void Run(int ms) {
        for (int t = 0; t < ms; t += 20) Run20ms();
    }
    // A key pressed on the main window, as the screen delivers it.
    void Press(WPARAM key) {
        ::PostMessage(GetMainFrameHwnd(), WM_KEYDOWN, key, 0);
        ::PostMessage(GetMainFrameHwnd(), WM_KEYUP, key, 0xC0000000);
        Run20ms();
    }
    std::string DisplayText(int32_t position) const {
        std::string text = FormatPositionTextAs(movie_->pi_TimeDisplayFormat, movie_, position, TIME_FULL, true);
        return text.substr(0, 31);
    }

    std::string wave_;
};

TEST_F(PlayPositionProgram, FollowersAndTheTimeDisplaySeeThePlayPositionAdvanceAndTheStop) {
    const HWND display = FindControl(GetMainFrameHwnd(), kPlayPositionDisplay);
    ASSERT_NE(display, nullptr);
    Follower follower;
    auto leaving = std::make_unique<Follower>();
    TogglePlayback(movie_);
    ASSERT_TRUE(IsPlaying(movie_, 0));
    Run(200);
    ASSERT_FALSE(leaving->heard.empty());
    const size_t heardByLeaving = leaving->heard.size();
    // Gone while the sound plays: nothing reaches it any more (ASan watches).
    leaving.reset();
    Run(600);
    // One position a heartbeat or so, each later than the one before.
    ASSERT_GE(follower.heard.size(), heardByLeaving + 10);
    for (size_t i = 1; i < follower.heard.size(); ++i) EXPECT_GT(follower.heard[i], follower.heard[i - 1]) << i;
    const int32_t last = follower.heard.back();
    EXPECT_GT(last, 48 * 500);
    EXPECT_LE(last, 48 * 800 + 16384);
    EXPECT_EQ(ShownPlayingPosition(), last);
    EXPECT_EQ(Text(display), DisplayText(last));

    TogglePlayback(movie_);
    ASSERT_FALSE(IsPlaying(nullptr, 0));
    Run20ms();
    const int32_t stopped = GetPlayCursorPosition(movie_);
    EXPECT_GE(stopped, last);
    EXPECT_EQ(follower.heard.back(), stopped);
    EXPECT_EQ(Text(display), DisplayText(stopped));
    EXPECT_EQ(ShownPlayingPosition(), -1);
    // Stopped, the position stays where it is.
    const size_t count = follower.heard.size();
    Run(100);
    EXPECT_EQ(follower.heard.size(), count);
}

TEST_F(PlayPositionProgram, JAndLOnTheMainWindowShuttleThePlayPosition) {
    CTransportShuttleButtons& driver = TransportShuttleButtons();
    SetPlayCursorPosition(movie_, 48000, 0, 0);
    Press('L');
    ASSERT_TRUE(driver.IsActive());
    EXPECT_DOUBLE_EQ(driver.GetSpeed(), 1.0);
    EXPECT_TRUE(IsPlaying(movie_, 0));
    Run(300);
    Press('L');
    EXPECT_DOUBLE_EQ(driver.GetSpeed(), 2.0);
    EXPECT_FALSE(IsPlaying(nullptr, 0));
    const int32_t from = GetPlayCursorPosition(movie_);
    EXPECT_GT(from, 48000);
    Run(500);
    const int32_t forward = GetPlayCursorPosition(movie_) - from;
    EXPECT_NEAR(forward, 2 * 48 * 520, 48 * 60);

    // J halves the run forwards, then turns it round.
    Press('J');
    EXPECT_DOUBLE_EQ(driver.GetSpeed(), 1.0);
    Press('K');
    EXPECT_FALSE(driver.IsActive());
    Press('J');
    ASSERT_TRUE(driver.IsActive());
    EXPECT_DOUBLE_EQ(driver.GetSpeed(), -1.0);
    const int32_t back = GetPlayCursorPosition(movie_);
    Run(400);
    EXPECT_NEAR(back - GetPlayCursorPosition(movie_), 48 * 420, 48 * 60);
    Press('K');
    EXPECT_FALSE(driver.IsActive());
    EXPECT_FALSE(IsPlaying(nullptr, 0));
}

}  // namespace play_position_program_test
