// Object times on real objects of a movie: the correction every edit ends
// in (only under the SMPTE time format), the edge moves of free-length,
// looped and reversed objects, the frame snap of a whole move, the media
// end and its marks, and the media project's range.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/log/tests/logger_test_support.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch.h"
#include "model/editing/object_stretch_frame_snap.h"
#include "model/editing/object_stretch_length_edits.h"
#include "model/editing/object_times.h"
#include "model/editing/tests/object_times_test_support.h"
#include "model/objects/object_kinds.h"
#include "model/views/mouse_mode.h"

namespace {


class ObjectTimesTest : public object_times_test::MovieFixture {
protected:
    void SetUp() override {
        MovieFixture::SetUp();
        SetUpMovie(2);
        movie_->pi_Periods = 48000;
        movie_->pi_FrameRate = 25.0;  // 1920 samples a frame
    }
};

// The correction only runs under SMPTE; there an end sample beyond the
// media is cut back (with a trace line) and the end position follows the
// samples, or for a reversed object the start position does.
TEST_F(ObjectTimesTest, CorrectionCutsTheMediaEndOnlyUnderSmpte) {
    struct Case {
        int32_t format;
        bool reversed;
        int32_t start, end, startSample, endSample;  // expected
        bool traced;
    };
    const Case cases[] = {
        {1, false, 1000, 10000, 0, 9000, false},   // samples: left alone, 1000 past the media
        {0, true, 1000, 10000, 0, 9000, false},
        {3, false, 1000, 9000, 0, 8000, true},     // cut back; the end follows
        {3, true, 2000, 10000, 0, 8000, true},     // reversed: the end stays, the start follows
    };
    for (const Case& c : cases) {
        PlayListEntry* ple = Add(1000, 0, 9000);  // 1000 samples beyond its media
        ASSERT_NE(ple, nullptr);
        if (c.reversed) SFXSetActive(ple, kFxIdReverse);
        movie_->pi_GridMode = c.format;
        logger_test::TraceLineCapture trace;
        CorrectStartAndEndSample(movie_, ple);
        const std::string text = trace.Text();
        EXPECT_EQ(ple->ple_StartZeit, c.start) << c.format << c.reversed;
        EXPECT_EQ(ple->ple_EndZeit, c.end) << c.format << c.reversed;
        EXPECT_EQ(ple->ple_StartSample, c.startSample);
        EXPECT_EQ(ple->ple_EndSample, c.endSample) << c.format << c.reversed;
        EXPECT_EQ(text.find("CorrectStartAndEndSample: 1000 samples beyond the end of physical object") !=
                      std::string::npos,
                  c.traced)
            << text;
        EXPECT_EQ(text.find("We have done more than just correct EndSample") != std::string::npos, c.traced);
        DeleteTrackObject(track_, ple);
    }
    CorrectStartAndEndSample(nullptr, nullptr);  // nothing to do, nothing fails
}

TEST_F(ObjectTimesTest, EdgeMovesOfFreeLengthLoopedAndReversedObjects) {
    // A picture shifted before its media start starts over at sample 0 at tempo 1.
    ProjektInfo* picture = MakeMedia("picture", SI_FLAG_RAM | SI_FLAG_PICTURE);
    ASSERT_NE(picture, nullptr);
    PlayListEntry* still = Add(5000, 100, 2100, picture);
    ASSERT_NE(still, nullptr);
    SetPlayListEntryTSPSResParams(still, 2.0, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_);
    ShiftObjectStart(still, -500, movie_);
    EXPECT_EQ(still->ple_StartZeit, 4500);
    EXPECT_EQ(still->ple_StartSample, 0);
    EXPECT_EQ(still->ple_EndSample, 2500) << "the whole new length";
    EXPECT_EQ(still->ple_OrigStartSample, 0);
    EXPECT_EQ(still->ple_OrigEndSample, 2500);
    EXPECT_FLOAT_EQ(GetPlayListEntryTempoFactor(still, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_), 1.0f);

    // A looped object dragged back by more than two loops keeps its start
    // sample inside the loop [1000, 3000).
    PlayListEntry* loop = Add(20000, 1500, 2500);
    ASSERT_NE(loop, nullptr);
    loop->ple_Flags |= PLE_LOOP_ON;
    loop->ple_LoopStart = loop->ple_OrigLoopStart = 1000;
    loop->ple_LoopEnd = loop->ple_OrigLoopEnd = 3000;
    ShiftObjectStart(loop, -4700, movie_);
    EXPECT_EQ(loop->ple_StartZeit, 15300);
    EXPECT_EQ(loop->ple_StartSample, 1500 - 4700 + 3 * 2000);
    EXPECT_GE(loop->ple_StartSample, loop->ple_LoopStart);
    EXPECT_LT(loop->ple_StartSample, loop->ple_LoopEnd);
    EXPECT_EQ(loop->ple_EndSample - loop->ple_StartSample, loop->ple_EndZeit - loop->ple_StartZeit);
    EXPECT_EQ(loop->ple_OrigStartSample, loop->ple_StartSample) << "the originals follow at factor 1";

    // A reversed object shows its media end at its start: moving its start
    // edge later moves its end sample earlier.
    PlayListEntry* back = Add(40000, 1000, 5000);
    ASSERT_NE(back, nullptr);
    SFXSetActive(back, kFxIdReverse);
    ShiftObjectStart(back, 600, movie_);
    EXPECT_EQ(back->ple_StartZeit, 40600);
    EXPECT_EQ(back->ple_StartSample, 1000);
    EXPECT_EQ(back->ple_EndSample, 4400);
    ShiftObjectEnd(back, -400, movie_);
    EXPECT_EQ(back->ple_EndZeit, 44000 - 400);
    EXPECT_EQ(back->ple_StartSample, 1400) << "its end edge moves its start sample";
    EXPECT_EQ(back->ple_EndSample, 4400);
}

// A stretched object takes the tempo that fits its media into the new
// length, and its offsets keep their share of it.
TEST_F(ObjectTimesTest, StretchedEdgeTakesTheTempoThatFitsTheMedia) {
    PlayListEntry* ple = Add(1000, 0, 4000);
    ASSERT_NE(ple, nullptr);
    ple->ple_Flags |= PLE_FOLLOWS_STRETCH;
    ple->ple_StartOffset = 400;
    ShiftObjectEnd(ple, 4000, movie_);
    EXPECT_EQ(ple->ple_EndZeit, 9000);
    EXPECT_FLOAT_EQ(GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_), 0.5f);
    EXPECT_EQ(ple->ple_OrigStartSample, 0);
    EXPECT_EQ(ple->ple_OrigEndSample, 4000) << "the media window stays";
    EXPECT_EQ(ple->ple_EndSample - ple->ple_StartSample, 8000);
    EXPECT_EQ(ple->ple_StartOffset, 800);
    ple->ple_Flags &= ~PLE_FOLLOWS_STRETCH;
    // The mouse mode "Stretching" stretches audio as well.
    const uint32_t mode = GetMouseMode();
    SetMouseMode(MouseModeFromCommand(485));
    EXPECT_TRUE(IsObjectTimeStretched(ple));
    SetMouseMode(MouseModeFromCommand(483));
    EXPECT_FALSE(IsObjectTimeStretched(ple));
    SetMouseMode(mode);
    EXPECT_FALSE(IsObjectTimeStretched(nullptr));
}

