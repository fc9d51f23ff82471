// The main frame's tool commands: mouse modes, the media preview's transport
// and its blinking play button, the preview range and the display switches.

#include "app/frame/main_frame_tools.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/frame/main_frame_movie_commands.h"
#include "app/preview/transport_services.h"
#include "core/messages/tests/message_box_test_support.h"
#include "engine/video/import/scan_settings_dialog.h"
#include "engine/video/import/scan_source_dialog.h"
#include "engine/video/import/scanner.h"
#include "platform/desktop/controls.h"
#include "platform/devices/sane_twain.h"
#include "model/arrangement/project_info.h"
#include "model/records/program_settings.h"
#include "model/views/mouse_mode.h"
#include "app/frame/tests/recording_cmd_ui.h"
#include "platform/afx/cmd_target.h"
#include "platform/afx/wnd.h"
#include "platform/base/clock.h"
#include "platform/ui/window.h"

namespace {

class RecordingTools : public IMainFrameToolServices {
public:
    std::vector<std::string> uses;
    int contextHelp = 0, trackRedraws = 0, kicks = 0, refusedBackgroundLoading = 0;
    std::vector<std::string> calls;
    std::vector<bool> toolTips;
    ProjektInfo* preview = nullptr;
    ProjektInfo* playing = nullptr;
    bool allowThreaded = true;
    int threaded = 31;
    bool rangeUsable = false;
    std::vector<CWnd*> drawModeButtons;

    bool IsDrawModeButton(CWnd* control) override {
        return std::find(drawModeButtons.begin(), drawModeButtons.end(), control) != drawModeButtons.end();
    }
    void SelectDrawModeButton(CWnd*, UINT command) override { calls.push_back("select " + std::to_string(command)); }

    void RecordFeatureUse(const char* section, const char* key) override { uses.push_back(std::string(section) + "/" + key); }
    void StartContextHelp(HWND) override { ++contextHelp; }
    void RedrawCurrentProjectTracks() override { ++trackRedraws; }
    ProjektInfo* PreviewProject() override { return preview; }
    ProjektInfo* PlayingProject() override { return playing; }
    bool IsPlaying() override { return playing != nullptr; }
    void SelectDefaultPlayMode(ProjektInfo*) override { calls.push_back("default mode"); }
    void TransportToEnd(ProjektInfo*) override { calls.push_back("to end"); }
    void PreviewRange(int operation, ProjektInfo* pi) override {
        calls.push_back("range " + std::to_string(operation) + (pi == preview ? " preview" : " other"));
    }
    bool CanUsePreviewRange() override { return rangeUsable; }
    void ApplyToolTips(bool on) override { toolTips.push_back(on); }
    bool CheckThreadedHandlingAllowed() override {
        if (!allowThreaded) ++refusedBackgroundLoading;
        return allowThreaded;
    }
    int ThreadedHandlingFlags() override { return threaded; }
    void SetThreadedHandlingFlags(int flags) override { threaded = flags; }
    void RunUnavailable(UINT command, const char*) override { calls.push_back("unavailable " + std::to_string(command)); }
    void KickIdle() override { ++kicks; }
};

class RecordingTransport : public ITransportServices {
public:
    uint32_t state = 1;
    int rangeMode = 0;
    std::vector<std::string> calls;
    ProjektInfo* preview = nullptr;
    bool HandleTransportKeys(MSG*) override { return false; }
    void TogglePlayback(ProjektInfo* pi) override { calls.push_back(pi == preview ? "toggle preview" : "toggle other"); }
    void StopPreview(ProjektInfo* pi) override { calls.push_back(pi == preview ? "stop preview" : "stop other"); }
    void TransportToStart(ProjektInfo*) override { calls.push_back("to start"); }
    void TransportFastForward(ProjektInfo*) override { calls.push_back("fast forward"); }
    void TransportRewind(ProjektInfo*) override { calls.push_back("rewind"); }
    uint32_t PreviewState() override { return state; }
    int PlayRangeMode() override { return rangeMode; }
};

class MainFrameToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = ProgramSettingsSnapshot();
        savedMode_ = GetMouseMode();
        SetTransportServices(&transport);
        transport.preview = &previewProject;
        services.preview = &previewProject;
    }
    void TearDown() override {
        SetTransportServices(nullptr);
        SetMouseMode(savedMode_);
        ProgramSettingsAccess settings;
        *settings = saved_;
        plat::clock::UseVirtual(false);
    }
    RecordingTools services;
    RecordingTransport transport;
    MainFrameTools tools{&services};
    ProjektInfo previewProject{};
    ProjektInfo otherProject{};

