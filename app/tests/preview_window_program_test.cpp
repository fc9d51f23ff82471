// The main screen's preview window while the program plays: the program
// starts as a user starts it and makes its preview window; a video made by
// ffmpeg (frame n a grey of its own, with a soundtrack) is dropped on the
// movie, which plays on the null sound device under the virtual clock. The
// frames the window presents follow the position heard, within a frame,
// and after the stop the window keeps the frame of the stopped position.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame/current_project.h"
#include "app/preview/preview_state.h"
#include "app/preview/project_video_format.h"
#include "app/preview/transport_commands.h"
#include "app/preview/transport_services.h"
#include "app/preview/ui/graphics_window.h"
#include "app/preview/ui/graphics_timeline_strip.h"
#include "app/preview/ui/graphics_window_ex.h"
#include "app/preview/ui/graphics_window_sizes.h"
#include "app/preview/ui/transport_graphics_window.h"
#include "gui/Spindo/rv_static.h"
#include "gui/widgets/skin_dialog/skin_dialog.h"
#include "app/program_start_steps.h"
#include "app/shell/wem4_app.h"
#include "engine/audio/play/play_transport.h"
#include "engine/audio/play/play_unit.h"
#include "engine/audio/play/play_display.h"
#include "model/arrangement/project_info.h"
#include "model/import/load_file_as_object.h"
#include "model/markers/play_cursor.h"
#include "platform/afx/app.h"
#include "platform/audio/pcm_sink.h"
#include "platform/base/clock.h"
#include "platform/afx/ole.h"
#include "platform/desktop/dragdrop.h"
#include "platform/desktop/painting.h"
#include "platform/desktop/present.h"
#include "platform/gdi/tests/surface.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window.h"

namespace preview_window_program_test {

namespace fs = std::filesystem;

constexpr int kFrames = 75;  // three seconds at 25 frames per second

// Frame n of the video has luma 16 + 2n (limited range): its red as shown.
int RedOfFrame(int n) { return (2 * n * 255 + 109) / 219; }
// The frame whose grey is nearest to `red`.
int FrameOfRed(int red) {
    int best = 0;
    for (int n = 1; n < kFrames; ++n)
        if (std::abs(RedOfFrame(n) - red) < std::abs(RedOfFrame(best) - red)) best = n;
    return best;
}

class PreviewWindowProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("VIDCRAFT_DATA_DIR", VIDCRAFT_SHIPPED_DATA_FOLDER, 1);
        SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
        plat::clock::UseVirtual(true);
        plat::clock::Advance(1000);
        plat::ui::ResetKeyState();
        const std::string config = std::getenv("XDG_CONFIG_HOME");
        fs::remove_all(config);
        fs::create_directories(config);
        root_ = config + "/../previewwindow" + std::to_string(getpid());
        fs::create_directories(root_);
        video_ = root_ + "/grey.mp4";
        const std::string make =
            "ffmpeg -v error -nostdin -y -f lavfi -i \"color=c=black:s=160x120:r=25:d=3,format=yuv420p,"
            "geq=lum='16+2*N':cb=128:cr=128\" -f lavfi -i sine=frequency=440:duration=3 -c:v libx264 -qp 0 "
            "-preset ultrafast -pix_fmt yuv420p -c:a aac -shortest '" + video_ + "'";
        haveVideo_ = std::system(make.c_str()) == 0;
        steps_ = std::make_unique<vidcraft::ProgramStartSteps>(out_, err_);
        app_ = std::make_unique<CWem4App>(*steps_, std::vector<std::string>{}, true);
        ASSERT_TRUE(app_->InitInstance()) << err_.str();
        movie_ = GetCurrentPI();
        ASSERT_NE(movie_, nullptr);
        Run(100);  // the monitor makes its mode after its creation
    }
    void TearDown() override {
        if (app_) {
            StopPlaybackNow(0);
            app_->ExitInstance();
        }
        app_.reset();
        steps_.reset();
        SetPlaySinkFactory({});
        plat::clock::UseVirtual(false);
        plat::ui::ResetKeyState();
        ::unsetenv("VIDCRAFT_DATA_DIR");
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void Run20ms() {
        plat::clock::Advance(20);
        PumpWaveOutDone(5);
        MSG msg{};
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); ++n) app_->PumpMessage();
        // The display worker presents the position the tick handed it.
        EXPECT_TRUE(WaitForPlayDisplay(5000));
    }
    void Run(int ms) {
        for (int t = 0; t < ms; t += 20) Run20ms();
    }
    // The red of the monitor's centre as the screen composes the top-level
    // window holding it (the main window while a layout docks the preview).
    static int CentreRed(CGraphics* g) {
        const HWND monitor = g->GetMonitor()->m_hWnd;
        const HWND top = ::GetAncestor(g->m_hWnd, GA_ROOT);
        RECT t{}, m{};
        ::GetWindowRect(top, &t);
        ::GetWindowRect(monitor, &m);
        const int w = t.right - t.left, h = t.bottom - t.top;
        plat::gdi::testing::Surface surface(w, h);
        surface.Fill(0x123456);
        plat::desktop::ComposeTopLevel(top, surface.dc());
        const uint32_t p = surface.Pixels()[((m.top + m.bottom) / 2 - t.top) * w + (m.left + m.right) / 2 - t.left];
        return static_cast<int>((p >> 16) & 0xFF);
    }
    int HeardFrame() const {
        const int32_t heard = GetAudiblePlayPosition();
        return heard < 0 ? -1 : static_cast<int>(int64_t(heard) * 25 / movie_->pi_Periods);
    }

    std::ostringstream out_, err_;
    std::unique_ptr<vidcraft::ProgramStartSteps> steps_;
    std::unique_ptr<CWem4App> app_;
    ProjektInfo* movie_ = nullptr;
    std::string root_, video_;
    bool haveVideo_ = false;
};

