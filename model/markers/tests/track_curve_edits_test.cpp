// Editing track curve points on a real project's tracks: insertion keeps the
// position order, the near and selected lookups, moving selected points on
// every track with clamping, clearing and inverting, and what bad arguments,
// empty curves and a track without an edited curve leave unchanged.

#include "model/markers/track_curve_edits.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/markers/track_curve_values.h"

namespace {

using Points = std::vector<std::pair<int32_t, int32_t>>;

// gtest builds a new fixture object for each test, so every test begins with its own three-track
// project and empty curves. That is why the tests can compare a whole curve with an exact list of
// points.
class TrackCurveEditTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        ProjektParams v = VirtualParams("CurveEdits.VIP");
        v.pp_TrackCount = 3;
        pi_ = CreateProjekt(&v, 0);
        // The pointer is used right below, so a failed creation has to end SetUp here. After a
        // fatal failure in SetUp, gtest skips the test body.
        ASSERT_NE(pi_, nullptr);
        track_ = GetTrack(pi_, 0);
        other_ = GetTrack(pi_, 1);
        ASSERT_NE(track_, nullptr);
        ASSERT_NE(other_, nullptr);
        // No position used in these tests goes beyond 5101, so none comes near this end.
        pi_->pi_Size = 100000;
    }
    // Returns position and value pairs in list order without sorting, so comparing the result also
    // checks the order of the list. The track and id are used unchecked: pass only a real track
    // and a valid curve id.
    static Points Of(SampleInfo* track, int32_t id) {
        Points out;
        for (auto* p = ListFirstAs<RubberListEntry>(&track->si_TrackCurves[id].tec_Points); p != nullptr;
             p = ListNextAs(p))
            out.emplace_back(p->rle_StartZeit, p->rle_Upper);
        // The stored count must match the nodes walked, so each call also catches an edit that
        // changes the list but not its count.
        EXPECT_EQ(int32_t(out.size()), track->si_TrackCurves[id].tec_PointCount);
        return out;
    }

    ProjektInfo* pi_ = nullptr;
    SampleInfo* track_ = nullptr;
    SampleInfo* other_ = nullptr;
};

TEST_F(TrackCurveEditTest, InsertionKeepsPositionOrderAndRefusesBadArguments) {
    ASSERT_NE(InsertTrackCurveNode(track_, 3000, 30, 8), nullptr);
    ASSERT_NE(InsertTrackCurveNode(track_, 1000, 10, 8), nullptr);
    ASSERT_NE(InsertTrackCurveNode(track_, 3000, 31, 8), nullptr);  // after the point at the same place
    ASSERT_NE(InsertTrackCurveNode(track_, 0, kTrackCurveMinValue, 8), nullptr);
    ASSERT_NE(InsertTrackCurveNode(track_, 2000, kTrackCurveMaxValue, 8), nullptr);
    EXPECT_EQ(Of(track_, 8), (Points{{0, -32768}, {1000, 10}, {2000, 32767}, {3000, 30}, {3000, 31}}));
    // 1500 lies halfway between the points at 1000 and 2000, so the result is their mean: 32777 /
    // 2 gives 16388 in integer division.
    EXPECT_EQ(GetTrackCurveValueAt(pi_, track_, 1500, 8), (10 + 32767) / 2);

    // Each row breaks one argument and keeps the others valid, so a row that fails points to a
    // single check. The values lie one step outside the range at either end.
    struct Bad {
        SampleInfo* track;
        int32_t position, value, id;
    } bad[] = {{nullptr, 0, 0, 8}, {track_, -1, 0, 8}, {track_, 0, 32768, 8},
               {track_, 0, -32769, 8}, {track_, 0, 0, -1}, {track_, 0, 0, 119}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(testing::Message() << b.position << " " << b.value << " " << b.id);
        EXPECT_EQ(InsertTrackCurveNode(b.track, b.position, b.value, b.id), nullptr);
    }
    EXPECT_EQ(Of(track_, 8).size(), 5u);
}

TEST_F(TrackCurveEditTest, NearMeansWithinOneHundredSamples) {
    EXPECT_EQ(FindTrackCurveNodeNear(track_, 0, 5000), nullptr);  // empty curve
    RubberListEntry* p = InsertTrackCurveNode(track_, 5000, 7, 0);
    // The limit is inclusive on both sides: 4900 and 5100 are exactly 100 away and match, 5101 is
    // 101 away and does not.
    EXPECT_EQ(FindTrackCurveNodeNear(track_, 0, 4900), p);
    EXPECT_EQ(FindTrackCurveNodeNear(track_, 0, 5100), p);
    EXPECT_EQ(FindTrackCurveNodeNear(track_, 0, 5101), nullptr);
    EXPECT_EQ(FindTrackCurveNodeNear(track_, 1, 5000), nullptr);  // another curve
    EXPECT_EQ(FindTrackCurveNodeNear(track_, 200, 5000), nullptr);
    EXPECT_EQ(FindTrackCurveNodeNear(nullptr, 0, 5000), nullptr);
}

