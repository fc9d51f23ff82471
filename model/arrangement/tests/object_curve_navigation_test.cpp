// Points found and inserted by position on one curve fixture: nearest and
// within-50 lookups, next and previous keys, repeated positions, and ids
// outside the curve range.

#include <gtest/gtest.h>

#include <vector>

#include "model/arrangement/object_curve_bezier.h"
#include "model/arrangement/object_curve_navigation.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/records/effect_parameter_table.h"

namespace object_curve_navigation_test {

class CurveFixture : public ::testing::Test {
protected:
    // Real points at 1000, 2000 (with an incoming handle at 1800) and 3000.
    void SetUp() override {
        ListInit(&ple_.ple_CurveList, &ple_.ple_CurveCount);
        curve_ = ORFXFindOrCreateCurve(&ple_, 12, nullptr, nullptr);
        for (CurvePoint p : {CurvePoint{1000, 10, 0, -1.0}, CurvePoint{1800, 20, 0, -1.0}, CurvePoint{2000, 20, 0, -1.0},
                             CurvePoint{3000, 30, 0, -1.0}})
            curve_->oc_Points.push_back(p);
        curve_->oc_Points[1].Flags = POINT_HANDLE_BEFORE;
    }
    void TearDown() override { ORFXFreeAllCurves(&ple_); }
    std::vector<int32_t> Positions() const {
        std::vector<int32_t> out;
        for (const CurvePoint& p : curve_->oc_Points) out.push_back(p.Position);
        return out;
    }
    static int32_t Pos(const CurvePoint* p) { return p != nullptr ? p->Position : -1; }
    PlayListEntry ple_{};
    ObjectCurve* curve_ = nullptr;
};

TEST_F(CurveFixture, LookupsByPosition) {
    const struct {
        int32_t at, nearest, near50, next, prev;
    } cases[] = {
        {1000, 1000, 1000, 2000, -1},
        {1049, 1000, 1000, 2000, -1},  // within 50: counts as at 1000
        {1050, 1000, -1, 2000, 1000},  // exactly 50 away: no match
        {1600, 2000, -1, 2000, 1000},  // the handle at 1800 is no key
        {2990, 3000, 3000, -1, 2000},
        {9000, 3000, -1, -1, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(Pos(NearestRealPoint(curve_, c.at)), c.nearest);
        EXPECT_EQ(Pos(FindPointNear50(curve_, c.at, false)), c.near50);
        EXPECT_EQ(Pos(NextKeyAfter(curve_, c.at)), c.next);
        EXPECT_EQ(Pos(PrevKeyBefore(curve_, c.at)), c.prev);
    }
    EXPECT_EQ(Pos(NextKeyAfterOrLast(curve_, 9000)), 3000);
    EXPECT_EQ(Pos(PrevKeyBeforeOrFirst(curve_, 0)), 1000);
    // With create, a missing point is made with the effect's default.
    CurvePoint* made = FindPointNear50(curve_, 2500, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Level, SFXGetDefaultValue(12, 0));
    EXPECT_EQ(Positions(), (std::vector<int32_t>{1000, 1800, 2000, 2500, 3000}));
    // Ids outside 0..118 find and make no curve.
    for (int32_t id : {119, -1}) {
        EXPECT_EQ(ORFXFindCurve(&ple_, id), nullptr);
        EXPECT_EQ(ORFXFindOrCreateCurve(&ple_, id, nullptr, nullptr), nullptr);
        EXPECT_EQ(ORFXGetValueAt(&ple_, 1000, id), SFXGetDefaultValue(id, 0));
    }
}

TEST_F(CurveFixture, InsertingAtRepeatedPositions) {
    // Before a real point with an incoming handle: before the handle.
    InsertSortedPoint(curve_, 1500, 1, 0, -1.0);
    EXPECT_EQ(Positions(), (std::vector<int32_t>{1000, 1500, 1800, 2000, 3000}));
    // One point there: a second one (a step).
    InsertSortedPoint(curve_, 1000, 2, 0, -1.0);
    EXPECT_EQ(Positions(), (std::vector<int32_t>{1000, 1000, 1500, 1800, 2000, 3000}));
    // Two points there and a later point: the last of them takes the values.
    ASSERT_NE(InsertSortedPoint(curve_, 1000, 3, 0, -1.0), nullptr);
    EXPECT_EQ(curve_->oc_Points.size(), 6u);
    EXPECT_EQ(curve_->oc_Points[1].Level, 3);
    // Two points there and none later: the same, not nothing.
    InsertSortedPoint(curve_, 3000, 4, 0, -1.0);
    CurvePoint* last = InsertSortedPoint(curve_, 3000, 5, POINT_SELECTED, 0.5);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(Positions(), (std::vector<int32_t>{1000, 1000, 1500, 1800, 2000, 3000, 3000}));
    EXPECT_EQ(curve_->oc_Points[6].Level, 5);
    EXPECT_EQ(curve_->oc_Points[5].Level, 30);  // the first point there keeps its value
    EXPECT_EQ(InsertSortedPoint(nullptr, 0, 0, 0, -1.0), nullptr);
}

}  // namespace object_curve_navigation_test