TEST_F(PreviewWindowProgram, TheMainScreensPreviewWindowIsBlackBeforeTheFirstFrame) {
    CGraphics* g = FindGraphicsWindow(kGraphicsRoleMain);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(GetMainGraphicsWindow(), g->m_hWnd);
    // The shipped layout shows it docked in the main window from the start.
    EXPECT_TRUE(::IsWindowVisible(g->m_hWnd));
    EXPECT_EQ(::GetAncestor(g->m_hWnd, GA_ROOT), ::GetAncestor(GetMainGraphicsWindow(), GA_ROOT));
    ASSERT_NE(g->GetMonitor(), nullptr);
    EXPECT_NE(g->GetMonitor()->Mode(), nullptr);
    EXPECT_EQ(GetCurrentVideoModeWindow(), g->GetMonitor()->m_hWnd);
    // Shown before anything played: black.
    g->ShowWindow(SW_SHOWNOACTIVATE);
    Run20ms();
    EXPECT_EQ(CentreRed(g), 0);
}

// The main frame, the transport and the skinned dialogs reach the window
// that start-up made, and the movie shown in it is the frame's preview project.
TEST_F(PreviewWindowProgram, TheProgramReachesItsPreviewWindowThroughItsSeams) {
    CGraphics* g = FindGraphicsWindow(kGraphicsRoleMainWindow);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(TransportServices().FindGraphicsWindowOfSlot(1), g->m_hWnd);
    EXPECT_EQ(SkinDialogServices().GetMainGraphicsWindow(), g->m_hWnd);
    ShowProjectInGraphicsWindows(movie_, false, false);
    EXPECT_EQ(GetMainPreviewProject(), movie_);
    ASSERT_TRUE(TransportServices().SetMainPreviewFullScreen(true));
    EXPECT_TRUE(g->IsFullScreen());
    ASSERT_TRUE(TransportServices().SetMainPreviewFullScreen(false));
    EXPECT_FALSE(g->IsFullScreen());
}

