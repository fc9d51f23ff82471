// Frame-wise playback of the trim editor on the virtual clock, with a real
// window of the headless window layer that keeps being painted while it plays.

#include "app/arranger/trim/trim_playback.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/arranger/trim/tests/trim_test_support.h"
#include "app/arranger/trim/trim_editor.h"
#include "platform/base/clock.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/update_region.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace trim_playback_test {

// Keeps the positions playback asks for instead of drawing them, so a test can compare the list
// with the frames it expects. Setting opens to false makes it answer like a monitor that cannot
// draw.
class RecordingMonitor : public ITrimFrameSink {
public:
    bool DrawArrangementFrame(ProjektInfo*, int32_t position) override {
        // Noted before the answer is given, so a refused frame still counts.
        positions.push_back(position);
        return opens;
    }
    void PlaybackEnded() override { ++ends; }
    std::vector<int32_t> positions;
    bool opens = true;
    int ends = 0;
};

// A window that counts its paints and the input that reaches it.
int g_paints = 0;
int g_inputReached = 0;
LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        ++g_paints;
        // Empties the update region. A window left invalid would be handed WM_PAINT again by the
        // next PeekMessage, and Pump would not come to an end.
        ValidateRect(hwnd, nullptr);
        return 0;
    }
    // Keys and mouse messages arrive here only when the editor's filter let them through, so a
    // count of zero shows that the filter took them.
    if ((message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
        (message >= WM_MOUSEMOVE && message <= WM_MOUSELAST))
        ++g_inputReached;
    return DefWindowProc(hwnd, message, wParam, lParam);
}
constexpr const char* kWindowClass = "TrimPlaybackTestWindow";

