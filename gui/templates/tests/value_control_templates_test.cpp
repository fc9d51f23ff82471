// The value controls' template readers: presets, the keys with rules
// (options gating inherited values, "range" 0, "lValue", offsets reset),
// fall-back bitmaps and the colour table's lenient base.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "gui/templates/value_control_templates.h"

namespace value_control_templates_test {

namespace fs = std::filesystem;

// Loads one ini file whose sections pair a base with a derived template or vary a single key, and
// lets the tests compare the finished records. Apart from [general] the sections name no bitmaps,
// so the bitmap pointers show the fall-backs. References run only through baseTemplate, and each
// existing base stands before the template that uses it.
class ValueTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = (fs::temp_directory_path() / ("vidcraft_gui_values_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string() + "/";
        fs::create_directories(folder_);
        ASSERT_TRUE(InitGuiLibraryObject());
        // The bitmaps have to exist before the template file is loaded, as the tests compare the
        // pointers obtained from them.
        for (const char* name : {"std.bmp", "down.bmp"}) {
            CQZ_DIB image;
            ASSERT_TRUE(image.CreateFromParams(4, 2, 24, 0));
            ASSERT_TRUE(image.WriteBMP(folder_ + name));
        }
        // Written through a temporary stream, which closes the file before the load that follows.
        std::ofstream(folder_ + "values.ini", std::ios::binary)
            << "[general]\ndibStandard=std.bmp\ndibPressed=down.bmp\n"
               "[FaderBase]\ncontrolClass=CQZ_Fader\noptions=QZF_OPT_THUMBMARGINS|QZF_OPT_MINTHUMBSIZE\n"
               "thumbMargins=1 2 3 4\nminThumbSize=9\n"
               "[Fader]\ncontrolClass=CQZ_Fader\nbaseTemplate=FaderBase\noptions=QZF_OPT_MINTHUMBSIZE\n"
               "thumbMargins=7 7 7 7\nminThumbSize=12\n"
               "[MeterBase]\ncontrolClass=CQZ_PeakMeterCtrl\nrange=60\noptions=QZPM_OPT_MAXCOLOR\nmaxThickness=70000\n"
               "[Meter]\ncontrolClass=CQZ_PeakMeterCtrl\nbaseTemplate=MeterBase\nrange=0\n"
               "[Knob]\ncontrolClass=CQZ_Knob\noptions=QZK_OPT_PIVOTPOINT|QZK_OPT_INIT\nplacement=1 1 20 20\n"
               "[KnobChild]\ncontrolClass=CQZ_Knob\nbaseTemplate=Knob\n"
               "[WheelBase]\ncontrolClass=CQZ_ColorWheel\noptions=QZCW_OPT_RETICLE_OFFSET\nreticleOffset=6\n"
               "[Wheel]\ncontrolClass=CQZ_ColorWheel\nbaseTemplate=WheelBase\n"
               "[L128]\ncontrolClass=CQZ_ColorWheel\noptions=QZCW_OPT_SET_L_VALUE\nlValue=128\n"
               "[L300]\ncontrolClass=CQZ_ColorWheel\noptions=QZCW_OPT_SET_L_VALUE\nlValue=300\n"
               "[L0]\ncontrolClass=CQZ_ColorWheel\noptions=QZCW_OPT_SET_L_VALUE\nlValue=0\n"
               "[Lneg]\ncontrolClass=CQZ_ColorWheel\noptions=QZCW_OPT_SET_L_VALUE\nlValue=-1\n"
               "[Lnone]\ncontrolClass=CQZ_ColorWheel\noptions=QZCW_OPT_SET_L_VALUE\n"
               "[Table]\ncontrolClass=CQZ_FarbTafelCtrl\nbaseTemplate=Nowhere\noptions=QZFTC_OPTION_INIT\n"
               "placement=2 2 4 4\n";
        entry_ = GetControlTemplateFile(folder_, "values.ini");
        ASSERT_NE(entry_, nullptr);
    }
    void TearDown() override {
        // The records belong to the loaded file, so no design pointer may be used once the library
        // is shut down.
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        fs::remove_all(folder_);
    }
    // The cast is not checked: a Design that does not fit the section's controlClass would read
    // foreign memory layouts. resolved is written only when the caller passes it.
    template <typename Design>
    const Design* Get(const char* name, uint8_t* resolved = nullptr) {
        const QZControlTemplate t = entry_->GetTemplate(entry_->FindTemplateIndex(name));
        if (resolved != nullptr) *resolved = t.resolved;
        return static_cast<const Design*>(t.design);
    }
    std::string folder_;
    CQZControlTemplateCacheEntry* entry_ = nullptr;
};

TEST_F(ValueTemplatesTest, FadersAndMetersKeepWhatTheirOptionsDoNotReRead) {
    const auto* fader = Get<QZFaderDesign>("Fader");
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->thumbMargins.left, 1);  // its option is off: the base's margins stay
    // [Fader] turns this option on in its own options, so its 12 replaces the base's 9.
    EXPECT_EQ(fader->minThumbSize, 12);
    // With no bitmap keys the thumb takes the pressed bitmap and the background the standard one.
    // [general] names no disabled bitmap, so that pointer is null.
    EXPECT_EQ(fader->thumb, entry_->GetGeneralDIB(kTemplateDibPressed));
    EXPECT_EQ(fader->background, entry_->GetGeneralDIB(kTemplateDibStandard));
    EXPECT_EQ(fader->thumbDisabled, nullptr);
    EXPECT_EQ(fader->genericThumb.quality, 1);
    const auto* meter = Get<QZPeakMeterDesign>("Meter");
    EXPECT_FLOAT_EQ(meter->range, 60.0f);  // 0 keeps the inherited range
    // The field has 16 bits, so 70000 - 65536 = 4464 is stored. [Meter] has no such key and gets
    // the value through its base.
    EXPECT_EQ(meter->maxThickness, static_cast<uint16_t>(70000));
    EXPECT_EQ(meter->led, entry_->GetGeneralDIB(kTemplateDibPressed));
}

