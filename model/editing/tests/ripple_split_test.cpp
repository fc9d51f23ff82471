// Splitting at a position, regrouping behind it, making room and clearing.

#include <gtest/gtest.h>

#include <climits>

#include "model/editing/ripple.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "platform/base/hresult.h"

namespace {

// Cuts objects at a position and checks what becomes of the two parts: where they lie, which group
// they belong to, and whether room is opened or closed between them. A cut shortens the original
// object to the front part and links a new object in behind it. The tests therefore keep the
// pointer from Add for the front and fetch the tail as the last object of the track. Groups carry
// an edit to tracks outside the given range.
class RippleSplitTest : public query_test::QueryFixture {
protected:
    // Reads the track's stored count instead of walking the list, so these checks also cover the
    // upkeep of that field.
    int32_t Count(int32_t n) { return Track(n)->si_PlayListEntryCount; }
    // Returns the last object in list order, or nullptr for an empty track.
    PlayListEntry* Last(int32_t n) {
        PlayListEntry* last = nullptr;
        for (auto* o = ListFirstAs<PlayListEntry>(&Track(n)->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            last = o;
        return last;
    }
};

TEST_F(RippleSplitTest, SplitsStraddlingObjectsWithTheirGroup) {
    PlayListEntry* video = Add(1, 0, 2000, SI_FLAG_VIDEO, 9);
    Add(4, 0, 2000, SI_FLAG_RAM, 9);
    Add(5, 0, 2000);        // not in the range, not grouped: stays whole
    Add(2, 0, 1000);        // ends exactly at the position: not split
    // The range covers tracks 1 and 2; track 4 is cut only because its object shares group 9 with
    // the video.
    EXPECT_EQ(SplitTracksAt(movie_, 1000, 1, 2), S_OK);
    EXPECT_EQ(Count(1), 2);
    EXPECT_EQ(Count(4), 2);
    EXPECT_EQ(Count(5), 1);
    EXPECT_EQ(Count(2), 1);
    EXPECT_EQ(video->ple_EndZeit, 1000);
    // Every object in the range now starts or ends at 1000, so a second split finds nothing to
    // cut.
    EXPECT_EQ(SplitTracksAt(movie_, 1000, 1, 2), S_FALSE);
    EXPECT_EQ(SplitTracksAt(movie_, 1000, 3, 2), E_INVALIDARG);
    EXPECT_EQ(SplitGroupAt(0, movie_, 1000), E_INVALIDARG);
    EXPECT_EQ(SplitTrackAt(nullptr, movie_, 1000), E_INVALIDARG);
    EXPECT_EQ(SplitObjectOrGroupAt(nullptr, Track(1), movie_, 1000), E_INVALIDARG);
}

TEST_F(RippleSplitTest, PartsBehindTheSplitGetTheirOwnGroup) {
    PlayListEntry* video = Add(1, 0, 2000, SI_FLAG_VIDEO, 9);
    PlayListEntry* audio = Add(4, 0, 2000, SI_FLAG_RAM, 9);
    EXPECT_EQ(SplitAndMarkForInsert(Track(1), movie_, 1000), S_OK);
    PlayListEntry* videoTail = Last(1);
    PlayListEntry* audioTail = Last(4);
    // Without a cut, Last would return the original object and the group checks below would
    // compare it with itself.
    ASSERT_NE(videoTail, video);
    ASSERT_NE(audioTail, audio);
    EXPECT_EQ(video->ple_GroupNumber, 9);
    EXPECT_EQ(audio->ple_GroupNumber, 9);
    EXPECT_NE(videoTail->ple_GroupNumber, 9);
    EXPECT_NE(videoTail->ple_GroupNumber, 0);
    EXPECT_EQ(audioTail->ple_GroupNumber, videoTail->ple_GroupNumber);
    // The mark used to find the parts behind the split must be gone again afterwards.
    EXPECT_EQ(videoTail->ple_Flags & kRippleMarkInsert, 0u);
}

TEST_F(RippleSplitTest, MakeRoomCutsAndPushesTheTailRight) {
    PlayListEntry* video = Add(1, 0, 2000, SI_FLAG_VIDEO, 9);
    Add(4, 0, 2000, SI_FLAG_RAM, 9);
    // The tail [1000, 2000) moves by 500 to [1500, 2500), and its group partner on track 4 goes
    // along.
    EXPECT_EQ(MakeRoomAt(movie_, 1000, 500, 1, 1, false), S_OK);
    EXPECT_EQ(video->ple_EndZeit, 1000);
    EXPECT_EQ(Last(1)->ple_StartZeit, 1500);
    EXPECT_EQ(Last(1)->ple_EndZeit, 2500);
    EXPECT_EQ(Last(4)->ple_StartZeit, 1500);
    // Room that would push objects past the end of time is refused.
    EXPECT_EQ(MakeRoomAt(movie_, 1200, INT_MAX - 1000, -1, -1, false), E_FAIL);
    // The tail ends at 2500, so adding INT_MAX - 1000 would exceed INT_MAX by 1500.
    EXPECT_EQ(Last(1)->ple_StartZeit, 1500);
    EXPECT_EQ(MakeRoomAt(nullptr, 0, 1, -1, -1, false), E_INVALIDARG);
}

TEST_F(RippleSplitTest, ClearRangeLeavesTheGap) {
    Add(0, 0, 3000);
    // The third argument is a length: 1000 from position 1000 removes [1000, 2000).
    // ClearTrackRange below takes an end position instead.
    EXPECT_EQ(ClearRange(movie_, 1000, 1000, 0, 0), S_OK);
    ASSERT_EQ(Count(0), 2);
    EXPECT_EQ(ListFirstAs<PlayListEntry>(&Track(0)->si_PlayListEntryList)->ple_EndZeit, 1000);
    EXPECT_EQ(Last(0)->ple_StartZeit, 2000);
    EXPECT_EQ(ClearRange(nullptr, 0, 1, 0, 0), E_INVALIDARG);
    EXPECT_EQ(ClearRange(movie_, 0, 1, kTrackCount, -1), E_INVALIDARG);
}

// Closing the gap moves what follows through the move engine: the sound
// grouped with a video on another track stays in step with it.
TEST_F(RippleSplitTest, ClearingATrackRangeClosesTheGapWithTheGroupsOnOtherTracks) {
    PlayListEntry* first = Add(1, 0, 2000);
    PlayListEntry* video = Add(1, 2500, 4000, SI_FLAG_VIDEO, 9);
    PlayListEntry* sound = Add(4, 2500, 4000, SI_FLAG_RAM, 9);
    PlayListEntry* before = Add(4, 0, 500);
    // Clears [1000, 2500), which cuts first at 1000 and then shifts what follows left by 1500, so
    // the video goes from [2500, 4000) to [1000, 2500).
    EXPECT_EQ(ClearTrackRange(Track(1), 1000, 2500, 1), S_OK);
    ASSERT_EQ(Count(1), 2);
    EXPECT_EQ(first->ple_EndZeit, 1000);
    EXPECT_EQ(video->ple_StartZeit, 1000);
    EXPECT_EQ(video->ple_EndZeit, 2500);
    EXPECT_EQ(sound->ple_StartZeit, 1000);
    EXPECT_EQ(sound->ple_EndZeit, 2500);
    EXPECT_EQ(before->ple_StartZeit, 0);
    EXPECT_EQ(video->ple_Flags & PLE_SELECTED, 0u);  // the selection is as it was
    // An object straddling both ends is cut twice; without closing the gap stays.
    PlayListEntry* wide = Add(2, 0, 3000);
    EXPECT_EQ(ClearTrackRange(Track(2), 1000, 2000, 0), S_OK);
    ASSERT_EQ(Count(2), 2);
    EXPECT_EQ(wide->ple_EndZeit, 1000);
    EXPECT_EQ(Last(2)->ple_StartZeit, 2000);
    EXPECT_EQ(ClearTrackRange(nullptr, 0, 10, 1), E_INVALIDARG);
    // An empty range, with start equal to end, is rejected as an argument error.
    EXPECT_EQ(ClearTrackRange(Track(2), 10, 10, 1), E_INVALIDARG);
}

TEST_F(RippleSplitTest, TrackObjectsMoveToAnotherTrackSorted) {
    Add(0, 1000, 2000);
    Add(0, 3000, 4000);
    PlayListEntry* there = Add(1, 1500, 1600);
    // The 500 is subtracted from each moved start: 1000 becomes 500 and 3000 becomes 2500, so the
    // object already at 1500 ends up between them.
    MoveTrackObjects(Track(0), Track(1), 500);
    EXPECT_EQ(Count(0), 0);
    ASSERT_EQ(Count(1), 3);
    EXPECT_EQ(ListFirstAs<PlayListEntry>(&Track(1)->si_PlayListEntryList)->ple_StartZeit, 500);
    EXPECT_EQ(ListNextAs(ListFirstAs<PlayListEntry>(&Track(1)->si_PlayListEntryList)), there);
    EXPECT_EQ(Last(1)->ple_EndZeit, 3500);
}

}  // namespace