// A 25 fps movie with one object of 400 frames, open in the object trimmer, with START at 0 and
// END at frame 10. Time stands still until a test advances it.
class PlaybackFixture : public trim_test::TrimFixture {
protected:
    void SetUp() override {
        TrimFixture::SetUp();
        plat::clock::UseVirtual(true);
        plat::ui::RegisterWindowClass(kWindowClass, 0, CountingProc);
        window_ = CreateWindowEx(0, kWindowClass, "monitor", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 320,
                                 240, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        object_ = Video(0, 400);
        ASSERT_EQ(OpenTrimEditor(movie_, object_, kCommandObjectTrimmer), TrimOpenResult::kOpened);
        movie_->pi_Size = 400 * f_;
        // Set after the editor is open, because opening it may itself move START and END around
        // the target.
        Markers(0, 10 * f_);
        Pump();
        // The Pump above has served whatever creating the window queued, so the counts cover only
        // the test's own steps.
        g_paints = g_inputReached = 0;
    }
    void TearDown() override {
        // Returns at once when the test has already closed the editor.
        CloseTrimEditor(false);
        DestroyWindow(window_);
        Pump();
        plat::ui::UnregisterWindowClass(kWindowClass);
        plat::clock::UseVirtual(false);
        TrimFixture::TearDown();
    }
    // The program's loop: the editor's filter first, then the windows.
    void Pump() {
        MSG m;
        // Runs until the queue is empty. A message taken by the filter is neither translated nor
        // dispatched, so CountingProc does not see it.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (HandleTrimEditorKeys(&m)) continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // One frame period passes while the window asks to be painted.
    void Period(CTrimPlayback& play) {
        // Invalidated before the clock moves, so the frame and the paint are both due in the same
        // Pump and compete for it.
        InvalidateRect(window_, nullptr, FALSE);
        plat::clock::Advance(play.FramePeriodMs());
        Pump();
    }
    CTrimEditor& Editor() { return *CurrentTrimEditor(); }

    HWND window_ = nullptr;
    PlayListEntry* object_ = nullptr;
    RecordingMonitor monitor_;
};

// With START at 0 and END at frame 10, ten frames are due: frame 0 at once, then one for each 40
// ms period.
TEST_F(PlaybackFixture, PlaysEveryFrameToEndOnTheTimerWhileWindowsRepaint) {
    CTrimPlayback play(Editor(), monitor_);
    EXPECT_EQ(play.FramePeriodMs(), 40u);
    Editor().currentPosition = 0;
    ASSERT_TRUE(play.StartFramewise());
    EXPECT_EQ(Editor().playState, kTrimFramewise);
    EXPECT_EQ(monitor_.positions, std::vector<int32_t>{0});  // the first frame at once

    // One millisecond short of the period of 40, then exactly on it: this pins the timer to the
    // period from both sides.
    plat::clock::Advance(39);
    Pump();
    EXPECT_EQ(monitor_.positions.size(), 1u);  // not before its period
    plat::clock::Advance(1);
    Pump();
    ASSERT_EQ(monitor_.positions.size(), 2u);
    // Two frames are out already. Eight periods show frames 2 to 9 and the ninth reaches END and
    // stops, so the loop leaves on IsPlaying; the bound of 12 only ends a playback that fails to
    // stop.
    for (int i = 2; i < 12 && play.IsPlaying(); ++i) Period(play);

    std::vector<int32_t> expected;
    // Frames 0 to 9: the frame at END itself is not shown.
    for (int k = 0; k < 10; ++k) expected.push_back(k * f_);
    EXPECT_EQ(monitor_.positions, expected);
    EXPECT_FALSE(play.IsPlaying());
    EXPECT_EQ(Editor().playState, kTrimStopped);
    EXPECT_EQ(Editor().currentPosition, 0);  // at the end back to START
    EXPECT_EQ(monitor_.ends, 1);
    // One paint for each of the nine Period calls; the two steps by hand above did not invalidate
    // the window.
    EXPECT_EQ(g_paints, 9);  // every period's paint was served while playing
}

// Each stopper gets a playback of its own, started at 0 and stopped after two periods.
TEST_F(PlaybackFixture, AClickOrEscapeStopsAndOtherInputIsIgnored) {
    struct Stopper {
        const char* name;
        UINT message;
        WPARAM wParam;
    };
    for (const Stopper& s :
         {Stopper{"click", WM_LBUTTONDOWN, 0}, Stopper{"right click", WM_RBUTTONDOWN, 0},
          Stopper{"Escape", WM_KEYDOWN, VK_ESCAPE}}) {
        SCOPED_TRACE(s.name);
        monitor_.positions.clear();
        CTrimPlayback play(Editor(), monitor_);
        Editor().currentPosition = 0;
        ASSERT_TRUE(play.StartFramewise());
        Period(play);
        // A move and another key are taken and do nothing.
        PostMessage(window_, WM_MOUSEMOVE, 0, 0);
        PostMessage(window_, WM_KEYDOWN, 'Q', 0);
        Period(play);
        EXPECT_TRUE(play.IsPlaying());
        EXPECT_EQ(g_inputReached, 0);
        PostMessage(window_, s.message, s.wParam, 0);
        Pump();
        EXPECT_FALSE(play.IsPlaying());
        EXPECT_EQ(Editor().playState, kTrimStopped);
        // Frame 0 at the start and one more in each of two periods: frame 2 is on show, and a stop
        // by hand does not go back to START as reaching END does.
        EXPECT_EQ(Editor().currentPosition, 2 * f_);  // stays at the frame shown
        // Ten periods' worth of time; a timer still running would add to the three positions.
        plat::clock::Advance(400);
        Pump();
        EXPECT_EQ(monitor_.positions.size(), 3u);
        // After the stop input reaches the windows again.
        PostMessage(window_, WM_MOUSEMOVE, 0, 0);
        Pump();
        // One, not two: the click or key that stopped playback was taken as well.
        EXPECT_EQ(g_inputReached, 1);
        g_inputReached = 0;
    }
}

// START is at frame 2 and END at frame 10. A position inside the range is kept; 0, the last frame
// before END and anything behind END start over at START.
TEST_F(PlaybackFixture, StartPositionRules) {
    struct Case {
        const char* name;
        int32_t position;
        bool plays;
        int32_t first;
    };
    const int32_t f = f_;
    for (const Case& c :
         {Case{"from the position", 4 * f, true, 4 * f}, Case{"0 plays from START", 0, true, 2 * f},
          Case{"within a frame of END from START", 10 * f - f / 2, true, 2 * f},
          Case{"after END from START", 12 * f, true, 2 * f}}) {
        SCOPED_TRACE(c.name);
        SetRangeCursors(movie_, 2 * f, 10 * f);
        monitor_.positions.clear();
        CTrimPlayback play(Editor(), monitor_);
        Editor().currentPosition = c.position;
        EXPECT_EQ(play.StartFramewise(), c.plays);
        ASSERT_FALSE(monitor_.positions.empty());
        EXPECT_EQ(monitor_.positions[0], c.first);
        play.Stop();
    }
    // A range shorter than a frame shows START once and ends at the first period.
    SetRangeCursors(movie_, 10 * f, 10 * f + 1);
    monitor_.positions.clear();
    CTrimPlayback play(Editor(), monitor_);
    // The position is at END, so playback begins at START. One period later the next frame would
    // be at 11 * f, past END, and playback ends back at START.
    Editor().currentPosition = 10 * f + 1;
    ASSERT_TRUE(play.StartFramewise());
    Period(play);
    EXPECT_FALSE(play.IsPlaying());
    EXPECT_EQ(monitor_.positions, std::vector<int32_t>{10 * f});
    EXPECT_EQ(Editor().currentPosition, 10 * f);
}

// A monitor that refuses each frame does not hold playback up: the second position is still asked
// for after one period.
TEST_F(PlaybackFixture, AnUndrawableMonitorStillPlaysAndClosingTheEditorStopsIt) {
    monitor_.opens = false;
    auto play = std::make_unique<CTrimPlayback>(Editor(), monitor_);
    Editor().currentPosition = 0;
    ASSERT_TRUE(play->StartFramewise());
    Period(*play);
    EXPECT_EQ(monitor_.positions.size(), 2u);
    // Closing stops the active playback before the editor it works on is destroyed.
    CloseTrimEditor(true);
    EXPECT_FALSE(play->IsPlaying());
    EXPECT_EQ(CTrimPlayback::Active(), nullptr);
}

// A render that fails leaves the state at loaded, not stopped, and sends no frame to the monitor.
TEST_F(PlaybackFixture, RenderedPlaybackAnswersTheRenderFailure) {
    CTrimPlayback play(Editor(), monitor_);
    EXPECT_FALSE(play.StartRendered());
    EXPECT_EQ(Editor().playState, kTrimRenderedLoaded);
    EXPECT_TRUE(monitor_.positions.empty());
}

// Loop playback goes through the transport; the engine's positions wait
// for the next draw unless a play mode runs.
TEST_F(PlaybackFixture, LoopPlaybackStatesAndHandedPositions) {
    CTrimEditor& e = Editor();
    e.playState = kTrimIdle;
    EXPECT_FALSE(PressTrimLoopPlay(e));  // no main frame in this test: nothing changes
    EXPECT_EQ(e.playState, kTrimIdle);

    struct Step {
        const char* name;
        std::function<void()> run;
        int32_t state;
    };
    // The steps build on each other and must keep their order. A position handed over while idle
    // or after rendered play waits until it is drawn; during loop playback neither a position nor
    // a draw changes the state.
    const Step steps[] = {
        {"position while idle", [&] { ShowPositionInTrimMonitor(e, 3 * f_); },
         kTrimPositionWaiting},
        {"drawn", [&] { TrimMonitorDrawn(e); }, kTrimStopped},
        {"arranger plays", [&] { SetTrimPlayButtons(e, true); }, kTrimLoopPlayback},
        {"position while playing", [&] { ShowPositionInTrimMonitor(e, 4 * f_); },
         kTrimLoopPlayback},
        {"drawn while playing", [&] { TrimMonitorDrawn(e); }, kTrimLoopPlayback},
        {"arranger stops", [&] { SetTrimPlayButtons(e, false); }, kTrimStopped},
        {"position after rendered play",
         [&] {
             e.playState = kTrimRenderedLoaded;
             ShowPositionInTrimMonitor(e, 5 * f_);
         },
         kTrimPositionWaiting},
    };
    for (const Step& s : steps) {
        s.run();
        EXPECT_EQ(e.playState, s.state) << s.name;
    }
    EXPECT_EQ(e.currentPosition, 5 * f_);
}

}  // namespace trim_playback_test
