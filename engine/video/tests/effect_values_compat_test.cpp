// The older projects' effect defaults, the effect curve table and the resize
// and position arithmetic, with a fake of the engine's geometry answers and
// on the engine's own geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/text/round_to_int.h"
#include "engine/video/effectvalues/effect_defaults_compat.h"
#include "engine/video/effectvalues/engine_resize_geometry.h"
#include "engine/video/effectvalues/resize_values.h"
#include "engine/video/geometry/size_position_effects.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/objects/tests/object_queries_test_support.h"

// A named namespace: the directive below must not reach other test files compiled
// in the same batch (their unnamed namespace is this one).
namespace effect_values_compat_test {

using namespace bwds_compat;

TEST(EffectValuesCompat, DefaultTableFindsTheFirstRowOfAnEffect) {
    EXPECT_EQ(GetSfxInfoRowCount(), 85);
    EXPECT_EQ(RoundToInt(-26214.5, kRoundNearest), -26215);
    const struct {
        int32_t effect, row, value;
    } cases[] = {
        {8, 9, -26215},   // Zoom: factor 1 on the old level scale
        {9, 10, -26215},  {10, 11, -26215},
        {47, 24, -32768}, // Video Level
        {12, 17, 0},      // brightness
        {36, 29, -32768}, // "Quantize weak", not the second row 35 ("rainbow")
        {108, 84, 0},     {6, 7, 0},
        {200, 0, 0},      {207, 6, 0},  // groups are rows of their own
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindSfxInfoRow(c.effect), c.row) << c.effect;
        EXPECT_EQ(bwds_compat::SFXGetDefaultValue(c.effect, 12345), c.value) << c.effect;
    }
    EXPECT_EQ(GetSfxInfoRow(35).effectId, 36);
    EXPECT_EQ(GetSfxInfoRow(25).nameId, 1989);

    std::vector<std::string> lines;
    SetCompatTraceSink([&](const std::string& line) { lines.push_back(line); });
    for (int32_t missing : {30, -1, 999}) {
        EXPECT_EQ(FindSfxInfoRow(missing), -1) << missing;
        EXPECT_EQ(bwds_compat::SFXGetDefaultValue(missing, 77), 77) << missing;
    }
    EXPECT_EQ(bwds_compat::SFXGetDefaultValue(30), 0);
    SetCompatTraceSink({});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("bwds_compat(", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("SFXGetDefaultValue WARNING: no default value found in sfxInfo for effect "
                            "ID(ListNumber) RFX_PANORAMA = 30"),
              std::string::npos)
        << lines[0];
}

TEST(EffectValuesCompat, CurveTableRowsAndLookups) {
    EXPECT_EQ(GetEffectCurveTableSize(), 53);
    EXPECT_EQ(FindEffectCurveTableRow(12), 29);
    EXPECT_EQ(FindEffectCurveTableRow(209), 0);
    EXPECT_EQ(FindEffectCurveTableRow(999), 0);
    EXPECT_EQ(FindEffectCurveTableRow(28), 52);
    EXPECT_EQ(GetEffectCurveTableId(29), 12);
    EXPECT_EQ(GetEffectCurveTableRow(33).nameId, 3272);  // the other encoding of "Selective brightness"
    EXPECT_EQ(GetEffectCurveTableRow(37).level, 32767);  // Video Level
    EXPECT_EQ(GetEffectCurveTableRow(25).colour, 0x00FF80u);
    EXPECT_EQ(GetEffectCurveTableRow(26).colour, 0xFF8080u);
}

TEST(EffectValuesCompat, ZoomLevelStabiliserAndInterpolationArithmetic) {
    const struct {
        int32_t value;
        double factor;
    } zoom[] = {{0, 1.0}, {-16384, 0.5}, {16384, 3.5}, {-32768, 0.0}};
    for (const auto& z : zoom) {
        EXPECT_DOUBLE_EQ(ZoomValueToFactor(z.value), z.factor) << z.value;
        EXPECT_EQ(FactorToZoomValue(z.factor), z.value) << z.value;
    }
    EXPECT_NEAR(ZoomValueToFactor(32767), 10.0, 0.001);
    for (int32_t v = -32768; v <= 32767; v += 997) EXPECT_EQ(FactorToZoomValue(ZoomValueToFactor(v)), v) << v;

    EXPECT_DOUBLE_EQ(LevelValueToFactor(-26215), 1.0);
    EXPECT_DOUBLE_EQ(LevelValueToFactor(-32768), 0.0);
    EXPECT_EQ(FactorToLevelValue(2.0), -19662);
    EXPECT_EQ(FactorToLevelValue(1.0), -26215);
    EXPECT_EQ(FactorToLevelValue(100.0), 32767);  // saturates

    EXPECT_DOUBLE_EQ(StabiliserValueToFraction(80, 0), 0.5);
    EXPECT_DOUBLE_EQ(StabiliserValueToFraction(81, 65535), 0.9);
    EXPECT_DOUBLE_EQ(StabiliserValueToFraction(82, 0), 1.0);
    EXPECT_DOUBLE_EQ(StabiliserValueToFraction(83, -65535), 0.2);
    EXPECT_DOUBLE_EQ(StabiliserValueToFraction(9, 1234), 0.5);

    EXPECT_DOUBLE_EQ(InterpolateResizeFactor(50, 0, 1, 100, 4), 2.0);        // exponential
    EXPECT_DOUBLE_EQ(InterpolateResizeFactor(50, 0, 0.01, 100, 0.02), 0.015);  // both small: linear
    EXPECT_DOUBLE_EQ(InterpolateResizeFactor(0, 0, 3, 100, 4), 3.0);
    EXPECT_DOUBLE_EQ(InterpolateResizeFactor(100, 0, 3, 100, 4), 4.0);
    EXPECT_DOUBLE_EQ(InterpolateResizeFactor(50, 7, 3, 7, 4), 3.0);
    EXPECT_DOUBLE_EQ(InterpolateResizeFactor(50, 0, 0.01, 100, 1), 0.25);  // the small one raised to 1/16
}

