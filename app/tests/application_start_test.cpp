// The application's start-up and shut-down with the program's own steps:
// the real settings file and registry store in the test's XDG tree, the
// null sound device, the real binary.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/frame/current_project.h"
#include "app/dialogs/shortcuts/shortcut_main_frame.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/screen_modes.h"
#include "app/frame/main_frame_layout.h"
#include "app/frame/main_frame_monitor_commands.h"
#include "app/frame/work_display_hints.h"
#include "app/program_start_steps.h"
#include "app/shell/application_small_services.h"
#include "app/skin/skin_colours.h"
#include "gui/controls/skinned_menu.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/records/legacy_skin.h"
#include "app/shell/app_aliases.h"
#include "app/shell_services/troubleshooting_services.h"
#include "app/tests/saved_movie.h"
#include "app/shell/wem4_app.h"
#include "app/startup.h"
#include "app/startup_parts.h"
#include "core/config/config_manager.h"
#include "core/dialogs/requester_ui.h"
#include "core/messages/app_services.h"
#include "engine/video/vfx_modules/vfx_host_services.h"
#include "model/arrangement/arranger_services.h"
#include "platform/afx/mdi.h"
#include "platform/ui/window_tree.h"
#include "layout/records/layout_files.h"
#include "layout/records/layout_records.h"
#include "core/system/version_info.h"
#include "model/records/project_services.h"
#include "platform/afx/doctemplate.h"
#include "platform/afx/recent_files.h"
#include "platform/config/profile.h"
#include "platform/config/registry.h"
#include "platform/afx/wnd.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/x11/tests/xvfb_server.h"

