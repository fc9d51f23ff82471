// Joining a split object again through the scene command: the two halves of
// a cut become the object they were, as one undo step; halves with a gap in
// their media, or of other media, stay apart.
#include "app/arranger/editing/object_joining.h"

#include <gtest/gtest.h>

#include "app/arranger/editing/tests/editing_test_support.h"
#include "model/arrangement/play_list_entry.h"
#include "model/editing/object_splitting.h"

namespace object_joining_test {

using editing_test::EditingFixture;

constexpr UINT kJoinScene = 33501;

class ObjectJoining : public EditingFixture {};

TEST_F(ObjectJoining, TheHalvesOfACutJoinAgain) {
    PlayListEntry* whole = Add(0, 1000, 9000, SI_FLAG_VIDEO);
    const int32_t endSample = whole->ple_EndSample;
    ASSERT_TRUE(SplitTrackObjectsAt(Track(0), 4000));
    ASSERT_EQ(On(0).size(), 2u);
    Select(On(0)[0]);
    EXPECT_EQ(Update(kJoinScene, movie_).enabled, 1);
    const int32_t undo = movie_->pi_UndoCount;
    Command(kJoinScene, movie_);
    ASSERT_EQ(On(0).size(), 1u);
    EXPECT_EQ(On(0)[0]->ple_StartZeit, 1000);
    EXPECT_EQ(On(0)[0]->ple_EndZeit, 9000);
    EXPECT_EQ(On(0)[0]->ple_EndSample, endSample);
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
    EXPECT_EQ(Update(kJoinScene, movie_).enabled, 0) << "nothing follows";
}

TEST_F(ObjectJoining, PartsWhoseMediaDoNotMeetStayApart) {
    PlayListEntry* left = Add(1, 0, 4000, SI_FLAG_VIDEO);
    ASSERT_TRUE(SplitTrackObjectsAt(Track(1), 2000));
    On(1)[1]->ple_StartSample += 10;  // a gap in the media
    EXPECT_EQ(FindContinuation(left), nullptr);
    EXPECT_FALSE(JoinWithContinuation(movie_, left));
    PlayListEntry* picture = Add(2, 0, 1000, SI_FLAG_PICTURE);
    Add(2, 1000, 2000, SI_FLAG_VIDEO);
    EXPECT_EQ(FindContinuation(picture), nullptr) << "another medium";
    EXPECT_EQ(On(1).size(), 2u);
}

}  // namespace object_joining_test