private:
    ProgramSettings saved_;
    uint32_t savedMode_ = 0;
};

}  // namespace

// Each mode command: the mode it leaves, what is remembered for the next
// start (only Object and Intelligent), its usage name, whether the context
// help starts instead, and whether the tracks are drawn again (to and from
// stretching only).
TEST_F(MainFrameToolsTest, MouseModeCommandsSetRememberCountAndRedraw) {
    const struct {
        uint32_t from;
        UINT command;
        uint32_t mode;
        int32_t remembered;
        const char* use;
        int help;
        int redraws;
    } cases[] = {
        {0x4, 483, 0x2, 0x2, "MOUSE_MODE/Object", 0, 0},
        {0x2, 482, 0x402, 0x402, "MOUSE_MODE/Intelli", 0, 0},
        {0x2, 484, 0x4, 77, "MOUSE_MODE/Rubber", 0, 0},
        {0x2, 485, 0x4002, 77, "MOUSE_MODE/Stretch", 0, 1},
        {0x4002, 486, 0x2002, 77, "MOUSE_MODE/Preview", 0, 1},
        {0x2, 487, 0x8002, 77, "MOUSE_MODE/Scrubb", 0, 0},
        {0x4, 488, 0x4, 77, "MOUSE_MODE/Context", 1, 0},
        {0x4, 491, 0x4, 77, nullptr, 1, 0},
    };
    for (const auto& c : cases) {
        SetMouseMode(c.from);
        { ProgramSettingsAccess s; s->MouseMode = 77; }
        services.uses.clear();
        services.contextHelp = services.trackRedraws = 0;
        ASSERT_TRUE(tools.OnCommand(c.command, nullptr));
        EXPECT_EQ(GetMouseMode(), c.mode) << c.command;
        EXPECT_EQ(ProgramSettingsSnapshot().MouseMode, c.remembered) << c.command;
        EXPECT_EQ(services.uses, c.use ? std::vector<std::string>{c.use} : std::vector<std::string>{}) << c.command;
        EXPECT_EQ(services.contextHelp, c.help) << c.command;
        EXPECT_EQ(services.trackRedraws, c.redraws) << c.command;
    }
    SetMouseMode(0x4);
    EXPECT_EQ(SetMouseModeCommand(483, nullptr, services), 484);
}

TEST_F(MainFrameToolsTest, TheToggleGoesFromAnyModeToObjectAndFromObjectToIntelligent) {
    RecordingCmdUi ui(kToggleMouseModeCommand);
    SetMouseMode(0x4);
    tools.OnCommand(kToggleMouseModeCommand, nullptr);
    EXPECT_EQ(GetMouseMode(), 0x2u);
    ASSERT_TRUE(tools.OnUpdate(&ui));
    EXPECT_EQ(ui.check, 1);
    tools.OnCommand(kToggleMouseModeCommand, nullptr);
    EXPECT_EQ(GetMouseMode(), 0x402u);
    tools.OnUpdate(&ui);
    EXPECT_EQ(ui.check, 0);
}

// Menu items of the modes keep their state; a tool button is checked while its mode is current.
TEST_F(MainFrameToolsTest, ModeMenuItemsKeepTheirStateAndButtonsFollowTheMode) {
    SetMouseMode(0x4);
    RecordingCmdUi menuItem(484);
    ASSERT_TRUE(tools.OnUpdate(&menuItem));
    EXPECT_EQ(menuItem.check, -1);
    CWnd button;
    RecordingCmdUi curve(484), object(483);
    curve.m_pOther = object.m_pOther = &button;
    tools.OnUpdate(&curve);
    tools.OnUpdate(&object);
    EXPECT_EQ(curve.check, 1);
    EXPECT_EQ(object.check, 0);

    // On a draw-mode window only the current mode's button is visible, and selected there.
    CWnd curveButton, objectButton;
    ASSERT_TRUE(curveButton.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr));
    ASSERT_TRUE(objectButton.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr));
    services.drawModeButtons = {&curveButton, &objectButton};
    RecordingCmdUi onCurve(484), onObject(483);
    onCurve.m_pOther = &curveButton;
    onObject.m_pOther = &objectButton;
    tools.OnUpdate(&onCurve);
    tools.OnUpdate(&onObject);
    EXPECT_TRUE(::IsWindowVisible(curveButton.m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(objectButton.m_hWnd));
    EXPECT_EQ(services.calls, (std::vector<std::string>{"select 484"}));
    EXPECT_EQ(onCurve.check, -1);
    curveButton.DestroyWindow();
    objectButton.DestroyWindow();
}

