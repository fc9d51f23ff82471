// Where an object lands: the fitted rectangle moved and scaled by values,
// curves, track curves and stabiliser curves (current and older rule), the
// rounding of animated placements, and the setters that give an object a
// dragged rectangle.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "core/text/round_to_int.h"
#include "engine/video/geometry/object_quads.h"
#include "engine/video/geometry/size_position_effects.h"
#include "engine/video/options/video_engine_options.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/markers/envelope_points.h"
#include "model/markers/track_curve_values.h"
#include "model/objects/tests/object_queries_test_support.h"

inline void PrintTo(const DoubleRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// A movie of 100 x 50 square pixels with one video object over [0, 10000).
class Placement : public query_test::QueryFixture {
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
        savedFlags_ = GetVEFlags();
        SetVEFlags(kDefaultVEFlags);  // animated placements keep their fractions
    }
    void TearDown() override {
        SetVEFlags(savedFlags_);
        QueryFixture::TearDown();
    }
    DoubleRect Rect(int32_t t = 0, uint32_t mode = 0, uint32_t* animation = nullptr) {
        return GetResizePosDoubleRect(object_, track_, t, kFrame, kAspect, animation, mode, 0);
    }
    void Curve(int32_t id, std::vector<std::pair<int32_t, int32_t>> points, uint32_t flags = 0) {
        ObjectCurve* c = ORFXFindOrCreateCurve(object_, id, nullptr, nullptr);
        ASSERT_NE(c, nullptr);
        c->oc_Flags |= flags;
        for (auto [at, value] : points) AddCurvePoint(c, {at, value, 0, -1.0});
        ORFXSetActive(object_, id, true);
    }
    void TrackCurve(int32_t id, std::vector<std::pair<int32_t, int32_t>> points) {
        TrackEffectCurve& curve = track_->si_TrackCurves[id];
        for (auto [at, value] : points) {
            RubberListEntry* p = NewRubberListEntry(__FILE__, __LINE__, at, value, 0, 0.0, 0, nullptr, -1.0);
            ASSERT_NE(p, nullptr);
            ListAddTail(&curve.tec_Points, &p->rle_Node, &curve.tec_PointCount, kListLockGlobal);
        }
        track_->si_TrackFlags |= kTrackEffectsOn;
        track_->si_EffectFlags.Include(CEffFlags::FromFlagNumber(id));
    }

    PlayListEntry* object_ = nullptr;
    SampleInfo* track_ = nullptr;
    uint32_t savedFlags_ = 0;
};

TEST_F(Placement, StaticValuesPlaceTheObject) {
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> values;  // id, value (switched on)
        DoubleRect expected;
    } cases[] = {
        {"all off: the fitted rectangle", {}, {0, 0, 100, 50}},
        {"width 0", {{9, -32768}}, {50, 0, 50, 50}},
        {"width just below twice", {{9, 32767}}, {-50, 0, 150, 50}},
        {"half size by zoom", {{8, -16384}}, {25, 13, 75, 38}},  // 12.5 rounds away from zero
        {"x = 32767: one base width right", {{6, 32767}}, {100, 0, 200, 50}},
        {"y = 32767: one base height up", {{7, 32767}}, {0, -50, 100, 0}},
        {"x = -8192 with half width: centred a quarter in", {{6, -8192}, {9, -16384}}, {0, 0, 50, 50}},
    };
    for (const Case& c : cases) {
        ResetEffects6To10(object_);
        for (auto [id, value] : c.values) SFXSetValue(object_, id, value, 1);
        EXPECT_EQ(Rect(), c.expected) << c.what;
    }
    // Unrounded: the width effect of 32767 stays just below twice the size.
    ResetEffects6To10(object_);
    SFXSetValue(object_, 9, 32767, 1);
    const DoubleRect u = Rect(0, kGeometryNoRounding);
    EXPECT_LT(u.right - u.left, 200.0);
    EXPECT_GT(u.right - u.left, 199.99);
    // Mode bit 1 skips the effects.
    EXPECT_EQ(Rect(0, kGeometrySkipSizePos), (DoubleRect{0, 0, 100, 50}));
}

