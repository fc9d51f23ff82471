// The program's arranger answers for transitions on a real movie through
// the partner search of dropped transitions: the neighbours of a cut, and
// room made with empty tracks.

#include <gtest/gtest.h>

#include "app/transition_arranger.h"
#include "core/config/config_manager.h"
#include "engine/video/transitions/transition_entries.h"
#include "engine/video/transitions/transition_files.h"
#include "engine/video/transitions/transition_info.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace {

class ArrangerTransitionFixture : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        SetTransitionArranger(&vidcraft::ProgramTransitionArranger());
        // Transition files only from the test's folder, never the program's settings.
        TransitionFolders folders;
        folders.slide = TempFolder();
        SetTransitionFolders(&folders);
    }
    void TearDown() override {
        SetTransitionFolders(nullptr);
        SetTransitionArranger(nullptr);
        QueryFixture::TearDown();
        // The model fixture's settings leave folders computed in the
        // configuration manager; the program's start-up tests begin without.
        if (CConfigurationManager* manager = GetConfigurationManager()) manager->Reset();
    }
    vidcraft::ArrangerTransitionNeighbours& arranger_ = vidcraft::ProgramTransitionArranger();
};

TEST_F(ArrangerTransitionFixture, FindsTheNearestObjectsEndingAndStartingInTheRange) {
    PlayListEntry* a = Add(2, 0, 1000, SI_FLAG_VIDEO);
    PlayListEntry* b = Add(2, 900, 2000, SI_FLAG_VIDEO, 7);
    Add(0, 950, 3000, SI_FLAG_VIDEO);  // starts in the range, two rows away
    PlayListEntry* partner = Add(3, 900, 2000, SI_FLAG_RAM, 7);
    Add(2, 0, 0, SI_FLAG_RAM);          // audio never counts
    TransitionNeighbours n;
    ASSERT_TRUE(arranger_.FindTransitionNeighbours(movie_, 2, 0, 899, 1001, &n, false));
    EXPECT_EQ(n.a, a);
    EXPECT_EQ(n.rowA, 2);
    EXPECT_EQ(n.b, b);
    EXPECT_EQ(n.rowB, 2);
    EXPECT_EQ(n.bPartner, partner);
    EXPECT_FALSE(arranger_.FindTransitionNeighbours(movie_, 2, 0, 5000, 6000, &n, false));

    // Built into an entry: one row, crossfade.
    CTransitions list;
    list.Build(movie_, 0);
    ASSERT_NE(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetFirst()->relation, 2);
    EXPECT_EQ(list.GetFirst()->kind, kTransitionCrossfade);
}

// Room comes from empty tracks at the end of the movie, moved in front of
// the first blocked track: as many as B needs to reach its new row (its
// span + new row - first blocked), at most three.
TEST_F(ArrangerTransitionFixture, RoomIsMadeWithAtMostThreeEmptyTracks) {
    PlayListEntry* a = Add(0, 0, 1000, SI_FLAG_VIDEO);
    PlayListEntry* b = Add(2, 900, 2000, SI_FLAG_VIDEO);
    PlayListEntry* blocker = Add(1, 500, 1500, SI_FLAG_VIDEO);
    SampleInfo* emptyTrack = GetTrack(movie_, 4);
    const int32_t blocked[] = {1, 2, 3};
    // More than three tracks to move (1 + 4 - 1), a blocked first track, or
    // B's new row not below A's: nothing changes.
    EXPECT_FALSE(arranger_.MakeRoomForTransition(movie_, blocked, 3, a, 0, b, 1, 4));
    const int32_t top[] = {0};
    EXPECT_FALSE(arranger_.MakeRoomForTransition(movie_, top, 1, a, 0, b, 0, 2));
    EXPECT_FALSE(arranger_.MakeRoomForTransition(movie_, blocked, 3, a, 3, b, 1, 2));
    EXPECT_EQ(FindTrackIndexOfObject(movie_, blocker), 1);
    EXPECT_EQ(GetTrack(movie_, 4), emptyTrack);

    // B to row 2 with track 1 blocked: two empty tracks come in behind track 0.
    ASSERT_TRUE(arranger_.MakeRoomForTransition(movie_, blocked, 3, a, 0, b, 1, 2));
    EXPECT_EQ(FindTrackIndexOfObject(movie_, a), 0);
    EXPECT_EQ(GetTrack(movie_, 1), emptyTrack);
    EXPECT_EQ(FindTrackIndexOfObject(movie_, blocker), 3);
    EXPECT_EQ(FindTrackIndexOfObject(movie_, b), 4);
    EXPECT_EQ(movie_->pi_SampleInfoCount, kTrackCount);
}

}  // namespace