// The transport's elements by state: without the media-preview bit all are
// off; a play-wave preview disables the fast movements and fixes Play at 2;
// a pending preview disables the moves that need a position.
TEST_F(MainFrameToolsTest, TransportElementsFollowThePreviewState) {
    const struct {
        uint32_t state;
        UINT id;
        int enabled;
        int check;
    } cases[] = {
        {1, kPreviewRewindCommand, 0, 0},
        {1, kPreviewPlayCommand, 0, 0},
        {0x40001, kPreviewStopCommand, 0, 0},
        {kPreviewStatePlayWave, kPreviewRewindCommand, 0, -1},
        {kPreviewStatePlayWave, kPreviewFastForwardCommand, 0, -1},
        {kPreviewStatePlayWave, kPreviewToEndCommand, 0, -1},
        {kPreviewStatePlayWave, 1012, 0, -1},
        {kPreviewStatePlayWave, kPreviewToStartCommand, 1, -1},
        {kPreviewStatePlayWave, kPreviewPlayCommand, 1, 2},
        {0x110003, kPreviewPlayCommand, 1, 2},
        {kPreviewStateRequestPending, kPreviewToStartCommand, 0, -1},
        {kPreviewStateRequestPending, kPreviewRewindCommand, 0, -1},
        {kPreviewStateRequestPending, kPreviewSetInCommand, 0, -1},
        {kPreviewStateRequestPending, kPreviewFastForwardCommand, 1, -1},
        {kPreviewStateRequestPending, 33394, 1, -1},
    };
    for (const auto& c : cases) {
        transport.state = c.state;
        RecordingCmdUi ui(c.id);
        ASSERT_TRUE(tools.OnUpdate(&ui)) << c.id;
        EXPECT_EQ(ui.enabled, c.enabled) << std::hex << c.state << std::dec << " " << c.id;
        EXPECT_EQ(ui.check, c.check) << std::hex << c.state << std::dec << " " << c.id;
    }
    // The play-range mode 2 fixes Play at 2 whatever the state.
    transport.state = kPreviewStateRequestPending;
    transport.rangeMode = 2;
    RecordingCmdUi play(kPreviewPlayCommand);
    tools.OnUpdate(&play);
    EXPECT_EQ(play.check, 2);
}

// While a preview is pending, Play blinks on the program clock: on for the
// first half of each second, for 1750 ms, then it stays off. Each blinking
// update asks for another idle pass. A fixed state ends the period, so the
// next pending state blinks anew.
TEST_F(MainFrameToolsTest, PlayBlinksFor1750MillisecondsOnTheVirtualClock) {
    MainFrameTools& blinking = tools;  // its services read the program clock
    plat::clock::UseVirtual(true);
    transport.state = kPreviewStateRequestPending;
    const struct {
        DWORD at;
        int check;
    } samples[] = {{0, 1}, {250, 1}, {499, 1}, {500, 0}, {999, 0}, {1000, 1},
                   {1499, 1}, {1500, 0}, {1749, 0}, {1750, 0}, {2200, 0}, {3100, 0}};
    DWORD now = 0;
    for (const auto& s : samples) {
        plat::clock::Advance(s.at - now);
        now = s.at;
        RecordingCmdUi play(kPreviewPlayCommand);
        blinking.OnUpdate(&play);
        EXPECT_EQ(play.check, s.check) << s.at;
    }
    EXPECT_EQ(services.kicks, 9);
    // Still the same pending state: no new period.
    EXPECT_TRUE(blinking.Blinking());

    transport.state = kPreviewStatePlayWave;
    RecordingCmdUi fixed(kPreviewPlayCommand);
    blinking.OnUpdate(&fixed);
    EXPECT_EQ(fixed.check, 2);
    EXPECT_FALSE(blinking.Blinking());
    transport.state = kPreviewStateRequestPending;
    plat::clock::Advance(100);
    RecordingCmdUi again(kPreviewPlayCommand);
    blinking.OnUpdate(&again);
    EXPECT_EQ(again.check, 1);

    // Leaving the media-preview states clears the blinking too.
    transport.state = 1;
    RecordingCmdUi off(kPreviewPlayCommand);
    blinking.OnUpdate(&off);
    EXPECT_FALSE(blinking.Blinking());
}

