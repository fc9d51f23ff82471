// Objects of older files: pictures' tenfold sizes become today's rectangle
// through the frame the video engine reports (and stay as they are without
// one), older defaults give way to today's, the file's selected curve is
// selected again, and a pasted leader without pasted mix drops its mix bits.

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/plugin_curve_map.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/projects/object_file.h"
#include "model/projects/object_picture_services.h"
#include "model/projects/older_object_conversions.h"
#include "model/records/effect_parameter_table.h"
#include "model/records/file_project_header.h"
#include "model/records/file_version.h"
#include "model/records/older_effect_defaults.h"
#include "platform/base/guid.h"

namespace older_picture_geometry_test {

// A PAL frame; the picture fills it at size factor 1.
class FixedFrame : public IObjectPictureServices {
public:
    bool GetProjectFrameSize(ProjektInfo*, int32_t* w, int32_t* h) override {
        *w = 720;
        *h = 576;
        return true;
    }
    // The first four numbers are the frame, the last two the size of the picture at factor 1.
    // TitleFrame below changes only those last two.
    bool GetObjectFrame(PlayListEntry*, ProjektInfo*, ObjectFrame* f) override {
        *f = {0.0, 0.0, 720.0, 576.0, 720.0, 576.0};
        return true;
    }
};

// Packs major into the upper and minor into the lower 16 bits, so 1.5 becomes 0x10005. File
// version and product version get the same first word; a test that needs them to differ, or needs
// a build number, changes the record afterwards.
FileVersionRecord Version(int32_t kind, uint32_t major, uint32_t minor) {
    FileVersionRecord r;
    r.fvr_ProgramKind = kind;
    r.fvr_FileVersion[0] = r.fvr_ProductVersion[0] = major << 16 | minor;
    return r;
}

// Older size values: factor x of the frame is (v + 32768) * 10 / 65535; one
// older step is five of today's.
int32_t OlderSize(double x) { return static_cast<int32_t>(x * 6553.5) - 32768; }
// One older step is 10 / 65535 of a factor, and a factor of 1 spans 32768 steps today: 32768 x 10
// / 65535 = 5. Sizes that went through the older scale can be compared no closer than this.
constexpr int32_t kStep = 5;

class OlderPictureGeometryTest : public ple_test::ObjectFixture {
protected:
    // The picture flag sits on the media track, so it holds for all objects a test adds. No
    // picture services are installed here: a test that needs a frame has to install them itself,
    // and the tests for a missing frame rely on that.
    void SetUp() override {
        ObjectFixture::SetUp();
        mediaTrack_->si_Flags |= SI_FLAG_PICTURE;
    }
    // The services pointer is set through a free function and outlives the fixture, while the
    // frame object is a member of it. Without this reset the next test would start with a pointer
    // to a destroyed object.
    void TearDown() override {
        SetObjectPictureServices(nullptr);
        ObjectFixture::TearDown();
    }
    FixedFrame frame_;
};

TEST_F(OlderPictureGeometryTest, TenfoldSizesBecomeTodaysRectangle) {
    SetObjectPictureServices(&frame_);
    const FileVersionRecord old = Version(14, 1, 5);
    // The inputs are on the older scale for width and zoom, the wanted values on today's. Because
    // -1 means switched off, a real value of -1 cannot be used as an input.
    struct Case {
        const char* what;
        int32_t x, width, zoom;  // -1: switched off
        int32_t wantX, wantWidth, wantHeight;
    };
    const Case cases[] = {
        // Half size, centred: the sizes move to today's scale, the centre stays neutral.
        {"half size", 0, OlderSize(0.5), -1, 0, UnitToSigned16(0.5), 0},
        // At the right edge: px = 1 keeps its place.
        {"right edge", 32767, -1, -1, 32767, 0, 0},
        // The zoom is folded into both sizes.
        {"zoom", -1, -1, OlderSize(2.0), 0, UnitToSigned16(2.0), UnitToSigned16(2.0)},
    };
    // OlderSize(0.5) is 3276 - 32768 = -29492, which reads back as factor 0.4999 and so as about
    // -16388 today, four steps from the exact -16384. OlderSize(2.0) is 13107 - 32768, which reads
    // back as exactly 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayListEntry* o = AddObject(0, 1000, 0);
        // An effect that is off is not set at all, so the conversion has to take its neutral value
        // and not whatever number is stored.
        if (c.x != -1) SFXSetValue(o, RFX_X_POSITION, c.x, 1);
        if (c.width != -1) SFXSetValue(o, RFX_WIDTH, c.width, 1);
        if (c.zoom != -1) SFXSetValue(o, RFX_Z_POSITION, c.zoom, 1);
        ASSERT_TRUE(ConvertOldPictureGeometry(o, track_, movie_, &old));
        EXPECT_FALSE(SFXIsActive(o, RFX_Z_POSITION));
        EXPECT_NEAR(o->ple_FXValues[RFX_X_POSITION], c.wantX, 2);
        EXPECT_NEAR(o->ple_FXValues[RFX_WIDTH], c.wantWidth, kStep);
        EXPECT_NEAR(o->ple_FXValues[RFX_HEIGHT], c.wantHeight, kStep);
        // After the conversion a size is switched on only when it differs from the neutral 0; an
        // effect left on at 0 would fail here.
        EXPECT_EQ(SFXIsActive(o, RFX_WIDTH), o->ple_FXValues[RFX_WIDTH] != 0);
        EXPECT_NEAR(o->ple_FXValues[RFX_Y_POSITION], 0, 2);
    }
}

