// Copies of track objects: shifted into a track, and clipped to a span with
// the media cut where the span cuts the object.

#include <gtest/gtest.h>

#include <climits>

#include "model/arrangement/object_effects.h"
#include "model/editing/track_object_copy.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace {

class TrackObjectCopyTest : public query_test::QueryFixture {};

TEST_F(TrackObjectCopyTest, ClippedCopyLosesTheMaterialCutOffAtTheRightEnd) {
    PlayListEntry* source = Add(0, 1000, 5000);  // media 0..4000
    source->ple_StartOffset = 3000;
    source->ple_EndOffset = 3000;
    struct Case {
        bool reversed;
        int32_t startSample;
        int32_t endSample;
    };
    // [2000, 3000] cuts 1000 off the start and 2000 off the end; a reversed
    // object plays its media backwards, so the cuts fall on the other ends.
    for (const Case c : {Case{false, 1000, 2000}, Case{true, 2000, 3000}}) {
        SCOPED_TRACE(c.reversed);
        if (c.reversed) SFXSetActive(source, kFxIdReverse);
        PlayListEntry* copy = CopyObjectClipped(Track(0), Track(1), source, nullptr, 2000, 3000, PLE_COPY_NEW_OBJECT);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(On(1).front(), copy);
        EXPECT_EQ(copy->ple_StartZeit, 0);
        EXPECT_EQ(copy->ple_EndZeit, 1000);
        EXPECT_EQ(copy->ple_StartSample, c.startSample);
        EXPECT_EQ(copy->ple_EndSample, c.endSample);
        EXPECT_EQ(copy->ple_OrigStartSample, c.startSample);
        EXPECT_EQ(copy->ple_OrigEndSample, c.endSample);
        // The fades fit into the shorter copy.
        EXPECT_EQ(copy->ple_StartOffset, 1000);
        EXPECT_EQ(copy->ple_EndOffset, 0);
    }
    EXPECT_EQ(source->ple_StartSample, 0);
    EXPECT_EQ(source->ple_EndSample, 4000);

    // An object that only touches the span gives a copy of length 0; behind the given object.
    PlayListEntry* first = On(1).front();
    PlayListEntry* touching = CopyObjectClipped(Track(0), Track(1), source, first, 5000, 6000, PLE_COPY_NEW_OBJECT);
    ASSERT_NE(touching, nullptr);
    EXPECT_EQ(ListNextAs(first), touching);
    EXPECT_EQ(touching->ple_EndZeit - touching->ple_StartZeit, 0);
    EXPECT_EQ(CopyObjectClipped(Track(0), Track(1), source, nullptr, 3000, 2000, 0), nullptr);
    EXPECT_EQ(CopyObjectClipped(Track(0), nullptr, source, nullptr, 0, 1, 0), nullptr);
}

TEST_F(TrackObjectCopyTest, CopyIntoTrackIsShiftedAndLinkedBehindTheGivenObject) {
    PlayListEntry* source = Add(0, 1000, 3000);
    PlayListEntry* head = Add(2, 0, 500);
    Add(2, 9000, 9500);
    PlayListEntry* copy = CopyObjectIntoTrack(Track(2), source, head, 500);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(On(2).at(1), copy);
    EXPECT_EQ(copy->ple_StartZeit, 1500);
    EXPECT_EQ(copy->ple_EndZeit, 3500);
    EXPECT_EQ(copy->ple_EndSample, source->ple_EndSample);
    EXPECT_EQ(Track(2)->si_PlayListEntryCount, 3);
    // A shift that would put it before the start or past the end makes none.
    EXPECT_EQ(CopyObjectIntoTrack(Track(2), source, nullptr, -1001), nullptr);
    EXPECT_EQ(CopyObjectIntoTrack(Track(2), source, nullptr, INT_MAX - 2000), nullptr);
    EXPECT_EQ(CopyObjectIntoTrack(nullptr, source, nullptr, 0), nullptr);
    EXPECT_EQ(Track(2)->si_PlayListEntryCount, 3);
}

}  // namespace