// Play acts as stop while the preview's own project plays; another playing
// project is stopped first. The range and here commands set their play mode
// and keep bit 8. The moves act only while the transport is busy.
TEST_F(MainFrameToolsTest, TransportCommandsPlayStopAndMoveThePreview) {
    services.playing = &previewProject;
    tools.OnCommand(kPreviewPlayCommand, nullptr);
    EXPECT_EQ(transport.calls, (std::vector<std::string>{"stop preview"}));

    transport.calls.clear();
    services.playing = &otherProject;
    tools.OnCommand(kPreviewPlayCommand, nullptr);
    EXPECT_EQ(transport.calls, (std::vector<std::string>{"stop other", "toggle preview"}));
    EXPECT_EQ(services.calls, (std::vector<std::string>{"default mode"}));

    transport.calls.clear();
    services.playing = nullptr;
    previewProject.pi_PlayMode = 0x8 | 0x1;
    tools.OnCommand(kPreviewPlayRangeCommand, nullptr);
    EXPECT_EQ(previewProject.pi_PlayMode, 0x8u | 6u);
    tools.OnCommand(kPreviewPlayHereCommand, nullptr);
    EXPECT_EQ(previewProject.pi_PlayMode, 0x8u | 4u);
    EXPECT_EQ(transport.calls, (std::vector<std::string>{"toggle preview", "toggle preview"}));

    services.playing = &previewProject;
    transport.calls.clear();
    tools.OnCommand(kPreviewPlayHereCommand, nullptr);
    EXPECT_TRUE(transport.calls.empty());

    // The moves: nothing while idle, each its own while busy.
    services.calls.clear();
    transport.calls.clear();
    transport.state = 1;
    for (UINT id : {kPreviewToStartCommand, kPreviewFastForwardCommand, kPreviewRewindCommand, kPreviewToEndCommand})
        tools.OnCommand(id, nullptr);
    EXPECT_TRUE(transport.calls.empty());
    EXPECT_TRUE(services.calls.empty());
    transport.state = 0x40002;
    for (UINT id : {kPreviewToStartCommand, kPreviewFastForwardCommand, kPreviewRewindCommand, kPreviewToEndCommand})
        tools.OnCommand(id, nullptr);
    EXPECT_EQ(transport.calls, (std::vector<std::string>{"to start", "fast forward", "rewind"}));
    EXPECT_EQ(services.calls, (std::vector<std::string>{"to end"}));
}

TEST_F(MainFrameToolsTest, PreviewRangeCommandsWorkOnThePreviewProject) {
    for (UINT id : {33396u, 52379u, 33398u, 52381u, 33400u, 34663u}) tools.OnCommand(id, nullptr);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"range 0 preview", "range 1 preview", "range 2 preview",
                                                         "range 3 preview", "range 4 preview", "range 5 preview"}));
    EXPECT_EQ(services.uses, (std::vector<std::string>{"ARRANGER_ACTIONS/VOVEV_Insert_take_into_arrangement"}));
    for (bool usable : {false, true}) {
        services.rangeUsable = usable;
        for (UINT id : {33400u, 33401u, 34663u}) {
            RecordingCmdUi ui(id);
            ASSERT_TRUE(tools.OnUpdate(&ui));
            EXPECT_EQ(ui.enabled, usable ? 1 : 0) << id;
        }
    }
    // The frame-level rules of the preview's buttons follow its project.
    for (ProjektInfo* shown : {static_cast<ProjektInfo*>(nullptr), &previewProject}) {
        services.preview = shown;
        RecordingCmdUi ui(33257);
        tools.OnUpdate(&ui);
        EXPECT_EQ(ui.enabled, shown != nullptr ? 1 : 0);
    }
}