TEST_F(OlderPictureGeometryTest, WhatIsLeftAlone) {
    SetObjectPictureServices(&frame_);
    const FileVersionRecord old = Version(14, 1, 5);
    const FileVersionRecord current = Version(14, 2, 0);
    const FileVersionRecord none = Version(0, 0, 0);
    FileProjectHeader header;
    // The record of our own files is made from a header, the way a loaded file gets it, so the
    // test also covers the path through FileVersionFromHeader.
    header.fph_ProgramKind = kOwnProgramKind;
    header.fph_ProgramVersion = OwnProgramVersionBlock();
    const FileVersionRecord own = FileVersionFromHeader(header);
    struct Case {
        const char* what;
        const FileVersionRecord* version;
        bool picture;
    };
    const Case cases[] = {{"kind 14 version 2.0", &current, true}, {"our own file", &own, true},
                          {"no program kind", &none, true},       {"no record", nullptr, true},
                          {"not a picture", &old, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This clears the flag on the track that the objects share, so the case without a picture
        // has to stay last in the table. The flag is set again after the loop.
        if (!c.picture) mediaTrack_->si_Flags &= ~SI_FLAG_PICTURE;
        PlayListEntry* o = AddObject(0, 1000, 0);
        SFXSetValue(o, RFX_WIDTH, OlderSize(0.5), 1);
        EXPECT_FALSE(ConvertOldPictureGeometry(o, track_, movie_, c.version));
        // The comparison is exact: a refused conversion must leave the value on the older scale,
        // without even a rounding step.
        EXPECT_EQ(o->ple_FXValues[RFX_WIDTH], OlderSize(0.5));
        EXPECT_TRUE(SFXIsActive(o, RFX_WIDTH));
    }
    // A picture with none of the five switched on.
    mediaTrack_->si_Flags |= SI_FLAG_PICTURE;
    PlayListEntry* plain = AddObject(0, 1000, 0);
    // Writing the array directly stores a value without switching the effect on, whereas
    // SFXSetValue with a last argument of 1 does both. With nothing switched on there is no older
    // geometry to convert.
    plain->ple_FXValues[RFX_WIDTH] = 1234;
    EXPECT_FALSE(ConvertOldPictureGeometry(plain, track_, movie_, &old));
    EXPECT_EQ(plain->ple_FXValues[RFX_WIDTH], 1234);
}

// Without a frame from the engine nothing is guessed.
TEST_F(OlderPictureGeometryTest, NoFrameKeepsTheOlderSizes) {
    // The version and the switched-on effects would allow the conversion; only the frame is
    // missing, since this test installs no services.
    const FileVersionRecord old = Version(14, 1, 5);
    PlayListEntry* o = AddObject(0, 1000, 0);
    SFXSetValue(o, RFX_WIDTH, OlderSize(0.5), 1);
    SFXSetValue(o, RFX_X_POSITION, 1000, 1);
    EXPECT_FALSE(ConvertOldPictureGeometry(o, track_, movie_, &old));
    EXPECT_EQ(o->ple_FXValues[RFX_WIDTH], OlderSize(0.5));
    EXPECT_EQ(o->ple_FXValues[RFX_X_POSITION], 1000);
    EXPECT_TRUE(SFXIsActive(o, RFX_WIDTH));
}

// Kinds 12 and 13: a picture whose position was not fully set, and that
// nothing moves, loses all five effects; a position curve keeps them.
TEST_F(OlderPictureGeometryTest, KindThirteenPicturesLoseUnsetPositions) {
    const FileVersionRecord kind13 = Version(13, 1, 0);
    PlayListEntry* onlyWidth = AddObject(0, 1000, 0);
    SFXSetValue(onlyWidth, RFX_WIDTH, OlderSize(0.5), 1);
    // No services are installed yet and the result is still true: dropping the effects needs no
    // frame, so this decision has to come before the frame is asked for.
    EXPECT_TRUE(ConvertOldPictureGeometry(onlyWidth, track_, movie_, &kind13));
    for (int32_t id : {RFX_X_POSITION, RFX_Y_POSITION, RFX_Z_POSITION, RFX_WIDTH, RFX_HEIGHT})
        EXPECT_FALSE(SFXIsActive(onlyWidth, id)) << id;

    SetObjectPictureServices(&frame_);
    PlayListEntry* moved = AddObject(2000, 3000, 0);
    SFXSetValue(moved, RFX_WIDTH, OlderSize(0.5), 1);
    // The curve is never switched on, yet its single point is enough for the picture to count as
    // moved.
    AddCurvePoint(ORFXFindOrCreateCurve(moved, RFX_X_POSITION, nullptr, nullptr), {2000, 5, 0, 0.0});
    // Here the effects are kept and go through the normal size conversion, which does need the
    // frame installed above.
    EXPECT_TRUE(ConvertOldPictureGeometry(moved, track_, movie_, &kind13));
    EXPECT_NEAR(moved->ple_FXValues[RFX_WIDTH], UnitToSigned16(0.5), kStep);
    EXPECT_TRUE(SFXIsActive(moved, RFX_WIDTH));
}

TEST(OlderEffectDefaults, TableRows) {
    int32_t v = 1;
    struct Case {
        int32_t id, row, value;
    };
    // Effect 36 stands in two rows: the first counts.
    for (const Case& c : {Case{8, 9, -26215}, Case{47, 24, -32768}, Case{12, 17, 0}, Case{36, 29, -32768},
                          Case{200, 0, 0}, Case{207, 6, 0}}) {
        // Both lookups have to agree: the row number shows which entry was hit, the value shows
        // what that entry holds.
        EXPECT_EQ(FindOlderEffectRow(c.id), c.row) << c.id;
        ASSERT_TRUE(GetOldEffectDefault(c.id, &v)) << c.id;
        EXPECT_EQ(v, c.value) << c.id;
    }
    // A failed lookup must leave the output alone. The marker 77 has to survive ids inside the
    // range of known effects as well as a negative one and one far beyond it.
    v = 77;
    for (int32_t id : {30, 0, 118, -1, 1000}) {
        EXPECT_EQ(FindOlderEffectRow(id), -1) << id;
        EXPECT_FALSE(GetOldEffectDefault(id, &v));
    }
    EXPECT_EQ(v, 77);
}

TEST_F(OlderPictureGeometryTest, OlderDefaultsOfSwitchedOffEffectsMigrate) {
    PlayListEntry* o = AddObject(0, 1000, 0);
    // -26215 is the older neutral size: factor 1 gives 6553 - 32768. On today's scale the same
    // number would shrink the picture to a fifth, which is why it has to be replaced while the
    // effect is off.
    o->ple_FXValues[RFX_WIDTH] = -26215;   // off at the older default: today's
    SFXSetValue(o, RFX_HEIGHT, -26215, 1);  // switched on: kept
    // Only an exact match with the older default migrates; a value close to it was set by somebody
    // and stays.
    o->ple_FXValues[RFX_Z_POSITION] = -26000;  // off but not at the older default
    o->ple_FXValues[47] = -32768;           // off at an older default equal to today's... or not
    o->ple_FXValues[RFX_PANORAMA] = 555;    // unknown to the older table
    // Effect 118 has no row in the older table, so it keeps its number even though that number is
    // the older default of other effects.
    o->ple_FXValues[118] = -26215;
    MigrateDefaultValues(o);
    EXPECT_EQ(o->ple_FXValues[RFX_WIDTH], SFXGetDefaultValue(RFX_WIDTH, 1));
    EXPECT_EQ(o->ple_FXValues[RFX_HEIGHT], -26215);
    EXPECT_EQ(o->ple_FXValues[RFX_Z_POSITION], -26000);
    EXPECT_EQ(o->ple_FXValues[47], SFXGetDefaultValue(47, 1));
    EXPECT_EQ(o->ple_FXValues[RFX_PANORAMA], 555);
    EXPECT_EQ(o->ple_FXValues[118], -26215);
}

// Records below version 6 select the file's selected curve again once the
// older effects are moved, when that curve is still switched on.
TEST_F(OlderPictureGeometryTest, SelectedCurveIsSelectedAgain) {
    // Version 5 lies just below the limit of 6, version 9 well above it. The same object is
    // converted twice per round, once for each curve named by the file.
    for (int32_t version : {5, 9}) {
        SCOPED_TRACE(version);
        PlayListEntry* o = AddObject(0, 1000, 0);
        ObjectCurve* width = ORFXFindOrCreateCurve(o, RFX_WIDTH, nullptr, nullptr);
        AddCurvePoint(width, {0, 0, 0, 0.0});
        ORFXSetActive(o, RFX_WIDTH, true);
        ObjectCurve* off = ORFXFindOrCreateCurve(o, RFX_HEIGHT, nullptr, nullptr);
        AddCurvePoint(off, {0, 0, 0, 0.0});
        LoadedObjectPlace place;
        // The place carries the effect id of the curve the file had selected; the conversion looks
        // the curve up in the object by that id.
        place.curveEffect = RFX_WIDTH;
        ConvertLoadedObject(o, version, nullptr, place);
        EXPECT_EQ((width->oc_Flags & CURVE_SELECTED) != 0, version < 6);
        place.curveEffect = RFX_HEIGHT;  // switched off: not selected
        ConvertLoadedObject(o, version, nullptr, place);
        // The height curve exists and has a point, but its switch is off. That alone must keep it
        // from being selected, in older records too.
        EXPECT_EQ(off->oc_Flags & CURVE_SELECTED, 0u);
    }
}

TEST_F(OlderPictureGeometryTest, SelectingACurveMovesTheSelection) {
    PlayListEntry* o = AddObject(0, 1000, 0);
    ObjectCurve* a = ORFXFindOrCreateCurve(o, RFX_WIDTH, nullptr, nullptr);
    ObjectCurve* b = ORFXFindOrCreateCurve(o, RFX_HEIGHT, nullptr, nullptr);
    EXPECT_TRUE(ORFXSelectCurve(o, RFX_WIDTH));
    // Nobody called ORFXSetActive here: selecting a curve also switches it on.
    EXPECT_TRUE(ORFXIsActive(o, RFX_WIDTH));
    EXPECT_TRUE(ORFXSelectCurve(o, RFX_HEIGHT));
    // An object has one selected curve at most, so selecting the height has to take the flag from
    // the width.
    EXPECT_EQ(a->oc_Flags & CURVE_SELECTED, 0u);
    EXPECT_EQ(b->oc_Flags & CURVE_SELECTED, CURVE_SELECTED);
    EXPECT_FALSE(ORFXSelectCurve(o, -1));
    EXPECT_FALSE(ORFXSelectCurve(o, RFX_X_POSITION));  // no curve
    // Both calls before this failed, and still the height has lost its selection. A caller cannot
    // count on the earlier selection surviving a failed call.
    EXPECT_EQ(b->oc_Flags & CURVE_SELECTED, 0u);
}

TEST_F(OlderPictureGeometryTest, PastedLeaderWithoutPastedMixDropsItsMixBits) {
    // All three conditions must hold before the bits are dropped. Each of the other cases in the
    // list takes away exactly one of them.
    struct Case {
        bool pasted, leader, withoutMix, cleared;
    };
    for (const Case& c : {Case{true, true, true, true}, Case{true, false, true, false},
                          Case{true, true, false, false}, Case{false, true, true, false}}) {
        PlayListEntry* o = AddObject(0, 1000, 0);
        // All bits start set, so each bit the conversion clears shows up in the comparison, and so
        // does one it clears by mistake.
        o->ple_KeyingFlags = 0xFFFFFFFFu;
        o->ple_EffectFlagsC = 0xFFFFFFFFu;
        o->ple_LinkMaster = c.leader ? 1 : 0;
        LoadedObjectPlace place;
        place.pasted = c.pasted;
        place.pastedWithoutMix = c.withoutMix;
        // Version 9 is a current record, which keeps the conversions for older records out of the
        // result.
        ConvertLoadedObject(o, 9, nullptr, place);
        // Cleared are the bits of 0x66007C00 in the keying flags and of 0x3000 in
        // ple_EffectFlagsC; all others have to stay set.
        EXPECT_EQ(o->ple_KeyingFlags, c.cleared ? 0x99FF83FFu : 0xFFFFFFFFu);
        EXPECT_EQ(o->ple_EffectFlagsC, c.cleared ? ~0x3000u : 0xFFFFFFFFu);
    }
}

// The older colour correction's curves become the plug-in's parameter
// curves, with their switches; records of version 9 keep them.
TEST_F(OlderPictureGeometryTest, ColourCorrectionCurvesBecomePluginCurves) {
    // A curve key is the bytes of a GUID as they lie in memory, so the text is parsed first and
    // then copied, not converted character by character. A text that does not parse fails the test
    // but does not stop it.
    const auto key = [](const char* text) {
        GUID g{};
        EXPECT_TRUE(plat::GuidFromString(text, g));
        CurveKey k{};
        std::memcpy(k.data(), &g, sizeof g);
        return k;
    };
    const CurveKey plugin = key("{AADD9EAC-E1AF-4D05-9AE3-DBECEB9AE11C}");
    const CurveKey shadowAngle = key("{BC213327-6458-4E0F-BEB1-A1AF3904F00B}");
    const CurveKey lightsLuma = key("{A7ECBEF6-DA85-4D4C-9B84-E43D761B6DAB}");
    for (int32_t version : {8, 9}) {
        SCOPED_TRACE(version);
        PlayListEntry* o = AddObject(0, 1000, 0);
        // Effect 110 gets two points and is switched on, 118 gets one point and stays off, and 100
        // is a neighbour that must not be moved.
        AddCurvePoint(ORFXFindOrCreateCurve(o, 110, nullptr, nullptr), {10, 111, 0, 0.0});
        AddCurvePoint(ORFXFindOrCreateCurve(o, 110, nullptr, nullptr), {20, 222, 0, 1.0});
        ORFXSetActive(o, 110, true);
        AddCurvePoint(ORFXFindOrCreateCurve(o, 118, nullptr, nullptr), {30, 333, 0, 0.0});
        AddCurvePoint(ORFXFindOrCreateCurve(o, 100, nullptr, nullptr), {40, 444, 0, 0.0});
        ConvertLoadedObject(o, version, nullptr);
        if (version == 9) {
            EXPECT_NE(ORFXFindCurve(o, 110), nullptr);
            // With false as its second argument the function reports null for an object without
            // plug-in curves, so this shows that a current record gained none.
            EXPECT_EQ(GetPluginCurveMap(o, false), nullptr);
            continue;
        }
        EXPECT_EQ(ORFXFindCurve(o, 110), nullptr);
        EXPECT_EQ(ORFXFindCurve(o, 118), nullptr);
        EXPECT_NE(ORFXFindCurve(o, 100), nullptr);
        // All plug-in curves share one effect id. What tells them apart is the pair of keys, first
        // the plug-in and then its parameter.
        const ObjectCurve* a = ORFXFindCurve(o, FX_GENERAL_VFX_PLUGIN_EFFECT, plugin.data(), shadowAngle.data());
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->oc_Points.size(), 2u);
        // The second level is checked so that the points themselves are known to have moved, not
        // just an empty curve with the right keys.
        EXPECT_EQ(a->oc_Points[1].Level, 222);
        ASSERT_NE(ORFXFindCurve(o, FX_GENERAL_VFX_PLUGIN_EFFECT, plugin.data(), lightsLuma.data()), nullptr);
        EXPECT_TRUE(IsPluginCurveActive(o, plugin, shadowAngle));
        // The switch moves with each curve: 118 was off, so its parameter curve has to arrive
        // switched off, although it exists.
        EXPECT_FALSE(IsPluginCurveActive(o, plugin, lightsLuma));
        // Two entries, one each for 110 and 118; effect 100 stays an ordinary curve and adds none.
        ASSERT_EQ(GetPluginCurveMap(o, false)->size(), 2u);

        // Copies of the object keep their own switches.
        PlayListEntry* copy = DuplicatePlayListEntry(o);
        ASSERT_NE(copy, nullptr);
        // The switch is changed in the original after copying. If both objects shared one map, the
        // copy would lose its switch here too.
        SetPluginCurveActive(o, plugin, shadowAngle, false);
        EXPECT_TRUE(IsPluginCurveActive(copy, plugin, shadowAngle));
        DeletePlayListEntry(copy);
    }
}

