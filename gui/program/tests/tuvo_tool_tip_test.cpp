// The program's tooltip: its font, the skin variants of its colour keys read
// from a real INI file, the mixer's controls as tools, the tooltip switch and
// the colour and message hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/config/ini_file_reader.h"
#include "gui/program/gui_app_services.h"
#include "gui/program/gui_program_services.h"
#include "gui/program/mixer_window_registry.h"
#include "gui/program/tuvo_tool_tip.h"

namespace tuvo_tool_tip_test {

class App final : public IGuiAppServices {
public:
    std::string GetDefaultFontName() const override { return "DejaVu Sans"; }
    int GetFontQuality() const override { return 4; }
    std::string SelectSkinFile(const std::string& path) const override {
        return skin > 0 && path == "bitmaps/LnkU" ? path + "_SKIN03" : path;
    }
    int CurrentSkinNumber() const override { return skin; }
    bool ShowHelp(const std::string&) override { return false; }
    uint32_t ProgramOptionFlags() const override { return flags; }
    int skin = 3;
    uint32_t flags = kProgramOptionTooltips;
};

class Mixer final : public IMixerWindowRegistry {
public:
    void* FindControl(HWND window) const override { return window == knob ? const_cast<int*>(&control) : nullptr; }
    int ProduceToolTip(void* c, std::string* text) override {
        if (c != &control) return 0;
        *text = "Pan: centre";
        return 1;
    }
    HWND knob = reinterpret_cast<HWND>(0x1234);
    int control = 7;
};

class TuvoToolTip : public ::testing::Test {
protected:
    void SetUp() override {
        SetGuiAppServices(&app_);
        const char ini[] =
            "[tooltip]\nTT_BORDERCOLOR_SKIN03=1 2 3\nTT_BORDERCOLOR=9 9 9\nTT_HR_BGCOLOR=4 5 6\n";
        ASSERT_TRUE(colours_.LoadFromMemory(ini, std::strlen(ini)));
    }
    void TearDown() override {
        SetMixerWindowRegistry(nullptr);
        SetGuiAppServices(nullptr);
        CQZ_ToolTip::ReleaseSharedFont();
    }
    App app_;
    CQZIniFileReader colours_;
};

TEST_F(TuvoToolTip, EveryProgramTooltipMakesTheSharedFontAnew) {
    CQZTuvo_ToolTip first;
    const HFONT font = CQZ_ToolTip::SharedFont();
    ASSERT_NE(font, nullptr);
    LOGFONT lf{};
    ASSERT_EQ(GetObject(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfHeight, 14);
    EXPECT_EQ(lf.lfWeight, 500);
    EXPECT_EQ(lf.lfQuality, 4);
    EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans");
    EXPECT_EQ(lf.lfItalic, 0);
    CQZTuvo_ToolTip second;
    EXPECT_NE(CQZ_ToolTip::SharedFont(), nullptr);
    EXPECT_EQ(GetObject(font, sizeof lf, &lf), 0);  // the first one was deleted
}

TEST_F(TuvoToolTip, ColourKeysTryTheSkinVariantFirst) {
    CQZTuvo_ToolTip tip;
    tip.SetColorSource(&colours_, "tooltip");
    COLORREF colour = 0;
    ASSERT_TRUE(tip.ReadColorKey("TT_BORDERCOLOR", &colour, 1));
    EXPECT_EQ(colour, RGB(1, 2, 3));
    ASSERT_TRUE(tip.ReadColorKey("TT_HR_BGCOLOR", &colour, 1));  // no variant: the plain key
    EXPECT_EQ(colour, RGB(4, 5, 6));
    EXPECT_EQ(tip.Calls(), (std::vector<std::string>{"color:TT_BORDERCOLOR_SKIN03", "color:TT_HR_BGCOLOR_SKIN03",
                                                     "color:TT_HR_BGCOLOR"}));
    tip.ClearCalls();
    app_.skin = 0;  // no skin: the plain key only
    ASSERT_TRUE(tip.ReadColorKey("TT_BORDERCOLOR", &colour, 1));
    EXPECT_EQ(colour, RGB(9, 9, 9));
    colour = 77;
    EXPECT_FALSE(tip.ReadColorKey("LNK_PLAIN", &colour, 0));
    EXPECT_EQ(colour, 77u);
    EXPECT_EQ(tip.Calls(), (std::vector<std::string>{"color:TT_BORDERCOLOR", "color:LNK_PLAIN"}));

    std::string path = "bitmaps/LnkU";
    app_.skin = 3;
    tip.PrepareBitmapPath(path);
    EXPECT_EQ(path, "bitmaps/LnkU_SKIN03");
}

TEST_F(TuvoToolTip, MixerControlsAreTheTools) {
    CQZTuvo_ToolTip tip;
    void* tool = &tip;
    EXPECT_EQ(tip.FindTool(reinterpret_cast<HWND>(0x99), &tool), 1);
    EXPECT_EQ(tool, nullptr);  // the empty registry knows no control
    Mixer mixer;
    GuiProgramServices services;  // the program installs the mixer's registry with the other seams
    services.guiAppServices = &app_;
    services.mixerWindowRegistry = &mixer;
    InstallGuiProgramServices(services);
    EXPECT_EQ(tip.FindTool(mixer.knob, &tool), 1);
    EXPECT_EQ(tool, &mixer.control);
    std::string text;
    EXPECT_EQ(tip.GetToolText(tool, &text), 1);
    EXPECT_EQ(text, "Pan: centre");
    EXPECT_EQ(tip.GetToolText(nullptr, &text), 0);

    // The cursor test: a found control becomes the current tool; over a window
    // without one, while a tool is current, the tooltip may not show.
    tip.SetWindowUnderCursor(mixer.knob);
    EXPECT_TRUE(tip.ShowCheck(true));
    EXPECT_EQ(tip.CurrentTool(), &mixer.control);
    tip.SetWindowUnderCursor(reinterpret_cast<HWND>(0x99));
    EXPECT_FALSE(tip.ShowCheck(true));
    EXPECT_TRUE(tip.ShowCheck(false));
}

TEST_F(TuvoToolTip, TheSwitchOffHidesTheTooltipAtTheNextShowCheck) {
    CQZTuvo_ToolTip tip;
    EXPECT_TRUE(tip.ShowCheck(false));
    EXPECT_TRUE(tip.Calls().empty());
    app_.flags = 0;
    EXPECT_FALSE(tip.ShowCheck(false));
    EXPECT_FALSE(tip.ShowCheck(true));
    EXPECT_EQ(tip.Calls(), (std::vector<std::string>{"hide", "hide"}));
}

TEST_F(TuvoToolTip, ColourAndMessageHooksGiveTheProgramsValues) {
    CQZTuvo_ToolTip tip;
    COLORREF body = 0, frame = 1;
    tip.GetFallbackColors(&body, &frame);
    EXPECT_EQ(body, 0xFFF0F0u);
    EXPECT_EQ(frame, 0u);
    CQZ_ToolTip plain;
    plain.GetFallbackColors(&body, &frame);
    EXPECT_EQ(body, kToolTipFallbackColor);
    EXPECT_EQ(frame, kToolTipFallbackColor);
    EXPECT_EQ(tip.LinkMessage(kToolTipLinkMessage), 1184u);
    EXPECT_EQ(tip.LinkMessage(WM_USER + 5), WM_USER + 5);
    EXPECT_EQ(plain.LinkMessage(kToolTipLinkMessage), kToolTipLinkMessage);
}

}  // namespace tuvo_tool_tip_test
