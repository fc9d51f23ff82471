// Insert places on small arrangements: free spans, free places for blocks,
// the automatic position, drop targets, views and the transition clamps.
#include "model/placement/insert_position.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "model/arrangement/object_effects.h"
#include "model/editing/edit_limits.h"
#include "model/editing/object_times.h"
#include "model/editing/project_length_view_records.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/placement/tests/insert_position_test_support.h"

namespace {

using insert_test::InsertFixture;

// The suite adds nothing to the fixture, which supplies the project movie_ and the recording
// services insert_ and arranger_. GoogleTest builds a fresh fixture object for each test, so the
// arrangements built below do not carry over from one test to the next.
class InsertPositionTest : public InsertFixture {};

// ---------------------------------------------------------------------------
// Free spans.

TEST_F(InsertPositionTest, SpanToleratesEndsNearItsStartAndStartsInItsLastTenth) {
    // The span [10000, 20000) on track 0; one object there at a time.
    struct Case {
        int32_t start;
        int32_t end;
        bool free;
    };
    // The tolerance is a tenth of the 10000 samples at either end, which makes 11000 the latest
    // accepted end and 19000 the earliest accepted start. Each limit is paired with the value one
    // sample beyond it, so an off-by-one error in either comparison fails a case.
    const Case cases[] = {
        {0, 5000, true},        // wholly before
        {0, 11000, true},       // ends 1000 after the span's start
        {0, 11001, false},      // one sample more
        {19000, 25000, true},   // starts in the last tenth
        {18999, 25000, false},  // one sample earlier
        {12000, 15000, false},  // inside
        {5000, 30000, false},   // covers it
        {20000, 30000, true},   // behind it
    };
    for (const Case& c : cases) {
        PlayListEntry* ple = Add(0, c.start, c.end);
        ASSERT_NE(ple, nullptr);
        EXPECT_EQ(IsBlockSpanFree(movie_, 10000, 0, 1, 10000, nullptr), c.free) << c.start << ".." << c.end;
        // With the object itself ignored, even the case that covers the whole span must come out
        // free. This is what lets an object be tested against its own place.
        EXPECT_TRUE(IsBlockSpanFree(movie_, 10000, 0, 1, 10000, ple)) << "ignored object";
        // Removing the object keeps the cases independent; a leftover one would block the cases
        // that follow.
        DeleteTrackObject(Track(0), ple);
    }
}

// Track 0 has objects on both sides of the span from 10000 to 20000 but none inside. On track 2
// the object ending at 9000 is harmless, yet the next one starts at 15000, so a check that stopped
// at the early object would wrongly report the span free.
TEST_F(InsertPositionTest, SpanLooksAtEveryTrackOfTheBlockAndAtTheObjectAfterTheLastEarlyOne) {
    Add(0, 0, 5000);
    Add(0, 25000, 30000);
    Add(2, 0, 9000);
    Add(2, 15000, 16000);  // the one behind the early object starts in the span
    // A block of two tracks from track 0 leaves out track 2; with three tracks it is included, and
    // the answer turns to occupied.
    EXPECT_TRUE(IsBlockSpanFree(movie_, 10000, 0, 2, 10000, nullptr));
    EXPECT_FALSE(IsBlockSpanFree(movie_, 10000, 0, 3, 10000, nullptr));
    EXPECT_FALSE(IsBlockSpanFree(movie_, 10000, 2, 1, 10000, nullptr));
    // Tracks beyond the project hold nothing.
    EXPECT_TRUE(IsBlockSpanFree(movie_, 10000, 4, 5, 10000, nullptr));
    // A null project counts as free rather than as an error.
    EXPECT_TRUE(IsBlockSpanFree(nullptr, 10000, 0, 1, 10000, nullptr));
}

// ---------------------------------------------------------------------------
// Free place for a block.

TEST_F(InsertPositionTest, BlockMovesBehindEveryObjectItWouldOverlap) {
    // The block of two tracks and 1000 samples is pushed twice. At 2000 it meets the object ending
    // at 3000; from there it would reach 4000 and meet the object starting at 3500 on the other
    // track, so it ends up at 6000. One pass over the first track alone would stop too early.
    Add(0, 1000, 3000);
    Add(1, 3500, 6000);
    Add(2, 0, 100000);  // outside the block's tracks
    const InsertBlock block{2, 0, 1000};
    int32_t track = 0;
    int32_t position = 2000;
    EXPECT_TRUE(FindFreeSpanForBlock(movie_, &block, &track, &position));
    EXPECT_EQ(track, 0);
    EXPECT_EQ(position, 6000);
    // Where nothing is in the way nothing changes.
    EXPECT_FALSE(FindFreeSpanForBlock(movie_, &block, &track, &position));
    EXPECT_EQ(position, 6000);
}

TEST_F(InsertPositionTest, BlockNeverLandsOnAnObjectThatCoversItWhole) {
    // At 2000 the block would lie wholly inside the object from 0 to 10000. Neither end of the
    // object falls within the block, so a test that only looked for object edges would miss the
    // overlap.
    Add(1, 0, 10000);
    // The block's own range starts at 500, but the expected 10000 is where its start lands: the
    // position is not shifted by that 500.
    const InsertBlock block{1, 500, 1500};
    int32_t track = 1;
    int32_t position = 2000;
    EXPECT_TRUE(FindFreeSpanForBlock(movie_, &block, &track, &position));
    EXPECT_EQ(position, 10000);
}

TEST_F(InsertPositionTest, BlockTrackFitsTheTrackCountAndAutomaticPositionGoesBehindTheContent) {
    // A block of three tracks can start no later than track 3 here, so the requested 5 is lowered.
    // It then covers tracks 3 to 5, whose latest end is 9000; the object up to 50000 on track 1
    // lies outside and must not count.
    Add(4, 0, 7000);
    Add(5, 2000, 9000);
    Add(1, 0, 50000);
    const InsertBlock block{3, 0, 1000};
    int32_t track = 5;
    // INT_MAX asks for an automatic position behind the content of the block's tracks.
    int32_t position = INT_MAX;
    EXPECT_TRUE(FindFreeSpanForBlock(movie_, &block, &track, &position));
    EXPECT_EQ(track, 3);
    EXPECT_EQ(position, 9000);
    track = 3;
    position = INT_MAX;
    const InsertBlock one{1, 0, 1000};
    EXPECT_TRUE(FindFreeSpanForBlock(movie_, &one, &track, &position));
    EXPECT_EQ(position, 0);  // an empty track
}

// ---------------------------------------------------------------------------
// Insert position.

TEST_F(InsertPositionTest, GivenPositionMovesTheTrackDownToTheFirstFreeOne) {
    // The wanted span runs from 4000 to 7000. Track 1 is covered throughout and track 2 is
    // occupied from 5000, so track 3 is the first free one. With a given position the track gives
    // way, never the time.
    Add(1, 0, 20000);
    Add(2, 5000, 8000);
    int32_t position = 4000;
    int32_t track = 1;
    int32_t length = 3000;
    EXPECT_TRUE(FindInsertPosition(movie_, nullptr, &position, &track, nullptr, 1, &length, nullptr, 0, 0));
    EXPECT_EQ(track, 3);
    EXPECT_EQ(position, 4000);
    // Free where asked: nothing changes.
    track = 0;
    EXPECT_FALSE(FindInsertPosition(movie_, nullptr, &position, &track, nullptr, 1, &length, nullptr, 0, 0));
    EXPECT_EQ(track, 0);
    // Two tracks from track 5 do not fit: the block starts at track 4.
    track = 5;
    EXPECT_TRUE(FindInsertPosition(movie_, nullptr, &position, &track, nullptr, 2, &length, nullptr, 0, 0));
    EXPECT_EQ(track, 4);
    // A negative track counts as track 0.
    track = -3;
    EXPECT_TRUE(FindInsertPosition(movie_, nullptr, &position, &track, nullptr, 1, &length, nullptr, 0, 0));
    EXPECT_EQ(track, 0);
}

TEST_F(InsertPositionTest, GivenPositionWithoutAnyFreeTrackKeepsTheTrack) {
    // With every track occupied there is nowhere to go, so the request stays untouched and the
    // result is false. False therefore does not mean that the place is free.
    for (int32_t t = 0; t < kTrackCount; ++t) Add(t, 0, 20000);
    int32_t position = 4000;
    int32_t track = 2;
    int32_t length = 3000;
    EXPECT_FALSE(FindInsertPosition(movie_, nullptr, &position, &track, nullptr, 1, &length, nullptr, 0, 0));
    EXPECT_EQ(track, 2);
    EXPECT_EQ(position, 4000);
}

TEST_F(InsertPositionTest, AutomaticPositionOnEmptyTracksIsThePlayCursorSnappedUp) {
    // The tracks are empty, so the play cursor at 1500 sets the lower limit, and snapping upwards
    // gives 2000. Snapping to the nearest or downwards could put the material before the cursor.
    SetPlayCursorPosition(movie_, 1500, 0, 0);
    ASSERT_EQ(GetPlayCursorPosition(movie_), 1500);
    int32_t position = INT_MAX;
    int32_t track = 2;
    int32_t length = 3000;
    EXPECT_TRUE(FindInsertPosition(movie_, nullptr, &position, &track, nullptr, 1, &length, nullptr, 0, 0));
    EXPECT_EQ(position, 2000);
    EXPECT_EQ(track, 2);
    // Allowed before the play cursor: the end of the (empty) tracks.
    position = INT_MAX;
    EXPECT_TRUE(FindInsertPosition(movie_, nullptr, &position, &track, nullptr, 1, &length, nullptr, 0,
                                   kInsertAllowBeforePlayCursor));
    EXPECT_EQ(position, 0);
}

TEST_F(InsertPositionTest, AutomaticPositionFollowsTheLastEnabledObjectOfTheBlockTracks) {
    // The block covers tracks 1 and 2. Each object checks one rule by its distinct end: 99000 on a
    // track outside the block, 12000 on a disabled object, and 7300 as the latest end that really
    // counts.
    Add(0, 0, 99000);  // another track
    Add(1, 0, 4000);
    PlayListEntry* last = Add(1, 5000, 7300);
    PlayListEntry* disabled = Add(2, 6000, 12000);
    disabled->ple_Flags |= PLE_DISABLED;
    Add(2, 1000, 5500);
    int32_t position = INT_MAX;
    int32_t track = 1;
    int32_t length = 0;
    EXPECT_TRUE(FindInsertPosition(movie_, nullptr, &position, &track, nullptr, 2, &length, nullptr, 0, 0));
    EXPECT_EQ(position, 8000);  // 7300 snapped up
    // The ignored object does not count.
    position = INT_MAX;
    EXPECT_TRUE(FindInsertPosition(movie_, nullptr, &position, &track, nullptr, 2, &length, last, 0, 0));
    EXPECT_EQ(position, 6000);  // 5500 on track 2 snapped up
}

TEST_F(InsertPositionTest, VisualMaterialSnapsToFramesInAFrameGridWhenTheProgramAlwaysDoes) {
    ProjektInfo* video = Media(SI_FLAG_VIDEO);
    ProjektInfo* audio = Media(SI_FLAG_RAM);
    int32_t length = 0;
    // Runs one automatic insertion and returns the flags of its last snap request. The list is
    // cleared first so that an earlier call cannot answer for this one, and the all-ones value
    // keeps a missing snap request apart from one with flags 0.
    auto snapFlagsFor = [&](ProjektInfo* import) {
        insert_.snapFlags.clear();
        int32_t position = INT_MAX;
        int32_t track = 0;
        FindInsertPosition(movie_, nullptr, &position, &track, import, 1, &length, nullptr, 0,
                           kInsertAllowBeforePlayCursor);
        return insert_.snapFlags.empty() ? 0xFFFFFFFFu : insert_.snapFlags.back();
    };
    // Three conditions must hold together for the frame flag: visual material, one of the matching
    // grid modes, here 3 or 20, and the program setting. Each of the calls that expect 0 breaks
    // just one of them.
    movie_->pi_GridMode = 3;
    ProgramSettingsAccess()->AlwaysSnapToFrames = 1;
    EXPECT_EQ(snapFlagsFor(video), kSnapToFrames);
    EXPECT_EQ(snapFlagsFor(audio), 0u);
    movie_->pi_GridMode = 20;
    EXPECT_EQ(snapFlagsFor(video), kSnapToFrames);
    movie_->pi_GridMode = 6;
    EXPECT_EQ(snapFlagsFor(video), 0u);
    movie_->pi_GridMode = 3;
    ProgramSettingsAccess()->AlwaysSnapToFrames = 0;
    EXPECT_EQ(snapFlagsFor(video), 0u);
}

TEST_F(InsertPositionTest, StoryboardInsertionTakesTheMaterialAndMovesTheRangeStart) {
    insert_.storyboardMode = true;
    insert_.storyboardTakes = true;
    // The position is far enough in for the range start, placed pi_Periods before it, to be told
    // apart from an untouched cursor.
    int32_t position = 100000;
    int32_t track = 1;
    int32_t length = 1000;
    // Mode 0 never goes to the storyboard.
    EXPECT_FALSE(FindInsertPosition(movie_, nullptr, &position, &track, nullptr, 1, &length, nullptr, 0, 0));
    EXPECT_TRUE(insert_.storyboardPositions.empty());
    // The storyboard takes the material, yet the result is false and position and track keep their
    // values: false again only says that the caller's values did not change.
    EXPECT_FALSE(FindInsertPosition(movie_, nullptr, &position, &track, nullptr, 1, &length, nullptr, 1, 0));
    ASSERT_EQ(insert_.storyboardPositions.size(), 1u);
    EXPECT_EQ(GetStartCursorPos(movie_), 100000 - movie_->pi_Periods);
    EXPECT_EQ(position, 100000);
    EXPECT_EQ(track, 1);
}

TEST_F(InsertPositionTest, MultiTrackDescriptionTakesOneTrackPerStream) {
    ProjektInfo* import = Media(SI_FLAG_RAM);
    insert_.musicTracks[import] = ListFirstAs<SampleInfo>(&import->pi_SampleInfoList);
    insert_.streams = 3;
    // Occupying tracks 0 and 2 leaves track 1 free but alone. Three streams need three empty
    // tracks in a row, and the first such run is 3 to 5.
    Add(0, 0, 1000);
    Add(2, 0, 1000);
    int32_t position = INT_MAX;
    int32_t track = 0;
    int32_t length = 0;
    EXPECT_TRUE(FindInsertPosition(movie_, nullptr, &position, &track, import, 1, &length, nullptr, 0,
                                   kInsertAllowBeforePlayCursor));
    EXPECT_EQ(track, 3);  // the first run of three empty tracks
    EXPECT_EQ(position, 0);
    // A movie track with music data wins.
    insert_.musicTracks[movie_] = Track(1);
    track = 0;
    position = INT_MAX;
    EXPECT_TRUE(FindInsertPosition(movie_, nullptr, &position, &track, import, 1, &length, nullptr, 0,
                                   kInsertAllowBeforePlayCursor));
    EXPECT_EQ(track, 1);
    // A given position: three streams need three tracks.
    insert_.musicTracks.erase(movie_);
    track = 4;
    position = 500;
    EXPECT_TRUE(FindInsertPosition(movie_, nullptr, &position, &track, import, 1, &length, nullptr, 0, 0));
    EXPECT_EQ(track, 3);
}

TEST_F(InsertPositionTest, AutoInsertPosition) {
    // The content of track 1 ends at 4200, behind the play cursor at 2500, so its position is 5000
    // after snapping up. Track 2 is empty, so there the cursor decides and gives 3000, unless the
    // flag lifts that limit and leaves 0.
    Add(1, 0, 4200);
    SetPlayCursorPosition(movie_, 2500, 0, 0);
    ASSERT_EQ(GetPlayCursorPosition(movie_), 2500);
    EXPECT_EQ(GetAutoInsertPosition(movie_, 1, 0), 5000);
    EXPECT_EQ(arranger_.modes.back(), 6);
    EXPECT_EQ(GetAutoInsertPosition(movie_, 2, 0), 3000);  // not before the play cursor
    EXPECT_EQ(GetAutoInsertPosition(movie_, 2, kInsertAllowBeforePlayCursor), 0);
    // In a slot mode a track below the first inserts at the selected object of the first track.
    UseSlotMode();
    // For a lower track the start of the selected object, 7000, is the answer, so that the
    // material begins together with it. For track 0 itself the position is behind that object, at
    // 9000.
    PlayListEntry* selected = Add(0, 7000, 9000);
    selected->ple_Flags |= PLE_SELECTED;
    EXPECT_EQ(GetAutoInsertPosition(movie_, 1, 0), 7000);
    EXPECT_EQ(GetAutoInsertPosition(movie_, 0, 0), 9000);
    selected->ple_Flags &= ~PLE_SELECTED;
    // The selection on track 3 must be overlooked, which brings back the ordinary 5000 for track
    // 1.
    Add(3, 0, 100)->ple_Flags |= PLE_SELECTED;  // selected, but not on the first track
    EXPECT_EQ(GetAutoInsertPosition(movie_, 1, 0), 5000);
}

// No media project at all counts as looping, as do pictures and titles, whose length is not fixed
// by recorded samples. Sound and video do not. For MIDI material the state bit 0x800000 turns the
// answer around.
TEST_F(InsertPositionTest, MediaWithoutFixedLength) {
    EXPECT_TRUE(UsesMediaLoop(nullptr));
    EXPECT_FALSE(UsesMediaLoop(Media(SI_FLAG_RAM)));
    EXPECT_FALSE(UsesMediaLoop(Media(SI_FLAG_VIDEO)));
    EXPECT_TRUE(UsesMediaLoop(Media(SI_FLAG_PICTURE)));
    EXPECT_TRUE(UsesMediaLoop(Media(SI_FLAG_TITLE)));
    ProjektInfo* midi = Media(SI_FLAG_MIDI);
    EXPECT_TRUE(UsesMediaLoop(midi));
    midi->pi_State |= 0x800000;
    EXPECT_FALSE(UsesMediaLoop(midi));
    insert_.loopingImport = Media(SI_FLAG_RAM);
    EXPECT_TRUE(UsesMediaLoop(Media(SI_FLAG_RAM)));
}

// The comparison accepts backslashes for slashes but keeps upper and lower case apart, so the same
// folder in small letters is not recognised. An unknown effect folder and a null project both give
// false.
TEST_F(InsertPositionTest, VideoEffectFolder) {
    std::snprintf(movie_->pi_DirName, sizeof movie_->pi_DirName, "%s", "/data/Effects/Video/glow/");
    EXPECT_FALSE(IsInVideoEffectFolder(movie_));  // no folder known
    insert_.videoEffectFolder = "/data/Effects/Video/";
    EXPECT_TRUE(IsInVideoEffectFolder(movie_));
    std::snprintf(movie_->pi_DirName, sizeof movie_->pi_DirName, "%s", "\\data\\Effects\\Video\\glow\\");
    EXPECT_TRUE(IsInVideoEffectFolder(movie_));
    std::snprintf(movie_->pi_DirName, sizeof movie_->pi_DirName, "%s", "/data/effects/video/glow/");
    EXPECT_FALSE(IsInVideoEffectFolder(movie_));
    EXPECT_FALSE(IsInVideoEffectFolder(nullptr));
}

// ---------------------------------------------------------------------------
// Drop targets.

TEST_F(InsertPositionTest, DropOnATrackFindsTheObjectOrTheNextOneInItsEndZone) {
    // The two objects overlap from 8000 to 10000. The end offset of 2000 puts the start of the end
    // zone of `a` at 8000; that sample itself still gives `a`, and the next one already gives `b`.
    PlayListEntry* a = Add(0, 0, 10000);
    a->ple_EndOffset = 2000;
    PlayListEntry* b = Add(0, 8000, 20000);
    bool behind = true;
    EXPECT_EQ(FindDropTargetObject(movie_, 5000, 0, &behind, 0), a);
    EXPECT_FALSE(behind);
    EXPECT_EQ(FindDropTargetObject(movie_, 8000, 0, nullptr, 0), a);  // the zone's first sample
    EXPECT_EQ(FindDropTargetObject(movie_, 8001, 0, nullptr, 0), b);
    EXPECT_EQ(FindDropTargetObject(movie_, 15000, 0, nullptr, 0), b);
    EXPECT_EQ(FindDropTargetObject(movie_, 25000, 0, nullptr, 0), nullptr);
    EXPECT_EQ(FindDropTargetObject(movie_, 5000, 1, nullptr, 0), nullptr);
    // Joined to its successor: the zone starts at the successor's start.
    a->ple_EndOffset = 0;
    a->ple_Flags |= PLE_JOINED_NEXT;
    EXPECT_EQ(FindDropTargetObject(movie_, 8001, 0, nullptr, 0), b);
    EXPECT_EQ(FindDropTargetObject(movie_, 7999, 0, nullptr, 0), a);
    // With the selection flags the first selected object, wherever the drop is.
    b->ple_Flags |= PLE_SELECTED;
    // Both flag bits are needed: with kDropSelectedBit alone the drop goes by position again and
    // finds `a`.
    EXPECT_EQ(FindDropTargetObject(movie_, 100, 0, nullptr, kDropSelectedBit | 0x10), b);
    EXPECT_EQ(FindDropTargetObject(movie_, 100, 0, nullptr, kDropSelectedBit), a);
}

TEST_F(InsertPositionTest, DropOnStoryboardSlots) {
    // In a slot mode the position argument for track 0 is a slot index, not a time, which is why
    // values such as 1 and 4 pick whole objects here.
    UseSlotMode();
    PlayListEntry* first = Add(0, 0, 1000);
    PlayListEntry* second = Add(0, 1000, 2000);
    PlayListEntry* part = Add(0, 2000, 2500);
    part->ple_Flags2 |= PLE2_LINKED_PART;
    PlayListEntry* fourth = Add(0, 2500, 3000);
    bool behind = false;
    EXPECT_EQ(FindDropTargetObject(movie_, 0, 0, &behind, 0), first);
    EXPECT_EQ(FindDropTargetObject(movie_, 1, 0, &behind, 0), second);
    EXPECT_EQ(FindDropTargetObject(movie_, 2, 0, &behind, 0), fourth);  // a linked part gives its successor
    EXPECT_FALSE(behind);
    // Only four objects exist, so index 4 and everything above it gives the last one with `behind`
    // set: the material goes after it, not before it.
    EXPECT_EQ(FindDropTargetObject(movie_, 4, 0, &behind, 0), fourth);
    EXPECT_TRUE(behind);
    EXPECT_EQ(FindDropTargetObject(movie_, 99, 0, &behind, 0), fourth);
    EXPECT_TRUE(behind);
    // A linked part at either end.
    part->ple_Flags2 &= ~PLE2_LINKED_PART;
    first->ple_Flags2 |= PLE2_LINKED_PART;
    fourth->ple_Flags2 |= PLE2_LINKED_PART;
    EXPECT_EQ(FindDropTargetObject(movie_, 1, 0, &behind, 0), second);
    EXPECT_FALSE(behind);
    // The linked part at index 3 has no successor to pass the drop on to, so the object before it
    // is returned with `behind` set.
    EXPECT_EQ(FindDropTargetObject(movie_, 3, 0, &behind, 0), part);
    EXPECT_TRUE(behind);
    // Other tracks and the position flag go by position.
    EXPECT_EQ(FindDropTargetObject(movie_, 1500, 0, &behind, kDropAtPosition), second);
    Add(1, 0, 5000);
    EXPECT_NE(FindDropTargetObject(movie_, 1500, 1, &behind, 0), nullptr);
    // An empty first track has no slots.
    ProjektParams p = VirtualParams("Empty");
    ProjektInfo* empty = CreateProjekt(&p, 0);
    // The new project gets its own slot draw mode, since the mode set above belongs to movie_.
    empty->pi_DrawMode = 1;
    EXPECT_EQ(FindDropTargetObject(empty, 0, 0, &behind, 0), nullptr);
}

TEST_F(InsertPositionTest, DropTargetForSoundIsAnAudioObject) {
    PlayListEntry* video = Add(0, 0, 10000, SI_FLAG_VIDEO);
    PlayListEntry* audio = Add(1, 0, 10000, SI_FLAG_RAM);
    PlayListEntry* synth = Add(2, 0, 10000, SI_FLAG_SYNTH);
    // Only sound counts, both recorded and synthesised; a drop on the video track finds nothing
    // outside a slot mode.
    EXPECT_EQ(FindDropTargetAudioObject(movie_, 500, 0, nullptr), nullptr);
    EXPECT_EQ(FindDropTargetAudioObject(movie_, 500, 1, nullptr), audio);
    EXPECT_EQ(FindDropTargetAudioObject(movie_, 500, 2, nullptr), synth);
    // In a slot mode the video's sound partner below it.
    UseSlotMode();
    // Position 0 now means the first slot. That slot holds the video, and the answer is the sound
    // object with the same span on the track below.
    EXPECT_EQ(FindDropTargetAudioObject(movie_, 0, 0, nullptr), audio);
    (void)video;
}

TEST_F(InsertPositionTest, GroupObjectOfKind) {
    PlayListEntry* v1 = Add(0, 0, 1000, SI_FLAG_VIDEO);
    PlayListEntry* a1 = Add(1, 0, 1000, SI_FLAG_RAM);
    PlayListEntry* v2 = Add(3, 0, 1000, SI_FLAG_VIDEO);
    PlayListEntry* other = Add(4, 0, 1000, SI_FLAG_VIDEO);
    // Three objects share group 7, and the fourth has another number so that a search ignoring the
    // group would return it as the last video.
    for (PlayListEntry* p : {v1, a1, v2}) p->ple_LinkNumber = 7;
    other->ple_LinkNumber = 8;
    EXPECT_EQ(FindGroupObjectOfKind(movie_, 7, SI_FLAG_VIDEO), v2);  // the last match
    v1->ple_LinkNumber2 = 1;
    // A nonzero ple_LinkNumber2 takes precedence over the order of the tracks, so the earlier
    // object now wins.
    EXPECT_EQ(FindGroupObjectOfKind(movie_, 7, SI_FLAG_VIDEO), v1);  // the one marked first
    EXPECT_EQ(FindGroupObjectOfKind(movie_, 7, 0x23), a1);
    EXPECT_EQ(FindGroupObjectOfKind(movie_, 7, SI_FLAG_TITLE), nullptr);
    // Group number 0 finds nothing even with a mask that accepts all kinds, so objects without a
    // group are never treated as one.
    EXPECT_EQ(FindGroupObjectOfKind(movie_, 0, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(FindGroupObjectOfKind(nullptr, 7, 0xFFFFFFFFu), nullptr);
}

// ---------------------------------------------------------------------------
// Views.

TEST_F(InsertPositionTest, ScrollingATrackIntoViewKeepsTheNumberOfVisibleTracks) {
    movie_->pi_ViewFirstTrack[0] = 0;
    movie_->pi_ViewEndTrack[0] = 3;
    // Track 2 is the last visible one, so neither the range nor the refresh counter may change.
    ScrollTrackIntoView(movie_, 2);
    EXPECT_EQ(movie_->pi_ViewEndTrack[0], 3);
    EXPECT_EQ(insert_.viewRefreshes, 0);
    ScrollTrackIntoView(movie_, 4);
    EXPECT_EQ(movie_->pi_ViewFirstTrack[0], 2);
    EXPECT_EQ(movie_->pi_ViewEndTrack[0], 5);
    EXPECT_EQ(insert_.viewRefreshes, 1);
    // Never past the plain tracks.
    Track(5)->si_TrackFlags |= 0x2;
    // With track 5 no longer plain, the end is limited to 5. The size of 3 still holds, so the
    // first visible track stays at 2 instead of following the request for track 9.
    ScrollTrackIntoView(movie_, 9);
    EXPECT_EQ(movie_->pi_ViewEndTrack[0], 5);
    EXPECT_EQ(movie_->pi_ViewFirstTrack[0], 2);
    EXPECT_EQ(CountPlainTracks(movie_), 5);
    // The two flags together lower the count by one only, so not every flag bit takes a track out
    // of the plain ones.
    Track(0)->si_TrackFlags |= 0x4;
    Track(1)->si_TrackFlags |= 0x1;
    EXPECT_EQ(CountPlainTracks(movie_), 4);
    EXPECT_EQ(CountPlainTracks(nullptr), 0);
}

TEST_F(InsertPositionTest, NewObjectNarrowerThan25PixelsZoomsIn) {
    PlayListEntry* ple = Add(0, 400000, 448000);  // media project of 100000 samples
    SampleViewRecord* view = &Track(0)->si_ViewRecords[0];
    view->svr_Rect.StartSample = 0;
    view->svr_Rect.EndSample = 4800000;
    insert_.viewWidth = 1000;
    ShowNewObject(movie_, Track(0), view, ple, 400000);
    EXPECT_TRUE(insert_.viewRanges.empty());  // not shown: nothing happens
    // The project only counts as shown while pi_View is set; the pointer serves as a marker here
    // and is cleared again at the end.
    movie_->pi_View = &insert_;
    ShowNewObject(movie_, Track(0), view, ple, 400000);  // 100000 x 1000 / 4800000 = 20 pixels
    ASSERT_EQ(insert_.viewRanges.size(), 1u);
    // The range is ten times the media length of 100000 and lies around the object's start,
    // although the object itself spans only 48000 samples.
    EXPECT_EQ(insert_.viewRanges[0], std::make_pair(1000000, 400000));
    EXPECT_EQ(insert_.rangeRedraws, 0);
    EXPECT_EQ(insert_.zooms, 0);
    // Wide enough: no zoom; an automatic position shows the whole project first.
    view->svr_Rect.EndSample = 4000000;
    ShowNewObject(movie_, Track(0), view, ple, INT_MAX);
    EXPECT_EQ(insert_.viewRanges.size(), 1u);
    EXPECT_EQ(insert_.zooms, 1);
    // A huge medium asks for at most 2^30 samples.
    const int32_t size = ple->ple_Projekt->pi_Size;
    // Ten times this size is 2000000000, above the limit of 2^30. With 10 pixels for nearly the
    // whole 32-bit range the width rounds down to 0, so the zoom does take place.
    ple->ple_Projekt->pi_Size = 200000000;
    view->svr_Rect.EndSample = INT_MAX;
    insert_.viewWidth = 10;
    ShowNewObject(movie_, Track(0), view, ple, 0);
    ASSERT_EQ(insert_.viewRanges.size(), 2u);
    EXPECT_EQ(insert_.viewRanges[1].first, 1 << 30);
    ple->ple_Projekt->pi_Size = size;
    movie_->pi_View = nullptr;
}

TEST_F(InsertPositionTest, NewObjectInASlotModeIsScrolledIntoView) {
    UseSlotMode();
    movie_->pi_View = &insert_;
    PlayListEntry* ple = Add(0, 1000, 3000);
    SampleViewRecord* view = &Track(0)->si_ViewRecords[0];
    insert_.viewWidth = 800;
    ShowNewObject(movie_, Track(0), view, ple, 0);
    EXPECT_TRUE(insert_.scrolls.empty());  // not visible at all
    insert_.objectVisible = true;
    // The three rectangles stand for an object cut off at the left, one reaching past the 800
    // pixels at the right, and one fully visible, which must cause no scrolling.
    insert_.objectRect = ViewPixelRect{-20, 0, 100, 50};
    ShowNewObject(movie_, Track(0), view, ple, 0);
    insert_.objectRect = ViewPixelRect{700, 0, 900, 50};
    ShowNewObject(movie_, Track(0), view, ple, 0);
    insert_.objectRect = ViewPixelRect{100, 0, 300, 50};
    ShowNewObject(movie_, Track(0), view, ple, 0);
    // The second target is 2 x 3000 - 1000 = 5000, one object length behind the end, so the object
    // does not stick to the right edge.
    const std::vector<std::pair<int32_t, int>> expected{{1000, kViewAnchorLeft}, {5000, kViewAnchorRight}};
    EXPECT_EQ(insert_.scrolls, expected);
    EXPECT_TRUE(insert_.viewRanges.empty());
    movie_->pi_View = nullptr;
}

// ---------------------------------------------------------------------------
// Transition clamps.

TEST_F(InsertPositionTest, OffsetDeltaNeverMakesAnOffsetNegativeNorOverlapsTheOther) {
    PlayListEntry* ple = Add(0, 0, 1000);
    ple->ple_StartOffset = 100;
    ple->ple_EndOffset = 200;
    // The object is 1000 long and its end offset takes 200, so the start offset may grow from 100
    // to 800, a change of 700. Downwards it can lose no more than its own 100. Side 1 follows the
    // same rule, and an unknown side gives 0.
    EXPECT_EQ(ClampOffsetDelta(ple, 800, 0), 700);
    EXPECT_EQ(ClampOffsetDelta(ple, -150, 0), -100);
    EXPECT_EQ(ClampOffsetDelta(ple, 50, 0), 50);
    EXPECT_EQ(ClampOffsetDelta(ple, -300, 1), -200);
    EXPECT_EQ(ClampOffsetDelta(ple, 900, 1), 700);
    EXPECT_EQ(ClampOffsetDelta(ple, 50, 2), 0);
    EXPECT_EQ(ClampOffsetDelta(nullptr, 50, 0), 0);
    for (int side = 0; side < 2; ++side) {
        // The sweep checks the rule itself instead of single results: both offsets stay at 0 or
        // above and together never exceed the length. The step of 37 reaches uneven values well
        // beyond both limits.
        for (int32_t delta = -2000; delta <= 2000; delta += 37) {
            const int32_t d = ClampOffsetDelta(ple, delta, side);
            const int32_t start = ple->ple_StartOffset + (side == 0 ? d : 0);
            const int32_t end = ple->ple_EndOffset + (side == 1 ? d : 0);
            EXPECT_GE(start, 0);
            EXPECT_GE(end, 0);
            EXPECT_LE(start + end, 1000) << delta;
        }
    }
}

TEST_F(InsertPositionTest, TransitionClamps) {
    PlayListEntry* l1 = Add(0, 0, 10000);
    PlayListEntry* r1 = Add(0, 9000, 30000);
    l1->ple_EndOffset = 1000;
    r1->ple_StartOffset = 1000;
    // The media range of 21000 samples matches the object's span, and the 500 samples before it
    // are the reserve that limits how far the start can move back.
    r1->ple_StartSample = r1->ple_OrigStartSample = 500;
    r1->ple_EndSample = r1->ple_OrigEndSample = 21500;
    l1->ple_EndSample = l1->ple_OrigEndSample = 10000;
    const TransitionClampRecord record{l1, nullptr, r1, nullptr, 9000, 10000};
    // Offsets: L1's end offset may grow by its free middle (9000), R1's start offset by its own (20000).
    EXPECT_EQ(ClampTransitionDelta(&record, 50000, 0), 9000);
    EXPECT_EQ(ClampTransitionDelta(&record, -5000, 0), -1000);
    // Ends: R1's start cannot reach before its media start (500 samples in).
    EXPECT_EQ(ClampTransitionDelta(&record, -800, 1), -500);
    EXPECT_EQ(ClampTransitionDelta(&record, 100, 1), 100);
    EXPECT_EQ(ClampTransitionDelta(&record, 100, 2), 0);
    // Length: not below minus half the overlap of 1000.
    EXPECT_EQ(ClampTransitionLength(&record, -900, 0), -500);
    EXPECT_EQ(ClampTransitionLength(&record, 300, 1), 300);
    EXPECT_EQ(ClampTransitionLength(&record, 300, 3), 0);
    // Move: the transition does not move before its left object's start.
    EXPECT_EQ(ClampTransitionMove(&record, -20000), -8999);
    EXPECT_EQ(ClampTransitionMove(&record, 200), 200);
    EXPECT_EQ(ClampTransitionMove(nullptr, 200), 0);
}

TEST_F(InsertPositionTest, StartAndMoveClampsOfSingleObjects) {
    PlayListEntry* a = Add(0, 1000, 5000);
    PlayListEntry* b = Add(0, 4000, 9000);
    b->ple_StartSample = 300;
    int32_t delta = -10000;
    ClampObjectStartDelta(b, &delta);
    EXPECT_EQ(delta, -300);  // its media starts 300 samples earlier
    // Looping lifts the limit set by the media start, so the predecessor becomes the next one: its
    // start is 1000, and the object may begin at 1001 at the earliest.
    b->ple_Flags |= PLE_LOOP_ON;
    delta = -10000;
    ClampObjectStartDelta(b, &delta);
    EXPECT_EQ(delta, -2999);  // not before its predecessor's start
    // The object is 5000 long, so moving its start by more than 4999 would leave nothing of it.
    delta = 10000;
    ClampObjectStartDelta(b, &delta);
    EXPECT_EQ(delta, 4999);  // keeps one sample
    delta = -10000;
    ClampObjectStartDelta(a, &delta);
    EXPECT_EQ(delta, 0);  // its media starts at its first sample
    // A whole move passes neighbours freely unless it rolls with one.
    delta = -10000;
    ClampObjectMove(b, &delta);
    EXPECT_EQ(delta, -4000);  // not before 0
    delta = 10000;
    ClampObjectMove(a, &delta);
    EXPECT_EQ(delta, 10000);
    // The roll flag makes the neighbour count even for a whole move; the same request gave -4000
    // just before without it.
    b->ple_Flags4 |= PLE4_ROLL_AT_START;
    delta = -10000;
    ClampObjectMove(b, &delta);
    EXPECT_EQ(delta, 0);  // it overlaps its predecessor already: no further back
    b->ple_Flags4 = 0;
    a->ple_Flags4 |= PLE4_ROLL_AT_END;
    delta = 10000;
    ClampObjectMove(a, &delta);
    EXPECT_EQ(delta, 0);  // the same towards its successor
    delta = INT_MAX;
    ClampObjectMove(b, &delta);
    // The limit holds the object's end, now at 9000, to at most INT_MAX - 1, so adding the change
    // cannot overflow.
    EXPECT_EQ(delta, INT_MAX - 1 - 9000);
}

}  // namespace