namespace {

namespace fs = std::filesystem;

// The program's settings file (the configuration manager's user INI).
std::string IniPath() {
    CConfigurationManager* manager = GetConfigurationManager();
    return manager ? manager->GetUserIniPath() : std::string();
}

std::string DiskValue(const char* section, const char* key) {
    return plat::ProfileGetString(IniPath(), section, key, "<none>");
}

void WriteIni(const std::string& text) {
    fs::create_directories(fs::path(IniPath()).parent_path());
    std::ofstream(IniPath(), std::ios::binary | std::ios::trunc) << text;
}

// A value below the program's own key under the current user, and whether it is there.
std::string ProgramKey() {
    return "Software\\" + GetProgramVersionString("CompanyName") + "\\" + GetProgramVersionString("InternalName") +
           "\\Mine";
}
void PutProgramKeyValue() {
    auto key = plat::RegistryKey::Open(plat::Hive::CurrentUser, ProgramKey(), true);
    ASSERT_TRUE(key.has_value());
    ASSERT_TRUE(key->SetDword("Kept", 1));
}
bool HasProgramKeyValue() {
    auto key = plat::RegistryKey::Open(plat::Hive::CurrentUser, ProgramKey(), false);
    return key.has_value() && key->GetDword("Kept").has_value();
}

int RunVidcraft(std::vector<const char*> args, std::string* out = nullptr) {
    args.insert(args.begin(), "vidcraft");
    std::ostringstream o, e;
    const int code = vidcraft::RunProgram(static_cast<int>(args.size()), args.data(), o, e);
    if (out) *out = o.str() + e.str();
    return code;
}

// What the program's start-up and exit run, step by step, in this order.
const std::vector<std::string> kGoldenOrder = {
    "Construct",
    "ReadCommandLineModes", "CreateFirstGlobalLock", "StartLog", "OpenStartupMonitor", "InitializeCom",
    "RunShellIntegrationMode", "PrepareProcess", "ReadUpdateCheckDate", "DetectFirstStart", "CreateGlobalLocks",
    "LogProcessId", "InitializeOle", "BindLowLatencyAudio", "ParseCommandLine", "CreatePaletteEffects",
    "CreateRootRecord", "LoadSettings", "CountExternalOpen", "KeepFontRecord", "CreateLayoutManager",
    "RegisterDocumentTemplate", "CreateMainFrame", "RegisterFilters", "RegisterAutoPlay", "AnnounceProgramOpen",
    "CheckScreenRequirements", "RegisterMainFrameLayout", "EnableShellOpen", "UpdateProcessorSpeed",
    "ConfigureFrameCache", "OpenAudioOutput", "ReopenDebugWindows", "CreateFirstProject", "StoreInterfaceThread",
    "RunCrashGuard", "AskNewProject", "CheckFolderSpace", "ApplyNewProject", "InitMidiSystem",
    "OpenCommandLineFile", "InitMidiDevices", "LoadShortcuts", "SetMenuAppearance", "EnterRunningState",
    "StartDvOutput", "CheckForUpdates", "CreateProjectBin", "RestoreLayoutFocus", "InitializeHelp",
    "NormalisePriority", "ResumeAutoPlay", "CloseStartupMonitor",
    "StopDvOutput", "StopMidi", "FreeDiscModule", "ReleaseScreenDc", "AnnounceProgramClose",
    "ReleaseImportController", "SaveSettings", "FreeRasProxy", "CloseMixerAndModules", "RemoveStateListener",
    "FreeSampleMemory", "FreeVfxGlobals", "FreeVideoCacheBitmap", "DeletePreviewFile", "DeleteGlobalLocks",
    "DestroySmartPreview", "FrameworkExit", "DeleteLayoutManager", "RevokeAutoPlay", "StopLogger",
    "UninitializeHelp", "FreeFrameCache", "SaveIniDocument", "ApplySettingsReset", "UninitializeCom",
    "Destroy",
};

TEST(ApplicationStart, AHeadlessRunTakesTheStepsInTheirOrderAndRunsAgainInTheSameProcess) {
    for (int run = 0; run < 2; ++run) {
        std::ostringstream out, err;
        vidcraft::ProgramStartSteps steps(out, err);
        RecordingStartupSlots recording(&steps);
        int state = 0;
        {
            CWem4App app(recording, {}, true);
            ASSERT_TRUE(app.InitInstance()) << err.str();
            state = app.State();
            // The settings file on disk says the program runs, from the audio output on.
            EXPECT_EQ(DiskValue("Special", "NormalAbort"), "0");
            // The root record knows the user-interface thread.
            EXPECT_TRUE(IsMainThread());
            bool elsewhere = true;
            std::thread([&] { elsewhere = IsMainThread(); }).join();
            EXPECT_FALSE(elsewhere);
            EXPECT_EQ(app.ExitInstance(), 0);
        }
        EXPECT_EQ(state, 255);
        EXPECT_EQ(recording.calls, kGoldenOrder) << "run " << run;
        EXPECT_EQ(DiskValue("Special", "NormalAbort"), "1");
        EXPECT_TRUE(err.str().empty()) << err.str();
    }
}

// A run that ends without its shut-down (killed right after the audio output
// step) leaves the running mark on disk for the next start to find.
TEST(ApplicationStart, ARunKilledAfterTheAudioOutputLeavesTheRunningMarkOnDisk) {
    WriteIni("[Special]\nNormalAbort=1\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(120);  // never outlive a hung child
        std::ostringstream out, err;
        vidcraft::ProgramStartSteps steps(out, err);
        CWem4App app(steps, {}, true);
        for (const StartupStep& step : StartupStepTable()) {
            if (!(steps.*step.run)(app)) _exit(3);
            if (std::string(step.name) == "OpenAudioOutput") raise(SIGKILL);
        }
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(DiskValue("Special", "NormalAbort"), "0");
    // The next normal run ends with the mark of a normal end.
    EXPECT_EQ(RunVidcraft({"--headless"}), 0);
    EXPECT_EQ(DiskValue("Special", "NormalAbort"), "1");
}

// The switches of the command line end start-up without a window and save
// no settings; a near miss is a normal run.
TEST(ApplicationStart, CommandLineSwitchesEndTheStartAsDocumented) {
    const struct {
        std::vector<const char*> args;
        int code;
        const char* normalAbort;  // after the run (7 before it)
        const char* hiddenQuestion;
        bool registryKept;
    } cases[] = {
        {{"--headless", "-register"}, 0, "7", "1", true},
        {{"--headless", "/REGISTER-all"}, 0, "7", "1", true},
        {{"--headless", "-unregister"}, 0, "7", "1", false},  // the program's registry settings go
        {{"--headless", "/SUITE_NO_HIDDEN_DIALOGS"}, 0, "7", "<none>", true},
        {{"--headless", "-unregister "}, 0, "1", "1", true},  // not the whole line: opens nothing, runs normally
        {{"--headless", "-x", "-y"}, 0, "1", "1", true},      // unknown single-dash switches: no file to open
        {{"--headless", "--bogus"}, 2, "7", "1", true},       // unknown program options are refused
    };
    for (const auto& c : cases) {
        WriteIni("[Special]\nNormalAbort=7\n\n[Hidden Dialogs]\nQ1=1\n\n[Other]\nKeep=2\n");
        PutProgramKeyValue();
        std::string output;
        EXPECT_EQ(RunVidcraft(c.args, &output), c.code) << c.args[1] << output;
        EXPECT_EQ(DiskValue("Special", "NormalAbort"), c.normalAbort) << c.args[1];
        EXPECT_EQ(DiskValue("Hidden Dialogs", "Q1"), c.hiddenQuestion) << c.args[1];
        EXPECT_EQ(DiskValue("Other", "Keep"), "2") << c.args[1];
        EXPECT_EQ(HasProgramKeyValue(), c.registryKept) << c.args[1];
    }
}

// A first start (no settings file, or an empty one) deletes the user's
// layout files and the program's registry settings; a later start keeps them.
TEST(ApplicationStart, AFirstStartDeletesTheUserLayoutsAndALaterStartKeepsThem) {
    const std::string anyLayout = layout::GetLayoutFilePath(layout::LayoutLocationUser, "x");
    ASSERT_FALSE(anyLayout.empty());
    const fs::path folder = fs::path(anyLayout).parent_path();
    const struct {
        const char* name;
        bool iniExists;
        const char* iniText;
        bool kept;
    } cases[] = {
        {"missing", false, "", false},
        {"empty", true, "", false},
        {"kept", true, "[Special]\nNormalAbort=1\n", true},
    };
    for (const auto& c : cases) {
        std::error_code ec;
        fs::remove(IniPath(), ec);
        if (c.iniExists) WriteIni(c.iniText);
        fs::create_directories(folder);
        const fs::path workspace = folder / "Mine.umly", preset = folder / "Mine.pmly";
        std::ofstream(workspace) << "[Layout]\n";
        std::ofstream(preset) << "[Layout]\n";
        PutProgramKeyValue();
        EXPECT_EQ(RunVidcraft({"--headless"}), 0) << c.name;
        EXPECT_EQ(fs::exists(workspace), c.kept) << c.name;
        EXPECT_EQ(HasProgramKeyValue(), c.kept) << c.name;  // a first start deletes the registry settings too
        EXPECT_TRUE(fs::exists(preset)) << c.name;
        // The first start's settings file is there for the next start.
        EXPECT_EQ(DiskValue("Special", "NormalAbort"), "1") << c.name;
    }
}

// The screen check: the main window exists by then, so a screen narrower than
// the program needs is asked about in it (once); "Ignore" goes on, and a
// screen wide enough asks nothing. (The answers' own table is the screen
// check's, app/shell.)
TEST(ApplicationStart, ASmallScreenIsAskedAboutInTheMainWindowAndIgnoreGoesOn) {
    for (const int width : {1018, 1019}) {
        WriteIni("[Special]\nNormalAbort=7\n");
        plat::ui::SetVirtualScreen(width, 763);
        HeadlessRequesters().Reset();
        HeadlessRequesters().Script(RequesterAction::Press(1));  // "Ignore"
        EXPECT_EQ(RunVidcraft({"--headless"}), 0) << width;
        EXPECT_EQ(HeadlessRequesters().Shown().size(), width < 1019 ? 1u : 0u) << width;
        EXPECT_EQ(DiskValue("Special", "NormalAbort"), "1") << width;
    }
    HeadlessRequesters().Reset();
    plat::ui::SetVirtualScreen(1280, 1024);
}

// The screen check ends start-up on a screen of fewer than 16 bits per pixel
// with the depth message (also on the standard error, where a user without
// a main window sees it); the start ends as a failed start does (exit 1, no
// running mark). 16 and 24 bits start.
TEST(ApplicationStart, AScreenOfFewerThan16BitsEndsTheStartWithTheDepthMessage) {
    const struct {
        int bits;
        bool starts;
    } cases[] = {{15, false}, {8, false}, {16, true}, {24, true}};
    for (const auto& c : cases) {
        WriteIni("[Special]\nNormalAbort=7\n");
        ASSERT_TRUE(plat::ui::SetScreenFormat({c.bits, 96, 96})) << c.bits;
        std::string out;
        EXPECT_EQ(RunVidcraft({"--headless"}, &out), c.starts ? 0 : 1) << c.bits << out;
        const bool said = out.find("requires at least 16-bit color depth") != std::string::npos;
        EXPECT_EQ(said, !c.starts) << c.bits << out;
        EXPECT_EQ(DiskValue("Special", "NormalAbort"), c.starts ? "1" : "7") << c.bits;
    }
    plat::ui::SetScreenFormat({32, 96, 96});
}

// A display of 8 bits per pixel is refused by the window layer; the program
// does not go on head-less as if nothing were wrong, it ends with the message.
TEST(ApplicationStart, ADisplayRefusedForItsDepthEndsTheStart) {
    const char* before = std::getenv("DISPLAY");
    const std::string saved = before ? before : "";
    plat::x11::testing::XvfbServer server(800, 600, false, 8);
    if (server.display().empty()) GTEST_SKIP() << "no X server for this test: " << server.error();
    WriteIni("[Special]\nNormalAbort=7\n");
    setenv("DISPLAY", server.display().c_str(), 1);
    std::string out;
    EXPECT_EQ(RunVidcraft({}, &out), 1) << out;
    EXPECT_NE(out.find("requires at least 16-bit color depth. (this screen: 8 bits"), std::string::npos) << out;
    // The same program with --headless does not look at the display at all,
    // and a later start without a display has no refused depth left over.
    EXPECT_EQ(RunVidcraft({"--headless"}, &out), 0) << out;
    unsetenv("DISPLAY");
    EXPECT_EQ(RunVidcraft({}, &out), 0) << out;
    if (before) setenv("DISPLAY", saved.c_str(), 1);
    else unsetenv("DISPLAY");
}

// The message loop of a started program: an error that escapes a handler is
// reported (the troubleshooting report) and the
// loop goes on to its next message; a key in one of the mixer's edit fields
// reaches the field untranslated although the main window takes keys as its
// shortcuts do, a key in another window goes to the shortcuts.
constexpr UINT kThrow = WM_USER + 1;
constexpr UINT kAfter = WM_USER + 2;
constexpr UINT kQuit = WM_USER + 3;
std::vector<std::string> g_loopSeen;

LRESULT LoopWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kThrow: throw std::runtime_error("the handler's disk went away");
        case kAfter: g_loopSeen.emplace_back("after"); return 0;
        case kQuit: PostQuitMessage(0); return 0;
        case WM_KEYDOWN: g_loopSeen.emplace_back("keydown"); return 0;
        case WM_CHAR: g_loopSeen.emplace_back(std::string("char ") + static_cast<char>(wParam)); return 0;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

struct RecordedReports final : ITroubleshootingServices {
    std::vector<std::string> reports;
    void ShowTroubleshootingDialog(const char* report) override { reports.emplace_back(report); }
};

class CKeyEatingFrame : public CWnd {
public:
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message != WM_KEYDOWN) return FALSE;
        g_loopSeen.emplace_back("shortcut");
        return TRUE;
    }
};

