// The older projects' effect defaults, the effect curve table and the resize
// and position arithmetic, with a fake of the engine's geometry answers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/text/round_to_int.h"
#include "engine/video/effectvalues/effect_defaults_compat.h"
#include "engine/video/effectvalues/resize_values.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"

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
        // Given as arrangement positions; the points hold curve time.
        for (int32_t p : positions) AddCurvePoint(c, CurvePoint{CurveTimeFromArrangement(o, p), 0, 0, -1.0});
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

}  // namespace effect_values_compat_test
