// Objects of older files: the zoom folded into width and height, statically
// and as curves, on either size scale; the effect record's version decides
// what runs.

#include "model/projects/older_object_conversions.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/arrangement/object_effects.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/projects/object_file.h"
#include "model/records/effect_parameter_table.h"

namespace older_object_conversions_test {

class OlderObjectConversionsTest : public ple_test::ObjectFixture {
protected:
    // Flattens a curve into position and level pairs so that whole curves can be compared at once.
    // A missing curve and a curve without points both give an empty list, so check ORFXFindCurve
    // where the difference matters.
    static std::vector<std::pair<int32_t, int32_t>> Points(PlayListEntry* o, int32_t id) {
        std::vector<std::pair<int32_t, int32_t>> out;
        if (const ObjectCurve* c = ORFXFindCurve(o, id)) {
            for (const CurvePoint& p : c->oc_Points) out.emplace_back(p.Position, p.Level);
        }
        return out;
    }
};

TEST(SizeScales, UnitAndFinerScale) {
    EXPECT_EQ(UnitToSigned16(1.0), 0);
    EXPECT_EQ(UnitToSigned16(0.5), -16384);
    // A factor of 2 gives (2 - 1) x 32768 = 32768, one more than a signed 16-bit number can hold,
    // so these values have to stay in 32 bits.
    EXPECT_EQ(UnitToSigned16(2.0), 32768);
    EXPECT_EQ(SizeFactorToEffectValue(1.0), 0);
    EXPECT_EQ(SizeFactorToEffectValue(0.5), -16384);
    // sqrt(97) is 9.8489, so the root gives 0.55305, and 0.55305 x 32768 is 18122.
    EXPECT_EQ(SizeFactorToEffectValue(4.0), 18122);  // above 1 a root: (sqrt(97) - 1) / 16
}

TEST_F(OlderObjectConversionsTest, StaticZoomMultipliesTheSizes) {
    PlayListEntry* o = AddObject(0, 1000, 0);
    SFXSetValue(o, RFX_WIDTH, UnitToSigned16(0.5), 1);
    SFXSetValue(o, RFX_Z_POSITION, UnitToSigned16(2.0), 1);
    ConvertZoomCurve(o);
    EXPECT_FALSE(SFXIsActive(o, RFX_Z_POSITION));
    EXPECT_EQ(o->ple_FXValues[RFX_WIDTH], 0);  // 0.5 x 2: neutral, so switched off
    EXPECT_FALSE(SFXIsActive(o, RFX_WIDTH));
    // The height was never set and counts as factor 1, so 1 x 2 = 2 gives 32768 and the conversion
    // has to switch it on.
    EXPECT_EQ(o->ple_FXValues[RFX_HEIGHT], 32768);
    EXPECT_TRUE(SFXIsActive(o, RFX_HEIGHT));
}

TEST_F(OlderObjectConversionsTest, ZoomCurveBecomesWidthAndHeightCurves) {
    PlayListEntry* o = AddObject(0, 1000, 0);
    // The width has a static value but no curve; the conversion has to multiply this 0.5 into each
    // point of the zoom curve.
    SFXSetValue(o, RFX_WIDTH, UnitToSigned16(0.5), 1);
    SFXSetValue(o, RFX_Z_POSITION, 12345, 1);  // the static zoom goes with the curve
    ObjectCurve* zoom = ORFXFindOrCreateCurve(o, RFX_Z_POSITION, nullptr, nullptr);
    zoom->oc_Flags = CURVE_SMOOTH;
    AddCurvePoint(zoom, {0, UnitToSigned16(1.0), 0, 0.0});
    AddCurvePoint(zoom, {1000, UnitToSigned16(2.0), 0, 1.0});
    ORFXSetActive(o, RFX_Z_POSITION, true);
    ConvertZoomCurve(o);
    EXPECT_EQ(ORFXFindCurve(o, RFX_Z_POSITION), nullptr);
    EXPECT_FALSE(ORFXIsActive(o, RFX_Z_POSITION));
    // Width and height now live in their curves, so the static switches of all three effects must
    // be off.
    for (int32_t id : {RFX_WIDTH, RFX_HEIGHT, RFX_Z_POSITION}) EXPECT_FALSE(SFXIsActive(o, id)) << id;
    using P = std::vector<std::pair<int32_t, int32_t>>;
    // At 0 the width is 0.5 x 1 = 0.5, which is -16384; at 1000 it is 0.5 x 2 = 1, which is 0. The
    // height starts from factor 1 and follows the zoom alone.
    EXPECT_EQ(Points(o, RFX_WIDTH), (P{{0, -16384}, {1000, 0}}));
    EXPECT_EQ(Points(o, RFX_HEIGHT), (P{{0, 0}, {1000, 32768}}));
    for (int32_t id : {RFX_WIDTH, RFX_HEIGHT}) {
        EXPECT_TRUE(ORFXIsActive(o, id));
        EXPECT_EQ(ORFXFindCurve(o, id)->oc_Flags, static_cast<uint32_t>(CURVE_SMOOTH));
        // The curve parameter of a point has to travel along with its position, not only the
        // level.
        EXPECT_DOUBLE_EQ(ORFXFindCurve(o, id)->oc_Points.back().Param, 1.0);
    }
}

TEST_F(OlderObjectConversionsTest, FlaggedSizeCurvesUseTheOlderScale) {
    PlayListEntry* o = AddObject(0, 1000, 0);
    ObjectCurve* zoom = ORFXFindOrCreateCurve(o, RFX_Z_POSITION, nullptr, nullptr);
    zoom->oc_Flags = CURVE_OLD_SIZE_SCALE;
    // The older scale counts about 6553 steps per unit from -32768 upwards, so this level is 13106
    // - 32768 = -19662.
    AddCurvePoint(zoom, {500, 6553 * 2 - 32768, 0, 0.0});  // factor 2 on the older scale
    ORFXSetActive(o, RFX_Z_POSITION, true);
    ASSERT_TRUE(HasFlaggedSizeCurve(o));
    ConvertZoomCurve(o);
    ASSERT_EQ(Points(o, RFX_WIDTH).size(), 1u);
    // A flagged curve ends on the scale of SizeFactorToEffectValue, not on that of UnitToSigned16,
    // which would give 32768 for the same factor.
    EXPECT_EQ(Points(o, RFX_WIDTH)[0].second, SizeFactorToEffectValue(2.0));
}

TEST_F(OlderObjectConversionsTest, ValueAtPositionFollowsTheSwitchedOnCurve) {
    PlayListEntry* o = AddObject(0, 1000, 0);
    o->ple_FXValues[RFX_WIDTH] = 77;
    ObjectCurve* c = ORFXFindOrCreateCurve(o, RFX_WIDTH, nullptr, nullptr);
    AddCurvePoint(c, {100, 0, 0, 0.0});
    AddCurvePoint(c, {300, 1000, 0, 1.0});
    EXPECT_EQ(ObjectEffectValueAt(o, RFX_WIDTH, 200), 77);  // curve switched off
    ORFXSetActive(o, RFX_WIDTH, true);
    // Outside its points the curve holds the nearest end: 0 before position 100 and 1000 after
    // position 300. Position 200 lies halfway between the two, hence 500.
    EXPECT_EQ(ObjectEffectValueAt(o, RFX_WIDTH, 0), 0);
    EXPECT_EQ(ObjectEffectValueAt(o, RFX_WIDTH, 200), 500);
    EXPECT_EQ(ObjectEffectValueAt(o, RFX_WIDTH, 900), 1000);
}

TEST_F(OlderObjectConversionsTest, PositionAndSizeCurvesAreCompletedTogether) {
    PlayListEntry* o = AddObject(0, 1000, 0);
    // Y position and height have no curves here, so their static values must supply the level of
    // every point that is added.
    o->ple_FXValues[RFX_Y_POSITION] = -300;
    o->ple_FXValues[RFX_HEIGHT] = 444;
    ObjectCurve* x = ORFXFindOrCreateCurve(o, RFX_X_POSITION, nullptr, nullptr);
    x->oc_Flags = CURVE_SMOOTH | CURVE_OLD_SIZE_SCALE;
    AddCurvePoint(x, {100, 1, 0, 0.0});
    AddCurvePoint(x, {700, 2, 0, 1.0});
    ObjectCurve* w = ORFXFindOrCreateCurve(o, RFX_WIDTH, nullptr, nullptr);
    w->oc_Flags = CURVE_SMOOTH;
    AddCurvePoint(w, {400, 3, 0, 0.0});
    AddCurvePoint(w, {700, 4, 0, 1.0});
    ORFXSetActive(o, RFX_X_POSITION, true);
    ORFXSetActive(o, RFX_WIDTH, true);
    AddNeutralResizePosCurves(o);
    using P = std::vector<std::pair<int32_t, int32_t>>;
    // The positions are those of both existing curves merged in order: 100 from X, 400 from the
    // width, and 700 from both but entered once.
    EXPECT_EQ(Points(o, RFX_Y_POSITION), (P{{100, -300}, {400, -300}, {700, -300}}));
    EXPECT_EQ(Points(o, RFX_HEIGHT), (P{{100, 444}, {400, 444}, {700, 444}}));
    EXPECT_TRUE(ORFXIsActive(o, RFX_HEIGHT));
    // The X curve carries CURVE_OLD_SIZE_SCALE as well, but the new height curve must not, or its
    // levels would be read on the wrong scale.
    EXPECT_EQ(ORFXFindCurve(o, RFX_HEIGHT)->oc_Flags, static_cast<uint32_t>(CURVE_SMOOTH));
    EXPECT_EQ(Points(o, RFX_X_POSITION).size(), 2u);  // the existing ones stay

    // All four off, or all four on: nothing to do.
    PlayListEntry* none = AddObject(2000, 3000, 0);
    AddNeutralResizePosCurves(none);
    EXPECT_EQ(none->ple_CurveCount, 0);
}

// The record's version decides: current records leave the zoom alone.
TEST_F(OlderObjectConversionsTest, OnlyOlderRecordsAreConverted) {
    // The versions lie on both sides of two limits: 8 and 9 keep the zoom, 7 and 4 lose it, and of
    // these four only 4 also gets the 0x8000000 bit.
    for (int32_t version : {9, 8, 7, 4}) {
        SCOPED_TRACE(version);
        PlayListEntry* o = AddObject(0, 1000, 0);
        SFXSetValue(o, RFX_Z_POSITION, UnitToSigned16(2.0), 1);
        ConvertLoadedObject(o, version, nullptr);
        EXPECT_EQ(SFXIsActive(o, RFX_Z_POSITION), version >= 8);
        EXPECT_EQ((o->ple_EffectFlagsB & 0x8000000) != 0, version < 5);
    }
}

}  // namespace older_object_conversions_test