class ResizePosModelTest : public OlderPictureGeometryTest {
protected:
    using Points = std::vector<std::pair<int32_t, int32_t>>;
    // Returns the points as position and level pairs, and an empty list when the object has no
    // such curve, so tests check the size before they index into it.
    static Points Of(PlayListEntry* o, int32_t id) {
        Points out;
        if (const ObjectCurve* c = ORFXFindCurve(o, id)) {
            for (const CurvePoint& p : c->oc_Points) out.emplace_back(p.Position, p.Level);
        }
        return out;
    }
};

TEST_F(ResizePosModelTest, NeutralObjectsAndMissingFramesAreLeftAlone) {
    PlayListEntry* neutral = AddObject(0, 1000, 0);
    SFXSetValue(neutral, RFX_WIDTH, 0, 1);  // on, but at its default
    AddCurvePoint(ORFXFindOrCreateCurve(neutral, RFX_HEIGHT, nullptr, nullptr), {10, 5, 0, 0.0});  // off
    SetObjectPictureServices(&frame_);
    // Neither a neutral value that is on nor a curve that is off counts as something to convert,
    // so the answer is false even with a frame available and for a pasted object.
    EXPECT_FALSE(ConvertResizePosV1ToResizePosV2(neutral, movie_, true));
    EXPECT_EQ(Of(neutral, RFX_HEIGHT), (Points{{10, 5}}));

    SetObjectPictureServices(nullptr);
    PlayListEntry* zoomed = AddObject(2000, 3000, 0);
    SFXSetValue(zoomed, RFX_Z_POSITION, UnitToSigned16(2.0), 1);
    // With the zoom on there is work to do, but without a frame the rectangle cannot be worked
    // out. The object has to stay complete in its older form, switch and value alike.
    EXPECT_FALSE(ConvertResizePosV1ToResizePosV2(zoomed, movie_, false));
    EXPECT_TRUE(SFXIsActive(zoomed, RFX_Z_POSITION));
    EXPECT_EQ(zoomed->ple_FXValues[RFX_Z_POSITION], UnitToSigned16(2.0));
}