TEST(ApplicationStart, TheRunningLoopReportsAHandlersErrorAndGoesOnAndMixerFieldsGetTheirKeys) {
    g_loopSeen.clear();
    RecordedReports troubleshooting;
    SetTroubleshootingServices(&troubleshooting);
    std::ostringstream out, err;
    vidcraft::ProgramStartSteps steps(out, err);
    CWem4App app(steps, {}, true);
    ASSERT_TRUE(app.InitInstance()) << err.str();
    plat::ui::RegisterWindowClass("MixerEdit", 0, LoopWindowProc);
    plat::ui::RegisterWindowClass("ApplicationStartLoop", 0, LoopWindowProc);
    CKeyEatingFrame frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    HWND mixer = CreateWindowEx(0, "MixerEdit", "", WS_CHILD, 0, 0, 10, 10, frame.m_hWnd, nullptr, nullptr, nullptr);
    HWND plain =
        CreateWindowEx(0, "ApplicationStartLoop", "", WS_CHILD, 0, 0, 10, 10, frame.m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_TRUE(mixer && plain);
    app.m_pMainWnd = &frame;
    PostMessage(plain, kThrow, 0, 0);
    PostMessage(plain, kAfter, 0, 0);
    PostMessage(mixer, WM_KEYDOWN, 'A', 0);
    PostMessage(plain, WM_KEYDOWN, 'B', 0);
    PostMessage(plain, kQuit, 0, 0);
    // The loop ends into the full shut-down.
    EXPECT_EQ(app.Run(), 0);
    app.m_pMainWnd = nullptr;
    SetTroubleshootingServices(nullptr);
    // The character made of the mixer field's key comes after the next key already queued.
    EXPECT_EQ(g_loopSeen, (std::vector<std::string>{"after", "keydown", "shortcut", "char a"}));
    ASSERT_EQ(troubleshooting.reports.size(), 1u);
    EXPECT_NE(troubleshooting.reports[0].find("the handler's disk went away"), std::string::npos)
        << troubleshooting.reports[0];
    EXPECT_EQ(DiskValue("Special", "NormalAbort"), "1");
    DestroyWindow(mixer);
    DestroyWindow(plain);
    frame.DestroyWindow();
    plat::ui::UnregisterWindowClass("MixerEdit");
    plat::ui::UnregisterWindowClass("ApplicationStartLoop");
}

// While the program runs, the application's services, the arranger's and the
// effect hosts' questions reach the main frame the frame registered, and
// answer "none" while there is none; the user-interface thread is the one
// that started the program.
TEST(ApplicationStart, TheMainFrameIsReachedThroughTheApplicationsServicesWhileItRuns) {
    std::ostringstream out, err;
    vidcraft::ProgramStartSteps steps(out, err);
    CWem4App app(steps, {}, true);
    ASSERT_TRUE(app.InitInstance()) << err.str();
    // The program's own main window registered itself at start-up.
    EXPECT_TRUE(AppServices().HasMainFrame());
    ASSERT_NE(GetMainFrameHwnd(), nullptr);
    EXPECT_EQ(VfxHostServices().GetMainFrameHwnd(), GetMainFrameHwnd());
    // The start-up's first movie is the current one.
    ProjektInfo* const first = ArrangerServices().GetCurrentPI();
    EXPECT_NE(first, nullptr);
    // It is the main frame with its layout side, joined as the layout's main frame window.
    const auto* layoutFrame = dynamic_cast<const CMainFrameLayoutWnd*>(GetMainFrame());
    ASSERT_NE(layoutFrame, nullptr);
    EXPECT_EQ(layoutFrame->GetLayoutName(), "MainFrame");
    EXPECT_EQ(layoutFrame->GetLayoutID(), layout::LAYOUT_WINDOW_VISIBLE_MAINFRAME);
    // The keyboard shortcuts loaded at start-up are the main window's: its
    // accelerator table is the current screen's.
    ASSERT_NE(ShortcutMainFrame(), nullptr);
    EXPECT_EQ(ShortcutMainFrame()->GetFrameWindow(), GetMainFrameHwnd());
    EXPECT_FALSE(ShortcutMainFrame()->GetShortcutTable().empty());
    EXPECT_NE(ShortcutMainFrame()->GetAcceleratorTable(), nullptr);
    // Withdrawn, every question about the frame answers "none"; the current
    // project is then the first movie shown.
    ClearMainFrame();
    EXPECT_FALSE(AppServices().HasMainFrame());
    EXPECT_EQ(VfxHostServices().GetMainFrameHwnd(), nullptr);
    EXPECT_EQ(ArrangerServices().GetCurrentPI(), first);

    CMDIFrameWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr));
    MainFrameHints hints;
    ASSERT_TRUE(SetMainFrame(MainFrameParts{nullptr, &frame, &hints, nullptr}));
    EXPECT_TRUE(AppServices().HasMainFrame());
    bool onWorker = false;
    std::thread([&] { onWorker = AppServices().HasMainFrame(); }).join();
    EXPECT_TRUE(onWorker);
    AppServices().FocusMainFrame();
    EXPECT_EQ(::GetFocus(), frame.m_hWnd);
    AppServices().SetMainFrameHintText("Rendering");
    EXPECT_STREQ(hints.State().hintText, "Rendering");
    EXPECT_EQ(VfxHostServices().GetMainFrameHwnd(), frame.m_hWnd);
    // The root's user-interface thread decides which path the current project takes.
    EXPECT_TRUE(IsMainThread());
    EXPECT_EQ(ArrangerServices().GetCurrentPI(), GetCurrentPI());
    ClearMainFrame();
    EXPECT_FALSE(AppServices().HasMainFrame());
    frame.DestroyWindow();
    EXPECT_EQ(app.ExitInstance(), 0);
    // Gone with the program: the settings file's own answer again.
    EXPECT_FALSE(AppServices().HasMainFrame());
}

