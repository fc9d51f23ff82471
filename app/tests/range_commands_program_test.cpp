// The range commands in the running program: a movie of three tracks with a
// sound object on each and a range over all three; Ctrl+Alt+C, typed on the
// keyboard and turned into the command by the main window's accelerators,
// fills the clip with the objects of the range, Ctrl+Alt+V pastes them at
// the play cursor, Ctrl+Alt+X cuts the range out again. The wheel's entries
// zoom the movie's track window.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/object_command_services.h"
#include "app/tests/quiet_tone.h"
#include "app/tests/running_program.h"
#include "engine/audio/play/tests/play_test_support.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/import/load_file_as_object.h"
#include "model/arrangement/tests/object_records.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/track_curve_edits.h"
#include "model/arrangement/project_lookup.h"
#include "model/projects/clips/clip_projects.h"
#include "platform/base/byte_order.h"
#include "platform/desktop/input.h"

namespace range_commands_program_test {

using object_records_test::Record;
using object_records_test::Records;

class RangeCommandsProgram : public app_test::RunningProgram {
protected:
    void SetUp() override {
        StartProgram("rangecommands");
        if (HasFatalFailure()) return;
        const std::string wave = root_ + "/tone.wav";
        app_test::WriteQuietTone(wave);
        ASSERT_GE(movie_->pi_SampleInfoCount, 3);
        // The tone on three tracks, a quarter of a second further on each.
        for (int32_t track = 0; track < 3; ++track)
            ASSERT_NE(LoadFileAsObject(wave.c_str(), wave.c_str(), track, track * 12000, movie_, 2, 1, 0, 0, -1),
                      nullptr);
        Run(100);
    }
    void TearDown() override {
        RunningProgram::TearDown();
        plat::desktop::ResetInput();
    }
    void Run(int ms) {
        for (int t = 0; t < ms; t += 20) {
            plat::clock::Advance(20);
            PumpQueue();
        }
    }
    // Ctrl+Alt and a key, as the keyboard gives them, through the application's own loop.
    void CtrlAlt(int key) {
        for (int held : {VK_CONTROL, VK_MENU}) plat::desktop::Key(held, true);
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
        for (int held : {VK_MENU, VK_CONTROL}) plat::desktop::Key(held, false);
        Run(60);
    }
    // The range (the play cursor at its start).
    void Range(int32_t start, int32_t end) {
        SetRangeCursors(movie_, start, end);
        movie_->pi_RangeInfo.ri_Left = start;
        movie_->pi_RangeInfo.ri_Right = end;
    }

};

TEST_F(RangeCommandsProgram, CtrlAltCCopiesTheRangeOfThreeTracksAndCtrlAltVPastesItAtTheCursor) {
    const std::vector<Record> before = Records(movie_);
    ASSERT_EQ(before.size(), 3u);
    const int32_t toneEnd = std::get<2>(before[0]);
    ASSERT_GT(toneEnd, 60000);
    const int32_t length = movie_->pi_Size;

    Range(36000, 60000);
    CtrlAlt('C');
    ProjektInfo* clip = FindClipProjekt(kClipVirtual);
    ASSERT_NE(clip, nullptr) << err_.str();
    EXPECT_EQ(clip->pi_Size, 24000);
    EXPECT_EQ(Records(clip), (std::vector<Record>{{0, 0, 24000}, {1, 0, 24000}, {2, 0, 24000}}));
    EXPECT_EQ(Records(movie_), before);

    // The play cursor behind every object: the clip goes in there.
    const int32_t at = 200000;
    ASSERT_LT(at, length);
    Range(at, at + 4800);
    CtrlAlt('V');
    std::vector<Record> pasted = before;
    for (int32_t t = 0; t < 3; ++t) pasted.insert(pasted.begin() + 2 * t + 1, Record{t, at, at + 24000});
    EXPECT_EQ(Records(movie_), pasted);
    EXPECT_EQ(movie_->pi_Size, length + 24000);

    // Cut takes the pasted span out again and closes the gap.
    Range(at, at + 24000);
    CtrlAlt('X');
    EXPECT_EQ(Records(movie_), before);
    EXPECT_EQ(movie_->pi_Size, length);
    EXPECT_EQ(Records(FindClipProjekt(kClipVirtual)).size(), 3u);
}

// The wheel's entries reach the views in the running program too, past the
// object mouse that the start-up installs after the editing.
TEST_F(RangeCommandsProgram, TheWheelZoomsTheTrackWindowOfTheMovie) {
    const int32_t view = movie_->pi_CurrentView < 0 ? 0 : movie_->pi_CurrentView;
    const int32_t shown = movie_->pi_ViewEndTrack[view] - movie_->pi_ViewFirstTrack[view];
    ASSERT_GE(shown, 2);
    ArrangerMouseServices().ZoomTracksIn(movie_);
    EXPECT_EQ(movie_->pi_ViewEndTrack[view] - movie_->pi_ViewFirstTrack[view], shown - 1);
    ArrangerMouseServices().ZoomTracksOut(movie_);
    EXPECT_EQ(movie_->pi_ViewEndTrack[view] - movie_->pi_ViewFirstTrack[view], shown);
}

// "Invert effect curve" in the running program negates every curve of the
// track the movie keeps as its curve track, and nothing without one.
TEST_F(RangeCommandsProgram, InvertEffectCurveNegatesTheCurvesOfTheMoviesCurveTrack) {
    SampleInfo* track = GetTrack(movie_, 1);
    ASSERT_NE(track, nullptr);
    ASSERT_NE(InsertTrackCurveNode(track, 1000, 2000, 0), nullptr);
    ASSERT_NE(InsertTrackCurveNode(track, 2000, -32768, 30), nullptr);
    const auto values = [&] {
        std::vector<int32_t> v;
        for (int32_t id : {0, 30})
            for (auto* p = ListFirstAs<RubberListEntry>(&track->si_TrackCurves[id].tec_Points); p != nullptr;
                 p = ListNextAs(p))
                v.push_back(p->rle_Upper);
        return v;
    };
    constexpr UINT kInvertEffectCurve = 33188;
    ObjectCommandServices().SetCurveTrack(movie_, -1);
    app_->m_pMainWnd->SendMessage(WM_COMMAND, kInvertEffectCurve, 0);
    EXPECT_EQ(values(), (std::vector<int32_t>{2000, -32768}));

    ObjectCommandServices().SetCurveTrack(movie_, 1);
    EXPECT_EQ(ObjectCommandServices().CurveTrack(movie_), 1);
    app_->m_pMainWnd->SendMessage(WM_COMMAND, kInvertEffectCurve, 0);
    EXPECT_EQ(values(), (std::vector<int32_t>{-2000, 32767}));
}

}  // namespace range_commands_program_test