TEST_F(ResizePosModelTest, StaticZoomFoldsIntoTheRectangle) {
    SetObjectPictureServices(&frame_);
    PlayListEntry* o = AddObject(0, 1000, 0);
    SFXSetValue(o, RFX_Z_POSITION, UnitToSigned16(2.0), 1);
    SFXSetValue(o, RFX_WIDTH, UnitToSigned16(0.5), 1);
    SFXSetValue(o, RFX_X_POSITION, 16000, 1);
    ASSERT_TRUE(ConvertResizePosV1ToResizePosV2(o, movie_, false));
    EXPECT_FALSE(SFXIsActive(o, RFX_Z_POSITION));
    EXPECT_FALSE(SFXIsActive(o, RFX_WIDTH));  // 0.5 x 2: neutral
    // The height was off and counts as 1, so the zoom gives 1 x 2 and the effect ends at 32768.
    EXPECT_EQ(o->ple_FXValues[RFX_HEIGHT], UnitToSigned16(2.0));
    EXPECT_NEAR(o->ple_FXValues[RFX_X_POSITION], 16000, 1);  // same width, same place
    // An object without curves must be converted through its static values alone.
    EXPECT_EQ(o->ple_CurveCount, 0);
}

// The five curves become four with points at every position of any of them;
// curves the object did not have stay switched off.
TEST_F(ResizePosModelTest, CurvesMergeIntoRectangleCurves) {
    SetObjectPictureServices(&frame_);
    PlayListEntry* o = AddObject(0, 1000, 0);
    // The width is static while X is animated. It still gets points in the merged curves, with the
    // same level at each position.
    SFXSetValue(o, RFX_WIDTH, UnitToSigned16(0.5), 1);
    ObjectCurve* x = ORFXFindOrCreateCurve(o, RFX_X_POSITION, nullptr, nullptr);
    x->oc_Flags = CURVE_SMOOTH;
    AddCurvePoint(x, {100, -20000, 0, 0.0});
    AddCurvePoint(x, {900, 20000, 0, 1.0});
    ORFXSetActive(o, RFX_X_POSITION, true);
    ASSERT_TRUE(ConvertResizePosV1ToResizePosV2(o, movie_, false));
    // The width is the same before and after, so the X levels come through unchanged. Were the
    // size different, the same place on screen would need another level.
    EXPECT_EQ(Of(o, RFX_X_POSITION), (Points{{100, -20000}, {900, 20000}}));
    EXPECT_EQ(Of(o, RFX_Y_POSITION), (Points{{100, 0}, {900, 0}}));
    const Points width = Of(o, RFX_WIDTH);
    ASSERT_EQ(width.size(), 2u);
    EXPECT_EQ(width[0].second, UnitToSigned16(0.5));
    EXPECT_TRUE(ORFXIsActive(o, RFX_X_POSITION));
    // These three curves exist but are off, since the object did not animate them; their static
    // values go on counting.
    for (int32_t id : {RFX_Y_POSITION, RFX_WIDTH, RFX_HEIGHT}) EXPECT_FALSE(ORFXIsActive(o, id)) << id;
    // The height had no curve of its own, so its flags have to come from the curve that was there,
    // here X with CURVE_SMOOTH.
    EXPECT_EQ(ORFXFindCurve(o, RFX_HEIGHT)->oc_Flags, static_cast<uint32_t>(CURVE_SMOOTH));
    EXPECT_EQ(o->ple_FXValues[RFX_WIDTH], UnitToSigned16(0.5));  // the static rectangle at the start
    EXPECT_TRUE(SFXIsActive(o, RFX_WIDTH));
}