TEST_F(ValueTemplatesTest, KnobsWheelsAndTablesFollowTheirRules) {
    // [KnobChild] has nothing but its class and its base, so the same values in both show that
    // placement is inherited and that the presets hold for a derived knob too.
    for (const char* name : {"Knob", "KnobChild"}) {
        const auto* knob = Get<QZKnobDesign>(name);
        ASSERT_NE(knob, nullptr);
        EXPECT_EQ(knob->presets[0], 100) << name;
        EXPECT_EQ(knob->presets[1], 0) << name;
        EXPECT_EQ(knob->presets[2], 50) << name;
        EXPECT_EQ(knob->pivot.x, 0) << name;  // "pivotPoint" absent: unchanged
        EXPECT_EQ(knob->placement.right, 20) << name;
    }
    EXPECT_EQ(Get<QZColorWheelDesign>("WheelBase")->reticleOffset, 6);
    // Unlike the knob's pivot, which an absent key leaves unchanged, an absent reticleOffset is
    // reset: the 6 of [WheelBase] does not reach [Wheel].
    EXPECT_EQ(Get<QZColorWheelDesign>("Wheel")->reticleOffset, 0);  // absent: 0, not the inherited value
    struct Lightness {
        const char* name;
        float value;
    };
    // lValue is divided by 255: 128 gives about 0.502, and 300 is cut to 1. An explicit 0 is a
    // real value and gives 0, while a negative number or an absent key gives full lightness.
    for (const Lightness& c : {Lightness{"L128", 128.0f / 255.0f}, Lightness{"L300", 1.0f}, Lightness{"L0", 0.0f},
                               Lightness{"Lneg", 1.0f}, Lightness{"Lnone", 1.0f}}) {
        EXPECT_FLOAT_EQ(Get<QZColorWheelDesign>(c.name)->lightness, c.value) << c.name;
    }
    uint8_t resolved = 0;
    const auto* table = Get<QZColorTableDesign>("Table", &resolved);
    ASSERT_NE(table, nullptr);
    // The base name leads nowhere, yet the table counts as resolved and its own keys are read.
    EXPECT_EQ(resolved, 1);  // a missing base does not lower it
    EXPECT_EQ(table->placement.right, 4);
    // Neither number stands in [Table]; the reader supplies both.
    EXPECT_EQ(table->designer[2], 10u);
    EXPECT_EQ(table->designer[5], 101u);
}

}  // namespace value_control_templates_test