// The engine's answers for one object: a 100 x 50 picture at factor 1 inside
// a 720 x 576 output, placed by its position values as the engine would.
class FakeGeometry : public IResizeGeometryServices {
public:
    bool GetDestinationRect(PlayListEntry* o, SampleInfo*, int32_t, int32_t, double, int32_t mode,
                            ResizeRect* out) override {
        ++calls;
        const double w = 100 * (mode == 0 && SFXIsActive(o, 9) ? GetObjectEffectFactor(o, 9) : 1.0);
        const double h = 50 * (mode == 0 && SFXIsActive(o, 10) ? GetObjectEffectFactor(o, 10) : 1.0);
        const double fx = o->ple_FXValues[6] / 65534.0 + 0.5, fy = o->ple_FXValues[7] / 65534.0 + 0.5;
        out->left = fx * (w + 720) - w;
        out->top = 576 - fy * (576 + h);
        out->right = out->left + w;
        out->bottom = out->top + h;
        return true;
    }
    bool GetFreeArea(PlayListEntry*, SampleInfo*, int32_t, int32_t, double, ResizeRect* out) override {
        *out = {0, 0, 720, 576};
        return true;
    }
    int32_t GetPositionBaseValue(PlayListEntry* o, int32_t id) override { return o->ple_FXValues[id]; }
    int calls = 0;
};

TEST(EffectValuesCompat, ObjectSizeFactorAndOutputRectangle) {
    PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(o, nullptr);
    // Without the engine's answers nothing is written.
    const std::vector<int32_t> before(o->ple_FXValues, o->ple_FXValues + 11);
    SetObjectOutputRect(o, nullptr, 720, 576, 1.25, 10, 10, 200, 100);
    EXPECT_EQ(std::vector<int32_t>(o->ple_FXValues, o->ple_FXValues + 11), before);

    bool animated = true;
    EXPECT_DOUBLE_EQ(GetObjectSizeFactor(o, nullptr, 0, 9, &animated), 1.0);
    EXPECT_FALSE(animated);

    FakeGeometry fake;
    SetResizeGeometryServices(&fake);
    SetObjectOutputRect(o, nullptr, 720, 576, 1.25, 310, 200, 200, 100);
    EXPECT_EQ(o->ple_FXValues[9], -19662);  // factor 2
    EXPECT_EQ(o->ple_FXValues[10], -19662);
    EXPECT_TRUE(SFXIsActive(o, 9));
    ResizeRect shown{};
    fake.GetDestinationRect(o, nullptr, 720, 576, 1.25, 0, &shown);
    EXPECT_NEAR(shown.left, 310, 0.05);
    EXPECT_NEAR(shown.top, 200, 0.05);
    EXPECT_NEAR(shown.Width(), 200, 0.05);
    EXPECT_DOUBLE_EQ(GetObjectSizeFactor(o, nullptr, 0, 9, &animated), 2.0);
    EXPECT_FALSE(animated);

    // Already there: no value changes.
    const std::vector<int32_t> placed(o->ple_FXValues, o->ple_FXValues + 11);
    SetObjectOutputRect(o, nullptr, 720, 576, 1.25, shown.left, shown.top, shown.Width(), shown.Height());
    EXPECT_EQ(std::vector<int32_t>(o->ple_FXValues, o->ple_FXValues + 11), placed);
    // Sizes that are not positive do nothing at all.
    fake.calls = 0;
    SetObjectOutputRect(o, nullptr, 0, 576, 1.25, 0, 0, 10, 10);
    SetObjectOutputRect(o, nullptr, 720, 576, 1.25, 0, 0, -10, 10);
    EXPECT_EQ(fake.calls, 0);

    // A key-frame curve multiplies in its zoom factor and marks the factor animated.
    ObjectCurve* curve = ORFXFindOrCreateCurve(o, 9, nullptr, nullptr);
    ASSERT_NE(curve, nullptr);
    AddCurvePoint(curve, CurvePoint{0, 16384, 0, -1.0});
    ORFXSetActive(o, 9, true);
    EXPECT_DOUBLE_EQ(GetObjectSizeFactor(o, nullptr, 0, 9, &animated), 7.0);
    EXPECT_TRUE(animated);
    EXPECT_FALSE(HasActiveResizeCurve(o));
    curve->oc_Flags |= CURVE_OLD_SIZE_SCALE;
    EXPECT_TRUE(HasActiveResizeCurve(o));

    SetResizeGeometryServices(nullptr);
    FreePlayListEntry(o);
}