// Animated sizes: converted when pasted, else only marked as older-scale.
TEST_F(ResizePosModelTest, AnimatedSizesWaitUnlessPasted) {
    SetObjectPictureServices(&frame_);
    for (bool pasted : {false, true}) {
        SCOPED_TRACE(pasted);
        PlayListEntry* o = AddObject(0, 1000, 0);
        ObjectCurve* zoom = ORFXFindOrCreateCurve(o, RFX_Z_POSITION, nullptr, nullptr);
        AddCurvePoint(zoom, {200, UnitToSigned16(2.0), 0, 0.0});
        ORFXSetActive(o, RFX_Z_POSITION, true);
        // The result is true in both rounds: marking the curve for a later conversion counts as
        // handled as well.
        ASSERT_TRUE(ConvertResizePosV1ToResizePosV2(o, movie_, pasted));
        if (!pasted) {
            EXPECT_EQ(zoom->oc_Flags & CURVE_OLD_SIZE_SCALE, CURVE_OLD_SIZE_SCALE);
            EXPECT_TRUE(ORFXIsActive(o, RFX_Z_POSITION));
            continue;
        }
        // The zoom curve is gone from the object by now, so the pointer taken before the
        // conversion must not be read in this branch.
        EXPECT_EQ(ORFXFindCurve(o, RFX_Z_POSITION), nullptr);
        // The pasted curve uses the scale of UnitToSigned16, where factor 2 is 32768. The position
        // 200 is kept, and both sizes take the whole zoom because neither was set.
        EXPECT_EQ(Of(o, RFX_WIDTH), (Points{{200, UnitToSigned16(2.0)}}));
        EXPECT_EQ(Of(o, RFX_HEIGHT), (Points{{200, UnitToSigned16(2.0)}}));
        EXPECT_TRUE(ORFXIsActive(o, RFX_WIDTH));  // the zoom curve goes on in width and height
        EXPECT_TRUE(ORFXIsActive(o, RFX_HEIGHT));
        EXPECT_FALSE(ORFXIsActive(o, RFX_X_POSITION));
    }
}