TEST_F(PreviewWindowProgram, PresentedFramesFollowTheHeardPositionAndTheStopKeepsItsFrame) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test video here";
    ASSERT_NE(LoadFileAsObject(video_.c_str(), video_.c_str(), 0, 0, movie_, 2, 1, 0, 0, -1), nullptr);
    CGraphics* g = FindGraphicsWindow(kGraphicsRoleMain);
    ASSERT_NE(g, nullptr);
    plat::desktop::ClearPresentLog();
    TogglePlayback(movie_);
    ASSERT_TRUE(IsPlayingNow(movie_, 0));
    Run20ms();
    EXPECT_TRUE(::IsWindowVisible(g->m_hWnd));
    int checked = 0, newest = -1;
    for (int tick = 0; tick < 100; ++tick) {  // two seconds
        Run20ms();
        const int heard = HeardFrame();
        if (heard < 1 || GetLastFrameNumber() < 0) continue;  // the device's first buffers
        SCOPED_TRACE("tick " + std::to_string(tick) + ", heard " + std::to_string(heard));
        const int shown = FrameOfRed(CentreRed(g));
        // Within a frame of the sound, never going back.
        EXPECT_LE(std::abs(shown - heard), 1);
        EXPECT_GE(shown, newest);
        newest = shown;
        ++checked;
    }
    EXPECT_GE(newest, 40);
    EXPECT_GT(checked, 80);
    // The frames reached the screen as presents of the monitor's picture.
    const std::vector<plat::desktop::PresentRecord> log = plat::desktop::PresentLog();
    EXPECT_GE(log.size(), 40u);
    for (const plat::desktop::PresentRecord& r : log) EXPECT_EQ(r.topLevel, ::GetAncestor(g->m_hWnd, GA_ROOT));

    TogglePlayback(movie_);
    ASSERT_FALSE(IsPlayingNow(nullptr, 0));
    Run(200);
    const int stopped = static_cast<int>(int64_t(GetPlayCursorPosition(movie_)) * 25 / movie_->pi_Periods);
    EXPECT_LE(std::abs(FrameOfRed(CentreRed(g)) - stopped), 1) << stopped;
}

// Full screen while the movie plays stops it where the sound was; back
// again, the window has its place and the picture of the stop.
TEST_F(PreviewWindowProgram, FullScreenDuringPlaybackStopsItAtTheHeardPosition) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test video here";
    ASSERT_NE(LoadFileAsObject(video_.c_str(), video_.c_str(), 0, 0, movie_, 2, 1, 0, 0, -1), nullptr);
    CGraphics* g = FindGraphicsWindow(kGraphicsRoleMain);
    ASSERT_NE(g, nullptr);
    RECT placed{};
    ::GetWindowRect(g->m_hWnd, &placed);
    TogglePlayback(movie_);
    Run(1000);
    ASSERT_TRUE(IsPlayingNow(movie_, 0));
    const int32_t heard = GetAudiblePlayPosition();
    ::SendMessage(g->GetMonitor()->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(30, 30));
    EXPECT_TRUE(g->IsFullScreen());
    EXPECT_FALSE(IsPlayingNow(nullptr, 0));
    EXPECT_EQ(GetPlayCursorPosition(movie_), heard);
    Run(100);
    const int stopped = static_cast<int>(int64_t(heard) * 25 / movie_->pi_Periods);
    EXPECT_LE(std::abs(FrameOfRed(CentreRed(g)) - stopped), 1) << stopped;
    ::SendMessage(g->GetMonitor()->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(30, 30));
    EXPECT_FALSE(g->IsFullScreen());
    // Outside the video area (the frame's bottom band) a double-click only
    // resets the editing state of the movie's window.
    g->SetEditingState(3);
    RECT client{};
    ::GetClientRect(g->m_hWnd, &client);
    ::SendMessage(g->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(client.right / 2, client.bottom - 4));
    EXPECT_FALSE(g->IsFullScreen());
    EXPECT_EQ(g->EditingState(), 0);
    RECT back{};
    ::GetWindowRect(g->m_hWnd, &back);
    EXPECT_EQ(back.left, placed.left);
    EXPECT_EQ(back.right, placed.right);
    EXPECT_EQ(back.bottom, placed.bottom);
}