TEST_F(Placement, CurvesTrackCurvesAndStabiliserAnimate) {
    uint32_t n = 0xFF;
    Rect(0, 0, &n);
    EXPECT_EQ(n, 0xFFu & ~kAnimationBits);  // cleared, nothing animated

    Curve(8, {{0, -16384}, {2000, 0}});  // zoom from half to full
    EXPECT_EQ(Rect(0, 0, &n), (DoubleRect{25, 12.5, 75, 37.5}));
    EXPECT_EQ(n & kAnimationBits, kAnimatedSize);
    SizePosEffectRecord r;
    EvaluateSizePosEffects(&r, object_, track_, 1000, 0, 0);
    EXPECT_EQ(r.flags, kSizePosWidthAnimated | kSizePosHeightAnimated);  // a zoom animates both
    EXPECT_DOUBLE_EQ(r.zoom, 0.75);

    // The track's width curve multiplies in; it counts only while the track's effects are on.
    TrackCurve(9, {{0, -16384}});
    EvaluateSizePosEffects(&r, object_, track_, 2000, 0, 0);
    EXPECT_DOUBLE_EQ(r.widthFactor, 0.5);
    track_->si_TrackFlags &= ~kTrackEffectsOn;
    EvaluateSizePosEffects(&r, object_, track_, 2000, 0, 0);
    EXPECT_DOUBLE_EQ(r.widthFactor, 1.0);

    // Stabiliser: x moves by value / 32767 x 0.1, the width scales by 1 + value / 65534 x 0.2.
    Curve(RFX_NO_WAGGLE_X, {{0, 32767}});
    Curve(RFX_NO_WAGGLE_WIDTH, {{0, 32767}});
    EvaluateSizePosEffects(&r, object_, track_, 2000, 0, 0);
    EXPECT_DOUBLE_EQ(r.x, 0.1);
    EXPECT_DOUBLE_EQ(r.widthFactor, 1.1);
    EXPECT_EQ(r.flags, kSizePosXAnimated | kSizePosWidthAnimated | kSizePosHeightAnimated);
    EXPECT_EQ(GetStabiliserCurveId(8), 0);
    EXPECT_DOUBLE_EQ(GetStabiliserCorrection(6, 100), 0.5);

    // A disabled effect's curve is left out when the caller asks.
    SetEffectsDisabled(object_, CEffFlags::FromFlagNumber(8), true);
    EvaluateSizePosEffects(&r, object_, track_, 0, kSfxCountDisabled, 0);
    EXPECT_DOUBLE_EQ(r.zoom, 1.0);
}

TEST_F(Placement, AnimatedPlacementKeepsFractionsWhenTheOptionAsks) {
    Curve(6, {{0, 0}, {1000, 1000}});  // x at 500: 500 / 32767 of the base width
    SetVEFlags(0);
    const double exact = 100.0 * 500 / 32767;
    EXPECT_DOUBLE_EQ(Rect(500).left, std::round(exact));
    SetVEFlags(VIDENG_FLAG_SUBPIXEL_DYN_SIZE_POS);
    EXPECT_DOUBLE_EQ(Rect(500).left, exact);
    EXPECT_DOUBLE_EQ(Rect(500).top, 0.0);
    // The integer rectangle rounds outward while anything is animated, to nearest otherwise.
    const DibRect i = GetResizePosRect(object_, track_, 500, kFrame, kAspect);
    EXPECT_EQ(i.left, 1);
    EXPECT_EQ(i.right, 102);
}

TEST_F(Placement, OlderCurvesUseTheOlderRule) {
    // Sizes on the older scale (6553 a unit), positions 0..1 with 0.5 centred.
    Curve(9, {{0, 6553 / 2 - 32768}}, CURVE_OLD_SIZE_SCALE);
    SizePosEffectRecord r;
    EvaluateSizePosEffects(&r, object_, track_, 0, 0, 0);
    EXPECT_EQ(r.flags & kSizePosOlderRule, kSizePosOlderRule);
    EXPECT_NEAR(r.widthFactor, 0.5, 1e-3);
    EXPECT_DOUBLE_EQ(r.x, 0.5);
    const DoubleRect g = Rect(0, kGeometryNoRounding);
    EXPECT_NEAR(g.left, 25.0, 0.01);  // centred at half width
    EXPECT_DOUBLE_EQ(g.top, 0.0);

    // The older rule puts the object just outside the base rectangle at 0 and 1.
    SizePosEffectRecord old;
    old.flags = kSizePosOlderRule;
    double x = 0, y = 0, w = 40, h = 20;
    old.x = 0.0;
    old.y = 1.0;
    ApplySizePosEffects(old, &x, &y, &w, &h, {0, 0, 100, 50}, kGeometryNoRounding);
    EXPECT_DOUBLE_EQ(x, -40.0);
    EXPECT_DOUBLE_EQ(y, -20.0);
    // Setters leave such an object alone.
    EXPECT_DOUBLE_EQ(SetLeft(object_, track_, 0, kFrame, kAspect, 3.0), Rect().left);
    EXPECT_FALSE(SFXIsActive(object_, 6));
}

