// The dialogs' small player with its real worker thread, periodic timer and
// message queues: a burst of requests renders only the newest, playing wraps
// at the range end (virtual clock), closing while the worker sends the time
// text to this thread ends without hanging, and the frame steps and the
// position clamps as a table.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/video/output/output_services.h"
#include "engine/video/ui/preview_player.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "platform/afx/wnd.h"
#include "platform/base/clock.h"
#include "platform/base/event.h"
#include "platform/desktop/painting.h"
#include "platform/gdi/tests/surface.h"
#include "platform/ui/message_queue.h"
#include "gui/Spindo/kit_control_base.h"
#include "gui/Spindo/rv_fader.h"

namespace preview_player_test {

// A player whose render waits, while asked, until the test lets it go, and
// notes what it rendered.
class GatedPlayer : public CVideo {
public:
    using CVideo::CVideo;
    ~GatedPlayer() override { Close(); }
    std::atomic<bool> holdNext{false};
    plat::Event entered{false, false};
    plat::Event release{false, false};
    std::atomic<int> rendered{0};

protected:
    void RenderFrame(int32_t) override {
        ++rendered;
        if (holdNext.exchange(false)) {
            entered.Set();
            release.Wait(5000);
        }
    }
};

// A movie of 48 kHz at 25 frames a second (1920 samples a frame).
struct Movie {
    Movie() {
        pi.pi_Type = PI_TYPE_VIRTUAL;
        pi.pi_Periods = 48000;
        pi.pi_FrameRate = 25.0;
        pi.pi_Size = 480000;
        object.ple_Projekt = &pi;
    }
    ProjektInfo pi{};
    PlayListEntry object{};
};

bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

TEST(PreviewPlayer, ABurstOfRequestsRendersOnlyTheNewest) {
    Movie movie;
    GatedPlayer player(nullptr, RECT{0, 0, 160, 120}, &movie.pi, &movie.object, 0, 96000, 5);
    ASSERT_TRUE(WaitFor([&] { return player.WorkerRunning(); }));
    EXPECT_EQ(CurrentPreviewVideo(), &player);
    player.holdNext = true;
    player.ShowVideoAtPositionAsynch(0);
    ASSERT_TRUE(player.entered.Wait(5000)) << "the worker renders the first request";
    for (int i = 1; i <= 100; ++i) player.ShowVideoAtPositionAsynch(i * 100);
    player.release.Set();
    ASSERT_TRUE(WaitFor([&] { return player.LastRenderedPosition() == 10000; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(player.rendered.load(), 2) << "the first, then only the newest of the hundred";
    EXPECT_EQ(player.DroppedRequests(), 99u);
    player.Close();
    EXPECT_FALSE(player.WorkerRunning());
    EXPECT_EQ(CurrentPreviewVideo(), nullptr);
}

// Without sound the clock since Play gives the position; at the range end
// the player starts again from the range start and plays on.
TEST(PreviewPlayer, PlayingWrapsAtTheRangeEnd) {
    plat::clock::UseVirtual(true);
    Movie movie;
    {
        GatedPlayer player(nullptr, RECT{0, 0, 160, 120}, &movie.pi, &movie.object, 1000, 1000 + 48000, 5);
        player.SetMode(kPlayerObject);
        player.Play();
        plat::clock::Advance(500);
        EXPECT_EQ(player.GetPlayPosition(), 1000 + 24000);
        plat::clock::Advance(600);  // past the range end
        EXPECT_EQ(player.GetPlayPosition(), 1000) << "the run that ended started there";
        EXPECT_EQ(player.State(), kPlayerPlaying);
        plat::clock::Advance(100);
        EXPECT_EQ(player.GetPlayPosition(), 1000 + 4800);
        player.Stop();
        EXPECT_EQ(player.CurrentPosition(), 1000);
    }
    plat::clock::UseVirtual(false);
}

// The time display lives on this thread; the worker sends it the time text
// while this thread closes the player: the close takes the send and ends.
class TimeDisplay : public CWnd {
public:
    std::atomic<int> texts{0};
    std::string last;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SETTEXT) {
            ++texts;
            last = reinterpret_cast<const char*>(lParam);
            return TRUE;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(PreviewPlayer, ClosingWhileTheTimeTextIsSentEndsWithoutHanging) {
    Movie movie;
    TimeDisplay display;
    ASSERT_TRUE(display.CreateEx(0, nullptr, "time", WS_POPUP, 0, 0, 80, 20, nullptr, nullptr));
    auto player = std::make_unique<GatedPlayer>(nullptr, RECT{0, 0, 160, 120}, &movie.pi, &movie.object, 0, 96000, 5);
    ASSERT_TRUE(WaitFor([&] { return player->WorkerRunning(); }));
    player->SetTimeDisplay(display.m_hWnd);
    player->holdNext = true;
    player->ShowVideoAtPositionAsynch(48000 + 1920 * 3);
    ASSERT_TRUE(player->entered.Wait(5000));
    player->release.Set();  // the worker goes on to send the time text to this thread
    const auto start = std::chrono::steady_clock::now();
    player.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(display.texts.load(), 1);
    EXPECT_EQ(display.last, "00:00:01:03");
    display.DestroyWindow();
}

// The dialog that holds the slider hands the fader's messages to the player.
class SliderDialog : public CWnd {
public:
    CVideo* player = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (player != nullptr && player->OnSliderMessage(message, wParam, lParam)) return 0;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

void PumpPlayerMessages() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
}

// The slider moves to each frame the worker shows (on this thread, through
// the follower), stays where it is for positions outside its range, and a
// drag pauses the player, shows the dragged-to frames and plays on from the
// release.
TEST(PreviewPlayer, ThePositionSliderFollowsTheShownFrameAndSeeksWhenDragged) {
    plat::clock::UseVirtual(true);
    Movie movie;
    SliderDialog dialog;
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, "player", WS_POPUP, 0, 0, 200, 60, nullptr, nullptr));
    RV_Fader fader;
    ASSERT_TRUE(CreateKitWindow(fader, 7, &dialog, WS_VISIBLE | SS_NOTIFY));
    fader.SetRange(1000, 49000);
    {
        GatedPlayer player(nullptr, RECT{0, 0, 160, 120}, &movie.pi, &movie.object, 1000, 49000, 5);
        player.SetMode(kPlayerObject);
        ASSERT_TRUE(WaitFor([&] { return player.WorkerRunning(); }));
        player.SetPositionSlider(&fader);
        dialog.player = &player;
        player.ShowVideoAtPositionAsynch(20000);
        EXPECT_TRUE(WaitFor([&] {
            PumpPlayerMessages();
            return fader.GetPos() == 20000;
        })) << fader.GetPos();
        player.FollowShownPosition(60000);
        EXPECT_EQ(fader.GetPos(), 20000) << "outside the fader's range";

        player.Play();
        ::SendMessage(dialog.m_hWnd, kMsgFaderDragBegin, 7, 0);
        EXPECT_EQ(player.State(), kPlayerPaused);
        ::SendMessage(dialog.m_hWnd, kMsgFaderHorzPos, 7, 30000);
        EXPECT_TRUE(WaitFor([&] { return player.LastRenderedPosition() == 30000; }));
        ::SendMessage(dialog.m_hWnd, kMsgFaderDragEnd, 7, 31000);
        EXPECT_EQ(player.State(), kPlayerPlaying) << "it played before the drag";
        EXPECT_EQ(player.GetPlayPosition(), 31000);
        EXPECT_FALSE(player.OnSliderMessage(kMsgFaderHorzPos, 8, 0)) << "another control's";
        player.Stop();
        // Stopped, a drag seeks and stays stopped.
        ::SendMessage(dialog.m_hWnd, kMsgFaderDragBegin, 7, 0);
        ::SendMessage(dialog.m_hWnd, kMsgFaderDragEnd, 7, 40000);
        EXPECT_NE(player.State(), kPlayerPlaying);
        EXPECT_EQ(player.CurrentPosition(), 40000);
        player.Close();
        dialog.player = nullptr;
    }
    // Positions the closed player posted are gone with its follower.
    PumpPlayerMessages();
    fader.DestroyWindow();
    dialog.DestroyWindow();
    plat::clock::UseVirtual(false);
}

// Play, seek and stop from this thread while the worker renders requests
// and ticks: the state and positions the worker reads are the ones set here
// (the concurrency run checks there is no race).
TEST(PreviewPlayer, PlaySeekAndStopWhileTheWorkerRenders) {
    Movie movie;
    GatedPlayer player(nullptr, RECT{0, 0, 160, 120}, &movie.pi, &movie.object, 0, 96000, 5);
    player.SetMode(kPlayerObject);
    ASSERT_TRUE(WaitFor([&] { return player.WorkerRunning(); }));
    for (int i = 0; i < 200; ++i) {
        player.ShowVideoAtPositionAsynch(i * 480);
        player.Play();
        player.ShowVideoAtPositionAsynch(1);  // ignored while playing
        (void)player.GetPlayPosition();
        player.TogglePlayPause(i * 480);
        player.SetPosition(i * 480);
        player.Stop();
    }
    ASSERT_TRUE(WaitFor([&] { return player.LastRenderedPosition() == 199 * 480 || player.RenderCount() > 0; }));
    EXPECT_EQ(player.State(), kPlayerStopped);
    EXPECT_EQ(player.RememberedPosition(), 199 * 480);
    player.Close();
    EXPECT_FALSE(player.WorkerRunning());
}

TEST(PreviewPlayer, FrameStepsAndPositionClampsAsATable) {
    Movie movie;
    GatedPlayer player(nullptr, RECT{0, 0, 160, 120}, &movie.pi, nullptr, 1920, 19200, 5);
    const struct {
        int32_t position;
        int direction;
        int32_t step;
    } steps[] = {
        {3840, 1, 5760},  // on a boundary: a whole frame
        {3000, 1, 3840},  // between: to the next boundary
        {3840, 0, 1920},
        {3000, 0, 1920},
        {0, 0, -1920},
    };
    for (const auto& s : steps)
        EXPECT_EQ(player.StepFrame(s.position, s.direction), s.step) << s.position << " " << s.direction;
    player.SetPosition(50000);
    EXPECT_EQ(player.RememberedPosition(), 19199) << "the range end less one";
    EXPECT_EQ(player.StepForward(19199), 19199);
    EXPECT_EQ(player.StepBackward(1920), 1920) << "not before the range start";
    EXPECT_EQ(player.GoToStart(), 1920);
    EXPECT_EQ(GetMediaFrameDuration(&movie.pi), 1920);
    ProjektInfo still{};
    still.pi_Periods = 48000;
    EXPECT_EQ(GetMediaFrameDuration(&still), -1) << "no frame rate";
}

}  // namespace preview_player_test

namespace preview_player_dialog_test {

// The program's output windows as far as the player goes: while a player is
// open its picture area is the main preview.
class PlayerOutputWindows : public IOutputWindowServices {
public:
    bool GetMainPreview(HDC* dc, RECT* rect) override {
        CVideo* player = CurrentPreviewVideo();
        if (player == nullptr || player->DC() == nullptr) return false;
        *dc = player->DC();
        *rect = player->DisplayRect();
        return true;
    }
};

// The dialog: a white face.
class WhiteDialog : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PAINT) {
            PAINTSTRUCT ps{};
            HDC dc = ::BeginPaint(m_hWnd, &ps);
            RECT r{};
            ::GetClientRect(m_hWnd, &r);
            HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
            ::FillRect(dc, &r, white);
            ::DeleteObject(white);
            ::EndPaint(m_hWnd, &ps);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A small dialog embeds the player over an arrangement with nothing on it:
// without a preview video mode the engine's frame (black) is painted into
// the dialog's picture area, and nothing outside it.
class PreviewPlayerDialog : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_Periods = 48000;
        movie_->pi_FrameRate = 25.0;
        movie_->pi_Res[0] = 160;
        movie_->pi_Res[1] = 120;
        movie_->pi_AspectRatio = 4.0 / 3.0;
        movie_->pi_Size = 96000;
        SetOutputWindowServices(&windows_);
        ASSERT_TRUE(dialog_.CreateEx(0, nullptr, "player", WS_POPUP | WS_VISIBLE, 40, 40, 200, 160, nullptr, nullptr));
    }
    void TearDown() override {
        dialog_.DestroyWindow();
        SetOutputWindowServices(nullptr);
        QueryFixture::TearDown();
    }
    uint32_t Pixel(int x, int y) {
        plat::gdi::testing::Surface surface(200, 160);
        surface.Fill(0x123456);
        plat::desktop::ComposeTopLevel(dialog_.m_hWnd, surface.dc());
        return surface.at(x, y) & 0xFFFFFF;
    }
    PlayerOutputWindows windows_;
    WhiteDialog dialog_;
};

TEST_F(PreviewPlayerDialog, WithoutAVideoModeTheFrameIsPaintedIntoThePictureArea) {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    const uint32_t before = Pixel(90, 70);
    ASSERT_EQ(before, 0xFFFFFFu);
    CVideo player(dialog_.m_hWnd, RECT{20, 20, 180, 140}, movie_, nullptr, 0, 96000, 5);
    ASSERT_NE(player.DC(), nullptr);
    player.ShowVideoAtPosition(24000);
    EXPECT_EQ(player.RenderCount(), 1u);
    player.Close();
    EXPECT_EQ(player.DC(), nullptr);
    EXPECT_EQ(Pixel(90, 70), 0x000000u) << "the frame, before " << std::hex << before;
    EXPECT_EQ(Pixel(5, 5), before) << "outside the picture area";
}

}  // namespace preview_player_dialog_test
