// Key-frame groups: the merged keys of several member curves (and the track's
// curves of the same ids), moving and deleting a key on every member, the
// selection read back in arrangement positions, and switching the group on,
// also on an object whose tempo factor is not 1.

#include <gtest/gtest.h>

#include <vector>

#include "model/arrangement/object_curve_bezier.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/markers/envelope_points.h"
#include "model/markers/keyframe_groups.h"
#include "model/records/effect_parameter_table.h"
#include "model/records/rubber_list_entry.h"

namespace keyframe_groups_test {

constexpr int32_t kX = 6, kY = 7, kW = 9;

class KeyframeGroupTest : public ple_test::ObjectFixture {
protected:
    // An object at arrangement 5000..9000 playing media from 1000.
    void SetUp() override {
        ObjectFixture::SetUp();
        ple_ = AddObject(5000, 9000, 1000);
        ASSERT_NE(ple_, nullptr);
    }
    void TearDown() override {
        for (int32_t id : {kX, kY, kW}) FreeRubberList(&track_->si_TrackCurves[id]);
        ObjectFixture::TearDown();
    }
    void SetTempo(double tempo) {
        SetPlayListEntryTSPSResParams(ple_, tempo, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, media_);
    }
    // Keys at arrangement positions.
    void Keys(int32_t id, std::vector<std::pair<int32_t, int32_t>> keys) {
        for (const auto& [at, level] : keys) ORFXSetValueAt(ple_, id, at, level);
    }
    void TrackKey(int32_t id, int32_t at) {
        TrackEffectCurve& tc = track_->si_TrackCurves[id];
        RubberListEntry* p = NewRubberListEntry(__FILE__, __LINE__, at, 0, 0, 0.0, 0, nullptr, -1.0);
        ASSERT_NE(p, nullptr);
        ListAddTail(&tc.tec_Points, &p->rle_Node, &tc.tec_PointCount, kListLockGlobal);
    }
    static std::vector<int32_t> MergedKeys(const KeyframeGroup& g) {
        std::vector<int32_t> out;
        if (g.kg_MergedKeys != nullptr)
            for (const CurvePoint& p : g.kg_MergedKeys->oc_Points) out.push_back(p.Position);
        return out;
    }
    // The member's points at their arrangement positions.
    std::vector<int32_t> At(int32_t id) {
        std::vector<int32_t> out;
        for (const CurvePoint& p : ORFXFindCurve(ple_, id)->oc_Points)
            if (!IsControlPoint(p)) out.push_back(ArrangementFromCurveTime(ple_, p.Position));
        return out;
    }
    PlayListEntry* ple_ = nullptr;
};

TEST_F(KeyframeGroupTest, KeysWithin50SamplesMergeAndTrackKeysJoinUnmerged) {
    Keys(kX, {{6000, 1}, {7000, 1}});
    Keys(kY, {{6030, 2}, {7060, 2}});  // 30 apart: one key; 60 apart: two
    TrackKey(kW, 8000);
    TrackKey(kW, 8010);  // track keys are not merged
    KeyframeGroup g(ple_, track_, {kX, kY, kW});
    EXPECT_EQ(MergedKeys(g), (std::vector<int32_t>{6000, 7000, 7060, 8000, 8010}));
    EXPECT_EQ(FirstKey(g, nullptr), 6000);
    EXPECT_EQ(LastKey(g, nullptr), 8010);
    EXPECT_EQ(NextKey(g, 6020, nullptr), 7000);  // 6000 is within 50: skipped
    EXPECT_EQ(PrevKey(g, 7040, nullptr), 6000);  // 7060 and 7000 lie within 50 of 7040 or after it
    EXPECT_EQ(NextKey(g, 9000, nullptr), 8010);  // nothing after: the last
    KeyframeGroup none(ple_, nullptr, {kW});
    EXPECT_EQ(none.kg_MergedKeys, nullptr);
    EXPECT_EQ(FirstKey(none, nullptr), -1);
}

// Moving a key moves every member's point there, each stopping one sample
// before its own curve's next key; at tempo 1.5 the positions go through curve time.
TEST_F(KeyframeGroupTest, MovingAKeyMovesEveryMemberAlsoAtAnotherTempo) {
    for (double tempo : {1.0, 1.5}) {
        SCOPED_TRACE(tempo);
        ORFXFreeAllCurves(ple_);
        SetTempo(tempo);
        Keys(kX, {{6000, 1}, {6500, 1}});
        Keys(kY, {{6020, 2}, {8000, 2}});
        KeyframeGroup g(ple_, nullptr, {kX, kY});
        ASSERT_TRUE(MoveKey(g, 6000, 7000));
        // kX stops before its key at 6500, kY reaches 7000 (within a sample of truncation).
        const std::vector<int32_t> x = At(kX), y = At(kY);
        EXPECT_NEAR(x[0], 6499, 1);
        EXPECT_NEAR(y[0], 7000, 1);
        EXPECT_EQ(y[1], 8000);
        EXPECT_EQ(MergedKeys(g).size(), 3u);  // rebuilt: 6499 and 6500 merge, 7000, 8000
        EXPECT_FALSE(MoveKey(g, 5100, 5200));  // no key there
    }
}

TEST_F(KeyframeGroupTest, SelectedKeysReadBackAsArrangementPositions) {
    SetTempo(1.5);
    Keys(kX, {{6000, 1}, {7000, 1}});
    Keys(kY, {{7000, 2}, {8000, 2}});
    KeyframeGroup g(ple_, nullptr, {kX, kY});
    EXPECT_EQ(SelectKeyAt(g, 7000), 2);
    int32_t at = 0;
    ASSERT_TRUE(FirstSelectedKeyPosition(g, &at));
    EXPECT_EQ(at, 7000);
    EXPECT_FALSE(NextSelectedKeyAfter(g, 7000, &at));
    SelectKeyAt(g, 8000);
    ASSERT_TRUE(NextSelectedKeyAfter(g, 7000, &at));
    EXPECT_EQ(at, 8000);
    ClearGroupSelection(g);
    EXPECT_FALSE(FirstSelectedKeyPosition(g, &at));
}

// Switching the group on takes the members whose points differ from the
// effect's default; members at their default stay off.
TEST_F(KeyframeGroupTest, OnSwitchesTheMembersThatMoveSomething) {
    Keys(kX, {{6000, SFXGetDefaultValue(kX, 0)}});
    Keys(kY, {{6000, SFXGetDefaultValue(kY, 0) + 100}});
    KeyframeGroup g(ple_, nullptr, {kX, kY, kW});
    SetGroupActive(g, false);
    EXPECT_FALSE(ORFXIsActive(ple_, kY));
    SetGroupActive(g, true);
    EXPECT_FALSE(ORFXIsActive(ple_, kX));
    EXPECT_TRUE(ORFXIsActive(ple_, kY));
    EXPECT_FALSE(ORFXIsActive(ple_, kW));  // no curve
    SetGroupActive(g, false);
    EXPECT_FALSE(ORFXIsActive(ple_, kY));
}

TEST_F(KeyframeGroupTest, AutomaticControlPointsStayAutomaticThroughAMove) {
    Keys(kX, {{5500, 0}, {6000, 100}, {8000, 0}});
    KeyframeGroup g(ple_, nullptr, {kX});
    SetGroupAutoControlPoints(g, true);
    GroupMakeSmooth(g);
    EXPECT_TRUE(GroupHasControlPoints(g));
    EXPECT_TRUE(GroupHasAutoControlPoints(g));
    ASSERT_TRUE(MoveKey(g, 6000, 7000));
    EXPECT_EQ(At(kX), (std::vector<int32_t>{5500, 7000, 8000}));
    // Handles half-way to each neighbour of the moved point.
    std::vector<int32_t> handles;
    for (const CurvePoint& p : ORFXFindCurve(ple_, kX)->oc_Points)
        if (IsControlPoint(p)) handles.push_back(ArrangementFromCurveTime(ple_, p.Position));
    EXPECT_EQ(handles, (std::vector<int32_t>{6250, 6250, 7500, 7500}));
    GroupRemoveControlPoints(g);
    EXPECT_FALSE(GroupHasControlPoints(g));
}

TEST_F(KeyframeGroupTest, DeletingKeysAndCurves) {
    Keys(kX, {{6000, 1}, {7000, 1}});
    Keys(kY, {{6010, 2}});
    TrackKey(kX, 6020);
    KeyframeGroup g(ple_, track_, {kX, kY});
    DeleteKey(g, 6000);
    EXPECT_EQ(At(kX), (std::vector<int32_t>{7000}));
    EXPECT_TRUE(At(kY).empty());
    EXPECT_EQ(track_->si_TrackCurves[kX].tec_PointCount, 0);
    EXPECT_EQ(MergedKeys(g), (std::vector<int32_t>{7000}));
    SetGroupCurveFlags(g, CURVE_FIT_TO_OBJECT);
    EXPECT_EQ(GetGroupCurveFlags(g) & CURVE_FIT_TO_OBJECT, CURVE_FIT_TO_OBJECT);
    DeleteGroupCurves(g);
    EXPECT_EQ(ORFXFindCurve(ple_, kX), nullptr);
    EXPECT_EQ(g.kg_MergedKeys, nullptr);
}

}  // namespace keyframe_groups_test
