// Multicam mode on a real twelve-track movie with two camera takes, each
// with its sound on the track below it: switching on picks the video-only
// tracks as sources and refuses with its messages; source and master marks
// refuse unsuitable tracks; the overview's tiles; cuts to a camera at a
// position, over a range and onto selected target objects put the take's
// video on track 1 and its sound on track 2, and a piece that goes on with
// the same shot joins its neighbour; the warning about objects' own geometry
// and the view mode the mode edits in; the audio synchronisation request
// without its module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/multicam/audio_sync.h"
#include "app/arranger/multicam/multicam_cut.h"
#include "app/arranger/multicam/multicam_install.h"
#include "app/arranger/multicam/multicam_mode.h"
#include "app/arranger/multicam/multicam_state.h"
#include "app/arranger/views/arranger_view_services.h"
#include "engine/video/geometry/size_position_effects.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/records/program_settings.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "app/arranger/multicam/tests/multicam_fixture.h"

namespace multicam_test {

using multicam_fixture::MainWindowForQuestions;
using Multicam = multicam_fixture::Multicam;

TEST_F(Multicam, SwitchingOnPicksTheVideoTracksAsSourcesOrRefuses) {
    EXPECT_FALSE(SwitchMulticamMode(movie_, true)) << "six tracks are too few";
    EXPECT_EQ(Boxes(), "There are not enough tracks av|");

    ASSERT_TRUE(ToggleMulticamSource(cams_, 2));
    EXPECT_FALSE(SwitchMulticamMode(cams_, true)) << "one chosen source";
    EXPECT_EQ(Boxes(), "Multicam mode was not switched|");
    EXPECT_FALSE(IsMulticamMode(cams_));
    ToggleMulticamSource(cams_, 2);

    ASSERT_TRUE(SwitchMulticamMode(cams_, true));
    EXPECT_TRUE(IsMulticamMode(cams_));
    EXPECT_EQ(CountMulticamSources(cams_), 2);
    EXPECT_TRUE(IsMulticamSource(cams_, 2));
    EXPECT_TRUE(IsMulticamSource(cams_, 4));
    EXPECT_FALSE(IsMulticamSource(cams_, 3)) << "a sound track is no source";
    EXPECT_EQ(GetMulticamSourceNumber(cams_, 4), 2);
    EXPECT_EQ(GetMulticamSourceTrack(cams_, 2), 4);
    EXPECT_NE(cams_->pi_MulticamState, nullptr);
    EXPECT_EQ(Boxes(), "");
    EXPECT_TRUE(RefuseInMulticamMode(cams_));
    EXPECT_EQ(Boxes(), "Multicam mode must be deactiva|");
    // The model's question about the overview reaches the mode through the arranger's views.
    SetMulticamOverviewShown(cams_, true);
    InstallArrangerServices();
    EXPECT_TRUE(ArrangerServices().IsMulticamOverviewShown(cams_));
    UninstallArrangerServices();
    LeaveMulticamMode(cams_);
    EXPECT_FALSE(IsMulticamMode(cams_));
    EXPECT_FALSE(IsMulticamOverviewShown(cams_));
    EXPECT_EQ(cams_->pi_MulticamState, nullptr);
    EXPECT_FALSE(SFXIsActive(takeA_, kMulticamBorderEffect));
}

TEST_F(Multicam, ObjectsNoCameraCutOnTheTargetsMoveAwayWhenTheUserSaysYes) {
    // Camera A's take on the targets stays: a source shows it at its start.
    TargetsShowCameraA();
    ASSERT_TRUE(SwitchMulticamMode(cams_, true));
    EXPECT_TRUE(requesters_.Shown().empty());
    LeaveMulticamMode(cams_);
    // A picture of its own is asked about (through the main window); "No"
    // leaves it, "Yes" moves the targets' objects to the first two empty
    // tracks after the sources.
    MainWindowForQuestions mainWindow;
    projekt_test::AddObjectOfMedia(GetTrack(cams_, 0), Media(SI_FLAG_VIDEO), kEnd, kEnd + 1000);
    requesters_.Script(RequesterAction::Press(2));
    ASSERT_TRUE(SwitchMulticamMode(cams_, true));
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_EQ(requesters_.Shown()[0].text.substr(0, 50), "Warning! Tracks 1 and 2 are being used as the targ");
    EXPECT_EQ(OnCams(0).size(), 2u);
    LeaveMulticamMode(cams_);
    requesters_.Script(RequesterAction::Press(1));
    ASSERT_TRUE(SwitchMulticamMode(cams_, true));
    EXPECT_TRUE(OnCams(0).empty());
    EXPECT_TRUE(OnCams(1).empty());
    EXPECT_EQ(OnCams(6).size(), 2u);
    EXPECT_EQ(Shows(7), "a@0-50");
}

TEST_F(Multicam, ObjectsWithTheirOwnGeometryAreWarnedAboutOnceBeforeTheModeTakesIt) {
    MainWindowForQuestions mainWindow;  // the warning is a requester over it
    // A take as it comes fills the frame: no warning.
    ASSERT_TRUE(SwitchMulticamMode(cams_, true));
    EXPECT_TRUE(requesters_.Shown().empty());
    LeaveMulticamMode(cams_);
    // Two pictures placed by the user (one on the video target, one on a
    // camera's track): one warning for the call, none without asking.
    TargetsShowCameraA();
    ApplyMulticamRect(OnCams(0)[0], GetTrack(cams_, 0), MulticamRect{10, 10, 60, 60});
    ApplyMulticamRect(takeB_, GetTrack(cams_, 4), MulticamRect{0, 0, 50, 50});
    ASSERT_TRUE(SwitchMulticamMode(cams_, false));
    EXPECT_TRUE(requesters_.Shown().empty());
    LeaveMulticamMode(cams_);
    ApplyMulticamRect(OnCams(0)[0], GetTrack(cams_, 0), MulticamRect{10, 10, 60, 60});
    ApplyMulticamRect(takeB_, GetTrack(cams_, 4), MulticamRect{0, 0, 50, 50});
    ASSERT_TRUE(SwitchMulticamMode(cams_, true));
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_EQ(requesters_.Shown()[0].text.substr(0, 30), "Warning! Effects settings whic");
    LeaveMulticamMode(cams_);
    // With a window of its own for the overview, the targets keep their
    // place and only the tracks from 3 on count.
    ApplyMulticamRect(OnCams(0)[0], GetTrack(cams_, 0), MulticamRect{10, 10, 60, 60});
    MulticamStateOf(cams_).twoWindows = true;
    ASSERT_TRUE(SwitchMulticamMode(cams_, true));
    EXPECT_EQ(requesters_.Shown().size(), 1u);
    LeaveMulticamMode(cams_);
    MulticamStateOf(cams_).twoWindows = false;
}

TEST_F(Multicam, SwitchingOnGoesFromTheStoryboardToTheArrangerModeTheSettingNames) {
    const DrawModeTableWords before = GetDrawModeTable();
    int32_t namedBefore = 0;
    {
        ProgramSettingsAccess settings;
        namedBefore = settings->DrawModeArranger;
    }
    // Mode 1 the storyboard, 2 and 3 the two arranger modes.
    SetDrawModeTable(DrawModeTableWords{{{0, 0}, {kDrawModeStoryboard, 0}, {kDrawModeAlternativeA, 0},
                                         {kDrawModeAlternativeB, 0}}});
    cams_->pi_EngineValue = 1;
    struct Case {
        int32_t from;
        bool second;
        int32_t to;
    };
    for (const Case c : {Case{1, false, 2}, Case{1, true, 3}, Case{0, true, 3}, Case{2, true, 2}, Case{3, false, 3}}) {
        {
            ProgramSettingsAccess settings;
            settings->DrawModeArranger = c.second ? 1 : 0;
        }
        cams_->pi_DrawMode = c.from;
        ASSERT_TRUE(SwitchMulticamMode(cams_, false));
        EXPECT_EQ(cams_->pi_DrawMode, c.to) << "from " << c.from << (c.second ? " naming the second" : "");
        LeaveMulticamMode(cams_);
        EXPECT_EQ(cams_->pi_DrawMode, c.to) << "leaving keeps the view mode";
    }
    SetDrawModeTable(before);
    ProgramSettingsAccess settings;
    settings->DrawModeArranger = namedBefore;
}

TEST_F(Multicam, WithoutVideoTheModeIsNotSwitchedOn) {
    ProjektInfo* empty = CreateMovie("Empty", kCamTracks);
    EXPECT_FALSE(SwitchMulticamMode(empty, true));
    EXPECT_EQ(Boxes(), "You have switched on multicam |");
    EXPECT_FALSE(IsMulticamMode(empty));
    EXPECT_FALSE(SwitchMulticamMode(empty, false));
    EXPECT_EQ(Boxes(), "") << "without asking nothing is said";
}

TEST_F(Multicam, SourceAndMasterMarksRefuseUnsuitableTracks) {
    EXPECT_FALSE(ToggleMulticamSource(cams_, 0));
    EXPECT_EQ(Boxes(), "Tracks 1 and 2 could not be us|");
    EXPECT_FALSE(ToggleMulticamSource(cams_, 3)) << "sound";
    EXPECT_EQ(Boxes(), "This track can not be used as |");
    projekt_test::AddObjectOfMedia(GetTrack(cams_, 7), Media(SI_FLAG_TITLE), 0, 100);
    EXPECT_FALSE(ToggleMulticamSource(cams_, 7)) << "a title";
    Boxes();
    for (int32_t t : {2, 4, 6, 8}) EXPECT_TRUE(ToggleMulticamSource(cams_, t)) << t;
    EXPECT_FALSE(ToggleMulticamSource(cams_, 9)) << "a fifth source";
    EXPECT_EQ(Boxes(), "This track can not be used as |");
    EXPECT_TRUE(ToggleMulticamSource(cams_, 8)) << "a source stops being one";
    EXPECT_EQ(CountMulticamSources(cams_), 3);

    EXPECT_FALSE(ToggleMasterAudioTrack(cams_, 2)) << "video is no master sound";
    EXPECT_EQ(Boxes(), "This track cannot be used as a|");
    EXPECT_TRUE(ToggleMasterAudioTrack(cams_, 3));
    // The master's objects start on frames; a grouped one stays with its group.
    PlayListEntry* offFrame = Take(5, sound_[1], kEnd + 700, kEnd + 5000);
    PlayListEntry* grouped = Take(5, sound_[1], kEnd + 10 * kFrame + 700, kEnd + 20 * kFrame);
    grouped->ple_GroupNumber = 9;
    EXPECT_TRUE(ToggleMasterAudioTrack(cams_, 5)) << "one master at a time";
    EXPECT_EQ(offFrame->ple_StartZeit, kEnd);
    EXPECT_EQ(grouped->ple_StartZeit, kEnd + 10 * kFrame + 700);
    EXPECT_EQ(GetMasterAudioTrackIndex(cams_), 5);
    EXPECT_TRUE(ToggleMasterAudioTrack(cams_, 5));
    EXPECT_EQ(GetMasterAudioTrackIndex(cams_), -1);
}

TEST(MulticamTiles, SourcesTileTheLeftHalfAndTheTargetTheRight) {
    struct Case {
        int32_t n, count;
        bool two;
        MulticamRect tile;
    };
    const Case cases[] = {
        {0, 1, false, {1, 26, 49, 74}},  {0, 2, false, {1, 1, 49, 49}},   {1, 2, false, {1, 51, 49, 99}},
        {2, 3, false, {1, 51, 25, 75}},  {0, 4, false, {1, 26, 25, 50}},  {3, 4, false, {26, 51, 50, 75}},
        {1, 4, true, {51, 1, 99, 49}},   {1, 2, true, {1, 51, 97, 99}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulticamSourceRect(c.n, c.count, c.two), c.tile) << c.n << " of " << c.count << (c.two ? " two" : "");
    EXPECT_EQ(MulticamTargetRect(false), (MulticamRect{51, 0, 99, 99}));
    EXPECT_EQ(MulticamTargetRect(true), (MulticamRect{0, 0, 100, 100}));
}

TEST_F(Multicam, ACutToSourceTwoPutsItsVideoOnTrackOneAndItsSoundOnTrackTwo) {
    TargetsShowCameraA();
    ASSERT_TRUE(SwitchMulticamMode(cams_, false));
    ASSERT_TRUE(CutToMulticamSource(cams_, takeB_, 20 * kFrame));
    EXPECT_EQ(Shows(0), "A@0-20 B@20-50");
    EXPECT_EQ(Shows(1), "a@0-20 b@20-50");
    // The new take and its sound are one group; the take fills the right half.
    PlayListEntry* take = OnCams(0)[1];
    EXPECT_NE(take->ple_GroupNumber, 0);
    EXPECT_EQ(take->ple_GroupNumber, OnCams(1)[1]->ple_GroupNumber);
    EXPECT_TRUE(SFXIsActive(takeB_, kMulticamBorderEffect)) << "the pick is framed";
    // The take shows the camera's frames of that time, not its beginning.
    EXPECT_EQ(take->ple_StartSample, takeB_->ple_StartSample + 20 * kFrame);

    // A position inside a frame cuts at the next frame; picking the camera on air changes nothing.
    ASSERT_TRUE(CutToMulticamSource(cams_, takeA_, 30 * kFrame + 5));
    EXPECT_EQ(Shows(0), "A@0-20 B@20-31 A@31-50");
    EXPECT_FALSE(CutToMulticamSource(cams_, takeA_, 40 * kFrame));
    EXPECT_EQ(Shows(0), "A@0-20 B@20-31 A@31-50");
}

TEST_F(Multicam, ARangeOrSelectedTargetsTakeThePickInTheirSpan) {
    TargetsShowCameraA();
    ASSERT_TRUE(SwitchMulticamMode(cams_, false));
    // A range over the middle of the long target leaves two pieces around the new take.
    cams_->pi_RangeInfo.ri_Left = 10 * kFrame;
    cams_->pi_RangeInfo.ri_Right = 30 * kFrame - 100;
    ASSERT_TRUE(CutToMulticamSource(cams_, takeB_, -2));
    EXPECT_EQ(Shows(0), "A@0-10 B@10-30 A@30-50");
    EXPECT_EQ(Shows(1), "a@0-10 b@10-30 a@30-50");
    // Without a range a selected target object is replaced (and, going on
    // with the same shot as the piece before it, joins that piece).
    cams_->pi_RangeInfo.ri_Left = cams_->pi_RangeInfo.ri_Right = 0;
    OnCams(0)[2]->ple_Flags |= PLE_SELECTED;
    ASSERT_TRUE(CutToMulticamSource(cams_, takeB_, -2));
    EXPECT_EQ(Shows(0), "A@0-10 B@10-50");
    EXPECT_EQ(Shows(1), "a@0-10 b@10-50");
    // Nothing selected and no range: nothing to fill.
    for (PlayListEntry* o : OnCams(0)) o->ple_Flags &= ~PLE_SELECTED;
    EXPECT_FALSE(CutToMulticamSource(cams_, takeA_, -2));
    // The master audio track gives the sound of every take.
    ASSERT_TRUE(ToggleMasterAudioTrack(cams_, 3));
    ASSERT_TRUE(CutToMulticamSource(cams_, takeB_, 5 * kFrame));
    EXPECT_EQ(Shows(1), "a@0-5 a@5-10 b@10-50");
}

TEST_F(Multicam, CuttingBackToTheShotOnEitherSideJoinsThePiecesIntoOne) {
    TargetsShowCameraA();
    ASSERT_TRUE(SwitchMulticamMode(cams_, false));
    cams_->pi_RangeInfo.ri_Left = 10 * kFrame;
    cams_->pi_RangeInfo.ri_Right = 30 * kFrame;
    ASSERT_TRUE(CutToMulticamSource(cams_, takeB_, -2));
    ASSERT_EQ(Shows(0), "A@0-10 B@10-30 A@30-50");
    // Camera A again over the same range: the three pieces are one shot.
    ASSERT_TRUE(CutToMulticamSource(cams_, takeA_, -2));
    EXPECT_EQ(Shows(0), "A@0-50");
    EXPECT_EQ(Shows(1), "a@0-50");
    PlayListEntry* joined = OnCams(0)[0];
    EXPECT_EQ(joined->ple_StartSample, takeA_->ple_StartSample) << "it shows the camera's frames from its start";
    EXPECT_EQ(joined->ple_GroupNumber, OnCams(1)[0]->ple_GroupNumber);
}

TEST_F(Multicam, APieceOfTheSameCameraFromAnotherMomentStaysApart) {
    // The target shows camera A five frames late up to frame 20.
    PlayListEntry* late = Take(0, video_[0], 0, 20 * kFrame);
    late->ple_StartSample += 5 * kFrame;
    late->ple_EndSample += 5 * kFrame;
    ASSERT_TRUE(SwitchMulticamMode(cams_, false));
    cams_->pi_RangeInfo.ri_Left = 20 * kFrame;
    cams_->pi_RangeInfo.ri_Right = 40 * kFrame;
    ASSERT_TRUE(CutToMulticamSource(cams_, takeA_, -2));
    EXPECT_EQ(Shows(0), "A@0-20 A@20-40") << "touching, but not the same frames";
}

TEST_F(Multicam, ACameraThatStartsLaterLeavesTheTargetsAsTheyWereBeforeItsFirstFrame) {
    // Camera B runs from frame 20 only: before that the targets keep what
    // they show, with no hole where neither camera is.
    DeleteTrackObject(GetTrack(cams_, 4), takeB_);
    takeB_ = Take(4, video_[1], 20 * kFrame, kEnd);
    DeleteTrackObject(GetTrack(cams_, 5), OnCams(5)[0]);
    Take(5, sound_[1], 20 * kFrame, kEnd);
    TargetsShowCameraA();
    ASSERT_TRUE(SwitchMulticamMode(cams_, false));
    struct Case {
        const char* what;
        int32_t left, right, position;
        const char* video;
        const char* sound;
    };
    const Case cases[] = {
        {"range", 10 * kFrame, 30 * kFrame, -2, "A@0-20 B@20-30 A@30-50", "a@0-20 b@20-30 a@30-50"},
        {"position", 0, 0, 10 * kFrame, "A@0-20 B@20-50", "a@0-20 b@20-50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t t : {0, 1})
            for (PlayListEntry* o : OnCams(t)) DeleteTrackObject(GetTrack(cams_, t), o);
        TargetsShowCameraA();
        cams_->pi_RangeInfo.ri_Left = c.left;
        cams_->pi_RangeInfo.ri_Right = c.right;
        EXPECT_TRUE(CutToMulticamSource(cams_, takeB_, c.position));
        EXPECT_EQ(Shows(0), c.video);
        EXPECT_EQ(Shows(1), c.sound);
    }
    // A camera with nothing in the range changes nothing.
    cams_->pi_RangeInfo.ri_Left = 2 * kFrame;
    cams_->pi_RangeInfo.ri_Right = 8 * kFrame;
    EXPECT_FALSE(CutToMulticamSource(cams_, takeB_, -2));
    EXPECT_EQ(Shows(0), "A@0-20 B@20-50");
}

TEST_F(Multicam, SelectingASourceCutsTheTakeUnderThePlayCursorAndClicksHitTiles) {
    TargetsShowCameraA();
    EXPECT_FALSE(SelectMulticamSource(cams_, 2)) << "outside the mode";
    ASSERT_TRUE(SwitchMulticamMode(cams_, false));
    cams_->pi_RangeInfo.ri_Left = 4 * kFrame;
    cams_->pi_RangeInfo.ri_Right = 8 * kFrame;
    EXPECT_TRUE(SelectMulticamSource(cams_, 2));
    EXPECT_EQ(Shows(0), "A@0-4 B@4-8 A@8-50");
    EXPECT_FALSE(SelectMulticamSource(cams_, 3)) << "no third source";
    // Two sources: the first tile is the upper left quarter, the second the lower.
    EXPECT_EQ(MulticamSourceAtPoint(cams_, POINT{50, 50}, SIZE{400, 300}), 1);
    EXPECT_EQ(MulticamSourceAtPoint(cams_, POINT{50, 250}, SIZE{400, 300}), 2);
    EXPECT_EQ(MulticamSourceAtPoint(cams_, POINT{300, 150}, SIZE{400, 300}), 0) << "the target's half";
}

TEST_F(Multicam, AudioSyncSaysOnceOnRequestThatItIsNotAvailable) {
    EXPECT_EQ(Boxes(), "") << "nothing at start";
    EXPECT_EQ(AlignTakesByAudio(cams_), ObjectToolAnswer::kRefused) << "nothing selected";
    EXPECT_EQ(Boxes(), "");
    OnCams(3)[0]->ple_Flags |= PLE_SELECTED;
    OnCams(5)[0]->ple_Flags |= PLE_SELECTED;
    const int32_t start = OnCams(5)[0]->ple_StartZeit;
    EXPECT_EQ(AlignTakesByAudio(cams_), ObjectToolAnswer::kNotAvailable);
    EXPECT_EQ(Boxes(), "The audio synchronisation of c|");
    EXPECT_EQ(OnCams(5)[0]->ple_StartZeit, start) << "nothing moves";
    // Video among the selections refuses.
    takeA_->ple_Flags |= PLE_SELECTED;
    EXPECT_EQ(AlignTakesByAudio(cams_), ObjectToolAnswer::kRefused);
}

// The mode's bit with no state of its own linked: a movie opened from a file
// saved in the mode, whose source marks the file does not keep.
TEST_F(Multicam, LeavingAModeThatCameWithAFileResetsOnlyWhatStandsOnATile) {
    auto rectOf = [&](PlayListEntry* o, int32_t track) {
        return GetResizePosDoubleRectForProject(o, GetTrack(cams_, track), cams_, o->ple_StartZeit, nullptr, 0, 0);
    };
    PlayListEntry* target = Take(0, video_[0]);
    PlayListEntry* nearTile = Take(6, video_[0]);
    PlayListEntry* own = Take(8, video_[1]);
    const DoubleRect full = rectOf(Take(10, video_[0]), 10);
    ApplyMulticamRect(target, GetTrack(cams_, 0), MulticamTargetRect(false));
    ApplyMulticamRect(takeA_, GetTrack(cams_, 2), MulticamSourceRect(2, 3, false));  // third of three
    ApplyMulticamRect(takeB_, GetTrack(cams_, 4), MulticamSourceRect(3, 4, false));  // fourth of four
    MulticamRect shifted = MulticamSourceRect(0, 2, false);
    shifted.left += 0.5;  // a pixel and a half of the overview's frame off the tile
    shifted.right += 0.5;
    ApplyMulticamRect(nearTile, GetTrack(cams_, 6), shifted);
    ApplyMulticamRect(own, GetTrack(cams_, 8), MulticamRect{10, 10, 60, 60});
    SFXSetValue(takeA_, kMulticamBorderEffect, 0x00FF00, 1);
    const DoubleRect nearBefore = rectOf(nearTile, 6), ownBefore = rectOf(own, 8);
    ASSERT_NE(rectOf(takeA_, 2), full);

    cams_->pi_Flags2 |= PI_FLAG2_MULTICAM;
    ASSERT_EQ(cams_->pi_MulticamState, nullptr);
    LeaveMulticamMode(cams_);
    EXPECT_FALSE(IsMulticamMode(cams_));
    EXPECT_EQ(rectOf(target, 0), full) << "the target";
    EXPECT_EQ(rectOf(takeA_, 2), full) << "a tile of three sources";
    EXPECT_EQ(rectOf(takeB_, 4), full) << "a tile of four sources";
    EXPECT_EQ(rectOf(nearTile, 6), nearBefore) << "near a tile is the user's";
    EXPECT_EQ(rectOf(own, 8), ownBefore);
    EXPECT_FALSE(SFXIsActive(takeA_, kMulticamBorderEffect));
}

}  // namespace multicam_test
