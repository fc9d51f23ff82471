// Object moves: what moves along (group, linked parts, media), and that the
// selection and the object's own flags are what they were.

#include <gtest/gtest.h>

#include "model/arrangement/object_effects.h"
#include "model/editing/object_moves.h"
#include "model/editing/object_stretch.h"
#include "model/editing/tests/ripple_test_support.h"

namespace {

class ObjectMovesTest : public ripple_test::RippleFixture {};

TEST_F(ObjectMovesTest, NullObjectChangesNothing) {
    Add(1, 0, 1000, SI_FLAG_VIDEO);
    const ripple_test::Snapshot before = Take(~0u);
    EXPECT_EQ(MoveObject(movie_, 500, 0, nullptr, 16), 0);
    EXPECT_EQ(ShiftObjectWithNextLink(movie_, 500, nullptr, 20), 0);
    EXPECT_EQ(MoveMediaStart(movie_, 500, nullptr, 16), 0);
    EXPECT_EQ(Take(~0u), before);
}

TEST_F(ObjectMovesTest, GroupMovesAlongAndSelectionAndFlagsStay) {
    PlayListEntry* video = Add(1, 1000, 2000, SI_FLAG_VIDEO, 7);
    PlayListEntry* audio = Add(4, 1000, 2000, SI_FLAG_RAM, 7);
    PlayListEntry* other = Select(Add(5, 0, 500));
    video->ple_Flags = (video->ple_Flags & ~PLE_NEEDS_REDRAW) | 0x4000;
    const uint32_t oldFlags = video->ple_Flags;
    EXPECT_EQ(MoveObject(movie_, 300, 0, video, 16), 300);
    EXPECT_EQ(video->ple_StartZeit, 1300);
    EXPECT_EQ(audio->ple_StartZeit, 1300);
    EXPECT_EQ(other->ple_StartZeit, 0);
    EXPECT_EQ(video->ple_Flags & ~(PLE_JOINED_NEXT | PLE_JOINED_PREV | PLE_NEEDS_REDRAW), oldFlags);
    EXPECT_NE(video->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    EXPECT_EQ(audio->ple_Flags & PLE_SELECTED, 0u);
    EXPECT_NE(other->ple_Flags & PLE_SELECTED, 0u);
    // Flag 0x04: the group is not taken along.
    EXPECT_EQ(MoveObject(movie_, 200, 0, video, 16 | 4), 200);
    EXPECT_EQ(video->ple_StartZeit, 1500);
    EXPECT_EQ(audio->ple_StartZeit, 1300);
    // A move before position 0 stops there; the selected object elsewhere does not limit it.
    EXPECT_EQ(MoveObject(movie_, -5000, 0, video, 20), -1500);
    EXPECT_EQ(video->ple_StartZeit, 0);
    EXPECT_EQ(other->ple_StartZeit, 0);
}

TEST_F(ObjectMovesTest, LinkedPartsMoveByTheirOptionWord) {
    PlayListEntry* head = Add(0, 1000, 2000);
    PlayListEntry* a = Add(0, 2000, 3000);
    head->ple_Flags2 |= PLE2_LINKED_PART;
    PlayListEntry* tail = Add(0, 3000, 3500);
    tail->ple_Flags2 |= PLE2_LINKED_PART;
    // The following part: the end edge moves and the part with it.
    EXPECT_EQ(ShiftObjectWithNextLink(movie_, 100, a, 20), 100);
    EXPECT_EQ(GetMoveOptionWord(kMoveWithNextLink), 1);
    EXPECT_EQ(head->ple_StartZeit, 1000);
    EXPECT_EQ(a->ple_StartZeit, 2000);
    EXPECT_EQ(a->ple_EndZeit, 3100);
    EXPECT_EQ(tail->ple_StartZeit, 3100);
    EXPECT_EQ(tail->ple_EndZeit, 3600);
    // The preceding part: the start edge moves (the end stays) and the part with it.
    EXPECT_EQ(ShiftObjectWithPrevLink(movie_, 100, a, 20), 100);
    EXPECT_EQ(GetMoveOptionWord(kMoveWithNextLink), 0);
    EXPECT_EQ(GetMoveOptionWord(kMoveWithPrevLink), 1);
    EXPECT_EQ(head->ple_StartZeit, 1100);
    EXPECT_EQ(head->ple_EndZeit, 2100);
    EXPECT_EQ(a->ple_StartZeit, 2100);
    EXPECT_EQ(a->ple_StartSample, 100);
    EXPECT_EQ(a->ple_EndZeit, 3100);
    EXPECT_EQ(tail->ple_StartZeit, 3100);
    // The whole move that the audio/video offset uses keeps the length.
    EXPECT_EQ(MoveObjectWithPrevLinkedPart(movie_, 100, a, nullptr, 16), 100);
    EXPECT_EQ(head->ple_StartZeit, 1200);
    EXPECT_EQ(a->ple_StartZeit, 2200);
    EXPECT_EQ(a->ple_EndZeit, 3200);
    EXPECT_EQ(a->ple_StartSample, 100);
}

// A video with its sound grouped below, the sound playing at twice its
// speed: trimming the video's start trims the sound's with it, each media
// start at its own rate, and both ends stay.
TEST_F(ObjectMovesTest, StartTrimTakesTheGroupAtItsOwnRate) {
    PlayListEntry* video = Add(1, 1000, 5000, SI_FLAG_VIDEO, 7);
    PlayListEntry* audio = Add(4, 1000, 5000, SI_FLAG_RAM, 7);
    PlayListEntry* later = Add(4, 6000, 7000, SI_FLAG_RAM, 7);
    SetPlayListEntryTSPSResParams(audio, 2.0, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_);
    audio->ple_OrigStartSample = 0;
    audio->ple_OrigEndSample = 8000;
    ApplyObjectStretch(movie_, audio, 0);
    ASSERT_EQ(audio->ple_EndSample, 4000);

    EXPECT_EQ(ShiftObjectWithPrevLink(movie_, 1000, video, 16), 1000);
    for (PlayListEntry* o : {video, audio}) {
        EXPECT_EQ(o->ple_StartZeit, 2000);
        EXPECT_EQ(o->ple_EndZeit, 5000);
        EXPECT_EQ(o->ple_StartSample, 1000);
        EXPECT_EQ(o->ple_EndSample, 4000);
    }
    EXPECT_NEAR(audio->ple_OrigStartSample, 2000, 1);
    EXPECT_NEAR(audio->ple_OrigEndSample, 8000, 1);
    EXPECT_EQ(later->ple_StartZeit, 6000);
    EXPECT_TRUE(CheckObjectStretchConsistency(audio, 2.0, __FILE__, __LINE__, "test"));
    // Back past the media's first sample: limited to it, for both.
    EXPECT_EQ(ShiftObjectWithPrevLink(movie_, -1500, video, 16), -1000);
    EXPECT_EQ(video->ple_StartZeit, 1000);
    EXPECT_EQ(audio->ple_StartSample, 0);
    EXPECT_NEAR(audio->ple_OrigStartSample, 0, 1);
    // Never to nothing: one sample stays.
    EXPECT_EQ(ShiftObjectWithPrevLink(movie_, 9000, video, 16), 3999);
    EXPECT_EQ(video->ple_EndZeit - video->ple_StartZeit, 1);
    EXPECT_EQ(audio->ple_EndZeit - audio->ple_StartZeit, 1);
}

TEST_F(ObjectMovesTest, MediaMovesAgainstThePosition) {
    PlayListEntry* a = Add(0, 1000, 2000);
    a->ple_StartSample = 400;
    a->ple_EndSample = 1400;
    EXPECT_EQ(MoveMediaStartEx(movie_, 100, a, nullptr, 16), 100);
    EXPECT_EQ(GetMoveOptionWord(kMoveMediaStart), 1);
    EXPECT_EQ(a->ple_StartZeit, 1000);
    EXPECT_EQ(a->ple_EndZeit, 2000);
    EXPECT_EQ(a->ple_StartSample, 300);
    EXPECT_EQ(a->ple_EndSample, 1300);
    // The media cannot start before its first sample.
    EXPECT_EQ(MoveMediaStart(movie_, 1000, a, 16), 300);
    EXPECT_EQ(a->ple_StartSample, 0);
    EXPECT_EQ(a->ple_EndSample, 1000);
}

// A video with its sound grouped below, the sound playing at twice its
// speed: trimming the video's end trims the sound with it, and dragging the
// video's media drags the sound's, each at its own rate.
TEST_F(ObjectMovesTest, EndTrimAndMediaDragTakeTheGroupAtItsOwnRate) {
    PlayListEntry* video = Add(1, 1000, 5000, SI_FLAG_VIDEO, 7);
    PlayListEntry* audio = Add(4, 1000, 5000, SI_FLAG_RAM, 7);
    PlayListEntry* later = Add(4, 6000, 7000, SI_FLAG_RAM, 7);
    SetPlayListEntryTSPSResParams(audio, 2.0, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_);
    audio->ple_OrigStartSample = 0;
    audio->ple_OrigEndSample = 8000;
    ApplyObjectStretch(movie_, audio, 0);
    ASSERT_EQ(audio->ple_EndSample, 4000);
    ASSERT_EQ(audio->ple_EndZeit, 5000);

    EXPECT_EQ(ShiftObjectWithNextLink(movie_, -1000, video, 16), -1000);
    EXPECT_EQ(video->ple_EndZeit, 4000);
    EXPECT_EQ(video->ple_EndSample, 3000);
    EXPECT_EQ(audio->ple_EndZeit, 4000);
    EXPECT_EQ(audio->ple_EndSample, 3000);
    EXPECT_NEAR(audio->ple_OrigEndSample, 6000, 1);
    // A member of the group that does not end there keeps its end.
    EXPECT_EQ(later->ple_EndZeit, 7000);

    EXPECT_EQ(MoveMediaStartEx(movie_, -500, video, nullptr, 16), -500);
    for (PlayListEntry* o : {video, audio}) {
        EXPECT_EQ(o->ple_StartZeit, 1000);
        EXPECT_EQ(o->ple_EndZeit, 4000);
        EXPECT_EQ(o->ple_StartSample, 500);
        EXPECT_EQ(o->ple_EndSample, 3500);
    }
    EXPECT_NEAR(audio->ple_OrigStartSample, 1000, 1);
    EXPECT_NEAR(audio->ple_OrigEndSample, 7000, 1);
    EXPECT_TRUE(CheckObjectStretchConsistency(audio, 2.0, __FILE__, __LINE__, "test"));
    EXPECT_TRUE(CheckObjectStretchConsistency(video, 1.0, __FILE__, __LINE__, "test"));
}

TEST_F(ObjectMovesTest, OverlapTests) {
    PlayListEntry* a = Add(0, 0, 1000, SI_FLAG_RAM, 7);
    PlayListEntry* b40 = Add(1, 600, 1600, SI_FLAG_RAM, 7);
    PlayListEntry* b60 = Add(2, 400, 1400, SI_FLAG_RAM, 7);
    PlayListEntry* other = Add(3, 0, 1000, SI_FLAG_RAM, 8);
    EXPECT_FALSE(IsGroupedOverlap(a, b40));
    EXPECT_TRUE(IsGroupedOverlap(a, b60));
    EXPECT_FALSE(IsGroupedOverlap(a, other));
    EXPECT_FALSE(IsGroupedOverlap(a, a));
    EXPECT_FALSE(IsGroupedOverlap(nullptr, a));
    // A neighbour of a that b overlaps more than a: not a's partner.
    Add(0, 1000, 3000);
    EXPECT_FALSE(IsGroupedOverlap(a, Add(4, 400, 3000, SI_FLAG_RAM, 7)));

    movie_->pi_RangeInfo.ri_Left = 1000;
    movie_->pi_RangeInfo.ri_Right = 2000;
    EXPECT_TRUE(IsObjectInRange(movie_, Add(5, 500, 3000)));
    EXPECT_TRUE(IsObjectInRange(movie_, Add(5, 1500, 1800)));
    EXPECT_FALSE(IsObjectInRange(movie_, Add(5, 2100, 2500)));
    EXPECT_FALSE(IsObjectInRange(nullptr, a));
}

TEST_F(ObjectMovesTest, ReinsertMovesTheObjectAndWhatFollows) {
    PlayListEntry* before = Add(0, 0, 1000);
    PlayListEntry* a = Add(0, 1000, 2000, SI_FLAG_RAM, 5);
    PlayListEntry* after = Add(0, 2500, 3000);
    PlayListEntry* partner = Add(1, 1000, 2000, SI_FLAG_RAM, 5);
    Select(before);
    const ripple_test::Snapshot snapshot = Take(~0u);
    EXPECT_TRUE(ReinsertObject(movie_, a, 0));
    EXPECT_EQ(Take(~0u), snapshot);
    EXPECT_FALSE(ReinsertObject(nullptr, a, 10));
    EXPECT_FALSE(ReinsertObjectWrap(movie_, nullptr, 10));
    EXPECT_TRUE(ReinsertObjectWrap(movie_, a, 300));
    EXPECT_EQ(before->ple_StartZeit, 0);
    EXPECT_EQ(a->ple_StartZeit, 1300);
    EXPECT_EQ(after->ple_StartZeit, 2800);
    EXPECT_EQ(partner->ple_StartZeit, 1300);
    EXPECT_NE(before->ple_Flags & PLE_SELECTED, 0u);
    EXPECT_EQ(a->ple_Flags & PLE_SELECTED, 0u);
    EXPECT_NE(a->ple_Flags & PLE_NEEDS_REDRAW, 0u);
}

}  // namespace