class Release75Test : public ResizePosModelTest {
protected:
    // The build number stands in the upper half of the second product version word, so build 1 is
    // 0x10000. The file version is left without it.
    static FileVersionRecord Release(uint32_t major, uint32_t minor, uint32_t build) {
        FileVersionRecord r = Version(16, major, minor);
        r.fvr_ProductVersion[1] = build << 16;
        return r;
    }
    // The turns are quarter turns: 1 and 3 lay the picture on its side, 2 is a half turn and 0 is
    // upright. The object lasts 1000 from the given start.
    PlayListEntry* TurnedPicture(int32_t start, uint32_t turns) {
        PlayListEntry* o = AddObject(start, start + 1000, 0);
        o->ple_GeometryFlags = turns;
        return o;
    }
};

// Release 7.5 gave a turned picture its unturned sizes: half width and full
// height showed as full width and half height.
TEST_F(Release75Test, TurnedPicturesGetTheSizesTheyShowed) {
    SetObjectPictureServices(&frame_);
    const FileVersionRecord release = Release(7, 5, 1);
    for (uint32_t turns : {1u, 3u}) {
        PlayListEntry* o = TurnedPicture(0, turns);
        SFXSetValue(o, RFX_WIDTH, UnitToSigned16(0.5), 1);
        SFXSetValue(o, RFX_HEIGHT, 0, 1);
        // One and three quarter turns must give the same result, because both exchange width and
        // height: 0.5 and 1 become 1 and 0.5.
        ASSERT_TRUE(ConvertRelease75Geometry(o, movie_, 5, &release));
        EXPECT_EQ(o->ple_FXValues[RFX_WIDTH], 0);
        EXPECT_EQ(o->ple_FXValues[RFX_HEIGHT], UnitToSigned16(0.5));
        EXPECT_FALSE(SFXIsActive(o, RFX_X_POSITION));  // did not count: unchanged
    }
}

TEST_F(Release75Test, CurvePointsTakeTheEdgesTheyShowed) {
    SetObjectPictureServices(&frame_);
    const FileVersionRecord release = Release(7, 5, 0);
    PlayListEntry* o = TurnedPicture(0, 1);
    SFXSetValue(o, RFX_WIDTH, UnitToSigned16(0.5), 1);
    // This static X is on together with the curve. It has to be switched off by the conversion and
    // its value must not affect the points.
    SFXSetValue(o, RFX_X_POSITION, 1234, 1);
    ObjectCurve* x = ORFXFindOrCreateCurve(o, RFX_X_POSITION, nullptr, nullptr);
    AddCurvePoint(x, {100, 0, 0, 0.0});
    AddCurvePoint(x, {900, 32767, 0, 1.0});
    ORFXSetActive(o, RFX_X_POSITION, true);
    ASSERT_TRUE(ConvertRelease75Geometry(o, movie_, 5, &release));
    // Centred stays centred; at the right edge the narrower turned picture
    // stood 0.85 across: (1008 + 216) / 1440.
    const Points want{{100, 0}, {900, 22937}};
    // The right-edge point starts 288 wide with its left edge at 720, so its centre is 720 + 144 =
    // 864. The new rectangle is 720 wide around the same centre, with its left edge at 864 - 360 =
    // 504. That is (504 + 720) / 1440 = 0.85, and 0.85 x 65536 - 32768 = 22937.
    const Points got = Of(o, RFX_X_POSITION);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], want[0]);
    EXPECT_NEAR(got[1].second, want[1].second, 2);
    EXPECT_FALSE(SFXIsActive(o, RFX_X_POSITION));  // the curve rules
    // The height was off and counts as full size, so after the exchange the width is full and
    // therefore 0.
    EXPECT_EQ(o->ple_FXValues[RFX_WIDTH], 0);
}