TEST_F(Placement, SettersGiveTheDraggedRectangle) {
    SetResizePosRect(object_, track_, 0, kFrame, kAspect, 10, 5, 60, 30);
    EXPECT_EQ(Rect(), (DoubleRect{10, 5, 70, 35}));

    // A width of 0 from the effect itself: the setter starts again from the effect off.
    SFXSetValue(object_, 9, -32768, 1);
    EXPECT_DOUBLE_EQ(SetWidthForSize(object_, track_, 0, kFrame, kAspect, 60.0), 60.0);
    EXPECT_EQ(SFXGetValue(object_, 9), UnitToSigned16(0.6));

    // SetLeft with an x curve: the object's own value absorbs the difference, the curve stays.
    Curve(6, {{0, 3277}, {1000, 3277}});
    const std::vector<CurvePoint> before = ORFXFindCurve(object_, 6)->oc_Points;
    EXPECT_NEAR(SetLeft(object_, track_, 500, kFrame, kAspect, 7.0), 7.0, 0.5);
    EXPECT_NEAR(Rect(500).left, 7.0, 0.5);
    EXPECT_EQ(ORFXFindCurve(object_, 6)->oc_Points, before);
    EXPECT_NEAR(SetTop(object_, track_, 500, kFrame, kAspect, -4.0), -4.0, 0.5);

    // An empty frame or size writes nothing.
    const DoubleRect kept = Rect(500);
    SetResizePosRect(object_, track_, 500, {0, 50}, kAspect, 0, 0, 10, 10);
    SetResizePosRect(object_, track_, 500, kFrame, kAspect, 0, 0, 0, 10);
    EXPECT_EQ(Rect(500), kept);

    ResetEffects6To10(object_);
    for (int32_t id : {6, 7, 8, 9, 10}) {
        EXPECT_FALSE(SFXIsActive(object_, id)) << id;
        EXPECT_EQ(object_->ple_FXValues[id], 0) << id;
    }
}

TEST_F(Placement, EmptyBaseLeavesTheEdgeWhereItIs) {
    // Anti-cropping margins of 99 on a 40-pixel frame leave a base of width and height 0.
    movie_->pi_AntiCropOn = 1;
    for (int32_t& m : movie_->pi_AntiCrop) m = 99;
    SFXSetActive(object_, RFX_ANTI_CROPPING);
    SFXSetValue(object_, 6, 1000, 1);
    SFXSetValue(object_, 7, -2000, 1);
    const FrameSize small{40, 20};
    const DibRect base = GetObjectBaseRect(object_, movie_, small, 0);
    ASSERT_EQ(base.right - base.left, 0);
    ASSERT_EQ(base.bottom - base.top, 0);
    const double x = GetPositionFactor(object_, track_, 0, 6, 0, nullptr);
    EXPECT_DOUBLE_EQ(GetXFactorForLeft(object_, track_, 0, small, kAspect, 13.0), x);
    EXPECT_DOUBLE_EQ(GetYFactorForTop(object_, track_, 0, small, kAspect, 13.0),
                     GetPositionFactor(object_, track_, 0, 7, 0, nullptr));
    SetLeft(object_, track_, 0, small, kAspect, 13.0);
    SetTop(object_, track_, 0, small, kAspect, 13.0);
    EXPECT_EQ(object_->ple_FXValues[6], 1000);
    EXPECT_EQ(object_->ple_FXValues[7], -2000);
}

TEST_F(Placement, LargestSizeOverTheSpanAndRounding) {
    Curve(9, {{2000, 0}, {4000, 16384}, {6000, -16384}});
    EXPECT_EQ(GetMaxResizePosSize(object_, track_, kFrame, kAspect), (FrameSize{150, 50}));

    const struct {
        double mode;
        DibRect expected;
    } cases[] = {{1.0, {1, -3, 12, 6}}, {0.0, {2, -2, 11, 5}}, {0.5, {2, -3, 11, 5}}};
    for (const auto& c : cases) EXPECT_EQ(RoundDoubleRect(1.5, -2.5, 9.9, 7.6, c.mode), c.expected) << c.mode;
    EXPECT_EQ(GetRectRoundingMode(0x100), 0.5);
    EXPECT_EQ(GetRectRoundingMode(0x104), 0.0);
    EXPECT_EQ(GetRectRoundingMode(0x204), 1.0);
    EXPECT_EQ(GetResizePosRectForProject(object_, track_, nullptr, 0), (DibRect{0, 0, 0, 0}));
    EXPECT_EQ(GetResizePosRectForProject(object_, track_, movie_, 3000), (DibRect{-13, 0, 113, 50}));
}

TEST(PlacementStabiliser, ViewRectangles) {
    EXPECT_EQ(GetStabiliserViewRect({100, 50}, {10, 5, 60, 30}, 100, 50), (DoubleRect{-20, -10, 180, 90}));
    EXPECT_EQ(GetStabiliserViewRect({100, 50}, {10, 5, 10, 30}, 100, 50), (DoubleRect{}));
    EXPECT_EQ(CentreStabiliserRect({0, 0, 100, 50}, {100, 50}), (DoubleRect{0, 0, 100, 50}));
}

}  // namespace

