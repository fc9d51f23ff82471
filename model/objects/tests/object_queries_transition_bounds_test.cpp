// Working bounds of objects under transitions, which every position query reads.

#include <gtest/gtest.h>

#include "model/objects/object_transition_bounds.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace {

using query_test::QueryFixture;

class TransitionBoundsTest : public QueryFixture {
protected:
    PlayListEntry* AddWithFades(int32_t start, int32_t end, int32_t fadeIn, int32_t fadeOut) {
        PlayListEntry* ple = Add(0, start, end);
        ple->ple_StartOffset = fadeIn;
        ple->ple_EndOffset = fadeOut;
        ple->ple_TempEndZeit = -1;
        return ple;
    }
    void Update() { UpdateObjectTransitionBounds(movie_, Track(0)); }
};

TEST_F(TransitionBoundsTest, SingleObjectKeepsItsOwnValuesCutToItsLength) {
    PlayListEntry* a = AddWithFades(0, 1000, 1500, 300);
    Update();
    EXPECT_EQ(a->ple_TempEndZeit, 1000);
    EXPECT_EQ(a->ple_TempEndOffset, 300);
    EXPECT_EQ(a->ple_TempStartOffset, 700);  // the fade-in cannot reach into the fade-out
}

TEST_F(TransitionBoundsTest, OverlapWithoutJoinEndsTheFirstAtTheSecondsStart) {
    PlayListEntry* a = AddWithFades(0, 5000, 0, 1500);
    PlayListEntry* b = AddWithFades(4000, 8000, 0, 0);
    Update();
    EXPECT_EQ(a->ple_TempEndZeit, 4000);
    EXPECT_EQ(a->ple_TempEndOffset, 500);  // the part of the fade-out before b's start
    EXPECT_EQ(b->ple_TempEndZeit, 8000);
    a->ple_EndOffset = 900;  // the fade-out starts behind b's start
    Update();
    EXPECT_EQ(a->ple_TempEndOffset, 0);
}

TEST_F(TransitionBoundsTest, LinkedPartBetweenJoinedObjects) {
    PlayListEntry* a = AddWithFades(0, 5000, 0, 0);
    PlayListEntry* link = AddWithFades(4000, 5000, 100, 100);
    link->ple_Flags2 |= PLE2_LINKED_PART;
    PlayListEntry* b = AddWithFades(4000, 9000, 0, 0);
    b->ple_Flags |= PLE_JOINED_PREV;
    // The list order puts the transition between them.
    ASSERT_EQ(ListNextAs(a), link);
    ASSERT_EQ(ListNextAs(link), b);
    Update();
    EXPECT_EQ(link->ple_TempEndZeit, 4000);
    EXPECT_EQ(link->ple_TempStartOffset, 0);
    EXPECT_EQ(link->ple_TempEndOffset, 0);
    EXPECT_EQ(a->ple_TempEndZeit, 5000);  // min(own end, b's working end)
}

TEST_F(TransitionBoundsTest, JoinedObjectInsideItsPredecessorIsOneFadeIn) {
    PlayListEntry* a = AddWithFades(0, 9000, 0, 0);
    PlayListEntry* b = AddWithFades(2000, 4000, 0, 0);
    b->ple_Flags |= PLE_JOINED_PREV;
    Update();
    EXPECT_EQ(b->ple_TempStartOffset, 2000);  // its whole length
    // a's own part runs into b's working fade-in.
    EXPECT_EQ(a->ple_TempEndZeit, 4000);
    EXPECT_EQ(a->ple_TempEndOffset, 2000);
}

TEST_F(TransitionBoundsTest, NullArgumentsAndEmptyTracksAreLeftAlone) {
    UpdateObjectTransitionBounds(nullptr, Track(0));
    UpdateObjectTransitionBounds(movie_, nullptr);
    UpdateObjectTransitionBounds(movie_, Track(1));
}

// The query reads the working end: an object cut short by the next one's
// start is found up to that start inclusive, and the material must match.
TEST_F(TransitionBoundsTest, PositionQueryFindsUpToTheWorkingEnd) {
    PlayListEntry* a = AddWithFades(0, 5000, 0, 0);
    PlayListEntry* b = AddWithFades(4000, 8000, 0, 0);
    EXPECT_EQ(FindObjectAtPositionWithMaterial(movie_, Track(0), 4000, SI_FLAG_RAM), a);
    EXPECT_EQ(FindObjectAtPositionWithMaterial(movie_, Track(0), 4001, SI_FLAG_RAM), b);
    EXPECT_EQ(FindObjectAtPositionWithMaterial(movie_, Track(0), 8000, SI_FLAG_RAM), b);
    EXPECT_EQ(FindObjectAtPositionWithMaterial(movie_, Track(0), 8001, SI_FLAG_RAM), nullptr);
    EXPECT_EQ(FindObjectAtPositionWithMaterial(movie_, Track(0), 100, SI_FLAG_VIDEO), nullptr);
    EXPECT_EQ(FindObjectAtPositionWithMaterial(nullptr, Track(0), 100, SI_FLAG_RAM), nullptr);
    EXPECT_EQ(FindObjectAtPositionWithMaterial(movie_, nullptr, 100, SI_FLAG_RAM), nullptr);
}

}  // namespace