TEST_F(Release75Test, OtherFilesAndPicturesAreLeftAlone) {
    SetObjectPictureServices(&frame_);
    // Builds 0 and 1 are converted in the tests above, so build 2 is the first one that must be
    // refused.
    const FileVersionRecord release = Release(7, 5, 1), later = Release(7, 5, 2), other = Release(7, 0, 0);
    // Copied from the release that is converted, so the program kind is the only difference in
    // this case.
    FileVersionRecord kind15 = release;
    kind15.fvr_ProgramKind = 15;
    struct Case {
        const char* what;
        int32_t effectVersion;
        const FileVersionRecord* version;
        uint32_t turns;
    };
    // Each case breaks a single condition: record version, build, release, program kind, record
    // present or quarter turn. If one starts to convert, its name tells which check was lost.
    for (const Case& c : {Case{"record version 6", 6, &release, 1}, Case{"build 2", 5, &later, 1},
                          Case{"version 7.0", 5, &other, 1}, Case{"kind 15", 5, &kind15, 1},
                          Case{"no record", 5, nullptr, 1}, Case{"half turn", 5, &release, 2},
                          Case{"not turned", 5, &release, 0}}) {
        SCOPED_TRACE(c.what);
        PlayListEntry* o = TurnedPicture(0, c.turns);
        SFXSetValue(o, RFX_WIDTH, UnitToSigned16(0.5), 1);
        EXPECT_FALSE(ConvertRelease75Geometry(o, movie_, c.effectVersion, c.version));
        EXPECT_EQ(o->ple_FXValues[RFX_WIDTH], UnitToSigned16(0.5));
    }
    SetObjectPictureServices(nullptr);  // no frame: nothing guessed
    PlayListEntry* o = TurnedPicture(0, 1);
    SFXSetValue(o, RFX_WIDTH, UnitToSigned16(0.5), 1);
    EXPECT_FALSE(ConvertRelease75Geometry(o, movie_, 5, &release));
    EXPECT_EQ(o->ple_FXValues[RFX_WIDTH], UnitToSigned16(0.5));
}

// A 720 x 576 frame holding a title whose text area is 360 x 144.
class TitleFrame : public FixedFrame {
public:
    bool GetObjectFrame(PlayListEntry*, ProjektInfo*, ObjectFrame* f) override {
        *f = {0.0, 0.0, 720.0, 576.0, 360.0, 144.0};
        return true;
    }
    // Hands out the public layout member, so a test changes the title by writing to that member
    // between conversions.
    bool GetTitleLayout(PlayListEntry*, ProjektInfo*, TitleLayout* out) override {
        *out = layout;
        return true;
    }
    // The two counters let a test see that the conversion called the title code, and how often,
    // without any real title behind it.
    bool ResetTitleCentre(PlayListEntry*) override {
        ++resets;
        return true;
    }
    bool ScaleOldTitleFonts(PlayListEntry*) override {
        ++scaled;
        return true;
    }
    // The values are text width and height, alignment (0 centred, 1 left, 2 right) and the older
    // centre, where 0.5 means the middle.
    TitleLayout layout{360.0, 144.0, 0, 0.5, 0.5};
    int resets = 0;
    int scaled = 0;
};

class OlderTitleTest : public ResizePosModelTest {
protected:
    // The base set-up marks the track as a picture, so it has to run first and the flag is then
    // exchanged for the title flag. The services are installed for each title test; the inherited
    // TearDown removes them again.
    void SetUp() override {
        ResizePosModelTest::SetUp();
        mediaTrack_->si_Flags = (mediaTrack_->si_Flags & ~SI_FLAG_PICTURE) | SI_FLAG_TITLE;
        SetObjectPictureServices(&titles_);
    }
    TitleFrame titles_;
};

// The left edge the title showed by its alignment and older centre becomes
// its X position: x0 = (1 - cx)(B + W) - B with B = max(text width, W).
TEST_F(OlderTitleTest, OlderCentresBecomePositions) {
    struct Case {
        const char* what;
        int32_t alignment;
        double cx, cy;
        int32_t x;  // -1: switched off
        int32_t wantX, wantY;
    };
    const Case cases[] = {
        {"centred stays centred", 0, 0.5, 0.5, 0, 0, 0},
        {"left-aligned to the left edge", 1, 0.5, 0.5, 0, -10922, 0},   // px = 360 / 1080
        {"right-aligned to the right edge", 2, 0.5, 0.5, 0, 10922, 0},  // px = 720 / 1080
        {"older centre", 0, 0.25, 0.5, -1, 21845, 0},                   // left 540: px = 900 / 1080
        {"older vertical centre", 0, 0.5, 0.25, -1, 0, -16384},         // top 396: py = 180 / 720
    };
    // For the older centre of 0.25, x0 = 0.75 x 1440 - 720 = 360. The text sits in the middle of
    // that 720-wide box, 180 further right, so its left edge is 540. Then 900 / 1080 x 65536 -
    // 32768 = 21845.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        titles_.layout.alignment = c.alignment;
        titles_.layout.centreX = c.cx;
        titles_.layout.centreY = c.cy;
        PlayListEntry* o = AddObject(0, 1000, 0);
        if (c.x != -1) SFXSetValue(o, RFX_X_POSITION, c.x, 1);
        const int resets = titles_.resets;
        EXPECT_TRUE(ConvertToJan06TitlePositioning(o, movie_, 2));
        // The older centre is now part of the position, so the title's own centre has to be reset
        // once per conversion, or it would shift the title a second time.
        EXPECT_EQ(titles_.resets, resets + 1);
        EXPECT_NEAR(o->ple_FXValues[RFX_X_POSITION], c.wantX, 1);
        // Y counts upwards from the bottom: a top edge at 396 leaves 576 - 396 = 180 of 720, which
        // is 0.25 and gives -16384.
        EXPECT_NEAR(o->ple_FXValues[RFX_Y_POSITION], c.wantY, 1);
    }
}