// Geometry at a position: a rectangle whose left edge is the position / 100.
class KeyGeometry : public IResizeGeometryServices {
public:
    bool GetGeometryAt(PlayListEntry*, SampleInfo*, int32_t position, int32_t, int32_t, double,
                       ResizeRect* out) override {
        *out = {position / 100.0, 0, position / 100.0 + 10, 10};
        return true;
    }
    bool GetPositionValue(PlayListEntry*, SampleInfo*, int32_t, int32_t id, int32_t* value) override {
        *value = id == 6 ? 32767 : -16384;
        return true;
    }
    int32_t GetCompanionStabiliserEffect(int32_t id) override { return id == 6 ? 80 : -1; }
};

TEST(EffectValuesCompat, ResizeKeyFramesAcrossTheCurves) {
    PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(o, nullptr);
    o->ple_StartZeit = 1000;
    o->ple_EndZeit = 9000;
    EXPECT_EQ(FindResizePointBefore(o, 5000), nullptr);
    EXPECT_EQ(GetResizeKeyBefore(o, 5000), 1000);  // the object's start
    EXPECT_EQ(GetResizeKeyBefore(o, 500), -1);
    EXPECT_EQ(GetResizeKeyAfter(o, 5000), 9000);   // its end
    EXPECT_EQ(GetResizeKeyAfter(o, 9500), -1);

    auto curve = [&](int32_t id, std::vector<int32_t> positions, bool on) {
        ObjectCurve* c = ORFXFindOrCreateCurve(o, id, nullptr, nullptr);
        for (int32_t p : positions) AddCurvePoint(c, CurvePoint{p, 0, 0, -1.0});
        ORFXSetActive(o, id, on);
    };
    curve(9, {2000, 4000, 9500}, true);
    curve(6, {3000, 4000, 6000}, true);
    curve(7, {4500}, false);  // switched off: not a key
    const struct {
        int32_t position, before, after;
    } cases[] = {
        {3500, 3000, 4000}, {4000, 4000, 4000}, {4600, 4000, 6000}, {1500, 1000, 2000}, {7000, 6000, 9500},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetResizeKeyBefore(o, c.position), c.before) << c.position;
        EXPECT_EQ(GetResizeKeyAfter(o, c.position), c.after) << c.position;
    }

    // Without the engine's geometry the list stays empty; with it one node per
    // position within the span, 4000 (two curves) once, 9500 (past the end) out.
    EXPECT_TRUE(BuildResizeKeyList(o, nullptr, 720, 576, 1.25).empty());
    KeyGeometry geometry;
    SetResizeGeometryServices(&geometry);
    const std::vector<ResizeKeyNode> list = BuildResizeKeyList(o, nullptr, 720, 576, 1.25);
    std::vector<int32_t> positions;
    for (const ResizeKeyNode& n : list) positions.push_back(n.position);
    EXPECT_EQ(positions, (std::vector<int32_t>{2000, 3000, 4000, 6000}));
    EXPECT_DOUBLE_EQ(list[2].left, 40.0);

    // Position fractions: the engine's value, the companion stabiliser curve, clamping.
    bool animated = false;
    EXPECT_NEAR(GetObjectPositionFraction(o, nullptr, 0, 7, &animated), 0.25, 1e-4);
    EXPECT_FALSE(animated);
    curve(80, {0}, true);  // level 0: fraction 0.5, adds nothing
    EXPECT_NEAR(GetObjectPositionFraction(o, nullptr, 0, 6, &animated), 1.0, 1e-4);
    EXPECT_TRUE(animated);
    ORFXFindCurve(o, 80)->oc_Points[0].Level = 32767;  // +0.2: clamped to 1
    EXPECT_DOUBLE_EQ(GetObjectPositionFraction(o, nullptr, 0, 6, &animated), 1.0);
    SetResizeGeometryServices(nullptr);
    EXPECT_DOUBLE_EQ(GetObjectPositionFraction(o, nullptr, 0, 6, nullptr), 0.5);  // the static value 0
    FreePlayListEntry(o);
}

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

}  // namespace effect_values_compat_test