// A run takes its settings from their owners' readers: the folders by kind
// that the model and the engines ask for are the stored ones, else the
// program folders' defaults; the font record starts from the skin's default
// face and quality and becomes the skin's; the skin number is the stored one;
// the menus get the skin's menu colours; the image library's error mode is
// the stored one. At exit the settings save is the one writer of the running mark.
TEST(ApplicationStart, ARunTakesItsSettingsFoldersFontAndMenuColoursFromTheirOwners) {
    const fs::path base = fs::path(IniPath()).parent_path() / "folders";
    const struct {
        const char* name;
        bool stored;
    } cases[] = {{"stored folders", true}, {"defaults", false}};
    for (const auto& c : cases) {
        std::string ini = "[Special]\nNormalAbort=1\n[IplDebug]\nIplErrMode=1\n[Colors]\nMainframeSkinIndex=1\n";
        if (c.stored)
            ini += "[Paths]\nTempDirectory=" + (base / "temp/").string() + "\nExportDirectory=" + (base / "export/").string() +
                   "\nTakeDirectory=" + (base / "takes/").string() + "\n";
        // Whatever read the settings file before in this process lets go of it.
        vidcraft::ReleaseProgramSettingsFile();
        WriteIni(ini);
        std::ostringstream out, err;
        vidcraft::ProgramStartSteps steps(out, err);
        {
            CWem4App app(steps, {}, true);
            ASSERT_TRUE(app.InitInstance()) << err.str();
            IProjectLookupServices& lookup = ProjectLookupServices();
            // Projects, takes, temporary files, the audio temporary folder, exports.
            for (const int kind : {1, 4, 5, 6, 7}) {
                const std::string folder = lookup.GetFolderByType(kind, nullptr);
                EXPECT_FALSE(folder.empty()) << c.name << " kind " << kind;
                EXPECT_EQ(folder.back(), '/') << c.name << " kind " << kind << " " << folder;
            }
            if (c.stored) {
                EXPECT_EQ(lookup.GetFolderByType(5, nullptr), (base / "temp/").string());
                EXPECT_EQ(lookup.GetFolderByType(7, nullptr), (base / "export/").string());
                EXPECT_EQ(lookup.GetFolderByType(4, nullptr), (base / "takes/").string());
            }
            // The temporary and export folders are different folders.
            EXPECT_NE(lookup.GetFolderByType(5, nullptr), lookup.GetFolderByType(7, nullptr)) << c.name;
            EXPECT_NE(lookup.GetFolderByType(6, nullptr), lookup.GetFolderByType(7, nullptr)) << c.name;

            const LOGFONT font = GetProgramFontRecord();
            EXPECT_STREQ(font.lfFaceName, GetDefaultFontName(0)) << c.name;
            EXPECT_EQ(font.lfQuality, GetFontQuality()) << c.name;
            EXPECT_EQ(font.lfHeight, 13) << c.name;
            EXPECT_EQ(GetSkinNumber(), 1) << c.name;
            EXPECT_EQ(GetIplErrorHandling().errorMode, 2) << c.name;

            const QZMenuProperties menus = CQZ_Menu::GetDefaultProperties();
            EXPECT_EQ(menus.textColor, GetSkinColor(15));
            EXPECT_EQ(menus.selectedTextColor, GetSkinColor(16));
            EXPECT_EQ(menus.selectedBackgroundColor, GetSkinColor(19));
            EXPECT_EQ(menus.backgroundColor, GetSkinColor(18));
            EXPECT_EQ(menus.disabledColor, 0x808080u);
            EXPECT_EQ(menus.headlineColor, 0x3000u);
            EXPECT_EQ(DiskValue("Special", "NormalAbort"), "0");
            // The user picks the other skin in one of the runs: it is saved.
            if (!c.stored) SetSkinNumber(0);
            EXPECT_EQ(app.ExitInstance(), 0);
        }
        EXPECT_EQ(DiskValue("Special", "NormalAbort"), "1");
        EXPECT_EQ(DiskValue("Colors", "MainframeSkinIndex"), c.stored ? "1" : "0") << c.name;
        // The stored folders are kept as they were; the defaults are not written as if chosen.
        EXPECT_EQ(DiskValue("Paths", "ExportDirectory"), c.stored ? (base / "export/").string() : "<none>") << c.name;
    }
    SetSkinNumber(0);
    std::error_code ec;
    fs::remove_all(base, ec);
}

