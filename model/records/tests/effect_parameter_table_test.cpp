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
        EXPECT_EQ(SFXGetDefaultValue(r.id, 0x7777), r.def);
        EXPECT_EQ(SFXGetMinValue(r.id), r.lo);
        EXPECT_EQ(SFXGetMaxValue(r.id), r.hi);
        EXPECT_EQ(SFXHasValueCurve(r.id), r.curve);
        EXPECT_EQ(SFXGetMediaClass(r.id), r.cls);
    }
    // Every id has a row; name keys fit their 32-byte field.
    for (int32_t id = 0; id < kEffectIdCount; ++id) {
        ASSERT_NE(GetEffectParameterRow(id), nullptr);
        EXPECT_LT(std::strlen(SFXGetNameKey(id)), 32u);
    }
}

TEST(EffectParameterTable, IdsOutsideTheTableGiveTheFallbacks) {
    for (int32_t id : {-1, 119, 1000}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(GetEffectParameterRow(id), nullptr);
        EXPECT_EQ(SFXGetDefaultValue(id, static_cast<int32_t>(0x80000000)), static_cast<int32_t>(0x80000000));
        EXPECT_EQ(SFXGetMinValue(id), -32768);
        EXPECT_EQ(SFXGetMaxValue(id), 32767);
        EXPECT_FALSE(SFXHasValueCurve(id));
        EXPECT_STREQ(SFXGetNameKey(id), "UNDEFINED");
    }
}

TEST(EffectParameterTable, ValuesConvertToAndFromTheShownRange) {
    EXPECT_DOUBLE_EQ(SFXValueToDisplay(RFX_VOLUME, 32767), 100.0);
    EXPECT_DOUBLE_EQ(SFXValueToDisplay(RFX_VOLUME, -32768), 0.0);
    EXPECT_EQ(SFXDisplayToValue(RFX_VOLUME, 50.0), -1);  // -0.5 rounds away from zero
    EXPECT_DOUBLE_EQ(SFXValueToDisplay(RFX_X_POSITION, 0), 50.0);
    EXPECT_EQ(SFXDisplayToValue(RFX_X_POSITION, 100.0), 2147483647);
    // Shown values that are not numbers give the default, never an undefined conversion.
    EXPECT_EQ(SFXDisplayToValue(RFX_VOLUME, std::nan("")), 32767);
    EXPECT_EQ(SFXDisplayToValue(RFX_BRIGHTNESS, HUGE_VAL), 0);
    EXPECT_EQ(SFXDisplayToValue(RFX_BRIGHTNESS, 1e300), 2147483647);
}

namespace {

class CurveColorSettings : public config_test::ConfigEnvironment {
protected:
    CurveColorSettings() {
        SetConfigManFactory(&factory);
        SetAppServices(&services);
    }
    ~CurveColorSettings() override {
        for (int32_t id = 0; id < kEffectIdCount; ++id) SFXSetCurveColor(id, GetEffectParameterRow(id)->CurveColor);
        SetAppServices(nullptr);
        SetConfigManFactory(nullptr);
    }
    struct Factory : CConfigManFactory {
        CConfigurationManager* GetConfigManager() override { return &manager; }
        CConfigurationManager manager;
    } factory;
    CProgramIniAppServices services;
};

TEST_F(CurveColorSettings, ColoursRoundTripThroughTheProgramsSettingsFile) {
    EXPECT_EQ(SFXGetCurveColor(37), -1);  // spare id: no curve
    EXPECT_EQ(SFXGetCurveColor(0), 0x00FF7D);
    EXPECT_FALSE(SFXSetCurveColor(119, 5));
    EXPECT_FALSE(SFXSetCurveColor(-1, 5));
    EXPECT_EQ(SFXGetCurveColor(119), -1);
    ASSERT_TRUE(SFXSetCurveColor(12, 0x123456));
    ASSERT_TRUE(SaveCurveColors());
    const std::string path = factory.manager.GetUserIniPath();
    factory.manager.Reset();  // written back to the file
    EXPECT_EQ(plat::ProfileGetString(path, "CurveColors", "12", ""), std::to_string(0x123456));
    EXPECT_EQ(plat::ProfileGetString(path, "CurveColors", "37", ""), "-1");
    // A new start reads the file.
    SFXSetCurveColor(12, 0);
    LoadCurveColors();
    EXPECT_EQ(SFXGetCurveColor(12), 0x123456);
    EXPECT_EQ(SFXGetCurveColor(0), 0x00FF7D);
}

}  // namespace