// Preview control: disabled while the arrangement or the monitor plays; checked 2 in media states.
TEST_F(MainFrameToolsTest, ThePreviewControlFollowsThePlayers) {
    const struct {
        uint32_t state;
        int enabled, check;
    } cases[] = {{1, 1, 0}, {2, 1, 0}, {0x40001, 0, 0}, {0x40002, 0, 0}, {0x110002, 1, 2}, {0x120001, 1, 2}};
    for (const auto& c : cases) {
        transport.state = c.state;
        RecordingCmdUi ui(kPreviewControlCommand);
        ASSERT_TRUE(tools.OnUpdate(&ui));
        EXPECT_EQ(ui.enabled, c.enabled) << std::hex << c.state;
        EXPECT_EQ(ui.check, c.check) << std::hex << c.state;
    }
}

// The switches flip their bit and their check follows; background loading
// stays off when the effect host refuses, and is checked only with all five bits.
TEST_F(MainFrameToolsTest, DisplaySwitchesFlipTheirSettings) {
    { ProgramSettingsAccess s; s->Flags2 = 0; s->Flags6 = 0; s->DrawModeArranger = 0; }
    tools.OnCommand(33261, nullptr);
    EXPECT_EQ(ProgramSettingsSnapshot().Flags2 & kFlags2ToolTips, kFlags2ToolTips);
    tools.OnCommand(33261, nullptr);
    EXPECT_EQ(services.toolTips, (std::vector<bool>{true, false}));

    RecordingCmdUi discMaker(8044);
    tools.OnUpdate(&discMaker);
    EXPECT_EQ(discMaker.check, 1);  // checked while the bit is clear
    tools.OnCommand(8044, nullptr);
    EXPECT_EQ(ProgramSettingsSnapshot().Flags6 & kFlags6DiscMakerAlternate, kFlags6DiscMakerAlternate);
    tools.OnUpdate(&discMaker);
    EXPECT_EQ(discMaker.check, 0);

    tools.OnCommand(34410, nullptr);
    RecordingCmdUi icons(34410);
    tools.OnUpdate(&icons);
    EXPECT_EQ(icons.enabled, 1);
    EXPECT_EQ(icons.check, 1);

    services.threaded = 31;
    RecordingCmdUi loading(35006);
    tools.OnUpdate(&loading);
    EXPECT_EQ(loading.check, 1);
    tools.OnCommand(35006, nullptr);  // off
    EXPECT_EQ(services.threaded, 30);
    services.allowThreaded = false;
    tools.OnCommand(35006, nullptr);  // refused: stays off
    EXPECT_EQ(services.threaded, 30);
    EXPECT_EQ(services.refusedBackgroundLoading, 1);
    services.allowThreaded = true;
    services.threaded = 1;  // on, but the finer switches are off
    tools.OnUpdate(&loading);
    EXPECT_EQ(loading.check, 0);
}

// Without the scanner library, choosing a source says the driver cannot be
// loaded and scanning stays disabled; a scan then says the device is not connected.
TEST_F(MainFrameToolsTest, WithoutTheScannerLibraryTheDriverIsReportedAndScanningIsDisabled) {
    message_box_test::RecordingMessageBoxUi boxes;
    SetMessageBoxUi(&boxes);
    plat::devices::SaneTwain::SetLibraryNameForTests("libsane-not-installed.so.9");
    IMainFrameToolServices plain;
    MainFrameTools frameTools(&plain);
    EXPECT_TRUE(frameTools.OnCommand(kSelectScanSourceCommand, nullptr));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Unable to load Twain Driver.");
    RecordingCmdUi scan(kScanCommand);
    ASSERT_TRUE(frameTools.OnUpdate(&scan));
    EXPECT_EQ(scan.enabled, 0);
    EXPECT_TRUE(frameTools.OnCommand(kScanCommand, nullptr));
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_NE(boxes.shown[1].text.find("Could not connect to device"), std::string::npos) << boxes.shown[1].text;
    ReleaseFrameScanner();
    plat::devices::SaneTwain::SetLibraryNameForTests(nullptr);
    SetMessageBoxUi(nullptr);
}

