// The effect parameter rows: defaults and ranges the objects and files use,
// fallbacks for ids outside the table, and the value conversions.

#include "core/config/app_services_ini.h"
#include "core/config/tests/config_manager_test_support.h"
#include "core/messages/app_services.h"
#include "model/records/effect_parameter_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <cstring>


// Spot checks of single rows, chosen so that defaults, limits, curve flags and media classes
// differ, followed by a sweep over the whole id range.
TEST(EffectParameterTable, RowsCarryTheirDefaultsRangesAndClasses) {
    struct Row {
        int32_t id;
        const char* key;
        int32_t def, lo, hi;
        bool curve;
        uint32_t cls;
    };
    const Row rows[] = {
        {0, "RFX_VOLUME", 32767, -32768, 32767, true, kMediaClassAudio},
        {6, "RFX_X_POSITION", 0, -2147483647, 2147483647, true, kMediaClassVisual},
        {9, "RFX_WIDTH", 0, -32768, 2147483647, true, kMediaClassVisual},
        {18, "RFX_LENSE", -32769, -32769, 32767, true, kMediaClassVisual},
        {29, "FX_INVERSE", -32768, -32768, 32767, false, kMediaClassVisual},
        {37, "UNDEFINED", 0, -32768, 32767, false, 0},
        {68, "RFX_COLOR_MASK", 0, -32768, 32767, false, 0},
        {72, "UNDEFINED", -32768, -32768, 32767, false, 0},
        {109, "FX_GENERAL_VFX_PLUGIN_EFFECT", 0, -32768, 32767, true, kMediaClassVisual},
        {118, "FX_LIGHTS_LUMA", 0, -32768, 32767, true, kMediaClassVisual},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_STREQ(SFXGetNameKey(r.id), r.key);
        // The fallback 0x7777 equals none of the listed defaults, so a match shows that the row
        // answered and not the fallback.
        EXPECT_EQ(SFXGetDefaultValue(r.id, 0x7777), r.def);
        EXPECT_EQ(SFXGetMinValue(r.id), r.lo);
        EXPECT_EQ(SFXGetMaxValue(r.id), r.hi);
        EXPECT_EQ(SFXHasValueCurve(r.id), r.curve);
        EXPECT_EQ(SFXGetMediaClass(r.id), r.cls);
    }
    // Every id has a row; name keys fit their 32-byte field.
    for (int32_t id = 0; id < kEffectIdCount; ++id) {
        // An assertion ends the test at the first id without a row, while the expectations around
        // it carry on and report further rows.
        ASSERT_NE(GetEffectParameterRow(id), nullptr);
        // Below 32 leaves one byte for the terminating zero, so a key has at most 31 characters.
        EXPECT_LT(std::strlen(SFXGetNameKey(id)), 32u);
    }
}

TEST(EffectParameterTable, IdsOutsideTheTableGiveTheFallbacks) {
    // -1 and 119 lie directly outside the two ends of the table, whose last row is 118.
    for (int32_t id : {-1, 119, 1000}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(GetEffectParameterRow(id), nullptr);
        // Only the default value falls back to what the caller passes in; the limits fall back to
        // fixed numbers. A caller can therefore pass a value of its own to recognise an unknown
        // id.
        EXPECT_EQ(SFXGetDefaultValue(id, static_cast<int32_t>(0x80000000)), static_cast<int32_t>(0x80000000));
        EXPECT_EQ(SFXGetMinValue(id), -32768);
        EXPECT_EQ(SFXGetMaxValue(id), 32767);
        EXPECT_FALSE(SFXHasValueCurve(id));
        EXPECT_STREQ(SFXGetNameKey(id), "UNDEFINED");
    }
}