// A whole move snaps its start to a frame; the end moves with it and is
// pulled onto a frame only when that is exactly one sample away.
TEST_F(ObjectTimesTest, WholeMoveSnapsToFramesAndTheEndOnlyByOneSample) {
    ProjektInfo* video = MakeMedia("video", SI_FLAG_RAM | SI_FLAG_VIDEO);
    ASSERT_NE(video, nullptr);
    // In the samples format the correction leaves the ends where the snap put
    // them (under SMPTE the end follows the media window again).
    movie_->pi_GridMode = 0;
    struct Case {
        int32_t length;
        bool selectedVideo;
        int32_t start, end;  // expected after moving [1000, 1000 + length) by 900
    };
    const Case cases[] = {
        {3839, true, 1920, 1920 + 3840},  // one short of two frames: pulled on
        {3841, true, 1920, 1920 + 3840},  // one past: pulled back
        {3842, true, 1920, 1920 + 3842},  // two away: stays
        {3839, false, 1900, 1900 + 3839}, // no selected picture material: no snap
    };
    for (const Case& c : cases) {
        PlayListEntry* ple = Add(1000, 0, c.length, video);
        ASSERT_NE(ple, nullptr);
        if (c.selectedVideo) ple->ple_Flags |= PLE_SELECTED;
        EXPECT_EQ(HasSelectedVisualObject(movie_), c.selectedVideo);
        ShiftObjectInTrack(ple, 900, movie_);
        EXPECT_EQ(ple->ple_StartZeit, c.start) << c.length;
        EXPECT_EQ(ple->ple_EndZeit, c.end) << c.length;
        DeleteTrackObject(track_, ple);
    }
    // Near the end of the timeline the snapped start never passes INT_MAX.
    PlayListEntry* far = Add(INT_MAX - 3000, 0, 1000, video);
    ASSERT_NE(far, nullptr);
    far->ple_Flags |= PLE_SELECTED;
    ShiftObjectInTrack(far, 1500, movie_);
    EXPECT_EQ(far->ple_StartZeit, SnapToFrame(movie_, INT_MAX - 1500, 0.5));
    EXPECT_EQ(far->ple_EndZeit, far->ple_StartZeit + 1000);
}

