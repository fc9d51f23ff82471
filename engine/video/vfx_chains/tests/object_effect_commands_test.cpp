/*
 * Checks the commands that switch, reset and turn the effects of a play list entry, along with
 * small helpers for red-eye regions, cover zoom, rectangle rounding and ini numbers. Most tests
 * add an object to the fixture's project, run a command and read the object's flags and values
 * back. The first fixture installs no arranger services, so commands that need them are expected
 * to refuse. The derived fixture installs scripted ones, which record the calls and supply the
 * placement rectangle. They must be installed before the command runs and are taken out again in
 * TearDown.
 */
#include "engine/video/vfx_chains/object_effect_commands.h"
#include "engine/video/vfx_chains/vfx_chains_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/video/geometry_editing/hit_tests.h"
#include "engine/video/mixing/mix_modes.h"
#include "engine/video/pictures/picture_objects.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/records/effect_parameter_table.h"
#include "platform/config/profile.h"

#include <cstdlib>
#include <filesystem>

namespace object_effect_commands_test {

class ObjectEffectCommandsTest : public query_test::QueryFixture {};

// The order matters: entry i belongs to menu command 33444 + i, so 33446 stands for FX_SYM_BOTH
// and 33448 for FX_MIRROR_HORIZ.
constexpr int32_t kGroup[] = {FX_SYM_VERT, FX_SYM_HORIZ, FX_SYM_BOTH, FX_MIRROR_VERT, FX_MIRROR_HORIZ};

TEST_F(ObjectEffectCommandsTest, MirrorMenuKeepsAtMostOneEntryOn) {
    struct Case {
        int32_t on;        // effect on before, -1 none
        int32_t command;
        int32_t expected;  // the one effect on afterwards, -1 none
    };
    const Case cases[] = {
        {FX_SYM_BOTH, 33446, -1},              // the active entry picked again: the group goes off
        {FX_MIRROR_VERT, 33445, FX_SYM_HORIZ},  // another entry: only it
        {-1, 33448, FX_MIRROR_HORIZ},
    };
    for (const Case& c : cases) {
        PlayListEntry* video = Add(0, 0, 1000, SI_FLAG_VIDEO);
        // With -1 the object starts with the whole group off, which covers switching on from
        // nothing.
        if (c.on >= 0) SFXSetActive(video, c.on);
        ASSERT_TRUE(OnMirrorSymmetryCommand(video, movie_, c.command)) << c.command;
        // All five effects are compared, not just the expected one, so a second effect left on
        // would fail the case.
        for (int32_t id : kGroup) EXPECT_EQ(SFXIsActive(video, id), id == c.expected) << c.command << " " << id;
        const MenuModelItem menu = MirrorSymmetryMenu(video);
        ASSERT_EQ(menu.mmi_Items.size(), 5u);
        for (int32_t i = 0; i < 5; ++i) {
            EXPECT_EQ(menu.mmi_Items[i].mmi_Id, 33444 + i);
            EXPECT_EQ((menu.mmi_Items[i].mmi_Flags & MENU_ITEM_CHECKED) != 0, kGroup[i] == c.expected);
        }
    }
    // Audio objects, a missing project and foreign commands are left alone.
    PlayListEntry* audio = Add(1, 0, 1000);
    // An object added without a material flag counts as audio here; the command refuses it and
    // leaves the effect off.
    EXPECT_FALSE(OnMirrorSymmetryCommand(audio, movie_, 33444));
    EXPECT_FALSE(SFXIsActive(audio, FX_SYM_VERT));
    PlayListEntry* picture = Add(2, 0, 1000, SI_FLAG_PICTURE);
    EXPECT_FALSE(OnMirrorSymmetryCommand(picture, nullptr, 33444));
    // 33449 is one past the last mirror command, 33444 + 4 = 33448, and so belongs to another
    // menu.
    EXPECT_FALSE(OnMirrorSymmetryCommand(picture, movie_, 33449));
    EXPECT_FALSE(OnMirrorSymmetryCommand(nullptr, movie_, 33444));
}

TEST_F(ObjectEffectCommandsTest, FalseColourMenuSwitchesWithinItsGroup) {
    PlayListEntry* picture = Add(0, 0, 1000, SI_FLAG_PICTURE);
    ASSERT_TRUE(OnFalseColorCommand(picture, movie_, 33450));
    EXPECT_TRUE(SFXIsActive(picture, FX_FALSE_COL2));
    // Choosing a different entry switches the earlier one off in the same step; no separate
    // command is needed for that.
    ASSERT_TRUE(OnFalseColorCommand(picture, movie_, 33451));
    EXPECT_FALSE(SFXIsActive(picture, FX_FALSE_COL2));
    EXPECT_TRUE(SFXIsActive(picture, FX_FALSE_COL3));
    // Item 2 is the entry of command 33451, so the menu's first command is 33449, right after the
    // mirror group.
    EXPECT_EQ(FalseColorMenu(picture).mmi_Items[2].mmi_Flags & MENU_ITEM_CHECKED, MENU_ITEM_CHECKED);
    ASSERT_TRUE(OnFalseColorCommand(picture, movie_, 33451));
    EXPECT_FALSE(SFXIsActive(picture, FX_FALSE_COL3));
    // 33448 is the last command of the mirror menu, so this handler must not take it.
    EXPECT_FALSE(OnFalseColorCommand(picture, movie_, 33448));
}

// Titles keep black keying but fall back to white keying from the other modes tried; video and
// pictures end up solid.
TEST_F(ObjectEffectCommandsTest, ResetLeavesOneMixMode) {
    struct Case {
        uint32_t material;
        uint32_t mixBefore;
        uint32_t mixAfter;  // ple_KeyingFlags & 0x66007C00
    };
    const Case cases[] = {
        {SI_FLAG_TITLE, GRAPHIC_BLUE_BOX, GRAPHIC_WHITE_KEYING},
        {SI_FLAG_TITLE, GRAPHIC_BLACK_KEYING, GRAPHIC_BLACK_KEYING},
        {SI_FLAG_TITLE, GRAPHIC_ADD_MIX, GRAPHIC_WHITE_KEYING},
        {SI_FLAG_VIDEO, GRAPHIC_ADD_MIX, GRAPHIC_SOLID},
        {SI_FLAG_PICTURE, GRAPHIC_WHITE_KEYING, GRAPHIC_SOLID},
    };
    for (const Case& c : cases) {
        PlayListEntry* ple = Add(0, 0, 1000, c.material);
        // Two bits outside the mix mode mask are set as well, to show that the reset clears 0x8000
        // for each material but 0x80000000 only for video and pictures.
        ple->ple_KeyingFlags = c.mixBefore | 0x8000 | 0x80000000;
        ple->ple_EffectFlagsB = 0x2000;
        ple->ple_EffectFlagsC = GRAPHIC2_GHOST | GRAPHIC2_WATER;
        ResetObjectEffects(ple, false);
        EXPECT_EQ(ple->ple_KeyingFlags & 0x66007C00, c.mixAfter) << c.material << " " << c.mixBefore;
        EXPECT_EQ(ple->ple_KeyingFlags & 0x8000, 0u);
        // Titles keep their smooth edges.
        EXPECT_EQ((ple->ple_KeyingFlags & 0x80000000) != 0, c.material == SI_FLAG_TITLE);
        EXPECT_EQ(ple->ple_EffectFlagsB, 0u);
        EXPECT_EQ(ple->ple_EffectFlagsC, 0u);
        EXPECT_NE(ple->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    }
    // Keeping the mix mode; an audio object is not touched at all.
    PlayListEntry* video = Add(0, 0, 1000, SI_FLAG_VIDEO);
    video->ple_KeyingFlags = GRAPHIC_ADD_MIX;
    ResetObjectEffects(video, true);
    // The whole flag word is compared, so keeping the mix mode must not add or drop any other bit
    // here.
    EXPECT_EQ(video->ple_KeyingFlags, GRAPHIC_ADD_MIX);
    PlayListEntry* audio = Add(1, 0, 1000);
    SFXSetActive(audio, FX_SYM_VERT);
    ResetObjectEffects(audio, false);
    EXPECT_TRUE(SFXIsActive(audio, FX_SYM_VERT));
}

TEST_F(ObjectEffectCommandsTest, ResetSwitchesEffectsOffAndDropsCurvesAndColourTable) {
    PlayListEntry* video = Add(0, 0, 1000, SI_FLAG_VIDEO);
    // Seven above the default is certain to differ from it, so the comparison after the reset
    // cannot pass by chance.
    SFXSetValue(video, RFX_BRIGHTNESS, SFXGetDefaultValue(RFX_BRIGHTNESS) + 7, 1);
    SFXSetActive(video, FX_MIRROR_VERT);
    // The curve is held apart from the plain value, so resetting the value alone would leave it in
    // place.
    ASSERT_NE(ORFXFindOrCreateCurve(video, RFX_BRIGHTNESS, nullptr, nullptr), nullptr);
    AllocObjectColorTable(video, true);
    ResetObjectEffects(video, false);
    EXPECT_FALSE(SFXIsActive(video, RFX_BRIGHTNESS));
    EXPECT_FALSE(SFXIsActive(video, FX_MIRROR_VERT));
    EXPECT_EQ(SFXGetValue(video, RFX_BRIGHTNESS), SFXGetDefaultValue(RFX_BRIGHTNESS));
    EXPECT_EQ(ORFXFindCurve(video, RFX_BRIGHTNESS), nullptr);
    EXPECT_EQ(video->ple_ColorTable, nullptr);
}

TEST_F(ObjectEffectCommandsTest, ResetBringsTempoBackAndTheSoundPartnerFollows) {
    PlayListEntry* video = Add(0, 1000, 3000, SI_FLAG_VIDEO);
    // The sound starts 300 after the picture and is equally long, 2000. After the reset it has to
    // start with the picture and still be 2000 long.
    PlayListEntry* audio = Add(1, 1300, 3300);
    SetPlayListEntryTSPSResParams(video, 2.0, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_);
    // Makes sure that the doubled tempo really took effect; otherwise the check for 1.0 after the
    // reset would prove nothing.
    ASSERT_NEAR(GetPlayListEntryTempoFactor(video, TSPS_RES_FLAG_TOTAL_FACTORS, movie_), 2.0, 1e-6);
    ResetObjectEffects(video, false);
    EXPECT_NEAR(GetPlayListEntryTempoFactor(video, TSPS_RES_FLAG_TOTAL_FACTORS, movie_), 1.0, 1e-6);
    EXPECT_EQ(audio->ple_StartZeit, video->ple_StartZeit);
    EXPECT_EQ(audio->ple_EndZeit - audio->ple_StartZeit, 2000);
    EXPECT_EQ(audio->ple_Flags & PLE_FOLLOWS_STRETCH, 0u);
    EXPECT_NE(audio->ple_Flags & PLE_NEEDS_REDRAW, 0u);
}

TEST_F(ObjectEffectCommandsTest, QuarterTurnsWrapAndExplicitSizeIsRefused) {
    PlayListEntry* picture = Add(0, 0, 1000, SI_FLAG_PICTURE);
    // Turns add up and wrap at four: 3 + 2 = 5 quarter turns leave a rotation code of 1.
    ASSERT_TRUE(RotatePictureObject(picture, movie_, 3));
    ASSERT_TRUE(RotatePictureObject(picture, movie_, 2));
    EXPECT_EQ(GetObjectRotationCode(picture), 1);
    EXPECT_FALSE(RotatePictureObject(picture, nullptr, 1));
    EXPECT_FALSE(RotatePictureObject(Add(1, 0, 1000), movie_, 1));
    SFXSetValue(picture, RFX_WIDTH, 500, 1);
    SFXSetValue(picture, RFX_HEIGHT, 500, 1);
    // With an explicit width and height the placement has to turn too, which needs the arranger's
    // services. None are installed here, so the command refuses and the rotation code stays at 1.
    EXPECT_FALSE(RotatePictureObject(picture, movie_, 1));
    EXPECT_EQ(GetObjectRotationCode(picture), 1);
}

TEST_F(ObjectEffectCommandsTest, RedEyeRegionsStayWithTheObject) {
    PlayListEntry* picture = Add(0, 0, 1000, SI_FLAG_PICTURE);
    // A region holds left, top, right and bottom as fractions of the picture size: 64 / 640 = 0.1
    // for the left edge and 96 / 480 = 0.2 for the bottom.
    const RedEyeRegion first = RedEyeRectToRegion(640, 480, 64, 48, 128, 96);
    EXPECT_DOUBLE_EQ(first[0], 0.1);
    EXPECT_DOUBLE_EQ(first[3], 0.2);
    ASSERT_TRUE(AddRedEyeRegion(picture, first));
    ASSERT_TRUE(AddRedEyeRegion(picture, RedEyeRectToRegion(640, 480, 0, 0, 640, 480)));
    EXPECT_TRUE(SFXIsActive(picture, FX_RED_EYE_FILTER));
    ASSERT_EQ(RedEyeRegionCount(picture), 2);
    RedEyeRegion back{};
    ASSERT_TRUE(GetRedEyeRegion(picture, 0, &back));
    EXPECT_EQ(back, first);
    // Fractions fit any picture size: at 1280 by 960 the same region starts at 0.1 * 1280 = 128
    // and ends at 0.2 * 960 = 192.
    const RedEyeRect rect = RedEyeRegionToRect(1280, 960, back);
    EXPECT_EQ(rect.left, 128);
    EXPECT_EQ(rect.bottom, 192);
    // Two regions are stored, so 0 and 1 are the valid indexes and 2 is refused.
    EXPECT_FALSE(GetRedEyeRegion(picture, 2, &back));
    // Removing the regions also switches the filter off, just as adding the first one switched it
    // on.
    ClearRedEyeRegions(picture);
    EXPECT_EQ(RedEyeRegionCount(picture), 0);
    EXPECT_FALSE(SFXIsActive(picture, FX_RED_EYE_FILTER));
}

TEST(RedEyeRegionTest, ZeroSizesAndStoredNonsenseGiveSafeRectangles) {
    // A width of 0 gives an all-zero region, including the vertical edges, although the height
    // could be divided by.
    const RedEyeRegion zero = RedEyeRectToRegion(0, 480, 1, 2, 3, 4);
    EXPECT_EQ(zero, (RedEyeRegion{0, 0, 0, 0}));
    const RedEyeRect none = RedEyeRegionToRect(640, 0, {0.5, 0.5, 0.5, 0.5});
    EXPECT_EQ(none.left + none.top + none.right + none.bottom, 0);
    // Converting a double that does not fit into an int is undefined in C++, so the values must be
    // limited first. Not-a-number becomes 0, the huge values become the largest and smallest
    // int32_t, and 0.5 * 480 still gives 240.
    const RedEyeRect wild = RedEyeRegionToRect(
        640, 480, {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300, 0.5});
    EXPECT_EQ(wild.left, 0);
    EXPECT_EQ(wild.top, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(wild.right, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(wild.bottom, 240);
}

TEST(RotationCoverZoomTest, Table) {
    struct Case {
        double angle, width, height, zoom;
    };
    // At 90 degrees a 16 by 9 picture needs (16 / 9 - 1) * 1.08 = 0.84; the sign of the angle and
    // the orientation of the picture make no difference. An angle or side at or close to zero
    // gives 0, so a side of 1e-7 does not lead to a huge ratio. The square at 180 degrees comes
    // out negative, at -2.16.
    const Case cases[] = {
        {90, 16, 9, 0.84},
        {-90, 9, 16, 0.84},
        {0, 16, 9, 0.0},
        {5e-7, 16, 9, 0.0},
        {45, 0, 9, 0.0},
        {45, 16, 1e-7, 0.0},
        {180, 4, 4, (std::sin(180 * 0.017453292222222222) + std::cos(180 * 0.017453292222222222) - 1) * 1.08},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(RotationCoverZoom(c.angle, c.width, c.height), c.zoom, 1e-6) << c.angle << " " << c.width;
    }
}

TEST(RoundRectFromDoublesTest, EachAxisHasItsOwnMode) {
    struct Case {
        double modeX, modeY;
        DibRect expected;
    };
    // The order is left, top, right, bottom. Mode 1 rounds outwards, so 1.4 to 10.4 becomes 1 to
    // 11; mode 0 rounds inwards, giving 2 to 10; mode 2 takes the nearest, giving 1 to 10.
    const double rect[4] = {1.4, 2.6, 10.4, 20.6};
    const Case cases[] = {
        {1.0, 1.0, {1, 2, 11, 21}},
        {0.0, 0.0, {2, 3, 10, 20}},
        {1.0, 0.0, {1, 3, 11, 20}},
        {2.0, 1.0, {1, 2, 10, 21}},
    };
    for (const Case& c : cases) {
        // The first mode applies to left and right, the second to top and bottom; the rows with
        // unequal modes would fail if the two were exchanged.
        const DibRect r = RoundRectFromDoubles(rect, c.modeX, c.modeY);
        EXPECT_EQ(r.left, c.expected.left) << c.modeX << " " << c.modeY;
        EXPECT_EQ(r.top, c.expected.top) << c.modeX << " " << c.modeY;
        EXPECT_EQ(r.right, c.expected.right) << c.modeX << " " << c.modeY;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.modeX << " " << c.modeY;
    }
}

TEST(WriteIniIntegerTest, WritesDecimalsAndRefusesBrokenKeys) {
    std::string folder = (std::filesystem::temp_directory_path() / "vidcraft-ini-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string file = folder + "/settings.ini";
    EXPECT_TRUE(WriteIniInteger("Video", "Width", -1920, file.c_str()));
    EXPECT_TRUE(WriteIniInteger("Video", "Big", 2147483647L, file.c_str()));
    // The profile function returns an unsigned number, so the value is cast back to a signed one
    // before it is compared with -1920.
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("Video", "Width", 0, file.c_str())), -1920);
    EXPECT_EQ(GetPrivateProfileIntA("Video", "Big", 0, file.c_str()), 2147483647u);
    // The first equals sign ends the key in an ini line, so "a=b" would be read back as key "a"
    // with the value "b=1".
    EXPECT_FALSE(WriteIniInteger("Video", "a=b", 1, file.c_str()));
    std::filesystem::remove_all(folder);
}

}  // namespace object_effect_commands_test

namespace object_effect_commands_test {

// Scripted arranger answers, recording what the commands asked.
class ScriptedServices : public IObjectEffectCommandServices {
public:
    void ClearTrackChangeMarks(ProjektInfo*) override { ++clears; }
    void MarkTrackChanged(ProjektInfo*, SampleInfo* track) override { changed.push_back(track); }
    // Reports the chosen object as the background, which the reset of the selection has to leave
    // out.
    bool IsSameObjectPresent(ProjektInfo*, PlayListEntry* ple) override { return ple == background; }
    void RedrawTrack(ProjektInfo*, SampleInfo* track) override { redrawn.push_back(track); }
    void DrawInvalidatedTracks(ProjektInfo*) override { ++draws; }
    void RefreshVideoPreview(ProjektInfo*) override { ++previews; }
    bool ResetObjectModelState(ProjektInfo*, PlayListEntry* ple) override {
        modelResets.push_back(ple);
        // The attempt is recorded even when it is scripted to fail, so the complete-reset test
        // counts both.
        return modelResetWorks;
    }
    int clears = 0, draws = 0, previews = 0;
    std::vector<SampleInfo*> changed, redrawn;
    std::vector<PlayListEntry*> modelResets;
    PlayListEntry* background = nullptr;
    bool GetObjectPlacementRect(PlayListEntry*, double rect[4]) override {
        std::copy(std::begin(placement), std::end(placement), rect);
        return true;
    }
    bool TurnPlacementAboutPreviewCentre(ProjektInfo*, double rect[4], int32_t turns) override {
        turnsAsked = turns;
        // Exchanging x and y is not a real turn, but it makes the result easy to tell apart: 10,
        // 20, 30, 40 becomes 20, 10, 40, 30.
        std::swap(rect[0], rect[1]);
        std::swap(rect[2], rect[3]);
        return true;
    }
    bool SetObjectPlacementRect(PlayListEntry*, const double rect[4]) override {
        // An array parameter is only a pointer, so the length of four has to be written out here.
        std::copy(rect, rect + 4, written);
        return true;
    }
    void DrawObjectFrame(ProjektInfo*, PlayListEntry* ple) override { framesDrawn.push_back(ple); }
    bool modelResetWorks = true;
    double placement[4] = {10, 20, 30, 40};
    double written[4] = {};
    int32_t turnsAsked = 0;
    std::vector<PlayListEntry*> framesDrawn;
};

// The services object is a member but is not installed by the fixture, so a test can first check
// the refusal without it.
class ResetCommandsTest : public ObjectEffectCommandsTest {
protected:
    void TearDown() override {
        // Uninstalled before the base class cleans up and before services_ is destroyed, so
        // nothing can call a dead object.
        InstallVfxChainsServices({});
        ObjectEffectCommandsTest::TearDown();
    }
    ScriptedServices services_;
};

TEST_F(ResetCommandsTest, SelectedObjectsAreResetExceptTheBackground) {
    // Three objects with the same effect: one selected, one selected but reported as the
    // background, and one not selected. Only the first may change.
    PlayListEntry* chosen = Select(Add(0, 0, 1000, SI_FLAG_VIDEO));
    PlayListEntry* background = Select(Add(2, 0, 1000, SI_FLAG_PICTURE));
    PlayListEntry* other = Add(3, 0, 1000, SI_FLAG_VIDEO);
    for (PlayListEntry* ple : {chosen, background, other}) SFXSetActive(ple, FX_SYM_VERT);
    // Without the arranger nothing happens.
    EXPECT_FALSE(ResetSelectedObjectsEffects(movie_, false));
    EXPECT_TRUE(SFXIsActive(chosen, FX_SYM_VERT));

    // Installed only now, after the call without services has returned false and left the effect
    // on.
    InstallVfxChainsServices({.objectEffectCommandServices = &services_});
    services_.background = background;
    EXPECT_FALSE(ResetSelectedObjectsEffects(nullptr, false));
    ASSERT_TRUE(ResetSelectedObjectsEffects(movie_, false));
    EXPECT_FALSE(SFXIsActive(chosen, FX_SYM_VERT));
    EXPECT_TRUE(SFXIsActive(background, FX_SYM_VERT));
    EXPECT_TRUE(SFXIsActive(other, FX_SYM_VERT));
    EXPECT_EQ(services_.clears, 1);
    // Only the track of the object that was reset is marked and redrawn; the background's track 2
    // is left out although its object was selected.
    EXPECT_EQ(services_.changed, std::vector<SampleInfo*>{Track(0)});
    EXPECT_EQ(services_.redrawn, std::vector<SampleInfo*>{Track(0)});
    EXPECT_EQ(services_.draws, 1);
    EXPECT_EQ(services_.previews, 1);
}

TEST_F(ResetCommandsTest, CompleteResetRunsTheModelResetsFirst) {
    PlayListEntry* video = Add(0, 0, 1000, SI_FLAG_VIDEO);
    video->ple_KeyingFlags = GRAPHIC_ADD_MIX;
    EXPECT_FALSE(ResetObjectCompletely(movie_, video));
    EXPECT_EQ(video->ple_KeyingFlags, GRAPHIC_ADD_MIX);
    InstallVfxChainsServices({.objectEffectCommandServices = &services_});
    services_.modelResetWorks = false;
    // A failed model reset ends the command before the effects are touched, so the mix mode set
    // above is still there.
    EXPECT_FALSE(ResetObjectCompletely(movie_, video));
    EXPECT_EQ(video->ple_KeyingFlags, GRAPHIC_ADD_MIX);
    services_.modelResetWorks = true;
    ASSERT_TRUE(ResetObjectCompletely(movie_, video));
    // One failed and one successful attempt; the call made without services never got this far.
    EXPECT_EQ(services_.modelResets.size(), 2u);
    EXPECT_EQ(video->ple_KeyingFlags & 0x66007C00, GRAPHIC_SOLID);
}

TEST_F(ResetCommandsTest, ExplicitlySizedPictureTurnsItsPlacementToo) {
    // The counterpart of the refusal in the quarter-turn test: with the services installed, the
    // same kind of picture can be turned.
    PlayListEntry* picture = Add(0, 0, 1000, SI_FLAG_PICTURE);
    SFXSetValue(picture, RFX_WIDTH, 500, 1);
    SFXSetValue(picture, RFX_HEIGHT, 300, 1);
    InstallVfxChainsServices({.objectEffectCommandServices = &services_});
    ASSERT_TRUE(RotatePictureObject(picture, movie_, 1));
    EXPECT_EQ(GetObjectRotationCode(picture), 1);
    EXPECT_EQ(services_.turnsAsked, 1);
    // Index 0 is 20 and index 3 is 30 only after the exchange, so the turned rectangle was written
    // back and not the one first read.
    EXPECT_EQ(services_.written[0], 20);
    EXPECT_EQ(services_.written[3], 30);
    EXPECT_EQ(services_.framesDrawn, std::vector<PlayListEntry*>{picture});
    EXPECT_EQ(services_.draws, 1);
    EXPECT_NE(picture->ple_Flags & PLE_NEEDS_REDRAW, 0u);
}

}  // namespace object_effect_commands_test
