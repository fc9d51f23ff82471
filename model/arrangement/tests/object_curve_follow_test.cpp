// Curve lists carried over to another media range or time base: shifted,
// scaled, and remapped by their ends (the halves split at the old range's
// midpoint, also for a range that does not start at media 0).

#include <gtest/gtest.h>

#include <vector>

#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"

namespace object_curve_follow_test {

class CurveListTest : public ::testing::Test {
protected:
    void SetUp() override { ListInit(&ple_.ple_CurveList, &ple_.ple_CurveCount); }
    void TearDown() override { ORFXFreeAllCurves(&ple_); }
    ObjectCurve* Curve(int32_t id, std::vector<int32_t> positions, uint32_t flags = 0) {
        ObjectCurve* c = ORFXFindOrCreateCurve(&ple_, id, nullptr, nullptr);
        c->oc_Flags = flags;
        for (int32_t p : positions) AddCurvePoint(c, {p, 0, 0, -1.0});
        return c;
    }
    static std::vector<int32_t> Positions(const ObjectCurve* c) {
        std::vector<int32_t> out;
        for (const CurvePoint& p : c->oc_Points) out.push_back(p.Position);
        return out;
    }
    NodeList* List() { return &ple_.ple_CurveList; }
    PlayListEntry ple_{};
};

// Old media 1000..3000 (midpoint 2000) onto 5000..9000. Half the old length
// (1000) would take the point at 1500 for the later half and move it to 7500.
TEST_F(CurveListTest, RemapByEndsSplitsAtTheOldMidpoint) {
    ObjectCurve* c = Curve(12, {1000, 1500, 1999, 2000, 2500, 3000});
    RemapCurveListByEnds(List(), ple_.ple_CurveCount, 1000, 3000, 1.0, 5000, 9000, 1.0);
    EXPECT_EQ(Positions(c), (std::vector<int32_t>{5000, 5500, 5999, 8000, 8500, 9000}));
    EXPECT_DOUBLE_EQ(c->oc_Points[4].Param, 0.875);  // the later half gets its new place
    EXPECT_DOUBLE_EQ(c->oc_Points[1].Param, -1.0);   // the first half keeps its own

    // With tempo factors: stored times are divided by the old and multiplied by the new one.
    ObjectCurve* d = Curve(13, {3000, 5000});  // media 1500 and 2500 at factor 2
    RemapCurveListByEnds(List(), ple_.ple_CurveCount, 1000, 3000, 2.0, 5000, 9000, 1.5);
    EXPECT_EQ(Positions(d), (std::vector<int32_t>{8250, 12750}));

    ObjectCurve* e = Curve(14, {1500});
    RemapCurveListByEnds(List(), ple_.ple_CurveCount, 3000, 1000, 1.0, 5000, 9000, 1.0);  // empty old range
    RemapCurveListByEnds(List(), ple_.ple_CurveCount, 1000, 3000, 1.0, 9000, 9000, 1.0);  // empty new range
    EXPECT_EQ(Positions(e), (std::vector<int32_t>{1500}));
}

TEST_F(CurveListTest, ShiftKeepsTheMediaDistanceFromTheStart) {
    ObjectCurve* c = Curve(12, {3000, 4500});  // media 2000 and 3000 at factor 1.5
    ShiftCurveList(List(), ple_.ple_CurveCount, 1000, 1.5, 4000, 1.0);
    EXPECT_EQ(Positions(c), (std::vector<int32_t>{5000, 6000}));
    ShiftCurveList(List(), ple_.ple_CurveCount, 4000, 0.0, 4000, 1.0000001);  // no factor applies
    EXPECT_EQ(Positions(c), (std::vector<int32_t>{5000, 6000}));
}

TEST_F(CurveListTest, ScaleLeavesCurvesThatFollowTheObjectOrItsTransition) {
    ObjectCurve* plain = Curve(12, {1000, 3001});
    ObjectCurve* fit = Curve(13, {1000}, CURVE_FIT_TO_OBJECT);
    ObjectCurve* transition = Curve(14, {1000}, CURVE_FOLLOWS_TRANSITION);
    ScaleCurveList(List(), ple_.ple_CurveCount, 1.0000001);
    EXPECT_EQ(Positions(plain), (std::vector<int32_t>{1000, 3001}));
    ScaleObjectCurves(&ple_, 0.5);
    EXPECT_EQ(Positions(plain), (std::vector<int32_t>{500, 1501}));  // 1500.5 rounded
    EXPECT_EQ(Positions(fit), (std::vector<int32_t>{1000}));
    EXPECT_EQ(Positions(transition), (std::vector<int32_t>{1000}));
    ScaleCurveList(List(), 0, 2.0);  // no count: nothing
    EXPECT_EQ(Positions(plain), (std::vector<int32_t>{500, 1501}));
}

}  // namespace object_curve_follow_test