TEST(EffectParameterTable, ValuesConvertToAndFromTheShownRange) {
    // The raw range -32768 to 32767 maps linearly onto 0 to 100.
    EXPECT_DOUBLE_EQ(SFXValueToDisplay(RFX_VOLUME, 32767), 100.0);
    EXPECT_DOUBLE_EQ(SFXValueToDisplay(RFX_VOLUME, -32768), 0.0);
    // Half of the 65535 steps is 32767.5, and added to -32768 that gives -0.5; cutting off the
    // fraction would give 0 instead.
    EXPECT_EQ(SFXDisplayToValue(RFX_VOLUME, 50.0), -1);  // -0.5 rounds away from zero
    // This range is symmetric, from -2147483647 to 2147483647, so raw 0 is exactly the middle.
    EXPECT_DOUBLE_EQ(SFXValueToDisplay(RFX_X_POSITION, 0), 50.0);
    EXPECT_EQ(SFXDisplayToValue(RFX_X_POSITION, 100.0), 2147483647);
    // Shown values that are not numbers give the default, never an undefined conversion.
    EXPECT_EQ(SFXDisplayToValue(RFX_VOLUME, std::nan("")), 32767);
    // Brightness tells the two outcomes apart because its default and maximum differ: infinity
    // counts as no number and gives the default 0, while the finite 1e300 is limited to the
    // maximum. For volume both would be 32767.
    EXPECT_EQ(SFXDisplayToValue(RFX_BRIGHTNESS, HUGE_VAL), 0);
    EXPECT_EQ(SFXDisplayToValue(RFX_BRIGHTNESS, 1e300), 2147483647);
}

namespace {

// Gives each test its own configuration manager and settings services by installing them in the
// program-wide slots. The members are built before the constructor body runs and destroyed after
// the destructor body, so the slots do not point at objects that are gone.
class CurveColorSettings : public config_test::ConfigEnvironment {
protected:
    CurveColorSettings() {
        SetConfigManFactory(&factory);
        SetAppServices(&services);
    }
    ~CurveColorSettings() override {
        // Curve colours outlive the fixture, so each id goes back to the colour in its table row;
        // otherwise a test that changes one would affect those that follow.
        for (int32_t id = 0; id < kEffectIdCount; ++id) SFXSetCurveColor(id, GetEffectParameterRow(id)->CurveColor);
        SetAppServices(nullptr);
        SetConfigManFactory(nullptr);
    }
    struct Factory : CConfigManFactory {
        // Hands out the same manager each time, so what the test does to factory.manager reaches
        // the one the settings code works with.
        CConfigurationManager* GetConfigManager() override { return &manager; }
        CConfigurationManager manager;
    } factory;
    CProgramIniAppServices services;
};

// Follows one changed colour, that of id 12, from memory to the settings file and back, with id 0
// as the unchanged control.
TEST_F(CurveColorSettings, ColoursRoundTripThroughTheProgramsSettingsFile) {
    EXPECT_EQ(SFXGetCurveColor(37), -1);  // spare id: no curve
    EXPECT_EQ(SFXGetCurveColor(0), 0x00FF7D);
    // Ids outside the table are refused by the setter, and the getter answers -1 for them, the
    // same value as for a row without a curve.
    EXPECT_FALSE(SFXSetCurveColor(119, 5));
    EXPECT_FALSE(SFXSetCurveColor(-1, 5));
    EXPECT_EQ(SFXGetCurveColor(119), -1);
    ASSERT_TRUE(SFXSetCurveColor(12, 0x123456));
    ASSERT_TRUE(SaveCurveColors());
    const std::string path = factory.manager.GetUserIniPath();
    factory.manager.Reset();  // written back to the file
    // Reads the file directly instead of through the manager, which proves the value has reached
    // it. The key is the effect id and the value is decimal, so 0x123456 is stored as 1193046.
    EXPECT_EQ(plat::ProfileGetString(path, "CurveColors", "12", ""), std::to_string(0x123456));
    EXPECT_EQ(plat::ProfileGetString(path, "CurveColors", "37", ""), "-1");
    // A new start reads the file.
    SFXSetCurveColor(12, 0);
    // The colour in memory was set to 0 just before, so getting 0x123456 back can only come from
    // the file.
    LoadCurveColors();
    EXPECT_EQ(SFXGetCurveColor(12), 0x123456);
    EXPECT_EQ(SFXGetCurveColor(0), 0x00FF7D);
}

}  // namespace