// After the settings reset the exit puts the settings file aside as ".bak"
// (replacing an older one), so the next start begins with the defaults.
TEST(ApplicationStart, TheSettingsResetPutsTheFileAsideAtExit) {
    WriteIni("[Special]\nNormalAbort=1\n[Mine]\nKeep=5\n");
    const std::string backup = fs::path(IniPath()).replace_extension(".bak").string();
    std::ofstream(backup) << "[Old]\nGone=1\n";
    std::ostringstream out, err;
    vidcraft::ProgramStartSteps steps(out, err);
    {
        CWem4App app(steps, {}, true);
        ASSERT_TRUE(app.InitInstance());
        app.RequestSettingsReset();
        app.ExitInstance();
    }
    EXPECT_FALSE(fs::exists(IniPath()));
    EXPECT_EQ(plat::ProfileGetString(backup, "Mine", "Keep", "<none>"), "5");
    EXPECT_EQ(plat::ProfileGetString(backup, "Special", "NormalAbort", "<none>"), "1");
    EXPECT_EQ(plat::ProfileGetString(backup, "Old", "Gone", "<none>"), "<none>");
    std::error_code ec;
    fs::remove(backup, ec);
}

// The user's way to the same reset: the settings-reset command answered with
// Continue sets the application's flag and asks for the restart; the exit
// then keeps the former settings as ".bak" in place of an older one.
TEST(ApplicationStart, TheSettingsResetCommandLeavesTheFormerSettingsInTheBackup) {
    WriteIni("[Special]\nNormalAbort=1\n[Mine]\nKeep=7\n");
    const std::string backup = fs::path(IniPath()).replace_extension(".bak").string();
    std::ofstream(backup) << "[Old]\nGone=1\n";
    struct Continuing : IMainFrameMonitorServices {
        int restarts = 0;
        std::string asked;
        bool Ask(const std::string& text, long, long) override {
            asked = text;
            return true;
        }
        bool RequestRestart() override { return ++restarts > 0; }
    } services;
    std::ostringstream out, err;
    vidcraft::ProgramStartSteps steps(out, err);
    {
        CWem4App app(steps, {}, true);
        ASSERT_TRUE(app.InitInstance());
        EXPECT_TRUE(ResetProgramSettings(services));
        EXPECT_TRUE(app.ResetRequested());
        app.ExitInstance();
    }
    EXPECT_EQ(services.restarts, 1);
    EXPECT_NE(services.asked.find(backup), std::string::npos) << services.asked;
    EXPECT_FALSE(fs::exists(IniPath()));
    EXPECT_EQ(plat::ProfileGetString(backup, "Mine", "Keep", "<none>"), "7");
    EXPECT_EQ(plat::ProfileGetString(backup, "Old", "Gone", "<none>"), "<none>");
    std::error_code ec;
    fs::remove(backup, ec);
}