namespace {

void ExpectNearRect(const DoubleRect& r, const DoubleRect& e, double tolerance) {
    EXPECT_NEAR(r.left, e.left, tolerance);
    EXPECT_NEAR(r.top, e.top, tolerance);
    EXPECT_NEAR(r.right, e.right, tolerance);
    EXPECT_NEAR(r.bottom, e.bottom, tolerance);
}

TEST_F(Placement, CurveVariantsWriteCurvePointsAndKeepTheValues) {
    SFXSetValue(object_, 6, 1000, 1);  // the own value stays as it is
    SetCurveResizePosRect(object_, track_, 3000, kFrame, kAspect, {10, 5, 60, 30});
    ExpectNearRect(Rect(3000), {10, 5, 60, 30}, 0.01);  // animated: kept unrounded
    EXPECT_EQ(object_->ple_FXValues[6], 1000);
    for (int32_t id : {6, 7, 9, 10}) {
        EXPECT_TRUE(ORFXIsActive(object_, id)) << id;
        ASSERT_NE(ORFXFindCurve(object_, id), nullptr);
        EXPECT_EQ(ORFXFindCurve(object_, id)->oc_Points.size(), 1u) << id;
    }
    // A second key at another position leaves the first in place.
    SetCurveLeftAt(object_, track_, 6000, kFrame, kAspect, 40.0);
    EXPECT_NEAR(Rect(6000).left, 40.0, 0.5);
    ExpectNearRect(Rect(3000), {10, 5, 60, 30}, 0.01);
    EXPECT_EQ(CurveValueOrDefault(8, object_, 0), SFXGetDefaultValue(8));

    // A width curve at -32768 (width 0) is switched off to measure, and on again after.
    ORFXSetValueAt(object_, 9, 3000, -32768);
    EXPECT_EQ(Rect(3000, kGeometryNoRounding).right - Rect(3000, kGeometryNoRounding).left, 0.0);
    EXPECT_NEAR(SetCurveWidthAt(object_, track_, 3000, kFrame, kAspect, 30.0), 30.0, 0.01);
    EXPECT_TRUE(ORFXIsActive(object_, 9));
}

TEST_F(Placement, StabiliserCurvePointsMoveTheContent) {
    // The content rectangle one tenth right of centre and at full size: x only.
    SetStabiliserCurvePoints(object_, 1000, kFrame, {10, 0, 110, 50}, true);
    for (int32_t id = RFX_NO_WAGGLE_X; id <= RFX_NO_WAGGLE_HEIGHT; ++id) EXPECT_TRUE(ORFXIsActive(object_, id)) << id;
    const int32_t x = ORFXGetValueAt(object_, 1000, RFX_NO_WAGGLE_X);
    EXPECT_EQ(x, -RoundToInt(((10.0 + 100) / 200 - 0.5) * 10 * 65534, kRoundNearest));
    EXPECT_EQ(ORFXGetValueAt(object_, 1000, RFX_NO_WAGGLE_WIDTH), 0);
    EXPECT_EQ(ORFXFindCurve(object_, RFX_NO_WAGGLE_X)->oc_Points.size(), 2u);
    EXPECT_EQ(ORFXFindCurve(object_, RFX_NO_WAGGLE_X)->oc_Points[1].Position, 1000 + 1762);
    SetStabiliserCurvePoints(object_, 5000, {0, 50}, {10, 0, 110, 50}, false);
    EXPECT_EQ(ORFXFindCurve(object_, RFX_NO_WAGGLE_X)->oc_Points.size(), 2u);

    ResetStabiliserCurves(object_);
    for (int32_t id = RFX_NO_WAGGLE_X; id <= RFX_NO_WAGGLE_HEIGHT; ++id) {
        EXPECT_FALSE(ORFXIsActive(object_, id)) << id;
        EXPECT_TRUE(ORFXFindCurve(object_, id)->oc_Points.empty()) << id;
    }
}

}  // namespace

namespace {

// Effect values from a damaged file far beyond the usual ranges: the
// geometry saturates instead of overflowing.
TEST_F(Placement, HostileValuesSaturate) {
    for (int32_t id : {8, 9, 10}) SFXSetValue(object_, id, INT32_MAX, 1);
    SFXSetValue(object_, 6, INT32_MIN, 1);
    const DibRect r = GetResizePosRect(object_, track_, 0, kFrame, kAspect);
    EXPECT_EQ(r.left, INT32_MIN);
    const FrameSize biggest = GetMaxResizePosSize(object_, track_, kFrame, kAspect);
    EXPECT_EQ(biggest.width, INT32_MAX);
    EXPECT_EQ(MapRectBetweenRects({0, 0, 10, 10}, {INT32_MIN, 0, INT32_MAX, 10}, {0, 0, 100, 100}).top, 0);
}

}  // namespace
