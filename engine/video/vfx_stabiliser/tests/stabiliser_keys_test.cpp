// The correction rectangles as key values and the keys in an object's
// stabilisation curves.

#include "engine/video/vfx_stabiliser/stabiliser_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/video/geometry/size_position_effects.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"

namespace stabiliser_keys_test {

using namespace vidcraft::video::stabiliser;

constexpr int32_t kIds[4] = {RFX_NO_WAGGLE_X, RFX_NO_WAGGLE_Y, RFX_NO_WAGGLE_WIDTH, RFX_NO_WAGGLE_HEIGHT};

TEST(StabiliserKeys, RectanglesBecomeFittedRectanglesAndKeyValues) {
    const struct {
        StabiliserRect correction;
        StabiliserRect fitted;
        int32_t keys[4];  // of the fitted rectangle
    } cases[] = {
        {{0, 0, 720, 576}, {0, 0, 720, 576}, {0, 0, 0, 0}},
        {{10, 20, 730, 596}, {10, 20, 730, 596}, {-4551, 11377, 0, 0}},
        // Half the frame at the top left, stretched: the frame lies around it twice as large.
        {{0, 0, 360, 288}, {-720, -576, 720, 576}, {109223, -109223, 327670, 327670}},
    };
    for (const auto& c : cases) {
        // A section of 360 x 288 must be enlarged by 720 / 360 = 2 to fill the frame, so the third
        // fitted rectangle measures 1440 x 1152. One extra frame width or height corresponds to a
        // size level of 327670; an unchanged size gives 0.
        const StabiliserRect fitted = FitStabiliserRect(c.correction, 720, 576);
        EXPECT_DOUBLE_EQ(fitted.left, c.fitted.left);
        EXPECT_DOUBLE_EQ(fitted.top, c.fitted.top);
        EXPECT_DOUBLE_EQ(fitted.right, c.fitted.right);
        EXPECT_DOUBLE_EQ(fitted.bottom, c.fitted.bottom);
        int32_t values[4];
        ASSERT_TRUE(ComputeStabiliserKeys(fitted, 720, 576, values));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(values[i], c.keys[i]) << c.correction.right << " key " << i;
    }

    // Empty rectangles and frames give zeros; outlandish doubles saturate.
    for (const StabiliserRect& empty : {StabiliserRect{5, 5, 5, 100}, StabiliserRect{0, 10, 100, 0}}) {
        // One empty side is enough: the first rectangle has left equal to right, the second has
        // its bottom above its top.
        const StabiliserRect zero = FitStabiliserRect(empty, 720, 576);
        EXPECT_EQ(zero.left + zero.top + zero.right + zero.bottom, 0.0);
    }
    EXPECT_EQ(FitStabiliserRect({0, 0, 10, 10}, 0, 576).right, 0.0);
    // The values start at 1 to show that a refused call still writes zeros.
    int32_t values[4] = {1, 1, 1, 1};
    EXPECT_FALSE(ComputeStabiliserKeys({0, 0, 10, 10}, 720, 0, values));
    EXPECT_EQ(values[0], 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN as the top edge gives a vertical level of 0, and a width of 2e300 is held at INT32_MAX;
    // converting either straight to an integer would be undefined.
    ASSERT_TRUE(ComputeStabiliserKeys({-1e300, nan, 1e300, 1e300}, 720, 576, values));
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[2], INT32_MAX);
}

class StabiliserCurves : public ple_test::ObjectFixture {};

TEST_F(StabiliserCurves, KeysAreWrittenWithHoldAndRemovedInTheObjectsRange) {
    PlayListEntry* object = AddObject(0, 20000, 0);
    ASSERT_NE(object, nullptr);
    const StabiliserRect rect{10, 20, 730, 596};
    for (int32_t frame = 0; frame < 3; ++frame) {
        // With the last argument true a call writes two keys, at the position and 1762 samples
        // later: 1920 gives 1920 and 3682.
        EXPECT_TRUE(WriteStabiliserKeys(object, frame * 1920, 720, 576, rect, true));
    }
    // Both calls are refused, and the position list below would contain 9000 if either had left a
    // key.
    EXPECT_FALSE(WriteStabiliserKeys(object, 9000, 0, 576, rect, false));
    EXPECT_FALSE(WriteStabiliserKeys(nullptr, 9000, 720, 576, rect, false));
    FinishStabiliserKeys(object);
    const int32_t expected[4] = {-4551, 11377, 0, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(ORFXIsActive(object, kIds[i]));
        ObjectCurve* curve = ORFXFindCurve(object, kIds[i]);
        ASSERT_NE(curve, nullptr);
        std::vector<int32_t> positions;
        for (const CurvePoint& p : curve->oc_Points) {
            positions.push_back(p.Position);
            EXPECT_EQ(p.Level, expected[i]);
            EXPECT_GE(p.Param, 0.0);
        }
        EXPECT_EQ(positions, (std::vector<int32_t>{0, 1762, 1920, 3682, 3840, 5602}));
    }

    // A key beyond the object's media range stays; the others go, the curves switch off.
    WriteStabiliserKeys(object, 30000, 720, 576, rect, false);
    // Position 30000 lies past the object's end at 20000. It was written without hold, so exactly
    // one point is left per curve, and the curve itself can still be found although it is
    // inactive.
    RemoveStabiliserKeys(object);
    for (int32_t id : kIds) {
        EXPECT_FALSE(ORFXIsActive(object, id));
        ObjectCurve* curve = ORFXFindCurve(object, id);
        ASSERT_NE(curve, nullptr);
        ASSERT_EQ(curve->oc_Points.size(), 1u);
        EXPECT_EQ(curve->oc_Points[0].Position, 30000);
    }
}

}  // namespace stabiliser_keys_test
