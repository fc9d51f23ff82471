// The program itself on a private X server with a clip dropped twice into
// its first movie, so the two objects meet at a cut: the cut trimmer's
// command opens the trim window on the cut (on the screen, with the main
// window disabled), its step button moves the cut's end two frames back, OK keeps
// it as one step, and Undo takes it back: the arranger's pixels on the screen
// then equal those before the window opened.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/arranger/editing/focus_object.h"
#include "app/arranger/trim/trim_editor.h"
#include "app/arranger/trim/ui/trim_window.h"
#include "app/frame/main_frame_access.h"
#include "app/tests/arranger_on_screen.h"
#include "app/tests/program_on_screen.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/project_view.h"
#include "core/dialogs/requester_flex.h"
#include "core/messages/app_services.h"
#include "core/config/config_manager.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/insert/add_file.h"
#include "model/insert/insert_mode.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_queue.h"
#include "platform/x11/screen.h"
#include "platform/x11/tests/xvfb_server.h"
// Xlib last: its macros (None, Bool, Status) would reach the headers above.
#include "app/tests/x11_main_window.h"

namespace trim_window_on_screen_test {

namespace fs = std::filesystem;

constexpr UINT kCutTrimmer = 33402;
constexpr UINT kUndo = 33070;
constexpr UINT kSelectAllObjects = 33058;

std::vector<PlayListEntry*> FirstTrack(ProjektInfo* pi) {
    std::vector<PlayListEntry*> objects;
    auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    for (auto* o = si != nullptr ? ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList) : nullptr; o != nullptr;
         o = ListNextAs(o))
        objects.push_back(o);
    return objects;
}

void Pump(std::chrono::milliseconds time) { app_test::PumpOnScreen(time); }

class TrimWindowOnScreen : public testing::Test {
protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << "no X server for this test: " << server_.error();
        folder_ = fs::path(GetConfigurationManager()->GetUserIniPath()).parent_path() / "trim window on screen";
        fs::create_directories(folder_);
        video_ = (folder_ / "clip.avi").string();
        const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=size=160x120:rate=25 "
                                 "-frames:v 75 -c:v mjpeg -q:v 5 '" + video_ + "' 2>/dev/null";
        if (std::system(make.c_str()) != 0) GTEST_SKIP() << "ffmpeg cannot make the test clip here";
        second_ = (folder_ / "second.avi").string();
        fs::copy_file(video_, second_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    static std::vector<uint32_t> ArrangerShot(app_test::X11Observer& observer, HWND arranger, int top) {
        return app_test::StableArrangerShot(observer, arranger, top, [] { Pump(std::chrono::milliseconds(300)); });
    }

    fs::path folder_;
    std::string video_, second_;
    plat::x11::testing::XvfbServer server_{1024, 768, false, 24};
};

TEST_F(TrimWindowOnScreen, AStepOfTheCutKeptWithOkIsTakenBackByOneUndo) {
    app_test::RunProgramOnScreen(server_.display(), [&](CWem4App&, ProjektInfo* pi) {
        if (GetInsertMode() == 0) {
            ASSERT_EQ(SetInsertMode(kInsertModeAppend), S_OK);
        }
        // The user once answered "do not adjust" to fitting the movie to the clip's format.
        AppServices().WriteIniInt(kHiddenDialogsSection, "ReallyAdjustMovieRes", 2, nullptr);
        CWem4View* view = GetProjectView(pi);
        ASSERT_NE(view, nullptr);
        HDROP drop = plat::ui::MakeDropFiles({video_, second_}, POINT{200, 40});
        ASSERT_NE(drop, nullptr);
        ::SendMessage(view->m_hWnd, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        std::vector<PlayListEntry*> objects = FirstTrack(pi);
        ASSERT_EQ(objects.size(), 2u) << "the two clips";
        ASSERT_EQ(objects[0]->ple_EndZeit, objects[1]->ple_StartZeit) << "the two meet at a cut";
        const int32_t cut = objects[0]->ple_EndZeit;
        HWND arranger = GetDrawModeWnd(view, pi->pi_DrawMode);
        ASSERT_NE(arranger, nullptr);
        HWND main = GetMainFrameHwnd();
        const int top = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList)->si_ViewRecords[0].svr_Rect.Top;
        app_test::X11Observer observer(server_.display());
        ASSERT_TRUE(observer.Connected());
        // The user selects the clips (Ctrl+A); the second has the focus, so the command acts on its cut.
        ::SendMessage(main, WM_COMMAND, kSelectAllObjects, 0);
        SetFocusObject(pi, objects[1]);
        const std::vector<uint32_t> before = ArrangerShot(observer, arranger, top);
        ASSERT_FALSE(before.empty());

        ::SendMessage(main, WM_COMMAND, kCutTrimmer, 0);
        ASSERT_TRUE(IsTrimWindowOpen());
        Pump(std::chrono::milliseconds(300));
        EXPECT_FALSE(IsWindowEnabled(main)) << "the main window waits while the trim window is open";
        int width = 0, height = 0;
        const std::vector<uint32_t> window =
            observer.Screenshot(static_cast<Window>(plat::x11::XWindowOf(TrimWindowHandle())), &width, &height);
        EXPECT_GT(width, 320) << "the trim window is on the screen";
        // The monitors show the clips' decoded frames: far more colours than the controls alone.
        std::set<uint32_t> colours(window.begin(), window.end());
        EXPECT_GT(colours.size(), 200u) << "the monitors show no pictures";
        const int32_t frame = CurrentTrimEditor()->StepSamples(1);
        // The first clip ends with its media: its end steps back, the second follows.
        ASSERT_TRUE(PressTrimControl(kTrimChangeEndIn, 0));
        ASSERT_TRUE(PressTrimControl(kTrimChangeEndIn, 0));
        EXPECT_EQ(FirstTrack(pi)[0]->ple_EndZeit, cut - 2 * frame);
        EXPECT_EQ(FirstTrack(pi)[1]->ple_StartZeit, cut - 2 * frame);
        EXPECT_STREQ(TrimControlText(kTrimEndInDiff), "-2");
        ASSERT_TRUE(PressTrimControl(kTrimOkButton));
        Pump(std::chrono::milliseconds(300));
        EXPECT_FALSE(IsTrimWindowOpen());
        EXPECT_TRUE(IsWindowEnabled(main));
        EXPECT_EQ(FirstTrack(pi)[0]->ple_EndZeit, cut - 2 * frame) << "OK keeps the step";
        const std::vector<uint32_t> trimmed = ArrangerShot(observer, arranger, top);
        EXPECT_NE(trimmed, before) << "the moved cut is not shown";

        ::SendMessage(main, WM_COMMAND, kUndo, 0);
        EXPECT_EQ(FirstTrack(pi)[0]->ple_EndZeit, cut);
        EXPECT_EQ(FirstTrack(pi)[1]->ple_StartZeit, cut);
        EXPECT_TRUE(ArrangerShot(observer, arranger, top) == before) << "the Undo shows another picture";
    });
}

}  // namespace trim_window_on_screen_test