TEST_F(ObjectTimesTest, MediaEndMarksAndPhysicalEnd) {
    PlayListEntry* a = Add(1000, 4000, 7999);   // ends one sample short of its media end
    PlayListEntry* b = Add(1000, 4000, 7999);   // the same span, selected
    PlayListEntry* c = Add(1000, 0, 3000);      // another span, selected
    ASSERT_TRUE(a && b && c);
    b->ple_Flags |= PLE_SELECTED;
    c->ple_Flags |= PLE_SELECTED;
    EXPECT_EQ(GetObjectPhysicalEnd(a), object_times_test::kMediaFrames);
    EXPECT_EQ(GetObjectPhysicalEndPosition(a), 1000 - 4000 + object_times_test::kMediaFrames);
    MarkObjectEndState(a, movie_);
    EXPECT_NE(a->ple_Flags3 & PLE3_END_AT_MEDIA_END, 0u) << "rounded up to a frame it reaches the media end";
    EXPECT_NE(b->ple_Flags3 & PLE3_END_AT_MEDIA_END, 0u) << "a selected object of the same span";
    EXPECT_EQ(c->ple_Flags3 & PLE3_END_AT_MEDIA_END, 0u);
    EXPECT_EQ(a->ple_Flags3 & PLE3_END_ON_FRAME, 0u) << "8000 is not a multiple of 1920";
    a->ple_Flags4 |= PLE4_ROLL_AT_START | PLE4_ROLL_AT_END;
    EXPECT_EQ(ClearObjectEndMarks(movie_), 2);
    EXPECT_EQ((a->ple_Flags3 | b->ple_Flags3) & PLE3_END_AT_MEDIA_END, 0u);
    EXPECT_EQ(a->ple_Flags4 & (PLE4_ROLL_AT_START | PLE4_ROLL_AT_END), 0u);
    EXPECT_EQ(ClearObjectEndMarks(nullptr), 0);

    // A slower object ends its media later; MIDI never ends.
    SetPlayListEntryTSPSResParams(c, 0.5, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_);
    EXPECT_EQ(GetObjectPhysicalEnd(c), 2 * object_times_test::kMediaFrames);
    SampleInfo notes{};
    notes.si_Flags = SI_FLAG_MIDI;
    PlayListEntry m{};
    m.ple_SampleInfo = &notes;
    EXPECT_EQ(GetObjectPhysicalEnd(&m), INT_MAX - 100);
}