// Over SANE's "test" backend: choosing the source finds its device, scanning
// is enabled, and a scan posts the pictures to the frame with no message.
TEST_F(MainFrameToolsTest, TheTestScannersSourceIsChosenAndAScanPostsItsPicturesToTheFrame) {
    if (::dlopen("libsane.so.1", RTLD_NOW | RTLD_NOLOAD) == nullptr && ::dlopen("libsane.so.1", RTLD_NOW) == nullptr)
        GTEST_SKIP() << "libsane is not installed";
    const std::string config = (std::filesystem::temp_directory_path() /
                                ("frame-sane-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(config);
    std::ofstream(config + "/dll.conf") << "test\n";
    ::setenv("SANE_CONFIG_DIR", config.c_str(), 1);
    ::dlopen("/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1", RTLD_NOW | RTLD_NODELETE);
    message_box_test::RecordingMessageBoxUi boxes;
    SetMessageBoxUi(&boxes);
    std::vector<WPARAM> arrived;
    HWND frame = plat::ui::CreateMessageWindow([&](HWND, UINT message, WPARAM w, LPARAM) -> LRESULT {
        if (message == kMsgScannedPicture && w != 0) arrived.push_back(w);
        return 0;
    });
    ASSERT_NE(frame, nullptr);
    IMainFrameToolServices plain;
    // The choice opens the chooser; cancelled, no source is known and scanning stays disabled.
    UINT button = IDCANCEL;
    int chooserShown = 0;
    CTwainSourceDlg::OnShown() = [&](CTwainSourceDlg& d) {
        ++chooserShown;
        ::SendMessage(::GetDlgItem(d.m_hWnd, kScanSourceListId), LB_SETCURSEL, 1, 0);
        ::PostMessage(d.m_hWnd, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    };
    plain.SelectScanSource(frame);
    EXPECT_EQ(chooserShown, 1);
    EXPECT_FALSE(plain.ScannerKnowsSource());
    button = IDOK;
    plain.SelectScanSource(frame);
    EXPECT_EQ(chooserShown, 2);
    CTwainSourceDlg::OnShown() = nullptr;
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(plain.ScannerKnowsSource());
    plain.Scan(frame);
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    ASSERT_FALSE(arrived.empty());
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
    // An arrived picture asks for the scan settings first; cancelled, nothing is saved.
    int asked = 0;
    CTwainSettingsDlg::OnShown() = [&](CTwainSettingsDlg& d) {
        ++asked;
        ::PostMessage(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    EXPECT_FALSE(HandleFrameScannedPicture(frame, arrived.front()));
    EXPECT_EQ(asked, 1);
    // A picture that is not the scanner's is dropped without asking.
    const uint8_t stranger[64] = {};
    EXPECT_FALSE(HandleFrameScannedPicture(frame, reinterpret_cast<WPARAM>(stranger)));
    EXPECT_EQ(asked, 1);
    CTwainSettingsDlg::OnShown() = nullptr;
    ReleaseFrameScanner();
    ::DestroyWindow(frame);
    SetMessageBoxUi(nullptr);
    ::unsetenv("SANE_CONFIG_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
}

// The movies' part that imports the chosen movie, as the frame's row asks it.
struct RecordingMovieRows final : IMainFrameMovieCommands {
    void ImportMovieIntoDiscProject() override { ++imports; }
    int imports = 0;
};

TEST_F(MainFrameToolsTest, ImportingAMovieIntoTheDiscProjectAsksTheMoviesPartAndCountsTheUse) {
    RecordingMovieRows rows;
    SetMainFrameMovieCommands(&rows);
    EXPECT_TRUE(tools.OnCommand(kImportMovieIntoDiscCommand, nullptr));
    SetMainFrameMovieCommands(nullptr);
    EXPECT_EQ(rows.imports, 1);
    EXPECT_EQ(services.uses, std::vector<std::string>{"DISC_PROJECT/UseMovieImport"});
    EXPECT_TRUE(services.calls.empty());
}

// Commands of parts not built yet are taken (not routed further) and say so; others are not these.
TEST_F(MainFrameToolsTest, CommandsOfAbsentPartsSaySoAndOthersAreLeftToTheRoute) {
    EXPECT_TRUE(tools.OnCommand(33478, nullptr));
    EXPECT_TRUE(tools.OnCommand(36791, nullptr));
    EXPECT_EQ(services.calls, (std::vector<std::string>{"unavailable 33478", "unavailable 36791"}));
    EXPECT_FALSE(tools.OnCommand(33058, nullptr));
    RecordingCmdUi other(33058);
    EXPECT_FALSE(tools.OnUpdate(&other));
    // Without services of their own the user is told: the disc maker's new project here.
    message_box_test::RecordingMessageBoxUi boxes;
    SetMessageBoxUi(&boxes);
    MainFrameTools plain;
    EXPECT_TRUE(plain.OnCommand(36790, nullptr));
    SetMessageBoxUi(nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "A new disc project is not available in this version of the program.");
}
