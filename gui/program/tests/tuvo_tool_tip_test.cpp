// The program's tooltip over a style fixture written by the test: its font,
// the skin variants of its colour keys, the mixer's controls as the owner's
// tool provider, the tooltip switch, its fall-back colour and link message.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gui/program/gui_app_services.h"
#include "gui/program/gui_program_services.h"
#include "gui/program/mixer_window_registry.h"
#include "gui/program/tuvo_tool_tip.h"
#include "platform/base/clock.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace tuvo_tool_tip_test {

namespace fs = std::filesystem;

class App final : public IGuiAppServices {
public:
    std::string GetDefaultFontName() const override { return "DejaVu Sans"; }
    int GetFontQuality() const override { return 4; }
    std::string SelectSkinFile(const std::string& path) const override {
        return skin > 0 && path == "bitmaps/LnkU.bmp" ? "bitmaps/LnkU_SKIN03.bmp" : path;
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
    HWND knob = nullptr;
    int control = 7;
};

// The program's tooltip reading the test's style file.
class FixtureTip : public CQZTuvo_ToolTip {
public:
    explicit FixtureTip(fs::path folder) : folder_(std::move(folder)) {}

protected:
    std::string ProgramFolder() const override { return folder_.string(); }

private:
    fs::path folder_;
};

class TuvoToolTip : public ::testing::Test {
protected:
    void SetUp() override {
        SetGuiAppServices(&app_);
        folder_ = fs::temp_directory_path() /
                  ("tuvo_tool_tip_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "Bitmaps" / "Default");
        std::ofstream(folder_ / "Bitmaps" / "Default" / "surface.ini") << R"([TT_DEFAULT_STYLE]
TT_BORDERCOLOR_SKIN03=1,2,3
TT_BORDERCOLOR=9,9,9
TT_HR_BGCOLOR=4,5,6
[LINK_HELP]
LNK_ACTIONFLAG=1
LNK_ACTION=open help
)";
        plat::ui::SetVirtualScreen(800, 600);
        ASSERT_TRUE(owner_.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        plat::ui::ActivateWindow(owner_.m_hWnd, WA_ACTIVE);
    }
    void TearDown() override {
        owner_.DestroyWindow();
        SetMixerWindowRegistry(nullptr);
        SetGuiAppServices(nullptr);
        CQZ_ToolTip::ReleaseSharedFont();
        fs::remove_all(folder_);
    }
    static void Wait(HWND tip, int ms) {
        plat::clock::Advance(ms);
        MSG msg{};
        for (int n = 0; n < 100 && ::PeekMessage(&msg, tip, 0, 0, PM_REMOVE); ++n) ::DispatchMessage(&msg);
    }
    App app_;
    fs::path folder_;
    CWnd owner_;
};

TEST_F(TuvoToolTip, EveryProgramTooltipMakesTheSharedFontAnew) {
    FixtureTip first(folder_);
    const HFONT font = CQZ_ToolTip::SharedFont();
    ASSERT_NE(font, nullptr);
    LOGFONT lf{};
    ASSERT_EQ(GetObject(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfHeight, 14);
    EXPECT_EQ(lf.lfWeight, 500);
    EXPECT_EQ(lf.lfQuality, 4);
    EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans");
    EXPECT_EQ(lf.lfItalic, 0);
    // The tip draws with it: its font item 0 is made from the program's description.
    ASSERT_EQ(first.Create(&owner_, 0x1803, "TT_DEFAULT_STYLE"), 1);
    EXPECT_EQ(CQZ_ToolTip::SharedFont(), font);
    EXPECT_EQ(first.Fonts().Items()[0].description.lfHeight, 14);
    EXPECT_GT(CQZ_ToolTip::DefaultLineHeight(), 14);
    FixtureTip second(folder_);
    EXPECT_NE(CQZ_ToolTip::SharedFont(), nullptr);
    EXPECT_EQ(GetObject(font, sizeof lf, &lf), 0);  // the first one was deleted
}

TEST_F(TuvoToolTip, ColourKeysTryTheSkinVariantFirst) {
    FixtureTip tip(folder_);
    ASSERT_EQ(tip.Create(&owner_, 0x1803, "TT_DEFAULT_STYLE"), 1);
    EXPECT_EQ(tip.FindTool(0)->borderColor, RGB(1, 2, 3));
    EXPECT_EQ(tip.FindTool(0)->header.background, RGB(4, 5, 6));  // no variant: the plain key

    app_.skin = 0;  // no skin: the plain key only
    FixtureTip plain(folder_);
    ASSERT_EQ(plain.Create(&owner_, 0x1803, "TT_DEFAULT_STYLE"), 1);
    EXPECT_EQ(plain.FindTool(0)->borderColor, RGB(9, 9, 9));
    COLORREF colour = 77;
    EXPECT_EQ(plain.ReadColor(nullptr, "TT_DEFAULT_STYLE", "LNK_PLAIN", &colour), 0);
    EXPECT_EQ(colour, 77u);

    std::string path = "bitmaps/LnkU.bmp";
    app_.skin = 3;
    tip.ResolveLinkBitmapPath(path, 1);
    EXPECT_EQ(path, "bitmaps/LnkU_SKIN03.bmp");
}

TEST_F(TuvoToolTip, MixerControlsAreTheOwnersToolProvider) {
    plat::clock::UseVirtual(true);
    CWnd knob;
    ASSERT_TRUE(knob.CreateEx(0, nullptr, "knob", WS_POPUP | WS_VISIBLE, 200, 300, 40, 40, nullptr, nullptr));
    Mixer mixer;
    mixer.knob = knob.m_hWnd;
    GuiProgramServices services;  // the program installs the mixer's registry with the other seams
    services.guiAppServices = &app_;
    services.mixerWindowRegistry = &mixer;
    InstallGuiProgramServices(services);

    FixtureTip tip(folder_);
    ASSERT_EQ(tip.Create(&owner_, 0x1803, "TT_DEFAULT_STYLE"), 1);
    tip.SetShowDelay(300);
    // An unknown control has no tool.
    int stranger = 0;
    tip.RelayMouseMove(50, 50, &stranger);
    EXPECT_EQ(tip.GetState() & kToolTipTimerRunning, 0u);
    // The knob's control does: its text shows after the delay, over the knob.
    ::SetCursorPos(210, 310);
    tip.RelayMouseMove(210, 310, &mixer.control);
    EXPECT_TRUE(tip.IsProviderText());
    EXPECT_EQ(tip.ProviderCookie(), &mixer.control);
    EXPECT_EQ(tip.CanShowHere(), 1);  // the window under the cursor maps to the knob's control
    Wait(tip.m_hWnd, 300);
    EXPECT_TRUE(::IsWindowVisible(tip.m_hWnd));
    EXPECT_EQ(tip.FindTool(0)->text, "Pan: centre");

    // Over a window without a control the program's tip may not show.
    tip.Hide();
    ::SetCursorPos(50, 50);
    EXPECT_EQ(tip.CanShowHere(), 0);
    const POINT at{50, 50};
    EXPECT_EQ(tip.ShowTool(0, &at, 0), 0);
    EXPECT_FALSE(::IsWindowVisible(tip.m_hWnd));
    knob.DestroyWindow();
    plat::clock::UseVirtual(false);
}

TEST_F(TuvoToolTip, TheSwitchOffHidesTheTooltipAtTheNextShowCheck) {
    FixtureTip tip(folder_);
    ASSERT_EQ(tip.Create(&owner_, 0x1803, "TT_DEFAULT_STYLE"), 1);
    const POINT at{100, 100};
    ASSERT_TRUE(tip.ShowText("shown", &at, 0));
    EXPECT_TRUE(::IsWindowVisible(tip.m_hWnd));
    app_.flags = 0;
    const RECT area{0, 0, 300, 200};
    ASSERT_EQ(tip.AddTool("tool", &area), 2);
    tip.RelayMouseMove(20, 20);  // the show check hides the tip, nothing starts
    EXPECT_FALSE(::IsWindowVisible(tip.m_hWnd));
    EXPECT_EQ(tip.GetState() & (kToolTipShown | kToolTipTimerRunning), 0u);
    EXPECT_FALSE(tip.ShowText("again", &at, 0));
    EXPECT_FALSE(::IsWindowVisible(tip.m_hWnd));
}

TEST_F(TuvoToolTip, ALinkClickPostsTheProgramsMessageAndTheFallBackColourIsTheProgramsToo) {
    FixtureTip tip(folder_);
    ASSERT_EQ(tip.Create(&owner_, 0x1803, "TT_DEFAULT_STYLE"), 1);
    const POINT at{100, 100};
    ASSERT_TRUE(tip.ShowText("Read <TL INI=\"LINK_HELP\">the help</TL>", &at, 0));
    ::UpdateWindow(tip.m_hWnd);
    const RECT link = tip.FindTool(0)->links[0].rect;
    const LPARAM inside = MAKELPARAM((link.left + link.right) / 2, (link.top + link.bottom) / 2);
    ::SendMessage(tip.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, inside);
    ::SendMessage(tip.m_hWnd, WM_LBUTTONUP, 0, inside);
    MSG msg{};
    EXPECT_FALSE(::PeekMessage(&msg, owner_.m_hWnd, kToolTipLinkClick, kToolTipLinkClick, PM_REMOVE));
    ASSERT_TRUE(::PeekMessage(&msg, owner_.m_hWnd, kTuvoToolTipLinkMessage, kTuvoToolTipLinkMessage, PM_REMOVE));
    EXPECT_STREQ(reinterpret_cast<const char*>(msg.lParam), "open help");
    EXPECT_EQ(tip.MapNotifyMessage(WM_USER + 5), WM_USER + 5);

    COLORREF first = CLR_INVALID, second = CLR_INVALID;
    tip.GetFallbackColors(&first, &second);
    EXPECT_EQ(first, kTuvoToolTipBodyColor);
    EXPECT_EQ(second, 0u);
    CQZ_ToolTip base;  // the base leaves them
    first = second = CLR_INVALID;
    base.GetFallbackColors(&first, &second);
    EXPECT_EQ(first, CLR_INVALID);
    EXPECT_EQ(second, CLR_INVALID);
}

}  // namespace tuvo_tool_tip_test