// The recent-file list is read at start-up within "maxMRU" and written back
// at exit: entries that name no movie project file go, the rest are numbered
// from 1 again.
TEST(ApplicationStart, TheRecentFilesAreReadAtStartAndWrittenBackAtExit) {
    const fs::path folder = fs::path(IniPath()).parent_path() / "recent";
    fs::create_directories(folder);
    const std::string first = (folder / "First.MVP").string(), second = (folder / "Second.mvp").string();
    for (const std::string& movie : {first, second}) std::ofstream(movie) << "movie";
    WriteIni("[Special]\nNormalAbort=1\n[system]\nmaxMRU=2\n[Recent File List]\nFile1=" + folder.string() + "\nFile2=" + first +
             "\nFile3=" + second + "\n");
    // The settings document this process may have read before is read again.
    GetConfigurationManager()->Reset();
    std::ostringstream out, err;
    vidcraft::ProgramStartSteps steps(out, err);
    {
        CWem4App app(steps, {}, true);
        ASSERT_TRUE(app.InitInstance()) << err.str();
        ASSERT_NE(app.m_pRecentFileList, nullptr);
        EXPECT_EQ(app.m_pRecentFileList->GetSize(), 2);
        EXPECT_EQ((*app.m_pRecentFileList)[0], first.c_str());  // the folder was not taken, File3 is past the size
        EXPECT_EQ((*app.m_pRecentFileList)[1], "");
        // A movie project the model saves enters the list; another kind does not.
        ProjectServices().AddToRecentFileList(second);
        ProjectServices().AddToRecentFileList((folder / "Other.ZUZ").string());
        app.ExitInstance();
    }
    EXPECT_EQ(DiskValue("Recent File List", "File1"), second);
    EXPECT_EQ(DiskValue("Recent File List", "File2"), first);
    EXPECT_EQ(DiskValue("Recent File List", "File3"), "<none>");
    std::error_code ec;
    fs::remove_all(folder, ec);
}

