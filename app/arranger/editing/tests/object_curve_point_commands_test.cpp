// "Delete curve points" on the selected entries of the objects' edited
// curves: a point goes with its control points; a control point goes only
// when the curve stays a function of time without it, else the user is told
// and it stays; the deletion is one undo step.

#include <gtest/gtest.h>

#include <vector>

#include "app/arranger/editing/tests/editing_test_support.h"
#include "core/memory/list_access.h"
#include "model/arrangement/object_curve_bezier.h"
#include "model/arrangement/object_curve_navigation.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"

namespace object_curve_point_commands_test {

constexpr UINT kDeleteCurvePoints = 33080;
constexpr uint32_t kIn = POINT_HANDLE_BEFORE, kOut = POINT_HANDLE_AFTER, kSel = POINT_SELECTED;

class ObjectCurvePointCommands : public editing_test::EditingFixture {
protected:
    // A selected object over media 0..10000 whose edited volume curve holds `points`.
    PlayListEntry* ObjectWithCurve(const std::vector<CurvePoint>& points) {
        PlayListEntry* o = Add(0, 0, 10000);
        o->ple_Flags |= PLE_SELECTED;
        ORFXSetValueAt(o, 0, 5000, 0);
        ORFXSelectCurve(o, 0);
        ObjectCurve* c = ORFXFindCurve(o, 0);
        CListAccess lock;
        c->oc_Points = points;
        c->oc_Flags |= CURVE_HAS_CONTROL_POINTS;
        return o;
    }
    static std::vector<int32_t> Places(PlayListEntry* o) {
        std::vector<int32_t> out;
        for (const CurvePoint& p : ORFXFindCurve(o, 0)->oc_Points) out.push_back(p.Position);
        return out;
    }
};

CurvePoint P(int32_t at, int32_t value, uint32_t flags = 0) { return CurvePoint{at, value, 0, -1.0, flags}; }

TEST_F(ObjectCurvePointCommands, SelectedPointsGoWithTheirControlPointsAndFoldingHandlesStay) {
    // A's outgoing handle reaches past B; B's incoming handle keeps the
    // segment single-valued, so it cannot go, while C's may.
    const struct {
        const char* what;
        std::vector<CurvePoint> points;
        std::vector<int32_t> left;
        bool told;
    } cases[] = {
        {"a point takes its handles",
         {P(0, 0), P(1100, 0, kOut), P(500, 9000, kIn), P(1000, 9000, kSel), P(1200, 9000, kOut), P(3000, 0)},
         {0, 1100, 3000}, false},
        {"a handle that keeps the curve single-valued stays",
         {P(0, 0), P(1100, 0, kOut), P(500, 9000, kIn | kSel), P(1000, 9000), P(3000, 0)},
         {0, 1100, 500, 1000, 3000}, true},
        {"another handle goes",
         {P(0, 0), P(1100, 0, kOut), P(500, 9000, kIn), P(1000, 9000), P(2000, 0, kIn | kSel), P(3000, 0)},
         {0, 1100, 500, 1000, 3000}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.texts.clear();
        PlayListEntry* o = ObjectWithCurve(c.points);
        ObjectCurve* curve = ORFXFindCurve(o, 0);
        EXPECT_FALSE(IsSegmentMultivalued(curve, &curve->oc_Points[0], &curve->oc_Points[3]));
        const int32_t undo = movie_->pi_UndoCount;
        ASSERT_TRUE(Command(kDeleteCurvePoints, movie_));
        EXPECT_EQ(Places(o), c.left);
        EXPECT_EQ(Messages().find("ambiguous") != std::string::npos, c.told) << Messages();
        EXPECT_EQ(movie_->pi_UndoCount, undo + (c.told ? 0 : 1));
        o->ple_Flags &= ~PLE_SELECTED;
        ClearPointSelection(curve);
    }
}

}  // namespace object_curve_point_commands_test