namespace {

// Long and short names of every row that names its effect, and the rows whose
// names come from elsewhere or whose text the string table lacks.
TEST(EffectParameterTexts, NamesOfTheRows) {
    struct Case {
        int32_t id;
        const char* key;
        const char* longName;
        const char* shortName;
    };
    // The texts are compared letter for letter, so their spelling has to follow the string table.
    // Long and short name differ only where the table text has two parts, as for id 76.
    const Case cases[] = {
        {0, "RFX_VOLUME", "Volume", "Volume"},
        {12, "RFX_BRIGHTNESS", "brightness", "brightness"},
        {28, "RFX_BLEND", "Blend the original with a static effect", "Blend the original with a static effect"},
        {57, "FX_SPEED_DOUBLE", "Douple Speed", "Douple Speed"},
        {76, "FX_BRIGHT_GAMMA", "Selective brightness (Gamma)", "Sel. brightness(Gamma)"},
        {103, "FX_3D_VIDEO_RIGHT", "3D - tilt right", "3D - tilt right"},
        {118, "FX_LIGHTS_LUMA", "Light saturation", "Light saturation"},
        {74, "FX_SEL_BLUR", "", ""},              // string id 0: named by its effect
        {85, "FX_COLOR_COMPRESSION", "", ""},     // the string table has no text
        {97, "RFX_PITCH2", "", ""},
        {68, "RFX_COLOR_MASK", "", ""},           // spare
        {37, "UNDEFINED", "", ""},
        {109, "FX_GENERAL_VFX_PLUGIN_EFFECT", "", ""},
        {119, "UNDEFINED", "", ""},
        {-1, "UNDEFINED", "", ""},
    };
    for (const Case& c : cases) {
        // A key is present even where the display name is empty, so an empty name does not mean
        // that the id has no row. Ids outside the table share the key "UNDEFINED" with spare rows
        // such as 37.
        EXPECT_STREQ(SFXGetNameKey(c.id), c.key) << c.id;
        EXPECT_EQ(GetEffectDisplayName(c.id, false), c.longName) << c.id;
        EXPECT_EQ(GetEffectDisplayName(c.id, true), c.shortName) << c.id;
    }
    EXPECT_EQ(SFXGetDisplayStringId(76), 3272);
    // -1 has two sources: row 109 exists but has no string of its own, while 119 has no row.
    EXPECT_EQ(SFXGetDisplayStringId(109), -1);
    EXPECT_EQ(SFXGetDisplayStringId(119), -1);
    // Every listed visual or sound effect with a string id has a text.
    int named = 0;
    for (int32_t id = 0; id < kEffectIdCount; ++id) {
        const int32_t sid = SFXGetDisplayStringId(id);
        // Testing for more than 0 leaves out both 0 and -1. Id 85 and the ids 97 to 100 are exempt
        // from needing a text.
        if (sid > 0 && id != 85 && (id < 97 || id > 100)) {
            EXPECT_FALSE(GetEffectDisplayName(id, false).empty()) << id;
            ++named;
        }
    }
    // The exact count keeps the loop from passing without having checked anything; it has to
    // change when an effect with a text is added or removed.
    EXPECT_EQ(named, 95);
}

TEST(EffectParameterTexts, SplittingAndFindingByTheWholeText) {
    // The line break separates the long name from the short one; a text without a break serves as
    // both.
    EXPECT_EQ(SplitDisplayText("long\nshort", false), "long");
    EXPECT_EQ(SplitDisplayText("long\nshort", true), "short");
    EXPECT_EQ(SplitDisplayText("whole", true), "whole");
    EXPECT_EQ(SplitDisplayText("", false), "");
    for (const int32_t stringId : {0, -1, -2, 999999}) EXPECT_EQ(LoadDisplayText(stringId, false), "") << stringId;
    // The search compares the whole table text including the line break, so neither half finds the
    // effect on its own.
    EXPECT_EQ(FindEffectIdByDisplayText("Selective brightness (Gamma)\nSel. brightness(Gamma)"), 76);
    EXPECT_EQ(FindEffectIdByDisplayText("Selective brightness (Gamma)"), -1);
    EXPECT_EQ(FindEffectIdByDisplayText("Sel. brightness(Gamma)"), -1);
    // Upper and lower case count: "Blur" is found, "blur" is not.
    EXPECT_EQ(FindEffectIdByDisplayText("Blur"), 19);
    EXPECT_EQ(FindEffectIdByDisplayText("blur"), -1);
    // An empty text must not match the rows that have no text.
    EXPECT_EQ(FindEffectIdByDisplayText(""), -1);
}

// Combines one single-flag set per id, so the order of the list does not matter; an empty list
// leaves the set as constructed.
CEffFlags SetOfIds(std::initializer_list<int32_t> ids) {
    CEffFlags set;
    for (const int32_t id : ids) set.Include(CEffFlags::FromFlagNumber(id));
    return set;
}

TEST(EffectParameterTexts, DescribingASet) {
    struct Case {
        // Refers to a temporary array that lives as long as the table below, because the table is
        // initialised directly with braces. A Case copied out of the table would not keep that
        // array alive.
        std::initializer_list<int32_t> ids;
        uint32_t gamma, options;
        bool suppressNote;
        const char* text;
    };
    // Several ids change the wording of others. 74 has no entry of its own here but puts
    // "Selective" before 19 and 26; 75 and 76 share one gamma entry worded by the gamma value; 92
    // and 93 together become "Auto color", while 92 alone is "Auto lighting". Option 0x2000
    // selects the "_bright" names.
    const Case cases[] = {
        {{19, 75, 76}, 0x20, 0, false, "[Blur][Selective: medium colors]"},  // id order, gamma named once
        {{76}, 0x10, 0, false, "[Selective: bright colors]"},
        {{75}, 0x30, 0, false, "[Selective: dark colors]"},
        {{76}, 0x50, 0, false, "[Selective brightness (Gamma)]"},  // another value: the plain text
        {{19, 26, 74}, 0, 0, false, "[Selective Blur][Selective Increase inmage definition]"},
        {{19, 26}, 0, 0, false, "[Blur][Increase inmage definition]"},
        {{65, 66, 67}, 0, 0x2000, false, "[Red_bright][Green_bright][Blue_bright]"},
        {{65}, 0, 0, false, "[Red]"},
        {{84}, 0, 0, false, "[Anti cropping (Inactive due to current film effects setting)]"},
        {{84}, 0, 0, true, "[Anti cropping]"},
        {{92, 93}, 0, 0, false, "[Auto color]"},
        {{92}, 0, 0, false, "[Auto lighting]"},
        {{37, 85, 109}, 0, 0, false, ""},  // nothing to name
        {{}, 0, 0, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescribeEffectSet(SetOfIds(c.ids), c.gamma, c.options, c.suppressNote, "[", "]"), c.text) << c.text;
    // The opening text goes before each name, including the first, so it is not a separator: two
    // spaces also lead the result.
    EXPECT_EQ(DescribeEffectSet(SetOfIds({0, 30}), 0, 0, false, "  ", ""), "  Volume  Panorama");
}

// The plug-in parameters of effect 109: descriptors made on request (never
// for an all-zero id), filled by the host, answered by the accessors and the
// conversions, which never divide by equal bounds.
TEST(PluginParamRegistry, DescriptorsAccessorsAndEqualBounds) {
    // The registry is shared by the whole program, so it is emptied here and again at the end; the
    // counts below rely on starting at 0.
    ClearPluginParams();
    const GUID plugin{0xAADD9EAC, 0xE1AF, 0x4D05, {0x9A, 0xE3, 0xDB, 0xEC, 0xEB, 0x9A, 0xE1, 0x1C}};
    const GUID param{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    PluginParamDescriptor d;
    // An all-zero id is refused in either position when asking, and an all-zero plug-in id also
    // when storing. The count afterwards confirms that the refusals left no entry behind.
    EXPECT_FALSE(GetPluginParamDescriptor(GUID_NULL, param, &d));
    EXPECT_FALSE(GetPluginParamDescriptor(plugin, GUID_NULL, &d));
    EXPECT_FALSE(SetPluginParamDescriptor(GUID_NULL, param, d));
    EXPECT_EQ(PluginParamCount(), 0u);

    // Without an entry: the fallbacks, and nothing is created by asking.
    constexpr int32_t kNone = static_cast<int32_t>(0x80000000u);
    EXPECT_EQ(SFXGetDefaultValue(109, kNone, plugin, param), kNone);
    EXPECT_EQ(GetEffectDisplayName(109, plugin, param, false), "");
    // Without an entry the conversion still works on the usual range, where 32767 is the top and
    // shows as 100.
    EXPECT_DOUBLE_EQ(SFXValueToDisplay(109, 32767, plugin, param), 100.0);
    EXPECT_EQ(PluginParamCount(), 0u);

    // Unlike the accessors above, this request creates the missing entry and fills d with its
    // starting values, which are checked next.
    ASSERT_TRUE(GetPluginParamDescriptor(plugin, param, &d));
    EXPECT_EQ(PluginParamCount(), 1u);
    EXPECT_EQ(d.row.StringId, -1);
    EXPECT_EQ(d.row.CurveColor, 0xFFFFFF);
    EXPECT_EQ(d.row.DefaultValue, 0);
    EXPECT_EQ(d.row.MinValue, -32768);
    EXPECT_EQ(d.row.MaxValue, 32767);
    EXPECT_EQ(d.row.HasValueCurve, 1);
    EXPECT_EQ(d.row.Listed, 0);
    EXPECT_EQ(d.row.MediaClass, 0x32010u);
    EXPECT_EQ(d.text, "");
    ASSERT_TRUE(GetPluginParamDescriptor(plugin, param, &d));
    EXPECT_EQ(PluginParamCount(), 1u);  // asked again: the same one

    // What the host fills.
    d.row.DefaultValue = 5;
    // d is a local copy, so these edits take effect only once the descriptor is stored again.
    d.row.MinValue = 0;
    d.row.MaxValue = 1000;
    d.row.DisplayMin = 0.0;
    d.row.DisplayMax = 10.0;
    // Uses the same form as the string table, long name, line break, short name, and is split the
    // same way.
    d.text = "Strength of the glow\nGlow";
    ASSERT_TRUE(SetPluginParamDescriptor(plugin, param, d));
    EXPECT_EQ(SFXGetDefaultValue(109, kNone, plugin, param), 5);
    EXPECT_EQ(GetEffectDisplayName(109, plugin, param, false), "Strength of the glow");
    EXPECT_EQ(GetEffectDisplayName(109, plugin, param, true), "Glow");
    // Raw 0 to 1000 maps onto 0.0 to 10.0, so 500 shows as 5.0 and a shown 2.5 becomes 250.
    EXPECT_DOUBLE_EQ(SFXValueToDisplay(109, 500, plugin, param), 5.0);
    EXPECT_EQ(SFXDisplayToValue(109, 2.5, plugin, param), 250);
    // The plug-in and parameter ids matter only for effect 109; other effects ignore them and
    // answer from the table.
    EXPECT_EQ(GetEffectDisplayName(12, plugin, param, false), "brightness");  // other ids: the table
    EXPECT_EQ(SFXGetDefaultValue(47, kNone, plugin, param), 32767);

    // Equal bounds from a plug-in never divide; a shown value that is no number gives the default.
    d.row.DisplayMin = d.row.DisplayMax = 50.0;
    ASSERT_TRUE(SetPluginParamDescriptor(plugin, param, d));
    EXPECT_EQ(SFXDisplayToValue(109, 50.0, plugin, param), 0);  // the minimum
    // The default 5 and the minimum 0 differ on purpose of the check: equal display bounds give
    // the minimum, but a value that is no number gives the default.
    EXPECT_EQ(SFXDisplayToValue(109, std::nan(""), plugin, param), 5);
    d.row.MinValue = d.row.MaxValue = 7;
    ASSERT_TRUE(SetPluginParamDescriptor(plugin, param, d));
    // Now the raw bounds are equal too, so there is no raw span to divide by and the display
    // minimum 50 is the answer.
    EXPECT_DOUBLE_EQ(SFXValueToDisplay(109, 7, plugin, param), 50.0);  // the display minimum
    ClearPluginParams();
    EXPECT_EQ(PluginParamCount(), 0u);
}

}  // namespace