// The first project's step shows the screen the program was left on; one
// that cannot be shown (the burning screen without disc authoring) or a
// number that names none gives the editing screen. The keyboard shortcuts
// follow the main frame's screen, also when it switches.
TEST(ApplicationStart, TheStoredScreenIsShownAndTheShortcutsFollowTheFramesScreen) {
    const struct {
        const char* stored;
        int shown;
    } cases[] = {{"3", 3}, {"2", 2}, {"1", 0}, {"7", 0}, {"-1", 0}};
    for (const auto& c : cases) {
        WriteIni(std::string("[Special]\nNormalAbort=1\n[SaveLayout]\ninitialTab=") + c.stored + "\n");
        GetConfigurationManager()->Reset();
        std::ostringstream out, err;
        vidcraft::ProgramStartSteps steps(out, err);
        CWem4App app(steps, {}, true);
        ASSERT_TRUE(app.InitInstance()) << err.str();
        ASSERT_NE(GetMainFrame(), nullptr);
        EXPECT_EQ(GetMainScreenMode(), c.shown) << c.stored;
        ASSERT_NE(ShortcutMainFrame(), nullptr);
        EXPECT_EQ(ShortcutMainFrame()->GetMainScreenMode(), c.shown) << c.stored;
        ::SendMessage(GetMainFrameHwnd(), WM_COMMAND, 1077, 0);
        EXPECT_EQ(ShortcutMainFrame()->GetMainScreenMode(), 3) << c.stored;
        EXPECT_EQ(app.ExitInstance(), 0);
    }
}