// In the running program the window names the movie it shows, fits its
// video area to the movie's picture when the format asks for it, and hands
// a video file dropped on it to the transport's preview.
TEST_F(PreviewWindowProgram, TheWindowNamesItsMovieFitsItsPictureAndPreviewsADroppedFile) {
    CGraphics* g = FindGraphicsWindow(kGraphicsRoleMainWindow);
    ASSERT_NE(g, nullptr);
    ShowProjectInGraphicsWindows(movie_, false, false);
    char text[256] = {};
    ::GetWindowText(g->m_hWnd, text, sizeof text);
    const std::string name = GraphicsWindowProjectName(movie_);
    EXPECT_NE(name, "EMPTY");
    EXPECT_EQ(text, GraphicsWindowCaption(g->TitleText(), name));
    // The time line strip under the picture shows the movie's In and Out points.
    auto* ex = dynamic_cast<CGraphicsEx*>(g);
    ASSERT_NE(ex, nullptr);
    ASSERT_NE(ex->TimeLineStrip(), nullptr);
    EXPECT_TRUE(ex->TimeLineStrip()->IsSkinned());
    EXPECT_EQ(ex->TimeLineStrip()->Project(), movie_);
    EXPECT_TRUE(::IsWindowVisible(ex->TimeLineStrip()->m_hWnd) || !::IsWindowVisible(g->m_hWnd));

    // The layout keeps the preview's new size and the program saves it for the next start: put it back.
    struct PreviewSizeBack {
        ProjektInfo* movie;
        int32_t width, height;
        double aspect, rate;
        SIZE video;
        ~PreviewSizeBack() {
            SetProjectVideoFormat(movie, width, height, aspect, rate, GetPreviewQualityFlags(), 0, 0);
            SetPreviewVideoSize(video.cx, video.cy, 0, true);
        }
    } sizeBack{movie_, movie_->pi_Res[0], movie_->pi_Res[1], movie_->pi_AspectRatio, movie_->pi_FrameRate,
               SIZE{GetPreviewVideoWidth(), GetPreviewVideoHeight()}};
    SetProjectVideoFormat(movie_, 1280, 720, 16.0 / 9.0, 25.0, GetPreviewQualityFlags(), kVideoFormatFitPreview, 0);
    EXPECT_EQ(GetPreviewVideoWidth() * 9, GetPreviewVideoHeight() * 16)
        << GetPreviewVideoWidth() << " x " << GetPreviewVideoHeight();
    EXPECT_GE(GetPreviewVideoHeight(), 120);

    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test video here";
    g->ShowWindow(SW_SHOWNOACTIVATE);
    COleDataSource files;
    ASSERT_TRUE(files.CacheGlobalData(CF_HDROP, plat::ui::MakeDropFiles({video_}, POINT{})));
    RECT at{};
    ::GetWindowRect(g->m_hWnd, &at);
    DWORD effect = DROPEFFECT_NONE;
    plat::desktop::DropFromOutside(files.GetDataObject(), POINT{(at.left + at.right) / 2, (at.top + at.bottom) / 2},
                                   DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    Run(200);
    ASSERT_NE(GetCurrentPreviewFile(), nullptr);
    EXPECT_EQ(std::string(GetCurrentPreviewFile()), video_);
}

// The window carries its transport bar: Play on it plays the movie through
// the main frame's command, the time display follows the sound, and the
// bar then shows Stop in Play's place, which stops it again.
TEST_F(PreviewWindowProgram, ThePlayButtonOfItsTransportBarPlaysTheMovie) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test video here";
    ASSERT_NE(LoadFileAsObject(video_.c_str(), video_.c_str(), 0, 0, movie_, 2, 1, 0, 0, -1), nullptr);
    auto* g = dynamic_cast<CTheNewVovevGraphics*>(FindGraphicsWindow(kGraphicsRoleMain));
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->BarMade());
    ShowProjectInGraphicsWindows(movie_, false, false);
    g->ShowWindow(SW_SHOWNOACTIVATE);
    g->UpdateBarControls();
    CWnd* play = g->Bar().Control(kBarPlay);
    CWnd* stop = g->Bar().Control(kBarStop);
    ASSERT_NE(play, nullptr);
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(::IsWindowVisible(play->m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(stop->m_hWnd));
    // The bar lies in the window's bottom band, under the video area.
    RECT video = g->GetVideoRect(), button{};
    ::GetWindowRect(play->m_hWnd, &button);
    ::MapWindowPoints(nullptr, g->m_hWnd, reinterpret_cast<POINT*>(&button), 2);
    EXPECT_GE(button.top, video.bottom);
    const auto click = [](CWnd* w) {
        ::SendMessage(w->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        ::SendMessage(w->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        ::SendMessage(w->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    };
    click(play);
    ASSERT_TRUE(IsPlayingNow(movie_, 0));
    auto* display = dynamic_cast<RV_Static*>(g->Bar().Control(kBarTimeDisplay));
    ASSERT_NE(display, nullptr);
    Run(200);
    const std::string early = display->GetText();
    Run(600);
    EXPECT_NE(display->GetText(), early) << "the time display follows the sound";
    EXPECT_FALSE(::IsWindowVisible(play->m_hWnd));
    ASSERT_TRUE(::IsWindowVisible(stop->m_hWnd));
    click(stop);
    Run(40);
    EXPECT_FALSE(IsPlayingNow(nullptr, 0));
    EXPECT_TRUE(::IsWindowVisible(play->m_hWnd));
}

// The bar as the program ships it: the steps to the previous and next object
// and the explorer's listen button show after the record button, each with
// its own picture; next object moves the selection and the
// play cursor to the following object of a small movie; the take button, its
// menu and the insert-mode buttons come with the extended bar.
TEST_F(PreviewWindowProgram, TheBarsObjectStepsAndExplorerButtonShowAndNextObjectMovesThePlayCursor) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test video here";
    std::vector<PlayListEntry*> objects;
    for (int second : {0, 4, 8}) {
        objects.push_back(LoadFileAsObject(video_.c_str(), nullptr, 0, second * movie_->pi_Periods, movie_, 2, 1, 0,
                                           0, -1));
        ASSERT_NE(objects.back(), nullptr) << second;
    }
    ASSERT_LT(objects[0]->ple_StartZeit, objects[1]->ple_StartZeit);
    ASSERT_LT(objects[1]->ple_StartZeit, objects[2]->ple_StartZeit);
    auto* g = dynamic_cast<CTheNewVovevGraphics*>(FindGraphicsWindow(kGraphicsRoleMain));
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->BarMade());
    ShowProjectInGraphicsWindows(movie_, false, false);
    g->ShowWindow(SW_SHOWNOACTIVATE);
    // The bar's extended state is the program's: whatever this test leaves, the next test gets back as it was.
    struct ExtendedBack {
        CTheNewVovevGraphics* window;
        bool was;
        ~ExtendedBack() {
            if (IsTransportBarExtended() != was) window->Bar().ToggleExtended();
        }
    } extendedBack{g, IsTransportBarExtended()};
    if (IsTransportBarExtended()) g->Bar().ToggleExtended();
    objects[0]->ple_Flags |= PLE_SELECTED;
    g->UpdateBarControls();
    Run(40);

    const RECT video = g->GetVideoRect();
    RECT previous{};
    for (UINT id : {kBarPreviousObject, kBarNextObject, kBarExplorerArrangement}) {
        SCOPED_TRACE(id);
        CWnd* w = g->Bar().Control(id);
        ASSERT_NE(w, nullptr) << "placed by the program's skin";
        EXPECT_TRUE(::IsWindowVisible(w->m_hWnd));
        RECT r{};
        ::GetWindowRect(w->m_hWnd, &r);
        ::MapWindowPoints(nullptr, g->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_GE(r.top, video.bottom) << "in the bar, under the picture";
        EXPECT_GT(r.right - r.left, 10);
        if (previous.right != 0) EXPECT_GE(r.left, previous.right) << "left to right, not over each other";
        const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        EXPECT_EQ(::ChildWindowFromPoint(g->m_hWnd, centre), w->m_hWnd) << "nothing lies over it";
        previous = r;
    }
    EXPECT_FALSE(::IsWindowVisible(g->Bar().Control(kBarExplorer)->m_hWnd)) << "shares its place with 52435";
    EXPECT_TRUE(::IsWindowEnabled(g->Bar().Control(kBarNextObject)->m_hWnd));
    EXPECT_FALSE(::IsWindowEnabled(g->Bar().Control(kBarPreviousObject)->m_hWnd)) << "nothing before the first";

    // The buttons show the program's pictures, not the bar's background.
    const HWND top = ::GetAncestor(g->m_hWnd, GA_ROOT);
    RECT t{}, n{}, p{};
    ::GetWindowRect(top, &t);
    ::GetWindowRect(g->Bar().Control(kBarNextObject)->m_hWnd, &n);
    ::GetWindowRect(g->Bar().Control(kBarPreviousObject)->m_hWnd, &p);
    const int w = t.right - t.left, h = t.bottom - t.top;
    plat::gdi::testing::Surface surface(w, h);
    surface.Fill(0x123456);
    plat::desktop::ComposeTopLevel(top, surface.dc());
    const auto picture = [&](const RECT& r) {
        std::vector<uint32_t> out;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) out.push_back(surface.Pixels()[(y - t.top) * w + x - t.left]);
        return out;
    };
    const std::vector<uint32_t> next = picture(n);
    EXPECT_NE(std::count(next.begin(), next.end(), next.front()), static_cast<long>(next.size())) << "a glyph";
    EXPECT_NE(next, picture(p)) << "the two steps look different";

    const auto click = [](CWnd* w) {
        ::SendMessage(w->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        ::SendMessage(w->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        ::SendMessage(w->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    };
    click(g->Bar().Control(kBarNextObject));
    Run(40);
    EXPECT_EQ(GetPlayCursorPosition(movie_), objects[1]->ple_StartZeit);
    EXPECT_TRUE((objects[1]->ple_Flags & PLE_SELECTED) != 0);
    EXPECT_FALSE((objects[0]->ple_Flags & PLE_SELECTED) != 0);
    g->UpdateBarControls();
    click(g->Bar().Control(kBarNextObject));
    Run(40);
    EXPECT_EQ(GetPlayCursorPosition(movie_), objects[2]->ple_StartZeit);
    g->UpdateBarControls();
    EXPECT_FALSE(::IsWindowEnabled(g->Bar().Control(kBarNextObject)->m_hWnd)) << "the track ends here";
    EXPECT_TRUE(::IsWindowEnabled(g->Bar().Control(kBarPreviousObject)->m_hWnd));

    // The extended bar's jog and shuttle come after them in the same row.
    g->Bar().ToggleExtended();
    g->Bar().LayoutControls(nullptr);
    g->UpdateBarControls();
    for (UINT id : {kBarJog, kBarShuttle}) {
        CWnd* w = g->Bar().Control(id);
        ASSERT_NE(w, nullptr) << id;
        EXPECT_TRUE(::IsWindowVisible(w->m_hWnd)) << id;
        RECT r{};
        ::GetWindowRect(w->m_hWnd, &r);
        ::MapWindowPoints(nullptr, g->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_GE(r.left, previous.right) << id << " lies over the explorer button";
        const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        EXPECT_EQ(::ChildWindowFromPoint(g->m_hWnd, centre), w->m_hWnd) << id;
        previous = r;
    }
    g->Bar().ToggleExtended();
}

}  // namespace preview_window_program_test