// The media project's range follows the object's window, folded into the
// loop for a looped object; the object's edge moves set it too.
TEST_F(ObjectTimesTest, SourceRangeFollowsTheWindowFoldedIntoTheLoop) {
    PlayListEntry* ple = Add(0, 500, 1500);
    ASSERT_NE(ple, nullptr);
    SyncSourceRange(media_, ple);
    EXPECT_EQ(media_->pi_RangeInfo.ri_Left, 500);
    EXPECT_EQ(media_->pi_RangeInfo.ri_Right, 1500);
    ShiftObjectEnd(ple, 300, movie_);
    EXPECT_EQ(media_->pi_RangeInfo.ri_Right, 1800);

    ple->ple_Flags |= PLE_LOOP_ON;
    ple->ple_LoopStart = 1000;
    ple->ple_LoopEnd = 2000;
    ple->ple_StartSample = 1200;
    ple->ple_EndSample = 4500;  // two and a half loops on
    SyncSourceRange(media_, ple);
    EXPECT_EQ(media_->pi_RangeInfo.ri_Left, 1200);
    EXPECT_EQ(media_->pi_RangeInfo.ri_Right, 1500);
    EXPECT_EQ(FoldIntoLoop(ple, 2000), 2000) << "the end of a whole pass stays";
    EXPECT_EQ(FoldIntoLoop(ple, 2001), 1001);
    EXPECT_EQ(FoldIntoLoop(ple, 900), 900) << "before the loop";
}

// A looped object's passes: where its window reaches the loop end the
// media starts over at the loop start.
TEST_F(ObjectTimesTest, LoopPassesStartOverAtTheLoopStart) {
    PlayListEntry* ple = Add(10000, 1500, 6500);  // [10000, 15000), loop [1000, 3000)
    ASSERT_NE(ple, nullptr);
    ple->ple_Flags |= PLE_LOOP_ON;
    ple->ple_LoopStart = 1000;
    ple->ple_LoopEnd = 3000;
    struct Pass {
        int64_t index, from, to;
    };
    for (const Pass& p : {Pass{0, 10000, 11500}, Pass{1, 11500, 13500}, Pass{2, 13500, 15000}}) {
        int64_t from = 0, to = 0;
        ASSERT_TRUE(GetObjectLoopPass(ple, p.index, &from, &to)) << p.index;
        EXPECT_EQ(from, p.from) << p.index;
        EXPECT_EQ(to, p.to) << p.index;
        EXPECT_EQ(GetObjectLoopPassIndex(ple, p.from), p.index);
        EXPECT_EQ(GetObjectLoopPassIndex(ple, p.to - 1), p.index);
        if (p.index > 0) {
            EXPECT_EQ(ObjectMediaSampleAt(ple, p.from), 1000) << "a pass starts with the loop start";
        }
        EXPECT_EQ(ObjectMediaSampleAt(ple, p.to - 1), p.index == 2 ? 2499 : 2999);
    }
    EXPECT_FALSE(GetObjectLoopPass(ple, 3, nullptr, nullptr));
    EXPECT_EQ(GetObjectLoopPassIndex(ple, 9000), 0);
    // Not looped: one pass over the whole object, media straight on.
    ple->ple_Flags &= ~PLE_LOOP_ON;
    int64_t from = 0, to = 0;
    ASSERT_TRUE(GetObjectLoopPass(ple, 0, &from, &to));
    EXPECT_EQ(to - from, 5000);
    EXPECT_FALSE(GetObjectLoopPass(ple, 1, nullptr, nullptr));
    EXPECT_EQ(ObjectMediaSampleAt(ple, 14000), 5500);
}

}  // namespace