// A file named on the command line is opened by its kind: a movie document
// through OpenMovie, which shows it in place of the empty first movie;
// anything the start does not open leaves the first movie alone.
TEST(ApplicationStart, AFileNamedOnTheCommandLineGoesToItsOpener) {
    const fs::path folder = fs::path(IniPath()).parent_path() / "command line";
    fs::create_directories(folder);
    const std::string movie = (folder / "My Movie.ZUZ").string();
    app_test::WriteSavedMovie(movie, 2);
    std::ofstream((folder / "notes.txt").string()) << "notes";
    const struct {
        std::string arg;
        bool opens;
    } cases[] = {
        {"\"" + movie + "\"", true},  // the quotes are taken off
        {(folder / "old.EDL").string(), false},  // a movie document that is not there
        {"-edit.ZUZ", false},
        {(folder / "notes.txt").string(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        std::ostringstream out, err;
        vidcraft::ProgramStartSteps steps(out, err);
        CWem4App app(steps, {c.arg}, true);
        ASSERT_TRUE(app.InitInstance()) << err.str();
        std::vector<std::string> shown;
        for (CDocTemplate* t : app.DocTemplates())
            for (CDocument* d : t->Documents()) shown.emplace_back(d->GetTitle().GetString());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0] == "My Movie", c.opens) << shown[0];
        if (c.opens) {
            EXPECT_EQ(GetCurrentPI()->pi_SampleInfoCount, 2);
        }
        app.ExitInstance();
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}

// The program itself, as a user starts it: exit 0, and its log names the
// version started and the process.
TEST(ApplicationStart, TheProgramStartsAndShutsDownHeadless) {
    char pattern[] = "/tmp/vidcraft-binary-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            setenv(var, (root + "/" + var).c_str(), 1);
        fs::create_directories(root + "/HOME");
        execl(VIDCRAFT_PROGRAM_PATH, "vidcraft", "--headless", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string log;
    for (const auto& entry : fs::recursive_directory_iterator(root + "/XDG_STATE_HOME"))
        if (entry.path().extension() == ".log") {
            std::ifstream in(entry.path());
            log.assign(std::istreambuf_iterator<char>(in), {});
        }
    EXPECT_NE(log.find("(V" VIDCRAFT_VERSION ") started"), std::string::npos) << log;
    EXPECT_NE(log.find("Tuvolin process ID = 0x"), std::string::npos) << log;
    EXPECT_EQ(plat::ProfileGetString(root + "/XDG_CONFIG_HOME/Tovek/vidcraft/UserData/vidcraft.ini", "Special", "NormalAbort",
                                     "<none>"),
              "1");
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
