// The resize arithmetic of older projects on the engine's own geometry: an
// object set to a rectangle shows it, key-frame writes, key lists; and the
// interpolation of values between key frames.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/video/effectvalues/engine_resize_geometry.h"
#include "engine/video/effectvalues/resize_values.h"
#include "engine/video/geometry/size_position_effects.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/objects/tests/object_queries_test_support.h"

// A named namespace: the directive below must not reach other test files
// compiled in the same batch.
namespace resize_engine_geometry_test {

using namespace bwds_compat;

TEST(EffectValuesCompat, ResizeValuesFollowTheFactorUnlessItStaysTheSame) {
    const struct {
        double p, v0, f0, p0, v1, f1, p1, expected;
    } cases[] = {
        {25, 0, 1, 0, 100, 1, 100, 25},              // equal factors: by the positions
        {25, 0, 1, 0, 100, 1 + 1e-7, 100, 25},       // equal within 1e-6
        {50, 0, 1, 0, 300, 4, 100, 100},             // factor 2 of 1..4: a third of the way
        {50, 10, 0.01, 0, 20, 0.02, 100, 15},        // both small: the factor is linear too
        {70, 5, 2, 70, 9, 2, 70, 5},                 // one position
        {100, 0, 1, 0, 300, 4, 100, 300},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(InterpolateResizeValue(c.p, {c.v0, c.f0}, c.p0, {c.v1, c.f1}, c.p1), c.expected, 1e-9)
            << c.p << " " << c.f0 << ".." << c.f1;
}

// A movie of 100 x 50 with one video object over [0, 10000), measured by the
// engine's geometry.
class ResizeOnEngineGeometry : public query_test::QueryFixture {
protected:
    static constexpr FrameSize kFrame{100, 50};
    static constexpr double kAspect = 2.0;

    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_Res[0] = kFrame.width;
        movie_->pi_Res[1] = kFrame.height;
        movie_->pi_AspectRatio = kAspect;
        movie_->pi_Size = 100000;
        object_ = Add(0, 0, 10000, SI_FLAG_VIDEO);
        ASSERT_NE(object_, nullptr);
        track_ = Track(0);
        SetResizeGeometryServices(&EngineResizeGeometry());
    }
    void TearDown() override {
        SetResizeGeometryServices(nullptr);
        QueryFixture::TearDown();
    }
    // An older project's object: its zoom curve on the older scale, at factor 1.
    void MakeOlder() {
        ObjectCurve* c = ORFXFindOrCreateCurve(object_, 8, nullptr, nullptr);
        ASSERT_NE(c, nullptr);
        c->oc_Flags |= CURVE_OLD_SIZE_SCALE;
        AddCurvePoint(c, {0, -26215, 0, -1.0});
        ORFXSetActive(object_, 8, true);
    }
    DoubleRect Shown() { return GetResizePosDoubleRect(object_, track_, 0, kFrame, kAspect, nullptr, 0, 0); }
    std::vector<int32_t> Values() const { return {object_->ple_FXValues, object_->ple_FXValues + 11}; }

    PlayListEntry* object_ = nullptr;
    SampleInfo* track_ = nullptr;
};

TEST_F(ResizeOnEngineGeometry, AnOlderObjectGetsTheRectangleTheEngineThenShows) {
    MakeOlder();
    const struct {
        double left, top, width, height;
    } cases[] = {{10, 5, 60, 30}, {-20, 10, 150, 40}, {0, 0, 100, 50}, {37.5, 12.25, 21, 9}};
    for (const auto& c : cases) {
        SetObjectOutputRect(object_, track_, kFrame.width, kFrame.height, kAspect, c.left, c.top, c.width, c.height);
        const DoubleRect r = Shown();
        EXPECT_NEAR(r.left, c.left, 1.0) << c.left;
        EXPECT_NEAR(r.top, c.top, 1.0) << c.left;
        EXPECT_NEAR(r.right, c.left + c.width, 1.0) << c.left;
        EXPECT_NEAR(r.bottom, c.top + c.height, 1.0) << c.left;
        // Asked again for the rectangle it shows, the object keeps every value.
        const std::vector<int32_t> placed = Values();
        SetObjectOutputRect(object_, track_, kFrame.width, kFrame.height, kAspect, r.left, r.top, r.right - r.left,
                            r.bottom - r.top);
        EXPECT_EQ(Values(), placed) << c.left;
    }
    // The project's output size and aspect ratio give the same.
    SetObjectOutputRectForProject(object_, track_, movie_, 10, 5, 60, 30);
    const DoubleRect r = Shown();
    EXPECT_NEAR(r.left, 10, 1.0);
    EXPECT_NEAR(r.bottom, 35, 1.0);
    SetObjectOutputRectForProject(object_, track_, nullptr, 0, 0, 20, 20);  // no project: nothing
    EXPECT_NEAR(Shown().left, 10, 1.0);
}

TEST_F(ResizeOnEngineGeometry, CurvesTakeThePositionAndScaleTheirFactor) {
    // The object's own X value stays; its curve takes the difference at the position.
    SFXSetValue(object_, 6, 1000, 0);
    SFXSetActive(object_, 6);
    SetObjectCurvePosition(object_, track_, 500, 6, 0.3);
    EXPECT_EQ(object_->ple_FXValues[6], 1000);
    ASSERT_NE(ORFXFindPointAt(object_, 6, 500), nullptr);
    EXPECT_TRUE(ORFXIsActive(object_, 6));
    EXPECT_NEAR(GetObjectPositionFraction(object_, track_, 500, 6, nullptr), 0.3, 1e-4);
    // Again with the curve on: the point moves, the fraction follows.
    SetObjectCurvePosition(object_, track_, 500, 6, 0.7);
    EXPECT_NEAR(GetObjectPositionFraction(object_, track_, 500, 6, nullptr), 0.7, 1e-4);
    SetObjectCurvePosition(object_, track_, 500, 9, 0.7);  // not a position effect: nothing
    EXPECT_EQ(ORFXFindCurve(object_, 9), nullptr);

    // Zoom factors multiply at the point and come back.
    EXPECT_TRUE(ScaleObjectCurveValue(9, object_, 2000, 3.5));
    EXPECT_EQ(ORFXGetValueAt(object_, 2000, 9), 16384);
    EXPECT_TRUE(ScaleObjectCurveValue(9, object_, 2000, 1 / 3.5));
    EXPECT_EQ(ORFXGetValueAt(object_, 2000, 9), 0);
    EXPECT_FALSE(ScaleObjectCurveValue(9, nullptr, 2000, 2));
    EXPECT_FALSE(ScaleObjectCurveValue(-1, object_, 2000, 2));

    // Without the engine's answers nothing is written.
    SetResizeGeometryServices(nullptr);
    SetObjectCurvePosition(object_, track_, 800, 6, 0.1);
    EXPECT_EQ(ORFXFindPointAt(object_, 6, 800), nullptr);
}

TEST_F(ResizeOnEngineGeometry, KeyListHoldsTheEnginesRectangleOncePerPosition) {
    MakeOlder();
    auto curve = [&](int32_t id, std::vector<std::pair<int32_t, int32_t>> points) {
        for (auto [at, value] : points) ORFXSetValueAt(object_, id, at, value);
        ORFXSetActive(object_, id, true);
    };
    curve(9, {{1000, -26215}, {5000, -26215 - 6553 / 2}});  // width 1 then 0.5
    curve(6, {{5000, 0}, {7000, 0}});
    const std::vector<ResizeKeyNode> list = BuildResizeKeyList(object_, track_, kFrame.width, kFrame.height, kAspect);
    std::vector<int32_t> positions;
    for (const ResizeKeyNode& n : list) positions.push_back(n.position);
    EXPECT_EQ(positions, (std::vector<int32_t>{0, 1000, 5000, 7000}));  // 5000 (two curves) once
    ASSERT_EQ(list.size(), 4u);
    EXPECT_NEAR(list[1].right - list[1].left, 100, 1.0);
    EXPECT_NEAR(list[2].right - list[2].left, 50, 1.0);
    EXPECT_NEAR(list[2].left, 25, 1.0);  // centred
}

}  // namespace resize_engine_geometry_test
