// The program's arranger answers for transitions on a real movie: the
// neighbour search over nearby tracks, and room made with empty tracks.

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

// Room comes from at most three empty tracks at the end.
TEST_F(ArrangerTransitionFixture, RoomIsMadeWithAtMostThreeEmptyTracks) {
    PlayListEntry* a = Add(0, 0, 1000, SI_FLAG_VIDEO);
    PlayListEntry* b = Add(2, 900, 2000, SI_FLAG_VIDEO);
    PlayListEntry* blocker = Add(1, 500, 1500, SI_FLAG_VIDEO);
    const int32_t three[] = {1, 2, 3};
    ASSERT_TRUE(arranger_.MakeRoomForTransition(movie_, three, 3, a, 0, b, 1, 2));
    EXPECT_EQ(FindTrackIndexOfObject(movie_, blocker), 4);
    EXPECT_EQ(FindTrackIndexOfObject(movie_, b), 5);
    EXPECT_EQ(FindTrackIndexOfObject(movie_, a), 0);

    const int32_t four[] = {1, 2, 3, 4};
    EXPECT_FALSE(arranger_.MakeRoomForTransition(movie_, four, 4, a, 0, b, 1, 2));
    const int32_t top[] = {0};
    EXPECT_FALSE(arranger_.MakeRoomForTransition(movie_, top, 1, a, 0, b, 1, 2));
    // B above A is not made room for.
    EXPECT_FALSE(arranger_.MakeRoomForTransition(movie_, three, 1, a, 3, b, 1, 2));
}

}  // namespace
