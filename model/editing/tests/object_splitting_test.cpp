// Splitting objects at a position, copying them clipped to a span, and the
// duplicate of the selection, with a failed allocation in the middle.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/editing/object_copies.h"
#include "model/editing/object_splitting.h"
#include "model/editing/project_length.h"
#include "model/editing/track_object_copy.h"
#include "model/objects/object_transition_bounds.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/undo/undo_history.h"

namespace object_splitting_test {
namespace {

// (start, end, selected) of every object of a track, in list order.
using Span = std::tuple<int32_t, int32_t, bool>;

class ObjectSplittingTest : public query_test::QueryFixture {
protected:
    std::vector<Span> Spans(int32_t track) {
        std::vector<Span> spans;
        for (auto* o = ListFirstAs<PlayListEntry>(&Track(track)->si_PlayListEntryList); o != nullptr;
             o = ListNextAs(o))
            spans.emplace_back(o->ple_StartZeit, o->ple_EndZeit, (o->ple_Flags & PLE_SELECTED) != 0);
        return spans;
    }
    void ClearTracks() {
        for (int32_t t = 0; t < kTrackCount; ++t)
            while (auto* o = ListFirstAs<PlayListEntry>(&Track(t)->si_PlayListEntryList)) DeleteTrackObject(Track(t), o);
    }
    void ClearObjectSelection() {
        for (int32_t t = 0; t < kTrackCount; ++t)
            for (PlayListEntry* o : On(t)) o->ple_Flags &= ~PLE_SELECTED;
    }
    void TearDown() override {
        FailObjectAllocationAfter(-1);
        QueryFixture::TearDown();
    }
};

TEST_F(ObjectSplittingTest, SplitAtAnExactEdgeChangesNothing) {
    PlayListEntry* a = Select(Add(0, 1000, 2000));
    Select(Add(0, 2000, 3000));
    for (int32_t at : {1000, 2000, 3000, 500, 3500}) {
        SCOPED_TRACE(at);
        EXPECT_TRUE(SplitTrackObjectsAt(Track(0), at));
        EXPECT_TRUE(SplitSelectedObjectsAt(movie_, at));
        EXPECT_FALSE(SplitObjectsAtPosition(movie_, at, kSplitSelectHalves));
        EXPECT_EQ(Spans(0), (std::vector<Span>{{1000, 2000, true}, {2000, 3000, true}}));
    }
    EXPECT_EQ(a->ple_EndSample, 1000);
}

TEST_F(ObjectSplittingTest, SplitCutsTheMediaAndEveryObjectOnce) {
    PlayListEntry* a = Add(0, 1000, 3000);
    Add(0, 1500, 2500);
    PlayListEntry* reversed = Add(1, 1000, 3000);
    SFXSetActive(reversed, kFxIdReverse);
    ASSERT_TRUE(SplitTrackObjectsAt(Track(0), 2000));
    EXPECT_EQ(Spans(0), (std::vector<Span>{{1000, 2000, false}, {1500, 2000, false}, {2000, 2500, false},
                                           {2000, 3000, false}}));
    EXPECT_EQ(a->ple_EndSample, 1000);
    EXPECT_EQ(On(0)[2]->ple_StartSample, 500);
    EXPECT_EQ(On(0)[3]->ple_StartSample, 1000);
    // A reversed object plays its media backwards: its left half keeps the media's end.
    ASSERT_TRUE(SplitTrackObjectsAt(Track(1), 2000));
    EXPECT_EQ(On(1)[0]->ple_StartSample, 1000);
    EXPECT_EQ(On(1)[0]->ple_EndSample, 2000);
    EXPECT_EQ(On(1)[1]->ple_StartSample, 0);
    EXPECT_EQ(On(1)[1]->ple_EndSample, 1000);
}

// The halves get their own working bounds at once: the left one no longer
// reaches to the whole object's end, and every value equals a fresh walk's.
TEST_F(ObjectSplittingTest, SplitHalvesCarryTheirOwnWorkingBounds) {
    Add(0, 1000, 3000);
    Add(0, 2800, 4000);  // overlaps the first: a transition at its end
    UpdateObjectTransitionBounds(movie_, Track(0));
    ASSERT_TRUE(SplitObjectsAtPosition(movie_, 2000, 0));
    std::vector<std::tuple<int32_t, int32_t, int32_t>> after;
    for (PlayListEntry* o : On(0)) after.emplace_back(o->ple_TempEndZeit, o->ple_TempStartOffset, o->ple_TempEndOffset);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(std::get<0>(after[0]), 2000) << "the left half ends at the cut";
    UpdateObjectTransitionBounds(movie_, Track(0));
    for (size_t i = 0; i < after.size(); ++i) {
        const PlayListEntry* o = On(0)[i];
        EXPECT_EQ(after[i], std::make_tuple(o->ple_TempEndZeit, o->ple_TempStartOffset, o->ple_TempEndOffset)) << i;
    }
}

// The curves of a split object: each part keeps the points it plays (the
// media from 1000 here, so media and arrangement positions differ), a curve
// passing the cut gets a point there in both, and every value stays.
TEST_F(ObjectSplittingTest, SplitKeepsEveryCurvePointInThePartThatPlaysIt) {
    PlayListEntry* a = Add(0, 5000, 9000);
    a->ple_StartSample = a->ple_OrigStartSample = 1000;
    a->ple_EndSample = a->ple_OrigEndSample = 5000;
    const auto set = [&](int32_t id, std::vector<std::pair<int32_t, int32_t>> points) {
        for (const auto& [at, level] : points) ORFXSetValueAt(a, id, at, level);
    };
    set(12, {{5500, 0}, {6500, 1000}, {8500, 0}});  // media 1500, 2500, 4500: passes the cut
    set(13, {{5200, 7}, {7000, 9}});                // a point at the cut itself
    set(14, {{8000, 3}});                           // only behind the cut
    std::vector<int32_t> before;
    for (int32_t id : {12, 13, 14})
        for (int32_t t = 4900; t <= 9100; t += 50) before.push_back(ORFXGetValueAt(a, t, id));

    ASSERT_TRUE(SplitTrackObjectsAt(Track(0), 7000));  // media 3000
    ASSERT_EQ(On(0).size(), 2u);
    PlayListEntry* left = On(0)[0];
    PlayListEntry* right = On(0)[1];
    const auto points = [](PlayListEntry* o, int32_t id) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const CurvePoint& p : ORFXFindCurve(o, id)->oc_Points) out.emplace_back(p.Position, p.Level);
        return out;
    };
    using Points = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(points(left, 12), (Points{{1500, 0}, {2500, 1000}, {3000, 750}}));
    EXPECT_EQ(points(right, 12), (Points{{3000, 750}, {4500, 0}}));
    EXPECT_EQ(points(left, 13), (Points{{1200, 7}, {3000, 9}}));
    EXPECT_EQ(points(right, 13), (Points{{3000, 9}}));
    EXPECT_EQ(points(left, 14), (Points{{3000, 3}}));
    EXPECT_EQ(points(right, 14), (Points{{4000, 3}}));
    std::vector<int32_t> after;
    for (int32_t id : {12, 13, 14})
        for (int32_t t = 4900; t <= 9100; t += 50) after.push_back(ORFXGetValueAt(t < 7000 ? left : right, t, id));
    EXPECT_EQ(after, before);
    EXPECT_DOUBLE_EQ(ORFXFindCurve(right, 12)->oc_Points[0].Param, 0.0);
    EXPECT_DOUBLE_EQ(ORFXFindCurve(left, 12)->oc_Points[0].Param, 0.25);
}

