// The main screens of the real main frame, opened headless from the
// generated skin: the screen commands through the frame's own map and their
// order of steps (recorded by a fake of the parts around the frame), the
// burning screen that cannot open, bad modes, the commands' checked and
// enabled states, the disc maker's entries, the menus per screen and the
// close leaving the burning screen.
#include "app/frame/screen_modes.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/shortcuts/shortcut_names.h"
#include "app/frame/main_frame.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/main_frame_close.h"
#include "app/frame/main_frame_menus.h"
#include "app/frame/main_frame_services.h"
#include "app/skin/tests/main_screen_skin_fixture.h"
#include "core/messages/tests/message_box_test_support.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "model/records/program_settings.h"
#include "platform/afx/cmd_target.h"
#include "platform/desktop/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace screen_modes_test {

// The actions a switch takes, in order; the questions it asks are answered
// from the members.
class RecordingScreens : public IMainScreenServices {
public:
    std::vector<std::string> steps;
    ProjektInfo* project = nullptr;
    int discScreenOpens = 0, discMakerOpens = 0;
    bool darkenAfterBurn = false, playing = false, explorerShown = false, launcher = false, realtimeDV = false;

    ProjektInfo* CurrentProject() override { return project; }
    void SetExplorerPagesActive(bool active) override { steps.push_back(active ? "pages on" : "pages off"); }
    void LeaveDiscMaker(ProjektInfo*, bool destroy) override {
        steps.push_back(destroy ? "destroy disc maker" : "hide disc maker");
    }
    int OpenDiscMakerScreen(int flags) override {
        steps.push_back("open disc screen " + std::to_string(flags));
        return discScreenOpens;
    }
    int OpenDiscMaker(ProjektInfo* pi, int flags, int request, int value) override {
        steps.push_back("open disc maker " + std::to_string(flags) + " " + std::to_string(request) + " " +
                        std::to_string(value) + (pi == project ? "" : " other project"));
        return discMakerOpens;
    }
    bool DarkenAfterBurnScreen() override { return darkenAfterBurn; }
    void EnableDarkening(CWnd*, bool on) override { steps.push_back(on ? "darken on" : "darken off"); }
    void SetDVLiveOutput(ProjektInfo*, bool start, bool redraw) override {
        steps.push_back(std::string(start ? "dv start" : "dv stop") + (redraw ? " redraw" : ""));
    }
    void SetLayoutWindowsEditFlag(bool on) override { steps.push_back(on ? "edit windows" : "no edit windows"); }
    void ActivateLayout(int number) override { steps.push_back("layout " + std::to_string(number)); }
    uint32_t LayoutVisibleWindows() override { return explorerShown ? kLayoutExplorerWindow | 0x2 : 0x2; }
    bool SelectFirstExplorerPage() override {
        steps.push_back("explorer first page");
        return true;
    }
    bool IsPlaybackRunning() override { return playing; }
    void StopPlayback(uint32_t flags) override {
        steps.push_back("stop playback " + std::to_string(flags));
        playing = false;
    }
    void HideMainPreviewWindow() override { steps.push_back("hide preview window"); }
    bool IsLauncherActive() override { return launcher; }
    bool RealtimeDVPlayout() override { return realtimeDV; }
    void RefreshVideoPreview(ProjektInfo*) override { steps.push_back("preview"); }
    void UpdateTitle(CWnd* frame) override {
        steps.push_back("title");
        IMainScreenServices::UpdateTitle(frame);
    }
    void UpdateShortcutsForScreen(int mode) override { steps.push_back("shortcuts " + std::to_string(mode)); }
};

using Steps = std::vector<std::string>;