TEST_F(OlderTitleTest, CurvePointsInsideTheTitleMove) {
    titles_.layout.alignment = 1;
    PlayListEntry* o = AddObject(1000, 2000, 0);
    ObjectCurve* x = ORFXFindOrCreateCurve(o, RFX_X_POSITION, nullptr, nullptr);
    // Curve time (media 0 at arrangement 1000): -500 lies before the title.
    AddCurvePoint(x, {-500, 0, 0, 0.0});  // before the title: kept
    AddCurvePoint(x, {500, 0, 0, 1.0});
    ORFXSetActive(o, RFX_X_POSITION, true);
    ASSERT_TRUE(ConvertToJan06TitlePositioning(o, movie_, 1));
    // The point at 500 lies inside the title, which lasts 1000, and gets the level for the left
    // edge: 360 / 1080 x 65536 - 32768 = -10922. The earlier point keeps its level.
    EXPECT_EQ(Of(o, RFX_X_POSITION), (Points{{-500, 0}, {500, -10922}}));
    EXPECT_FALSE(SFXIsActive(o, RFX_X_POSITION));
}

TEST_F(OlderTitleTest, KeptFrameExtentsSwitchEffectsOff) {
    PlayListEntry* o = AddObject(0, 1000, 0);
    for (int32_t id : {RFX_X_POSITION, RFX_WIDTH, RFX_HEIGHT}) {
        SFXSetValue(o, id, 100, 1);
        AddCurvePoint(ORFXFindOrCreateCurve(o, id, nullptr, nullptr), {10, 5, 0, 0.0});
        ORFXSetActive(o, id, true);
    }
    // With these bits set the conversion drops X position, width and height altogether. Both forms
    // are switched on beforehand, because the static value and the curve have separate switches.
    o->ple_Value6 = 0x30;
    ASSERT_TRUE(ConvertToJan06TitlePositioning(o, movie_, 0));
    for (int32_t id : {RFX_X_POSITION, RFX_WIDTH, RFX_HEIGHT}) {
        EXPECT_FALSE(SFXIsActive(o, id)) << id;
        EXPECT_FALSE(ORFXIsActive(o, id)) << id;
    }
}

TEST_F(OlderTitleTest, WhatIsLeftAlone) {
    PlayListEntry* o = AddObject(0, 1000, 0);
    SFXSetValue(o, RFX_X_POSITION, 0, 1);
    titles_.layout.alignment = 1;
    // Version 2 is still converted in the tests above, so 3 is the first record version to be
    // refused.
    EXPECT_FALSE(ConvertToJan06TitlePositioning(o, movie_, 3));  // a later record
    EXPECT_FALSE(ConvertToJan06TitlePositioning(o, nullptr, 2));
    titles_.layout.textWidth = 0;  // no text area
    EXPECT_FALSE(ConvertToJan06TitlePositioning(o, movie_, 2));
    SetObjectPictureServices(nullptr);  // no title code
    // The text width is put back so that the missing services are the only reason left for the
    // refusal below.
    titles_.layout.textWidth = 360;
    EXPECT_FALSE(ConvertToJan06TitlePositioning(o, movie_, 2));
    EXPECT_EQ(o->ple_FXValues[RFX_X_POSITION], 0);
    // The title code must not be touched by a refused conversion either: a reset centre without a
    // new position would move the title.
    EXPECT_EQ(titles_.resets, 0);
}

// Font sizes are rescaled for titles of files older than kind 16 version
// 4.5 (kind 15 and 14 version 4.0), never for our own files.
TEST_F(OlderTitleTest, OlderFontSizesAreRescaledOnce) {
    FileProjectHeader header;
    header.fph_ProgramKind = kOwnProgramKind;
    header.fph_ProgramVersion = OwnProgramVersionBlock();
    const FileVersionRecord own = FileVersionFromHeader(header);
    struct Case {
        FileVersionRecord version;
        int scaled;
    };
    // For kinds 14, 15 and 16 the version decides, and each is tested below its limit. Kind 13 is
    // rescaled even at version 9.0, being an older program kind altogether, while a record without
    // a kind is left alone.
    for (const Case& c : {Case{Version(16, 4, 0), 1}, Case{Version(14, 3, 5), 1}, Case{Version(15, 3, 5), 1},
                          Case{Version(13, 9, 0), 1}, Case{own, 0}, Case{Version(0, 0, 0), 0}}) {
        PlayListEntry* o = AddObject(0, 1000, 0);
        // The counter runs on through all the cases, so only the difference belongs to this
        // object.
        const int before = titles_.scaled;
        // The effect record is current at version 9; the rescaling has to depend on the version of
        // the file alone.
        ConvertLoadedObject(o, 9, &c.version);
        EXPECT_EQ(titles_.scaled - before, c.scaled) << c.version.fvr_ProgramKind;
    }
}

}  // namespace older_picture_geometry_test
