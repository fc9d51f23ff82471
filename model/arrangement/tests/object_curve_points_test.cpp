// Writing and reading single points of an object's curves: setting a value at
// a position (the switch by default value and event 34), finding, inserting
// and deleting points, and the merged point list of several curves.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/events/program_listener.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"

namespace {

// Keeps the curve id of each event 34 in arrival order, so a test can check both how often a
// change was announced and for which curve.
struct CurvePointEventLog : IObjectListener {
    void OnObjectParameter34(ProjektInfo*, PlayListEntry*, int id) override { ids.push_back(id); }
    std::vector<int> ids;
};

class CurvePointsTest : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        GetSampleBase()->sb_ListenerAccu->AddObjectListener(&log_);
        ple_ = AddObject(1000, 9000, 0);
        ASSERT_NE(ple_, nullptr);
    }
    void TearDown() override {
        // The accumulator was given the address of log_, a member that ends with this fixture, so
        // the registration is undone here. A failed assertion in SetUp still leads here.
        GetSampleBase()->sb_ListenerAccu->RemoveObjectListener(&log_);
        ObjectFixture::TearDown();
    }
    CurvePointEventLog log_;
    PlayListEntry* ple_ = nullptr;
};

TEST_F(CurvePointsTest, SettingAValueMakesOrReplacesThePoint) {
    constexpr int32_t kWidth = 9;
    ORFXSetValueAt(ple_, kWidth, 2000, 0);  // the default: the curve stays off
    EXPECT_FALSE(ORFXIsActive(ple_, kWidth));
    ASSERT_NE(ORFXFindPointAt(ple_, kWidth, 2000), nullptr);
    // The first value other than the default switches the curve on; the point at 2000 stored
    // before it stays.
    ORFXSetValueAt(ple_, kWidth, 4000, 1000);
    EXPECT_TRUE(ORFXIsActive(ple_, kWidth));
    ORFXSetValueAt(ple_, kWidth, 2000, -500);  // replaced, not added
    const ObjectCurve* c = ORFXFindCurve(ple_, kWidth);
    ASSERT_EQ(c->oc_Points.size(), 2u);
    EXPECT_EQ(c->oc_Points[0].Level, -500);
    // Places computed against the object (1000 to 9000), which stretching reads.
    EXPECT_DOUBLE_EQ(c->oc_Points[0].Param, 0.125);
    // The place is the distance from the object's start over its length: (4000 - 1000) / 8000 =
    // 0.375.
    EXPECT_DOUBLE_EQ(c->oc_Points[1].Param, 0.375);
    // 3000 lies halfway between the two points: -500 + (1000 + 500) / 2 = 250.
    EXPECT_EQ(ORFXGetValueAt(ple_, 3000, kWidth), 250);
    // One event per call, also for the default value and for the replaced point.
    EXPECT_EQ(log_.ids, (std::vector<int>{kWidth, kWidth, kWidth}));
    ORFXSetValueAt(nullptr, kWidth, 0, 1);
    ORFXSetValueAt(ple_, 119, 0, 1);
    EXPECT_EQ(log_.ids.size(), 3u);
    // The lookup wants the exact position: one sample beside the point finds nothing.
    EXPECT_EQ(ORFXFindPointAt(ple_, kWidth, 2001), nullptr);
    EXPECT_EQ(ORFXFindPointAt(ple_, 10, 2000), nullptr);
}

TEST_F(CurvePointsTest, InsertDeleteAndMerge) {
    EXPECT_TRUE(ORFXInsertPoint(ple_, 80, 3000, 7));
    EXPECT_TRUE(ORFXInsertPoint(ple_, 80, 3000, 9));  // a second point at one place: a step
    EXPECT_TRUE(ORFXInsertPoint(ple_, 80, 1000, 5));
    EXPECT_FALSE(ORFXInsertPoint(ple_, 200, 0, 0));
    EXPECT_FALSE(ORFXInsertPoint(nullptr, 80, 0, 0));
    const ObjectCurve* c = ORFXFindCurve(ple_, 80);
    ASSERT_EQ(c->oc_Points.size(), 3u);
    // The point at 1000 went in last but sorts to the front; the two at 3000 keep their order of
    // insertion, 7 before 9.
    EXPECT_EQ(c->oc_Points[1].Level, 7);
    EXPECT_EQ(c->oc_Points[2].Level, 9);

    ORFXInsertPoint(ple_, 8, 2000, 1);
    const int32_t ids[] = {8, 80, 10};
    ObjectCurve* merged = ORFXMergePointLists(ple_, 3, ids);
    ASSERT_NE(merged, nullptr);
    std::vector<int32_t> at;
    for (const CurvePoint& p : merged->oc_Points) at.push_back(p.Position);
    // Curve 10 was not made and adds nothing; both points of the step at 3000 survive the merge.
    EXPECT_EQ(at, (std::vector<int32_t>{1000, 2000, 3000, 3000}));
    // The merged curve is the caller's to free.
    ORFXFreeCurve(merged);
    const int32_t none[] = {10, 11};
    EXPECT_EQ(ORFXMergePointLists(ple_, 2, none), nullptr);

    // Both ends of the range count: the point at 1000 goes here, and the range 3000 to 3000 below
    // takes both points of the step.
    EXPECT_EQ(ORFXDeletePointsInRange(ple_, 80, 1000, 2999), 1);
    EXPECT_EQ(ORFXDeletePointsInRange(ple_, 80, 3000, 3000), 2);
    EXPECT_EQ(ORFXDeletePointsInRange(ple_, 81, 0, 9000), 0);
    // A curve that has lost its last point stays in the object's list, empty.
    EXPECT_TRUE(ORFXFindCurve(ple_, 80)->oc_Points.empty());
}

}  // namespace