TEST_F(ObjectSplittingTest, CommandSplitKeepsTheSelectionOnTheAskedHalves) {
    struct Case {
        const char* name;
        bool selectFirst;    // the first object is selected before the split
        uint32_t flags;
        std::vector<Span> track0;
        std::vector<Span> track1;
    } cases[] = {
        // Selected objects there: only they are cut; the right halves stay selected.
        {"selected, right halves", true, 0, {{0, 500, false}, {500, 1000, true}}, {{0, 1000, false}}},
        {"selected, left halves", true, kSplitKeepLeftHalves, {{0, 500, true}, {500, 1000, false}},
         {{0, 1000, false}}},
        // None selected there: every object is cut; with a flag the right halves are selected.
        {"none selected, flag 1", false, kSplitSelectHalves, {{0, 500, false}, {500, 1000, true}},
         {{0, 500, false}, {500, 1000, true}}},
        {"none selected, no flag", false, 0, {{0, 500, false}, {500, 1000, false}},
         {{0, 500, false}, {500, 1000, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTracks();
        PlayListEntry* a = Add(0, 0, 1000, SI_FLAG_RAM, 7);
        Add(1, 0, 1000, SI_FLAG_RAM, 7);
        if (c.selectFirst) Select(a);
        ASSERT_TRUE(SplitObjectsAtPosition(movie_, 500, c.flags));
        EXPECT_EQ(Spans(0), c.track0);
        EXPECT_EQ(Spans(1), c.track1);
        // The right halves of group 7 form a group of their own; no object keeps the new mark.
        for (int32_t t : {0, 1})
            for (PlayListEntry* o : On(t)) {
                EXPECT_EQ(o->ple_Flags & PLE_SPLIT_PART, 0u);
                if (o->ple_StartZeit == 0) {
                    EXPECT_EQ(o->ple_GroupNumber, 7);
                }
            }
        EXPECT_NE(On(0).back()->ple_GroupNumber, 7);
        if (Spans(1).size() == 2) {
            EXPECT_EQ(On(1).back()->ple_GroupNumber, On(0).back()->ple_GroupNumber);
        }
    }
}

TEST_F(ObjectSplittingTest, FrameSnapOnlyWhenAVisualObjectIsCut) {
    Add(0, 0, 1000);                            // audio
    PlayListEntry* video = Add(1, 600, 2000, SI_FLAG_VIDEO);
    EXPECT_TRUE(CanSplitWithoutFrameSnap(movie_, 500));   // audio only
    EXPECT_FALSE(CanSplitWithoutFrameSnap(movie_, 700));  // audio and video
    EXPECT_TRUE(CanSplitWithoutFrameSnap(movie_, 600));   // the video's edge is not a cut
    // With a selected object under the position only the selected ones count.
    Select(ListFirstAs<PlayListEntry>(&Track(0)->si_PlayListEntryList));
    EXPECT_TRUE(CanSplitWithoutFrameSnap(movie_, 700));
    Select(video);
    EXPECT_FALSE(CanSplitWithoutFrameSnap(movie_, 700));
}

TEST_F(ObjectSplittingTest, ClippedCopiesOfATrack) {
    Add(0, 0, 1000);                                  // touches the span's start
    PlayListEntry* reversed = Add(0, 500, 3000);      // cut at the span's start
    SFXSetActive(reversed, kFxIdReverse);
    Add(0, 2500, 2600);                               // inside
    Add(0, 5000, 6000);                               // outside
    Add(2, 100, 200);                                 // the target's first object
    ASSERT_TRUE(CopyTrackObjectsClipped(Track(0), Track(2), 1000, 4000, PLE_COPY_NEW_OBJECT));
    // Behind the target's first object, in order, relative to the span start.
    EXPECT_EQ(Spans(2), (std::vector<Span>{{100, 200, false}, {0, 0, false}, {0, 2000, false}, {1500, 1600, false}}));
    // The reversed object clipped at the span start keeps its start sample and loses media at its end.
    PlayListEntry* copy = On(2)[2];
    EXPECT_EQ(copy->ple_StartSample, reversed->ple_StartSample);
    EXPECT_EQ(copy->ple_EndSample, reversed->ple_EndSample - 500);
    EXPECT_EQ(Track(2)->si_PlayListEntryCount, 4);

    // An object that cannot be made ends the copy; what was copied stays.
    FailObjectAllocationAfter(1);
    EXPECT_FALSE(CopyTrackObjectsClipped(Track(0), Track(3), 1000, 4000, PLE_COPY_NEW_OBJECT));
    EXPECT_EQ(Spans(3), (std::vector<Span>{{0, 0, false}}));
}

TEST_F(ObjectSplittingTest, DuplicateShiftsByAFifthOfTheLongest) {
    PlayListEntry* a = Select(Add(0, 0, 100, SI_FLAG_RAM, 3));
    PlayListEntry* b = Select(Add(0, 1000, 1050));
    PlayListEntry* c = Select(Add(1, 500, 507, SI_FLAG_RAM, 3));
    Add(1, 2000, 2100);  // not selected: not copied
    b->ple_Flags |= 0x2;
    const int32_t steps = movie_->pi_UndoCount;
    const DuplicateResult done = DuplicateSelectedObjects(movie_);
    EXPECT_EQ(done.made, 3);
    EXPECT_FALSE(done.stopped);
    EXPECT_EQ(Spans(0), (std::vector<Span>{{0, 100, false}, {20, 120, true}, {1000, 1050, false}, {1020, 1070, true}}));
    EXPECT_EQ(Spans(1), (std::vector<Span>{{500, 507, false}, {520, 527, true}, {2000, 2100, false}}));
    EXPECT_EQ(b->ple_Flags & 0x2, 0u);
    // The copies of group 3 form one new group; the sources keep theirs.
    EXPECT_EQ(a->ple_GroupNumber, 3);
    EXPECT_EQ(c->ple_GroupNumber, 3);
    EXPECT_NE(On(0)[1]->ple_GroupNumber, 3);
    EXPECT_NE(On(0)[1]->ple_GroupNumber, 0);
    EXPECT_EQ(On(1)[1]->ple_GroupNumber, On(0)[1]->ple_GroupNumber);
    EXPECT_NE(On(0)[1]->ple_ChapterId, a->ple_ChapterId);
    EXPECT_EQ(movie_->pi_UndoCount, steps + 1);

    ClearObjectSelection();
    EXPECT_EQ(DuplicateSelectedObjects(movie_).made, 0);
    EXPECT_EQ(movie_->pi_UndoCount, steps + 1);
}

TEST_F(ObjectSplittingTest, DuplicateStoppedByAFailedAllocationIsUndoable) {
    Select(Add(0, 0, 100));
    Select(Add(0, 1000, 1100));
    Select(Add(1, 0, 50));
    UpdateProjektSize(movie_, true, true, true);
    CreateUndoSnapshot(movie_);
    const std::vector<Span> before0 = Spans(0), before1 = Spans(1);
    FailObjectAllocationAfter(1);
    const DuplicateResult done = DuplicateSelectedObjects(movie_);
    EXPECT_TRUE(done.stopped);
    EXPECT_EQ(done.made, 1);
    // The duplicate ends at the failure; the copy made stays, selected.
    EXPECT_EQ(Spans(0), (std::vector<Span>{{0, 100, false}, {20, 120, true}, {1000, 1100, true}}));
    EXPECT_EQ(Spans(1), before1);
    // Its undo step was recorded: one Undo removes the copy.
    UndoProjekt(movie_);
    EXPECT_EQ(Spans(0), before0);
    EXPECT_EQ(Spans(1), before1);
}

}  // namespace
}  // namespace object_splitting_test