// The steps of entering the editing screen with a current project.
Steps EnterEdit(int mode = 0) {
    return {"edit windows", "layout 0", "preview", "pages on", "title", "shortcuts " + std::to_string(mode)};
}
Steps Join(std::initializer_list<Steps> parts) {
    Steps all;
    for (const Steps& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The update request's answer for one command.
class RecordingCmdUI : public CCmdUI {
public:
    bool enabled = true;
    int checked = -1;
    void Enable(BOOL on) override { enabled = on != FALSE; }
    void SetCheck(int check) override { checked = check; }
};

class ScreenModes : public skin_test::MainScreenSkin {
protected:
    void SetUp() override {
        MainScreenSkin::SetUp();
        GenerateWithout({});
        std::filesystem::create_symlink(VIDCRAFT_SHIPPED_SKIN_FOLDER, root_ + "/Bitmaps/qzgui.4.0");
        ASSERT_TRUE(InitGuiLibraryObject());
        SetMessageBoxUi(&boxes);
        InstallMainFrameServices();
        frame = std::make_unique<CMainFrame>();
        // Before its window exists the frame shows no screen.
        EXPECT_EQ(frame->ScreenModes().Mode(), kNoMainScreen);
        ASSERT_TRUE(frame->LoadFrame());
        ASSERT_TRUE(frame->BecomeMainFrame());
        SetMainScreenServices(&screens);
        screens.project = reinterpret_cast<ProjektInfo*>(&projectToken);
    }
    void TearDown() override {
        SetMainScreenServices(nullptr);
        frame.reset();
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        UninstallMainFrameServices();
        SetMessageBoxUi(nullptr);
        ReleaseAllControlTemplateFiles();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        CWnd::DeleteTempMap();
        MainScreenSkin::TearDown();
    }
    // The frame on `mode` (stored, no steps) and the recorder emptied.
    void StartOn(int mode) {
        if (mode != kNoMainScreen) {
            ASSERT_EQ(frame->SetMainScreenMode(mode, 0), 1);
        }
        screens.steps.clear();
    }
    void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }
    int Mode() const { return frame->ScreenModes().Mode(); }

    message_box_test::RecordingMessageBoxUi boxes;
    RecordingScreens screens;
    std::unique_ptr<CMainFrame> frame;
    int projectToken = 0;
};

TEST_F(ScreenModes, TheScreenCommandsSwitchInTheirOrderOfSteps) {
    const Steps toBurn{"pages off", "dv stop redraw", "no edit windows", "darken off", "open disc screen 0"};
    const struct Case {
        const char* what;
        int from;
        UINT command;
        int discOpens;
        bool darkenAfterBurn;
        int mode;
        Steps steps;
    } cases[] = {
        {"first screen: editing", kNoMainScreen, 1074, 0, false, 0, EnterEdit()},
        {"editing to burning", 0, 1075, 1, false, 1, Join({toBurn, {"title", "shortcuts 1"}})},
        {"burning cannot open: back to editing", 0, 1075, 0, false, 0, Join({toBurn, {"hide disc maker"}, EnterEdit()})},
        {"first screen burning cannot open: editing", kNoMainScreen, 1075, 0, false, 0,
         Join({{"no edit windows", "darken off", "open disc screen 0", "hide disc maker"}, EnterEdit()})},
        {"burning cannot open from recording: back there", 3, 1075, 0, false, 3,
         {"no edit windows", "darken off", "open disc screen 0", "hide disc maker", "title", "shortcuts 3"}},
        {"burning to editing, darkening kept off", 1, 1074, 0, false, 0, Join({{"hide disc maker"}, EnterEdit()})},
        {"burning to editing, darkening on again", 1, 1074, 0, true, 0,
         Join({{"hide disc maker", "darken on"}, EnterEdit()})},
        {"editing to recording", 0, 1077, 0, false, 3, {"pages off", "dv stop redraw", "title", "shortcuts 3"}},
        {"recording to DVD audio", 3, 1076, 0, false, 2, {"title", "shortcuts 2"}},
        {"the screen shown", 0, 1074, 0, false, 0, {}},
        {"the burning screen shown", 1, 1075, 0, false, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame());
        ASSERT_TRUE(frame->BecomeMainFrame());
        StartOn(c.from);
        screens.discScreenOpens = c.discOpens;
        screens.darkenAfterBurn = c.darkenAfterBurn;
        Command(c.command);
        EXPECT_EQ(Mode(), c.mode);
        EXPECT_EQ(GetMainScreenMode(), c.mode);
        EXPECT_EQ(screens.steps, c.steps);
    }
}

TEST_F(ScreenModes, EnteringTheEditingScreenFollowsPlaybackTheProjectAndTheExplorer) {
    // Playback stops on the way to the burning screen.
    StartOn(2);
    screens.playing = true;
    screens.discScreenOpens = 1;
    Command(1075);
    EXPECT_EQ(screens.steps,
              (Steps{"no edit windows", "stop playback 1", "darken off", "open disc screen 0", "title", "shortcuts 1"}));

    // Without a current project the editing screen has no preview to draw.
    StartOn(3);
    screens.project = nullptr;
    Command(1074);
    EXPECT_EQ(screens.steps, (Steps{"edit windows", "layout 0", "pages on", "title", "shortcuts 0"}));

    // The restart launcher with real-time DV output starts the DV output;
    // the explorer shown selects its first page.
    StartOn(3);
    screens.project = reinterpret_cast<ProjektInfo*>(&projectToken);
    screens.launcher = screens.realtimeDV = true;
    screens.explorerShown = true;
    Command(1074);
    EXPECT_EQ(screens.steps, (Steps{"edit windows", "layout 0", "dv start redraw", "preview", "pages on",
                                    "explorer first page", "title", "shortcuts 0"}));
    // Either alone is not enough.
    StartOn(3);
    screens.realtimeDV = false;
    Command(1074);
    EXPECT_EQ(screens.steps[2], "preview");
}

TEST_F(ScreenModes, TheSecondCommandSetAndModesOutsideTheScreensDoNothingWrong) {
    const struct {
        UINT command;
        int mode;
    } switches[] = {{8050, 0}, {8052, 2}, {8051, 2} /* the burning screen does not open */, {8050, 0}};
    StartOn(kNoMainScreen);
    for (const auto& s : switches) {
        Command(s.command);
        EXPECT_EQ(Mode(), s.mode) << s.command;
    }

    // Commands that name no screen are inert.
    StartOn(2);
    for (UINT id = 1078; id <= 1083; ++id) Command(id);
    EXPECT_EQ(Mode(), 2);
    EXPECT_TRUE(screens.steps.empty());

    // A mode outside 0..3 answers 0 and changes nothing, switching or not.
    for (int bad : {-1, 4, 7, INT_MIN, INT_MAX})
        for (int flags : {0, kSwitchScreen}) {
            EXPECT_EQ(frame->SetMainScreenMode(bad, flags), 0) << bad;
            EXPECT_EQ(SetMainScreenModeGlobal(bad, flags), 0) << bad;
        }
    EXPECT_EQ(Mode(), 2);
    EXPECT_TRUE(screens.steps.empty());

    // Without the switch flag the mode is only stored; with it, it switches.
    EXPECT_EQ(SetMainScreenModeGlobal(3, 0), 1);
    EXPECT_EQ(Mode(), 3);
    EXPECT_TRUE(screens.steps.empty());
    EXPECT_EQ(SetMainScreenModeGlobal(0, kSwitchScreen), 1);
    EXPECT_EQ(screens.steps, EnterEdit());

    // Without a main frame: mode 0, and nothing is switched.
    ClearMainFrame();
    EXPECT_EQ(GetMainScreenMode(), 0);
    EXPECT_EQ(SetMainScreenModeGlobal(1, kSwitchScreen), 0);
    EXPECT_EQ(Mode(), 0);
}

TEST_F(ScreenModes, TheCommandsShowTheScreenShownAsChecked) {
    for (int mode : {kNoMainScreen, 0, 1, 2, 3}) {
        StartOn(mode);
        for (UINT id = kFirstScreenCommand; id <= kLastScreenCommand; ++id) {
            RecordingCmdUI ui;
            ui.m_nID = id;
            ASSERT_TRUE(ui.DoUpdate(frame.get(), false)) << id;
            EXPECT_EQ(ui.checked, static_cast<int>(id) == 1074 + mode ? 1 : 0) << id << " on " << mode;
            // The ones that name no screen are not offered.
            EXPECT_EQ(ui.enabled, id <= 1077) << id;
        }
        for (UINT id = kFirstScreenModeCommand; id <= kLastScreenModeCommand; ++id) {
            RecordingCmdUI ui;
            ui.m_nID = id;
            ASSERT_TRUE(ui.DoUpdate(frame.get(), false)) << id;
            EXPECT_EQ(ui.checked, static_cast<int>(id) == 8050 + mode ? 1 : 0) << id << " on " << mode;
            EXPECT_TRUE(ui.enabled) << id;
        }
    }
}

TEST_F(ScreenModes, TheDiscMakerOpensOnlyOnTheBurningScreen) {
    // The burning screen cannot open: no disc maker, the editing screen stays.
    StartOn(0);
    screens.playing = true;
    EXPECT_EQ(frame->ScreenModes().SwitchToDiscMaker(true), 0);
    EXPECT_EQ(Mode(), 0);
    for (const std::string& step : screens.steps) EXPECT_EQ(step.find("open disc maker"), std::string::npos) << step;

    // It opens: playback stopped, the preview window hidden, the disc maker
    // opened on the current project with the request of the flag.
    screens.discScreenOpens = 1;
    screens.playing = true;
    StartOn(0);
    EXPECT_EQ(frame->ScreenModes().SwitchToDiscMaker(false), 0);
    EXPECT_EQ(Mode(), 1);
    EXPECT_EQ(screens.steps, (Steps{"pages off", "dv stop redraw", "no edit windows", "stop playback 1",
                                    "darken off", "open disc screen 0", "title", "shortcuts 1",
                                    "hide preview window", "open disc maker 0 8192 0"}));
    // Already there: no second switch.
    StartOn(1);
    frame->ScreenModes().SwitchToDiscMaker(true);
    EXPECT_EQ(screens.steps, (Steps{"hide preview window", "open disc maker 0 536 0"}));
    // Without a current project nothing is opened.
    StartOn(1);
    screens.project = nullptr;
    frame->ScreenModes().SwitchToDiscMaker(true);
    EXPECT_EQ(screens.steps, (Steps{"hide preview window"}));
}

TEST_F(ScreenModes, TheCaptureDialogsDiscMakerRequestGoesBackWhenItCannotOpen) {
    // Opened: mode 1 without a layout switch, the disc maker's answer returned.
    StartOn(0);
    screens.discMakerOpens = 1;
    EXPECT_EQ(frame->ScreenModes().SwitchToDiscMakerWithRequest(17, 4), 1);
    EXPECT_EQ(Mode(), 1);
    EXPECT_EQ(screens.steps, (Steps{"pages off", "darken off", "open disc maker 0 17 4", "shortcuts 1"}));

    // Not opened: the screen shown before comes back.
    const struct {
        int from;
        bool project;
        int mode;
    } cases[] = {{3, true, 3}, {0, false, 0}, {1, true, 0}, {kNoMainScreen, true, 0}};
    screens.discMakerOpens = 0;
    for (const auto& c : cases) {
        StartOn(c.from);
        screens.project = c.project ? reinterpret_cast<ProjektInfo*>(&projectToken) : nullptr;
        EXPECT_EQ(frame->ScreenModes().SwitchToDiscMakerWithRequest(17, 4), 0) << c.from;
        EXPECT_EQ(Mode(), c.mode) << c.from;
        EXPECT_EQ(screens.steps.back(), "shortcuts " + std::to_string(c.mode)) << c.from;
    }
}

// The close as far as the screens go: the projects refuse, so the frame stays.
class RefusingClose : public IMainFrameCloseServices {
public:
    bool IsDiscModuleBusy() override { return false; }
    void StoreWindowLayout() override {}
    bool IsPlaybackRunning() override { return false; }
    ProjektInfo* DiscProject() override { return nullptr; }
    std::vector<ProjektInfo*> ShownMovies() override { return {}; }
    void WindDownTools() override {}
    void StoreOpenProjects() override {}
    bool CloseAllProjects() override { return false; }
};

TEST_F(ScreenModes, TheCloseLeavesTheBurningScreenForTheEditingScreen) {
    RefusingClose close;
    SetMainFrameCloseServices(&close);
    StartOn(1);
    frame->SendMessage(WM_CLOSE, 0, 0);
    SetMainFrameCloseServices(nullptr);
    ASSERT_TRUE(::IsWindow(frame->m_hWnd));
    EXPECT_EQ(Mode(), 0);
    EXPECT_EQ(screens.steps, Join({{"hide disc maker"}, EnterEdit()}));

    // Any other screen stays as it is.
    for (int mode : {0, 2, 3}) {
        StartOn(mode);
        close.LeaveScreenModeOne();
        EXPECT_EQ(Mode(), mode);
        EXPECT_TRUE(screens.steps.empty()) << mode;
    }
}

TEST_F(ScreenModes, WithTheProgramsOwnPartsTheBurningScreenFallsBackToEditing) {
    // The disc authoring's stand-in cannot open its screen; the layout
    // engine without a manager, the DV output's and the effect pages' stand-ins
    // answer as a program without them.
    SetMainScreenServices(nullptr);
    ASSERT_EQ(SetMainScreenModeGlobal(0, kSwitchScreen), 1);
    EXPECT_EQ(GetMainScreenMode(), 0);
    Command(1075);
    EXPECT_EQ(GetMainScreenMode(), 0);
    Command(1077);
    EXPECT_EQ(GetMainScreenMode(), 3);
    Command(1075);
    EXPECT_EQ(GetMainScreenMode(), 3);
    EXPECT_EQ(frame->ScreenModes().SwitchToDiscMakerWithRequest(1, 0), 0);
    EXPECT_EQ(GetMainScreenMode(), 3);
    // The frame's darkening went off for the burning screen; the setting
    // decides whether leaving it enables the darkening again.
    EXPECT_FALSE(frame->IsEnabled());
    const int32_t flags6 = ProgramSettingsAccess()->Flags6;
    ProgramSettingsAccess()->Flags6 = flags6 | kDarkenAfterBurnScreen;
    Command(1075);
    EXPECT_TRUE(frame->IsEnabled());
    ProgramSettingsAccess()->Flags6 = flags6 & ~kDarkenAfterBurnScreen;
    Command(1075);
    EXPECT_FALSE(frame->IsEnabled());
    ProgramSettingsAccess()->Flags6 = flags6;
    // The frame's title is kept up to date on the way.
    char title[256] = {};
    ::GetWindowText(frame->m_hWnd, title, sizeof title);
    EXPECT_NE(std::string(title).find(" - "), std::string::npos) << title;
    EXPECT_TRUE(boxes.shown.empty());
}

void PressKey(int key) {
    plat::desktop::Key(key, true);
    plat::desktop::Key(key, false);
}

TEST_F(ScreenModes, AMenuButtonOpensTheMenuItsScreenAssigns) {
    BuildShortcutMenuTable();
    frame->ShowWindow(SW_SHOW);
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    const struct {
        int mode;
        UINT button;
        uint32_t menu;
    } cases[] = {
        {0, 5820, 420},
        // The recording screen's own Edit menu.
        {3, 5820, 5743},
        // The burning screen assigns none to Edit: the fixed one.
        {1, 5820, 420},
        {1, 5823, 423},
    };
    for (const auto& c : cases) {
        StartOn(c.mode);
        PressKey(VK_ESCAPE);
        ASSERT_TRUE(::PostMessage(frame->m_hWnd, WM_COMMAND, c.button, 0));
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
        EXPECT_EQ(LastMainFramePopup().resource, c.menu) << c.button << " on " << c.mode;
    }
}

}  // namespace screen_modes_test
