// Ripple and marking from a position: what moves, what stays, and that the
// selection and refused ripples leave the arrangement as it was.

#include "model/editing/ripple.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "model/editing/object_moves_engine.h"
#include "model/editing/object_stretch_services.h"
#include "model/editing/tests/ripple_test_support.h"
#include "platform/base/hresult.h"

namespace {

using ripple_test::Snapshot;

class RippleTest : public ripple_test::RippleFixture {
protected:
    // Video on track 1 at [0,1000) and [1000,3000) (the second grouped with its
    // audio part on track 4), an unrelated audio object on track 5.
    void Arrange() {
        v1_ = Add(1, 0, 1000, SI_FLAG_VIDEO);
        v2_ = Add(1, 1000, 3000, SI_FLAG_VIDEO, 7);
        a2_ = Add(4, 1000, 3000, SI_FLAG_RAM, 7);
        other_ = Add(5, 2000, 4000);
        ASSERT_NE(other_, nullptr);
        for (PlayListEntry* o : {v1_, v2_, a2_, other_}) o->ple_Flags &= ~PLE_NEEDS_REDRAW;
    }
    PlayListEntry* v1_ = nullptr;
    PlayListEntry* v2_ = nullptr;
    PlayListEntry* a2_ = nullptr;
    PlayListEntry* other_ = nullptr;
};

TEST_F(RippleTest, NothingToDoLeavesTheArrangementAlone) {
    Arrange();
    Select(v1_);
    const Snapshot before = Take();
    EXPECT_EQ(RippleObjectsFromPosition(movie_, 1000, 0, false, -1, -1), S_FALSE);
    EXPECT_EQ(Take(), before);
    EXPECT_EQ(RippleObjectsFromPosition(movie_, 5000, 500, true, -1, -1), S_OK);
    EXPECT_EQ(Take(), before);
    EXPECT_EQ(RippleObjectsFromPosition(nullptr, 0, 500, false, -1, -1), E_INVALIDARG);
    EXPECT_EQ(RippleObjectsFromPosition(movie_, 0, 500, false, kTrackCount, -1), E_INVALIDARG);
    EXPECT_EQ(RippleObjectsFromPosition(movie_, 0, 500, false, 3, 2), E_INVALIDARG);
    EXPECT_EQ(Take(), before);
}

TEST_F(RippleTest, GroupedAudioOutsideTheRangeMovesWithItsVideo) {
    Arrange();
    Select(other_);
    Select(v1_);
    EXPECT_EQ(RippleObjectsFromPosition(movie_, 1000, 500, false, 1, 1), S_OK);
    const Snapshot expected = {
        {1, 0, 1000, 1}, {1, 1500, 3500, 0}, {4, 1500, 3500, 0}, {5, 2000, 4000, 1}};
    EXPECT_EQ(Take(), expected);
    EXPECT_NE(v2_->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    EXPECT_EQ(v1_->ple_Flags & PLE_NEEDS_REDRAW, 0u);
}

// Counts the transition rebuilds a ripple asks for.
class TransitionCounter : public IObjectStretchServices {
public:
    void UpdateProjectTransitions(ProjektInfo* pi, int) override { rebuilt.push_back(pi); }
    std::vector<ProjektInfo*> rebuilt;
};

TEST_F(RippleTest, AllTracksMoveEverythingFromThePositionOn) {
    Arrange();
    TransitionCounter transitions;
    SetObjectStretchServices(&transitions);
    EXPECT_EQ(RippleObjectsFromPosition(movie_, 1000, 250, false, 0, -1), S_OK);
    // Nothing behind the last object and a refused ripple rebuild nothing.
    EXPECT_EQ(RippleObjectsFromPosition(movie_, 9000, 250, false, 0, -1), S_OK);
    EXPECT_EQ(RippleObjectsFromPosition(movie_, 0, -10, false, 0, -1), E_FAIL);
    SetObjectStretchServices(nullptr);
    const Snapshot expected = {
        {1, 0, 1000, 0}, {1, 1250, 3250, 0}, {4, 1250, 3250, 0}, {5, 2250, 4250, 0}};
    EXPECT_EQ(Take(), expected);
    // The transitions are rebuilt once, after the move.
    EXPECT_EQ(transitions.rebuilt, std::vector<ProjektInfo*>{movie_});
}

TEST_F(RippleTest, NeighboursOverlappingTheFirstMovedObjectMoveAlong) {
    Arrange();
    PlayListEntry* title = Add(2, 1200, 1800, SI_FLAG_TITLE);  // overlaps v2_ on the next track
    PlayListEntry* far =
        Add(3, 1200, 1800, SI_FLAG_PICTURE);  // overlaps the title (and the audio part)
    ASSERT_NE(far, nullptr);
    Select(title);
    EXPECT_EQ(RippleObjectsFromPosition(movie_, 1000, 100, true, 1, 1), S_OK);
    EXPECT_EQ(title->ple_StartZeit, 1300);
    EXPECT_EQ(far->ple_StartZeit, 1300);
    // The audio part overlaps the picture, the object on the last track overlaps the audio part.
    EXPECT_EQ(other_->ple_StartZeit, 2100);
    EXPECT_EQ(v1_->ple_StartZeit, 0);
    EXPECT_EQ(v2_->ple_StartZeit, 1100);
    EXPECT_EQ(a2_->ple_StartZeit, 1100);
    // Selection as before, partner marks gone.
    EXPECT_NE(title->ple_Flags & PLE_SELECTED, 0u);
    for (PlayListEntry* o : {v1_, v2_, a2_, other_, far}) {
        EXPECT_EQ(o->ple_Flags & PLE_SELECTED, 0u);
        EXPECT_EQ(o->ple_Flags3 & (PLE3_RIPPLE_PARTNER | PLE3_RIPPLE_SAVED_SELECTION), 0u);
    }
}

TEST_F(RippleTest, RefusedRippleReportsFailureAndMovesNothing) {
    Arrange();
    Select(a2_);
    const Snapshot before = Take();
    // Moving left past 0 cannot be granted in full.
    EXPECT_EQ(RippleObjectsFromPosition(movie_, 1000, -1500, false, -1, -1), E_FAIL);
    EXPECT_EQ(Take(), before);
    EXPECT_EQ(RippleObjectsFromPosition(movie_, 1000, INT_MAX - 3500, false, -1, -1), E_FAIL);
    EXPECT_EQ(Take(), before);
}

TEST_F(RippleTest, MarkingFromAPosition) {
    Arrange();
    // An object starting exactly at the position is marked; results 0 / 1.
    EXPECT_EQ(MarkObjectsFromPosition(Track(1), 1000, kRippleMarkInsert, false), S_OK);
    EXPECT_EQ(v1_->ple_Flags & kRippleMarkInsert, 0u);
    EXPECT_NE(v2_->ple_Flags & kRippleMarkInsert, 0u);
    EXPECT_EQ(a2_->ple_Flags & kRippleMarkInsert, 0u);
    EXPECT_EQ(MarkObjectsFromPosition(Track(1), 1000, kRippleMarkInsert, true), S_OK);
    EXPECT_NE(a2_->ple_Flags & kRippleMarkInsert, 0u);
    EXPECT_EQ(other_->ple_Flags & kRippleMarkInsert, 0u);
    EXPECT_EQ(MarkObjectsFromPosition(Track(0), 0, kRippleMarkInsert, true), S_FALSE);
    EXPECT_EQ(MarkObjectsFromPosition(nullptr, 0, kRippleMarkInsert, true), E_INVALIDARG);

    EXPECT_EQ(MarkObjectGroupFromPosition(movie_, v2_, 0, 0), E_INVALIDARG);
    EXPECT_EQ(MarkObjectGroupFromPosition(movie_, nullptr, 0, 1), E_INVALIDARG);
    EXPECT_EQ(MarkObjectGroupFromPosition(movie_, v2_, 500, 0x2000), S_OK);
    EXPECT_NE(a2_->ple_Flags & 0x2000, 0u);
    EXPECT_EQ(other_->ple_Flags & 0x2000, 0u);

    EXPECT_EQ(MarkObjectsFromPositionAllTracks(movie_, 3500, 0x4000), S_FALSE);
    EXPECT_EQ(MarkObjectsFromPositionAllTracks(movie_, 2000, 0x4000), S_OK);
    EXPECT_NE(other_->ple_Flags & 0x4000, 0u);
    EXPECT_EQ(MarkObjectsFromPositionInTracks(movie_, 0, 1, 99, -1), E_INVALIDARG);

    EXPECT_EQ(FindLastObjectFromPosition(Track(1), 1000), v2_);
    EXPECT_EQ(FindLastObjectFromPosition(Track(1), 1001), nullptr);
    EXPECT_EQ(FindLastObjectFromPosition(Track(0), 0), nullptr);
    EXPECT_EQ(FindFirstTrackWithObjectFromPosition(movie_, 1500, -1, -1), other_);
    EXPECT_EQ(FindFirstTrackWithObjectFromPosition(movie_, 1000, 2, 4), a2_);
}

TEST_F(RippleTest, MoveEngineTrialGrantsWhatKeepsStartsAtZero) {
    Arrange();
    Select(v2_);
    Select(a2_);
    const MovePreparation prep = PrepareMove(movie_);
    EXPECT_EQ(prep.firstTrack, 1);
    EXPECT_EQ(prep.lastTrack, 4);
    int32_t dt = -5000, dtr = 3;
    EXPECT_TRUE(MoveSelectedObjects(movie_, movie_, &dt, &dtr, v2_, nullptr, kMoveSelectedTrial));
    EXPECT_EQ(dt, -1000);
    EXPECT_EQ(dtr, 0);
    EXPECT_EQ(v2_->ple_StartZeit, 1000);
    dt = -1000;
    EXPECT_TRUE(MoveSelectedObjects(movie_, movie_, &dt, &dtr, v2_, nullptr, kMoveSelectedReal));
    // v2_ now starts at 0 like v1_ and is linked in after it.
    EXPECT_EQ(ListFirstAs<PlayListEntry>(&Track(1)->si_PlayListEntryList), v1_);
    EXPECT_EQ(v2_->ple_StartZeit, 0);
    EXPECT_EQ(a2_->ple_EndZeit, 2000);
    EXPECT_FALSE(
        MoveSelectedObjects(nullptr, nullptr, &dt, &dtr, nullptr, nullptr, kMoveSelectedReal));
}

}  // namespace
