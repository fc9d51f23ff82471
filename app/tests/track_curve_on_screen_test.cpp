// A track's volume curve edited in the program itself on a private X server,
// by the real pointer of another client (XTest): the track shows its volume
// curve, the curve mode is chosen, a click on the curve adds a point and a
// drag of the point's handle moves it; each is taken back by one Undo, and
// the arranger's pixels on the screen after the Undos equal those before.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/arranger/curves/curve_geometry.h"
#include "app/frame/main_frame_access.h"
#include "app/shell/wem4_app.h"
#include "app/tests/program_on_screen.h"
#include "app/tests/quiet_tone.h"
#include "app/tests/x11_other_client.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/project_view.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/view_coordinates.h"
#include "core/config/config_manager.h"
#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/import/load_file_as_object.h"
#include "model/markers/track_curve_values.h"
#include "model/undo/undo_history.h"
#include "model/views/mouse_mode.h"
#include "platform/ui/message_queue.h"
#include "platform/x11/screen.h"
#include "platform/x11/tests/xvfb_server.h"
// Xlib last: its macros would reach the headers above.
#include "app/tests/x11_main_window.h"

namespace track_curve_on_screen_test {

namespace fs = std::filesystem;

// Edits one track's volume curve in the whole program on a virtual X display, with the input
// coming from a second X client. PointerTo and Drag send that input, and Run pumps the program's
// messages after each step, because the program handles nothing while the test body itself is
// busy. VolumePoints reads the result from the model and Shot reads it from the screen, so an edit
// is checked on both sides. The picture compared after the last Undo has to be taken before the
// first click.
constexpr UINT kTrackVolumeCurve = 35231;
constexpr UINT kUndo = 33070;
constexpr uint32_t kCurveMode = 0x4;

// Copies each point as a pair of position and value, in list order, so that a result can still be
// compared after the curve has changed. A curve without points gives an empty vector.
std::vector<std::pair<int32_t, int32_t>> VolumePoints(SampleInfo* track) {
    std::vector<std::pair<int32_t, int32_t>> out;
    CListAccess lock;
    for (auto* p = ListFirstAs<RubberListEntry>(&track->si_TrackCurves[kCurveVolume].tec_Points); p != nullptr;
         p = ListNextAs(p))
        out.emplace_back(p->rle_StartZeit, p->rle_Upper);
    return out;
}

class TrackCurveOnScreen : public testing::Test {
protected:
    void SetUp() override {
        // A skip leaves SetUp at once and the test body does not run, but TearDown still does, so
        // it must cope with an empty hand_ and folder_.
        if (server_.display().empty()) GTEST_SKIP() << "no X server for this test: " << server_.error();
        hand_ = std::make_unique<app_test::OtherClient>(server_.display());
        if (!hand_->Usable()) GTEST_SKIP() << "no XTest on the X server";
        folder_ = fs::path(GetConfigurationManager()->GetUserIniPath()).parent_path() / "track curve on screen";
        fs::create_directories(folder_);
        tone_ = (folder_ / "tone.wav").string();
        app_test::WriteQuietTone(tone_);
        // The mouse mode is not part of the movie and would carry over into later tests, so
        // TearDown puts this value back.
        modeBefore_ = GetMouseMode();
    }
    void TearDown() override {
        SetMouseMode(modeBefore_);
        hand_.reset();
        // With an error code, a folder that cannot be removed does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    // Handles X events and messages until the time is up. PeekMessage leaves the message in the
    // queue, so PumpMessage is called only when there is one for it to take. At most 1000 are
    // handled per round, so a queue that keeps refilling cannot hold the loop past its end.
    void Run(CWem4App& app, std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            if (plat::x11::Connected()) plat::x11::Pump();
            MSG m;
            for (int n = 0; n < 1000 && ::PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE); ++n) app.PumpMessage();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void PointerTo(CWem4App& app, HWND window, POINT p) {
        ::ClientToScreen(window, &p);
        hand_->PointerTo(p.x, p.y);
        Run(app, std::chrono::milliseconds(60));
    }
    // Presses at one point, moves in steps and releases at the other. With equal points it is a
    // plain click.
    void Drag(CWem4App& app, HWND window, POINT from, POINT to) {
        PointerTo(app, window, from);
        hand_->LeftButton(true);
        Run(app, std::chrono::milliseconds(80));
        // Multiplying before dividing makes the last step land exactly on the target: a distance
        // of 40 gives 10, 20, 30 and 40.
        for (int step = 1; step <= 4; ++step)
            PointerTo(app, window, POINT{from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
        hand_->LeftButton(false);
        Run(app, std::chrono::milliseconds(100));
        // Away and later, so that the next press is no double click.
        PointerTo(app, window, POINT{to.x, to.y + 150});
        Run(app, std::chrono::milliseconds(600));
    }
    // The arranger's tracks on the screen once they stopped changing.
    std::vector<uint32_t> Shot(CWem4App& app, app_test::X11Observer& observer, HWND arranger, int top) {
        // A picture counts as settled when two shots in a row, 300 ms or more apart, are equal.
        // The first shot has nothing to match, so at least two are taken.
        std::vector<uint32_t> last;
        for (int tries = 0; tries < 16; ++tries) {
            Run(app, std::chrono::milliseconds(300));
            HWND main = GetMainFrameHwnd();
            int width = 0, height = 0;
            const std::vector<uint32_t> shot =
                observer.Screenshot(static_cast<Window>(plat::x11::XWindowOf(main)), &width, &height);
            RECT mainRect{}, client{};
            ::GetWindowRect(main, &mainRect);
            ::GetClientRect(arranger, &client);
            // The shot covers the main window, so the arranger's screen origin less the window's
            // corner gives the place in it: an origin of (210, 130) in a window at (10, 30) starts
            // at pixel (200, 100).
            POINT origin{0, 0};
            ::ClientToScreen(arranger, &origin);
            std::vector<uint32_t> area;
            for (int y = top; y < client.bottom; ++y)
                for (int x = 0; x < client.right; ++x) {
                    const int sx = origin.x - mainRect.left + x, sy = origin.y - mainRect.top + y;
                    // Pixels outside the shot are left out, which keeps the index within the
                    // vector.
                    if (sx >= 0 && sy >= 0 && sx < width && sy < height)
                        area.push_back(shot[static_cast<size_t>(sy) * width + sx]);
                }
            if (!area.empty() && area == last) return area;
            last = area;
        }
        // After 16 tries without two equal shots the latest one is returned, and the caller's
        // comparison decides.
        return last;
    }

    // Declared before hand_, so it is destroyed after the client that is connected to it.
    plat::x11::testing::XvfbServer server_{1280, 800, false, 24};
    std::unique_ptr<app_test::OtherClient> hand_;
    fs::path folder_;
    std::string tone_;
    uint32_t modeBefore_ = 0;
};

TEST_F(TrackCurveOnScreen, APointAddedByAClickAndDraggedIsTakenBackByUndoToTheSamePicture) {
    // A failed ASSERT inside the lambda leaves only the lambda, not the test function around it.
    app_test::RunProgramOnScreen(server_.display(), [&](CWem4App& app, ProjektInfo* pi) {
        ASSERT_NE(LoadFileAsObject(tone_.c_str(), tone_.c_str(), 0, 12000, pi, 2, 1, 0, 0, -1), nullptr);
        ASSERT_NE(CreateUndoSnapshot(pi), nullptr);
        pi->pi_RasterOn = 0;
        SampleInfo* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        ASSERT_NE(track, nullptr);
        HWND main = GetMainFrameHwnd();
        // The command message names no track, so the first one is made active beforehand.
        pi->pi_ActiveTrack = 0;
        ::SendMessage(main, WM_COMMAND, kTrackVolumeCurve, 0);
        ASSERT_TRUE(IsTrackCurveShown(track, kCurveVolume)) << "the command shows the track's volume curve";
        ::SendMessage(main, WM_COMMAND, static_cast<WPARAM>(CommandFromMouseMode(kCurveMode)), 0);
        ASSERT_TRUE(IsMouseModeActive(kCurveMode, pi)) << "the curve mode is chosen by its command";
        HWND arranger = GetDrawModeWnd(GetProjectView(pi), pi->pi_DrawMode);
        ASSERT_NE(arranger, nullptr);
        Run(app, std::chrono::milliseconds(800));
        app_test::X11Observer observer(server_.display());
        ASSERT_TRUE(observer.Connected());

        ViewRect area{};
        TrackAreaOfView(&area, &track->si_ViewRecords[0].svr_Rect);
        ASSERT_GT(area.Width, 100);
        ASSERT_GT(area.Height, 10);
        const int top = track->si_ViewRecords[0].svr_Rect.Top;
        const std::vector<uint32_t> before = Shot(app, observer, arranger, top);
        ASSERT_FALSE(before.empty());

        // Without points the curve lies level at its start value, so this height meets it at a
        // third of the width as anywhere else.
        const int32_t level = GetTrackStartValue(track, kCurveVolume);
        const POINT on{area.Left + area.Width / 3, TrackYFromValue(&area, level, kCurveVolume)};
        Drag(app, arranger, on, on);
        const auto added = VolumePoints(track);
        ASSERT_EQ(added.size(), 1u) << "the click on the curve added a point";
        const std::vector<uint32_t> withPoint = Shot(app, observer, arranger, top);
        EXPECT_NE(withPoint, before) << "the new point is not shown";

        // Half the track's height down, but at least 4 pixels above its lower edge: in a track 60
        // high, a start at 30 would reach 60 and is held at 56.
        const POINT to{on.x + 40, std::min(on.y + area.Height / 2, area.Top + area.Height - 4)};
        Drag(app, arranger, on, to);
        const auto dragged = VolumePoints(track);
        ASSERT_EQ(dragged.size(), 1u);
        EXPECT_GT(dragged[0].first, added[0].first) << "the drag moved the point later";
        // Screen y grows downwards, so a handle dragged down has a smaller value.
        EXPECT_LT(dragged[0].second, added[0].second) << "and lower";
        EXPECT_NE(Shot(app, observer, arranger, top), withPoint);

        ::SendMessage(main, WM_COMMAND, kUndo, 0);
        // The drag's four moves must count as one Undo step, and the position and value must both
        // return exactly.
        EXPECT_EQ(VolumePoints(track), added) << "one Undo takes the drag back";
        ::SendMessage(main, WM_COMMAND, kUndo, 0);
        EXPECT_TRUE(VolumePoints(track).empty()) << "and one more the click";
        EXPECT_EQ(Shot(app, observer, arranger, top), before) << "the picture after Undo is the one before";
    });
}

}  // namespace track_curve_on_screen_test