TEST_F(TrackCurveEditTest, SelectedPointsMoveOnEveryTrackAndStayInRange) {
    RubberListEntry* a = InsertTrackCurveNode(track_, 1000, 100, 0);
    InsertTrackCurveNode(track_, 2000, 200, 0);
    // This point is on another track and another curve id, so one move call has to reach across
    // both.
    RubberListEntry* b = InsertTrackCurveNode(other_, 1000, 32000, 6);
    RubberListEntry* c = InsertTrackCurveNode(track_, 3000, 300, 0);
    a->rle_State |= kTrackCurvePointSelected;
    b->rle_State |= kTrackCurvePointSelected;
    c->rle_State |= kTrackCurvePointSelected;
    EXPECT_EQ(FindSelectedTrackCurveNode(track_, 0), a);

    // The result counts the selected points, including one stopped by the limit: 32000 + 1000 =
    // 33000 is held at 32767.
    EXPECT_EQ(MoveSelectedTrackCurveNodes(pi_, 0, 1000), 3);
    EXPECT_EQ(Of(track_, 0), (Points{{1000, 1100}, {2000, 200}, {3000, 1300}}));
    EXPECT_EQ(Of(other_, 6), (Points{{1000, 32767}}));  // clamped

    // A time offset moves the point past its neighbour: the order is kept.
    EXPECT_EQ(MoveSelectedTrackCurveNodes(pi_, 1500, 0), 3);
    // 1000 + 1500 = 2500 now lies after the unselected point at 2000, so the moved point must
    // change its place in the list too.
    EXPECT_EQ(Of(track_, 0), (Points{{2000, 200}, {2500, 1100}, {4500, 1300}}));
    EXPECT_EQ(MoveSelectedTrackCurveNodes(pi_, -10000, 0), 3);  // not before 0
    EXPECT_EQ(Of(other_, 6), (Points{{0, 32767}}));

    ClearTrackCurveNodeSelection(pi_);
    EXPECT_EQ(FindSelectedTrackCurveNode(track_, 0), nullptr);
    EXPECT_EQ(MoveSelectedTrackCurveNodes(pi_, 0, 5), 0);
    EXPECT_EQ(MoveSelectedTrackCurveNodes(nullptr, 0, 5), 0);
}

TEST_F(TrackCurveEditTest, ClearAndInvertTheEditedCurve) {
    InsertTrackCurveNode(track_, 1000, kTrackCurveMinValue, 18);
    InsertTrackCurveNode(track_, 2000, 500, 18);
    InsertTrackCurveNode(track_, 2000, 9, 19);

    EXPECT_EQ(GetEditedTrackCurve(track_), -1);  // a new track edits none
    // Inverting takes no id and works on the edited curve, so SetEditedTrackCurve has to come
    // first.
    EXPECT_FALSE(InvertTrackCurve(track_));
    EXPECT_EQ(Of(track_, 18), (Points{{1000, -32768}, {2000, 500}}));

    SetEditedTrackCurve(track_, 18);
    EXPECT_TRUE(InvertTrackCurve(track_));
    EXPECT_EQ(Of(track_, 18), (Points{{1000, 32767}, {2000, -500}}));  // -32768 has no negation
    EXPECT_EQ(Of(track_, 19), (Points{{2000, 9}}));

    EXPECT_EQ(ClearTrackCurve(track_, 18), 2);
    EXPECT_EQ(GetTrackCurveValueAt(pi_, track_, 1000, 18), GetTrackCurveDefault(track_, 18));
    EXPECT_EQ(ClearTrackCurve(track_, 18), 0);  // already empty
    EXPECT_FALSE(InvertTrackCurve(track_));     // nothing to invert
    EXPECT_EQ(ClearTrackCurve(track_, 119), 0);
    EXPECT_EQ(ClearTrackCurve(nullptr, 19), 0);
    // Curve 19 still has its point after curve 18 was inverted and cleared and after the refused
    // calls.
    EXPECT_EQ(Of(track_, 19).size(), 1u);

    // An invalid id replaces the earlier choice of 18 with none; it does not leave 18 in place.
    SetEditedTrackCurve(track_, 500);  // not an effect: none
    EXPECT_EQ(GetEditedTrackCurve(track_), -1);
    EXPECT_EQ(GetEditedTrackCurve(nullptr), -1);
}

}  // namespace
