#include <gtest/gtest.h>

#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/arranger/object_dialog_services.h"
#include "app/arranger/trim/ui/trim_output_windows.h"
#include "app/preview/ui/graphics_window.h"
#include "app/arranger/arranger_edit_services.h"
#include "app/arranger/storyboard_command_table.h"
#include "app/arranger/object_command_services.h"
#include "app/dialogs/objects/program_colour_chooser.h"
#include "app/startup.h"
#include "app/dialogs/shortcuts/shortcut_activation.h"
#include "app/dialogs/shortcuts/shortcut_files.h"
#include "app/program_gui_services.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "app/widgets/requester/skinned_requester.h"
#include "app/widgets/toolbars/toolbar_services.h"
#include "model/projects/project_save_services.h"
#include "core/dialogs/requester_ui.h"
#include "core/messages/message_box.h"
#include "core/dialogs/remembered_questions.h"
#include "core/dialogs/small_dialogs.h"
#include "core/dialogs/small_dialogs_ui.h"
#include "gui/program/gui_app_services.h"
#include "gui/widgets/object_dialog/object_dialog_arranger.h"
#include "gui/program/layout_window_services.h"
#include "layout/windows/layout_wnd.h"
#include "gui/controls/base/library_switches.h"
#include "gui/controls/base/timer_object.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/library/library_settings.h"
#include "gui/symbols/style_names.h"
#include "core/config/config_manager.h"
#include "core/config/program_folders_settings.h"
#include "core/log/logger_registry.h"
#include "engine/audio/files/project_chain_bytes.h"
#include "engine/audio/host/audio_host.h"
#include "engine/audio/offline/wave_processing.h"
#include "engine/audio/play/conversion_mixdown.h"
#include "engine/audio/play/play_chains.h"
#include "engine/video/counters/performance_counters.h"
#include "engine/video/vfx/auto_levels_store.h"
#include "engine/video/vfx_chains/video_plugin_manager.h"
#include "engine/video/effects/ui/curve_clipboard.h"
#include "engine/video/cache/frame_cache_debug.h"
#include "engine/video/qzv/qzv_writer.h"
#include "engine/video/ui/frame_cache_debug_window.h"
#include "engine/video/ui/performance_dialog.h"
#include "engine/video/ui/qzv_settings_dialog.h"
#include "engine/video/effectvalues/resize_values.h"
#include "engine/video/media/media_format_services.h"
#include "app/preview/project_video_format.h"
#include "engine/video/export/export_services.h"
#include "engine/video/options/video_engine_options.h"
#include "engine/video/loading/vfx_scan_services.h"
#include "engine/video/titles/title_data.h"
#include "engine/video/vfx_ui/video_plugin_probe.h"
#include "engine/video/title_editing/title_placement.h"
#include "engine/video/title_editing/title_presets.h"
#include "engine/video/effects/plugin_chain_access.h"
#include "engine/video/vfx_chains/plugin_chain_project_bytes.h"
#include "engine/video/vfx_chains/video_plugin_manager_entry.h"
#include "engine/video/vfx_chains/video_plugin_search_settings.h"
#include "engine/video/vfx/source_corrections.h"
#include "engine/video/vfx_ui/video_plugin_manager_dialog.h"
#include "engine/video/frames/video_frame.h"
#include "engine/video/modes/preview_mode_adapter.h"
#include "engine/video/modes/video_mode_owner.h"
#include "engine/video/modes/video_mode_settings.h"
#include "engine/video/vfx_modules/vfx_host_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "engine/video/vfx/palette_effect.h"
#include "model/loading/kind_loaders.h"
#include "model/loading/program_loader_services.h"
#include "model/loading/project_loader_services.h"
#include "model/loading/project_file_load.h"
#include "model/import/conversion/conversion_services.h"
#include "model/import/conversion/project_converter.h"
#include "model/projects/effect_chain_bytes.h"
#include "model/projects/video_plugin_chain_bytes.h"
#include "model/projects/saving/saver_services.h"
#include "model/import/load_file_as_object_services.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_records.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"
#include "model/templates/collage_services.h"
#include "model/editing/wave_processing_services.h"
#include "model/loading/project_loader.h"
#include "model/projects/project_save.h"
#include "model/projects/saving/autosave.h"
#include "platform/base/clock.h"
#include "platform/ui/message_queue.h"
#include "model/records/program_settings.h"
#include "platform/x11/tests/xvfb_server.h"
#include "platform/config/profile.h"
#include "platform/base/tests/file_bytes.h"
// Xlib last: its macros (None, Bool, Status) would reach the headers above.
#include "app/tests/x11_main_window.h"

namespace {

// The program writes its log and settings below the XDG folders: keep them in a
// private temporary tree so a test run never touches the user's own.
class PrivateXdgFolders : public ::testing::Environment {
public:
    void SetUp() override {
        char pattern[] = "/tmp/vidcraft-app-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        root_ = made;
        for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            ::setenv(var, (root_ + "/" + var).c_str(), 1);
        ::mkdir((root_ + "/HOME").c_str(), 0700);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

private:
    std::string root_;
};
const auto* const kXdg = ::testing::AddGlobalTestEnvironment(new PrivateXdgFolders);

struct Outcome {
    int code;
    std::string out, err;
};

Outcome Start(std::vector<const char*> args) {
    args.insert(args.begin(), "vidcraft");
    std::ostringstream out, err;
    const int code = vidcraft::RunProgram(static_cast<int>(args.size()), args.data(), out, err);
    return {code, out.str(), err.str()};
}

TEST(Startup, PlainStartBuildsTheModelAndShutsDownCleanly) {
    const Outcome r = Start({});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.err.empty());
    // A second start in the same process works: shut-down released the root record.
    EXPECT_EQ(Start({"--headless"}).code, 0);
}

// DISPLAY chooses the screen; --headless or a display that cannot be reached
// keeps the program head-less, and it starts all the same.
TEST(Startup, ConnectsToTheDisplayWhenOneIsGiven) {
    const char* before = std::getenv("DISPLAY");
    const std::string saved = before ? before : "";
    // A screen the program is made for (a smaller one asks whether to go on).
    plat::x11::testing::XvfbServer server{1024, 768};
    if (server.display().empty()) GTEST_SKIP() << "no X server for this test: " << server.error();
    const struct {
        std::string display;
        std::vector<const char*> args;
        bool onScreen;
    } cases[] = {
        {server.display(), {}, true},
        {server.display(), {"--headless"}, false},
        {":" + std::to_string(9000 + getpid() % 1000), {}, false},  // no server there
        {"", {}, false},
    };
    for (const auto& c : cases) {
        setenv("DISPLAY", c.display.c_str(), 1);
        // On the display the main window stays until it is closed: another
        // client closes it as a window manager would.
        std::thread closer;
        if (c.onScreen)
            closer = std::thread([&server] {
                app_test::X11Observer observer(server.display());
                if (const Window w = observer.WaitForMapped("MainWindow_vidcraft", std::chrono::seconds(30)))
                    observer.SendDeleteWindow(w);
            });
        const Outcome r = Start(c.args);
        if (closer.joinable()) closer.join();
        EXPECT_EQ(r.code, 0) << c.display;
        EXPECT_EQ(r.out.find("started on the display") != std::string::npos, c.onScreen) << c.display << r.out;
    }
    if (before) setenv("DISPLAY", saved.c_str(), 1);
    else unsetenv("DISPLAY");
}

// A movie named on the command line is loaded whole with its media; a damaged
// or missing one ends the program with exit code 1 and the loader's code.
TEST(Startup, FileOnTheCommandLineIsLoadedOrFailsTheStart) {
    const std::string folder = std::string(std::getenv("XDG_CONFIG_HOME")) + "/../movie" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    const std::string wave = folder + "/tone.wav", movie = folder + "/Start.ZUZ";
    {
        std::string data(1600, '\x05');
        std::string bytes = std::string("RIFF") + std::string(4, '\0') + "WAVEfmt " +
                            std::string("\x10\0\0\0\x01\0\x01\0\x40\x1F\0\0\x80\x3E\0\0\x02\0\x10\0", 20) + "data" +
                            std::string("\x40\x06\0\0", 4) + data;
        bytes[4] = static_cast<char>((bytes.size() - 8) & 0xFF);
        bytes[5] = static_cast<char>((bytes.size() - 8) >> 8);
        std::ofstream(wave, std::ios::binary) << bytes;
    }
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    {
        ProjektParams p;
        p.Init();
        p.pp_FileName = "Start.ZUZ";
        p.pp_DirName = folder.c_str();
        p.pp_TrackCount = 2;
        ProjektInfo* vip = CreateProjekt(&p, 0);
        ProjektInfo* media = LoadProject(wave.c_str(), 2, nullptr, 0, 0, -1, 120.0f, nullptr);
        ASSERT_NE(media, nullptr);
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
        ple->ple_Projekt = media;
        ple->ple_EndZeit = ple->ple_EndSample = ple->ple_OrigEndSample = 400;
        InsertObjectSorted(ple, ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList), true);
        ASSERT_TRUE(SaveProjekt(vip));
    }
    vidcraft::ShutDownProgram();
    const Outcome loaded = Start({"--headless", movie.c_str()});
    EXPECT_EQ(loaded.code, 0) << loaded.err;
    EXPECT_NE(loaded.out.find("movie, 2 tracks, 1 objects"), std::string::npos) << loaded.out;
    std::filesystem::resize_file(movie, std::filesystem::file_size(movie) / 2);
    const Outcome damaged = Start({"--headless", movie.c_str()});
    EXPECT_EQ(damaged.code, 1);
    EXPECT_NE(damaged.err.find("0x80004F01"), std::string::npos) << damaged.err;
    EXPECT_EQ(Start({"--headless", (folder + "/none.ZUZ").c_str()}).code, 1);
    std::filesystem::remove_all(folder);
}

TEST(Startup, TheGuiLibraryServicesLiveWhileTheProgramRuns) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    EXPECT_TRUE(IsGuiLibraryObjectAlive());
    EXPECT_NE(GetDIBList(), nullptr);
    EXPECT_NE(GetTimerObject(), nullptr);
    EXPECT_TRUE(HasIniReaderCache());
    EXPECT_EQ(GetGuiLibraryFlags(), 0u);
    EXPECT_EQ(GetGuiLibraryCharset(), 1);
    EXPECT_EQ(GetControlClassServices().CanonicalClassName("CQZ_SimpleControl"), kSimpleControlClassName);
    vidcraft::ShutDownProgram();
    EXPECT_FALSE(IsGuiLibraryObjectAlive());
    EXPECT_FALSE(HasIniReaderCache());
    EXPECT_FALSE(AreGuiControlsInstalled());
}

// A colour button's chooser is the program's colour dialog while the program runs.
TEST(Startup, TheColourChooserIsTheProgramsWhileItRuns) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    EXPECT_NE(dynamic_cast<CProgramColourDialogUi*>(&GetColourDialogUi()), nullptr);
    vidcraft::ShutDownProgram();
    EXPECT_EQ(&GetColourDialogUi(), &GetHeadlessColourDialogUi());
}

// Select all, lock, the colours, snap points and loops are the arranger's
// while the program runs; afterwards the answers of a program without it.
TEST(Startup, TheArrangersEditingAnswersTheCommandsWhileItRuns) {
    IArrangerEditServices* edit = &ArrangerEditServices();
    IObjectCommandServices* objects = &ObjectCommandServices();
    IObjectDialogArranger* dialogs = &ObjectDialogArranger();
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    EXPECT_NE(&ArrangerEditServices(), edit);
    EXPECT_NE(&ObjectCommandServices(), objects);
    EXPECT_NE(&ObjectDialogArranger(), dialogs);
    EXPECT_NE(GetStoryboardCommandTable(), nullptr);
    vidcraft::ShutDownProgram();
    EXPECT_EQ(GetStoryboardCommandTable(), nullptr);
    EXPECT_EQ(&ArrangerEditServices(), edit);
    EXPECT_EQ(&ObjectCommandServices(), objects);
    EXPECT_EQ(&ObjectDialogArranger(), dialogs);
}

// "Object properties..." and the duration dialogs open for their commands
// while the program runs; afterwards the openers of a program without them.
TEST(Startup, TheObjectDialogsOpenForTheirCommandsWhileItRuns) {
    IObjectDialogServices* before = &ObjectDialogServices();
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    EXPECT_NE(&ObjectDialogServices(), before);
    vidcraft::ShutDownProgram();
    EXPECT_EQ(&ObjectDialogServices(), before);
}

// Counts the ticks of a shared timer.
class TickCounter : public CIQZTimerObjectInterface {
public:
    void OnTimer(uintptr_t, double) override { ++ticks; }
    int ticks = 0;
};

TEST(Startup, TheLibraryStartSwallowsASecondTimerObjectAndKeepsTheFirst) {
    plat::clock::UseVirtual(true);
    CQZTimerObject first;
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    EXPECT_EQ(GetTimerObject(), nullptr);  // refused and swallowed; the other slots are filled
    EXPECT_NE(GetDIBList(), nullptr);
    EXPECT_NE(GetStringAndIntTable(), nullptr);
    EXPECT_EQ(GetIniReaderCacheLimit(), 0x80000u);
    EXPECT_EQ(GetButtonFaceColor(), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_FALSE(AreGuiAnimationsEnabled());
    TickCounter counter;
    const intptr_t id = first.StartTimer(10, &counter);
    ASSERT_GT(id, 0);
    plat::clock::Advance(10);
    MSG m;
    while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&m);
    EXPECT_EQ(counter.ticks, 1);  // the first instance keeps running
    EXPECT_TRUE(first.StopTimer(&counter, static_cast<uintptr_t>(id)));
    vidcraft::ShutDownProgram();
    EXPECT_TRUE(CQZTimerObject::Exists());
    plat::clock::UseVirtual(false);
}

namespace startup_dialog_base {

// A program window with the layout engine's side, as the panels are made.
class LayoutPanel final : public CWnd, public layout::CLayoutWnd {};

TEST(Startup, TheProgramsDialogsOpenInItsSkinAndKnowItsLayoutWindowsWhileItRuns) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    int shown = 0;
    vidcraft::ProgramSmallDialogs().onNumberShown = [&shown](CNumberDialogWindow& window) {
        ++shown;
        window.SetDlgItemText(kNumberEditId, "2.5");
        ::PostMessage(window.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    // The core asks for a number: the skinned window opens headless from the
    // skin beside the program and takes what is typed.
    float value = 1.0f;
    EXPECT_TRUE(AskNumber(&value, 0, 0, 0, 0.0f, 10.0f));
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_EQ(shown, 1);
    LayoutPanel panel;
    CWnd plain;
    EXPECT_TRUE(LayoutWindowServices().IsLayoutWindow(&panel));
    EXPECT_FALSE(LayoutWindowServices().IsLayoutWindow(&plain));
    EXPECT_FALSE(LayoutWindowServices().IsLayoutWindow(nullptr));
    // The option flags are the application's word: the tooltip switch turns with it.
    EXPECT_EQ(GuiAppServices().ProgramOptionFlags(), kProgramOptionTooltips);
    vidcraft::ProgramGuiApp().SetProgramOptionFlags(0);
    EXPECT_EQ(GuiAppServices().ProgramOptionFlags(), 0u);
    vidcraft::ProgramGuiApp().SetProgramOptionFlags(kProgramOptionTooltips);
    vidcraft::ShutDownProgram();

    // Afterwards the head-less answers are back: no window, Cancel, no layout windows.
    const size_t headlessBefore = HeadlessSmallDialogBoxes().Shown().size();
    value = 4.0f;
    EXPECT_FALSE(AskNumber(&value, 0, 0, 0, 0.0f, 10.0f));
    EXPECT_FLOAT_EQ(value, 4.0f);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(HeadlessSmallDialogBoxes().Shown().size(), headlessBefore + 1);
    EXPECT_FALSE(LayoutWindowServices().IsLayoutWindow(&panel));
    vidcraft::ProgramSmallDialogs().onNumberShown = nullptr;
}

}  // namespace startup_dialog_base

TEST(Startup, FolderSettingsAreLoadedAtStartAndSavedAtShutDown) {
    std::ostringstream err;
    // First start: nothing stored, so the user's folders as the system names them.
    const std::string home = std::getenv("HOME");
    const std::string config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(config);  // no settings file of an earlier run
    std::filesystem::create_directories(config);
    std::ofstream(config + "/user-dirs.dirs") << "XDG_VIDEOS_DIR=\"$HOME/Filme\"\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n";
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    EXPECT_EQ(GetMyVideoDirectory(), home + "/Filme/");
    const std::string userData = GetConfigurationManager()->GetUserDataFolder();
    EXPECT_EQ(ProgramSettingsSnapshot().ssb_PlayListDirectory, userData);
    EXPECT_EQ(ProgramSettingsSnapshot().ssb_HDDirectory, userData + "AudioTemp/");
    EXPECT_TRUE(std::filesystem::is_directory(userData + "AudioTemp"));
    // Where the user's settings outlive the program (asked while it runs: after
    // shut-down the configuration manager keeps no folders).
    const std::string file = GetConfigurationManager()->GetUserIniPath();

    // The user changes folders while the program runs; shut-down keeps them.
    ASSERT_GT(SetMyVideoDirectory("/media/videos/"), 0);
    ASSERT_GT(SetDownloadsFolder("/media/downloads/"), 0);
    ASSERT_GT(SetOnlineDownloadFolder("/media/album"), 0);
    vidcraft::ShutDownProgram();
    EXPECT_EQ(plat::ProfileGetString(file, "ContentPath", "VideoPath", ""), "/media/videos/");
    EXPECT_EQ(plat::ProfileGetString(file, "ContentPath", "AudioPath", "<none>"), "<none>");  // unchanged

    // Outside the program the project folders are set in the file.
    const std::string projects = home + "/Projekte/";
    ASSERT_TRUE(plat::ProfileWriteString(file, "Paths", "VipDirectory", projects));
    ASSERT_TRUE(plat::ProfileWriteString(file, "Paths", "HDDirectory", home + "/AudioTemp"));
    SetMyVideoDirectory("/stale/");
    SetDownloadsFolder("/stale/");

    // Second start reads it all back from the file.
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    EXPECT_EQ(GetMyVideoDirectory(), "/media/videos/");
    EXPECT_EQ(GetFolderSetting(FolderSetting::MyAudio), home + "/Musik/");
    EXPECT_EQ(GetDownloadsFolder(), "/media/downloads/");
    EXPECT_EQ(GetOnlineDownloadFolder(), "/media/album/");
    EXPECT_EQ(ProgramSettingsSnapshot().ssb_PlayListDirectory, projects);
    EXPECT_EQ(ProgramSettingsSnapshot().ssb_HDDirectory, home + "/AudioTemp/");
    EXPECT_EQ(GetAlternateHDDirectory(), home + "/AudioTemp/");
    EXPECT_TRUE(std::filesystem::is_directory(projects));
    vidcraft::ShutDownProgram();
    EXPECT_EQ(plat::ProfileGetString(file, "Paths", "VipDirectory", ""), projects);
}

// The video modes' settings come from section "VideoOptiMode" of the
// program's settings file and go back there; while the program runs the
// engine paints through the current mode, and the effect hosts ask it.
TEST(Startup, VideoModeSettingsAreLoadedAndSavedAndTheEnginePaintsThroughTheCurrentMode) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    const std::string file = GetConfigurationManager()->GetUserIniPath();
    vidcraft::ShutDownProgram();
    ASSERT_TRUE(plat::ProfileWriteString(file, "VideoOptiMode", "VfW_Playback_PropertyFlags", "5"));

    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    EXPECT_EQ(VideoModeSettingsValues()["VfW_Playback_PropertyFlags"], "5");
    // The current mode's window, else the main preview window's monitor (and the trim window's while open).
    EXPECT_EQ(&OutputWindowServices(), static_cast<IOutputWindowServices*>(&ProgramTrimAwareOutputWindows()));
    EXPECT_EQ(OutputWindowServices().ActiveVideoMode(), nullptr);  // no window owns a mode yet
    EXPECT_FALSE(VfxHostServices().HasVideoMode());
    EXPECT_FALSE(VfxHostServices().VideoModeSupportsHardwareMixer());
    VideoModeSettingsValues()["VfW_Caps"] = "28";
    vidcraft::ShutDownProgram();
    EXPECT_EQ(plat::ProfileGetString(file, "VideoOptiMode", "VfW_Caps", ""), "28");
    EXPECT_EQ(plat::ProfileGetString(file, "VideoOptiMode", "VfW_Playback_PropertyFlags", ""), "5");
    VideoModeSettingsValues().clear();
}

TEST(Startup, VideoPluginSearchFoldersAreLoadedAtStartAndSavedAtShutDown) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    const std::string file = GetConfigurationManager()->GetUserIniPath();
    SetVideoPluginSearchSettings({"/plugins/a", "/plugins/b"}, false, true);
    // Plug-in scans probe files through the program's registry.
    EXPECT_EQ(vidcraft::video::vfx::GetVideoPluginProbe(), &vidcraft::video::vfx::ProgramVideoPluginProbe());
    vidcraft::ShutDownProgram();
    EXPECT_EQ(vidcraft::video::vfx::GetVideoPluginProbe(), nullptr);
    EXPECT_EQ(plat::ProfileGetString(file, "VideoPlugins", "SearchPath2", ""), "/plugins/b");
    EXPECT_EQ(plat::ProfileGetInt(file, "VideoPlugins", "SearchRecursive", -1), 0);
    EXPECT_EQ(plat::ProfileGetInt(file, "VideoPlugins", "ScanFileExtOnly", -1), 1);

    // A folder added outside the program is read at the next start.
    ASSERT_TRUE(plat::ProfileWriteString(file, "VideoPlugins", "SearchPath3", "/plugins/c"));
    ResetVideoPluginSearchSettings();
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    std::vector<std::string> folders;
    bool recursive = true, extensionOnly = false;
    GetVideoPluginSearchSettings(&folders, &recursive, &extensionOnly);
    EXPECT_EQ(folders, (std::vector<std::string>{"/plugins/a", "/plugins/b", "/plugins/c"}));
    EXPECT_FALSE(recursive);
    EXPECT_TRUE(extensionOnly);
    SetVideoPluginSearchSettings({}, true, false);
    vidcraft::ShutDownProgram();
    EXPECT_EQ(plat::ProfileGetString(file, "VideoPlugins", "SearchPath1", "<none>"), "");
    ResetVideoPluginSearchSettings();
}

namespace startup_plugin_manager {
// A window layer whose layout never loads: it only notes the opening.
class NotedLayout final : public vidcraft::video::vfx::IVideoPluginManagerDialogUi {
public:
    bool LoadDialogLayout(vidcraft::video::vfx::VideoPluginManagerDlg&, const std::string& file) override {
        layouts.push_back(file);
        return false;
    }
    std::vector<std::string> layouts;
};
}  // namespace startup_plugin_manager

TEST(Startup, TheManagerEntryOpensThePluginManagerDialog) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    SetVideoPluginSearchSettings({"/plugins/a"}, true, false);
    startup_plugin_manager::NotedLayout layout;
    vidcraft::video::vfx::SetVideoPluginManagerDialogUi(&layout);
    SampleInfo track{};
    track.si_Flags = SI_FLAG_VIDEO;
    PlayListEntry object{};
    object.ple_SampleInfo = &track;
    OpenVideoPluginManager(&object);
    EXPECT_EQ(layout.layouts, std::vector<std::string>{"VideoPluginManagerDlg.ini"});
    // The opening that could not be shown leaves the search folders alone.
    std::vector<std::string> folders;
    bool recursive = false, extensionOnly = true;
    GetVideoPluginSearchSettings(&folders, &recursive, &extensionOnly);
    EXPECT_EQ(folders, std::vector<std::string>{"/plugins/a"});
    vidcraft::video::vfx::SetVideoPluginManagerDialogUi(nullptr);
    SetVideoPluginSearchSettings({}, true, false);
    vidcraft::ShutDownProgram();
    ResetVideoPluginSearchSettings();
}

TEST(Startup, ChainsMakeTheProgramsOwnSingleEffectPluginsOnlyWhileItRuns) {
    auto acquired = [] {
        VideoPluginManager registry;
        void* block = nullptr;
        int32_t size = 0;
        const bool made = registry.AcquirePlugin(kVideoPluginSingleEffect, "glow.vsx", "/plugins/glow.vsx", &block,
                                                 &size, 16, 16, nullptr);
        registry.ReleasePlugin("glow.vsx", &block);
        return made;
    };
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    EXPECT_TRUE(acquired());
    vidcraft::ShutDownProgram();
    EXPECT_FALSE(acquired());
}

// Effect plug-ins ask the host for the engine's play buffer (their block size
// when they name none): known while the program runs, 0 before and after.
TEST(Startup, EffectPluginsLearnThePlayBufferWhileTheProgramRuns) {
    CAudioHost* host = GetGlobalAudioHost();
    EXPECT_EQ(host->GetPlayBufferBytes(), 0);
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    EXPECT_GT(host->GetPlayBufferBytes(), 0);
    EXPECT_EQ(host->GetPlayBufferBytes(), GetPlayBufferLength());
    vidcraft::ShutDownProgram();
    EXPECT_EQ(host->GetPlayBufferBytes(), 0);
}

// Render threads hand analysed levels to the program's store, whose window
// belongs to the thread that started the program; after shut-down the levels
// are kept nowhere again.
TEST(Startup, AutomaticLevelsAreStoredOnTheStartingThreadWhileTheProgramRuns) {
    using vidcraft::video::vfx::AutoLevelsStore;
    using vidcraft::video::vfx::ProgramAutoLevelsStore;
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    EXPECT_EQ(&AutoLevelsStore(), &ProgramAutoLevelsStore());
    EXPECT_TRUE(ProgramAutoLevelsStore().IsOpen());
    vidcraft::ShutDownProgram();
    EXPECT_NE(&AutoLevelsStore(), &ProgramAutoLevelsStore());
    EXPECT_FALSE(ProgramAutoLevelsStore().IsOpen());
}

// The logger registry opens the logging console while the program runs (the
// head-less console is cancelled) and says "not available" after shut-down.
TEST(Startup, TheLoggerRegistryOpensTheConsoleWhileTheProgramRuns) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    EXPECT_EQ(GetLoggerRegistry().ShowControlDialog(), -2);
    vidcraft::ShutDownProgram();
    EXPECT_EQ(GetLoggerRegistry().ShowControlDialog(), -1);
}

TEST(Startup, TheCurveClipboardFolderGoesAtShutDown) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    std::string path;
    ASSERT_TRUE(vidcraft::video::effects::GetCurveClipboardPath(path));
    const std::string folder = vidcraft::video::effects::CurveClipboardFolder();
    ASSERT_FALSE(folder.empty());
    std::ofstream(path) << "curve";
    vidcraft::ShutDownProgram();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(vidcraft::video::effects::CurveClipboardFolder().empty());
}

TEST(Startup, VideoEngineSeamsCountersAndOptionsAreInstalled) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    EXPECT_EQ(&MovieFormatServices(), static_cast<IMovieFormatServices*>(&PreviewMovieFormat()));
    EXPECT_EQ(&ObjectStretchServices(), static_cast<IObjectStretchServices*>(&MediaObjectStretch()));
    // The video engine's load answers, with the program's file tempo scaling over them.
    EXPECT_NE(dynamic_cast<VideoLoadFileServices*>(&LoadFileServices()), nullptr);
    EXPECT_EQ(&ObjectColourServices(), static_cast<IObjectColourServices*>(&VideoObjectColours()));
    int counters = 0;
    std::vector<PerformanceCounterNode*> open = {FirstPerformanceCounterNode()};
    while (!open.empty()) {
        PerformanceCounterNode* n = open.back();
        open.pop_back();
        for (; n != nullptr; n = n->next.load()) {
            ++counters;
            open.push_back(n->firstChild.load());
        }
    }
    EXPECT_EQ(counters, 14);
    const std::string file = GetConfigurationManager()->GetUserIniPath();
    SetVEFlags(0x10000035);
    vidcraft::ShutDownProgram();
    EXPECT_EQ(FirstPerformanceCounterNode(), nullptr);
    EXPECT_EQ(plat::ProfileGetInt(file, "Video Settings", "VEFlags", -1), 0x10000035);

    // Only the high bits of the stored word survive a start.
    ASSERT_TRUE(plat::ProfileWriteString(file, "Video Settings", "VEFlags", "0"));
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    EXPECT_EQ(GetVEFlags(), 0x00000007u);
    vidcraft::ShutDownProgram();
    SetVEFlags(kDefaultVEFlags);
}

// The debug dialogs open at the last end come back at their places and stay
// marked open; QZV exports show their settings dialog through its window.
TEST(Startup, DebugDialogsReopenAndQzvExportsShowTheirDialog) {
    WritePrivateProfileStringA("dbgdlg_2475", "status", "1", kDebugDialogIniName);
    WritePrivateProfileStringA("dbgdlg_2475", "placement", "10 20 810 420", kDebugDialogIniName);
    WritePrivateProfileStringA("dbgdlg_1018", "status", "1", kDebugDialogIniName);
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    CDynamicFrameCache* window = FrameCacheDebugWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(HasFrameCacheDebugWindow());
    EXPECT_EQ(window->WindowRect().right, 810);
    EXPECT_EQ(CurrentPerformanceDialog(), nullptr);  // it was not open
    class OkUi : public IQzvSettingsUi {
    public:
        int RunModal(CExportJpegConfigDlg& dialog) override {
            dialog.OnInitDialog();
            dialog.OnMono();
            return dialog.OnOK() ? 1 : 2;
        }
    } ui;
    SetQzvSettingsUi(&ui);
    qzv::CJpegVideoExport writer;
    EXPECT_EQ(writer.ShowSettingsDialog(nullptr), S_OK);
    EXPECT_EQ(writer.Settings().audioFormat.channels, 1u);
    SetQzvSettingsUi(nullptr);
    vidcraft::ShutDownProgram();
    EXPECT_EQ(FrameCacheDebugWindow(), nullptr);
    EXPECT_FALSE(HasFrameCacheDebugWindow());
    EXPECT_FALSE(IsDebugDialogClosed(kFrameCacheDebugDialogId));
    qzv::CJpegVideoExport later;
    EXPECT_EQ(later.ShowSettingsDialog(nullptr), S_FALSE);  // no dialog after the end
    WritePrivateProfileStringA("dbgdlg_2475", "status", "0", kDebugDialogIniName);
}

// The stored cache level (2 by default) sets the frame cache's settings at
// every start, whatever they were before.
TEST(Startup, TheCacheLevelConfiguresTheFrameCache) {
    std::ostringstream err;
    {
        ProgramSettingsAccess s;
        s->MaxFrameCaches = 0;
        s->NumberOfReLoadFrames = 0;
    }
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    const ProgramSettings s = ProgramSettingsSnapshot();
    EXPECT_EQ(s.UseDynamicFrameCache, 1);
    EXPECT_EQ(s.UseHiPrioTimer, 1);
    EXPECT_EQ(s.MaxFrameCaches, 30);
    EXPECT_EQ(s.NumberOfPreLoadFrames, 10);
    EXPECT_EQ(s.NumberOfReLoadFrames, 2);
    EXPECT_NE(s.DynamicFrameCacheSize, 0);
    vidcraft::ShutDownProgram();
}

// The program's loads search for moved media, ask about missing ones and
// hand the kinds they do not read themselves to their owners.
TEST(Startup, TheLoaderGetsItsFinderQuestionAndKindLoaders) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    EXPECT_EQ(&ProjectLoaderServices(), &ProgramLoaderServices());
    EXPECT_EQ(&ProjectFileLoadServices(), &ProgramFileLoadServices());
    IKindLoaderOwners& owners = KindLoaderOwners();
    vidcraft::ShutDownProgram();
    EXPECT_NE(&KindLoaderOwners(), &owners);
    EXPECT_NE(&ProjectLoaderServices(), &ProgramLoaderServices());
    EXPECT_NE(&ProjectFileLoadServices(), &ProgramFileLoadServices());
}

// Collage templates set their decorations' aspect ratio through the media
// while the program runs; afterwards the model's default answers again.
TEST(Startup, CollagesSetAspectRatiosThroughTheMedia) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    ProjektParams p;
    p.Init();
    p.pp_FileName = "Media.ZUZ";
    p.pp_TrackCount = 1;
    ProjektInfo* media = CreateProjekt(&p, 0);
    ASSERT_NE(media, nullptr);
    PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(o, nullptr);
    o->ple_Projekt = media;
    EXPECT_EQ(CollageServices().SetObjectAspectRatio(o, 16.0 / 9.0), S_OK);
    EXPECT_NEAR(media->pi_AspectRatio, 16.0 / 9.0, 1e-9);
    EXPECT_EQ(CollageServices().SetObjectAspectRatio(o, 16.0 / 9.0), S_FALSE);
    EXPECT_EQ(CollageServices().SetObjectAspectRatio(o, 20.0), E_INVALIDARG);
    o->ple_Projekt = nullptr;
    FreePlayListEntry(o);
    DeleteProjekt(media);
    vidcraft::ShutDownProgram();
    EXPECT_EQ(CollageServices().SetObjectAspectRatio(nullptr, 1.0), E_NOTIMPL);
}

// An exporter's aspect ratio is adopted into the movie while the program
// runs (size and aspect; the rate stays), and "not available" after it.
TEST(Startup, TheExportChecksAdoptAnExportersAspectIntoTheMovie) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    ProjektParams p;
    p.Init();
    p.pp_FileName = "Movie.VIP";
    ProjektInfo* movie = CreateProjekt(&p, 0);
    ASSERT_NE(movie, nullptr);
    movie->pi_FrameRate = 25.0;
    EXPECT_EQ(video_export::ExportServices().SetProjectVideoFormat(movie, 1024, 576, 16.0 / 9.0, 50.0), S_OK);
    EXPECT_EQ(movie->pi_Res[0], 1024);
    EXPECT_EQ(movie->pi_Res[1], 576);
    EXPECT_NEAR(movie->pi_AspectRatio, 16.0 / 9.0, 1e-9);
    EXPECT_EQ(movie->pi_FrameRate, 25.0);
    EXPECT_EQ(video_export::ExportServices().SetProjectVideoFormat(nullptr, 1024, 576, 16.0 / 9.0, 25.0), E_FAIL);
    DeleteProjekt(movie);
    vidcraft::ShutDownProgram();
    EXPECT_EQ(video_export::ExportServices().SetProjectVideoFormat(nullptr, 1024, 576, 16.0 / 9.0, 25.0),
              E_NOTIMPL);
}

// The program's 20 ms timer drives the autosave while the program runs:
// its first attempt comes once the interval passed, and none after shut-down.
TEST(Startup, TheTimerAttemptsTheAutosaveWhileTheProgramRuns) {
    const auto pump = [] {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    };
    plat::clock::UseVirtual(true);
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    pump();
    EXPECT_EQ(LastAutosaveAttempt(), 0u);
    plat::clock::Advance(10 * 60000 + 25);
    pump();
    const uint32_t attempt = LastAutosaveAttempt();
    EXPECT_EQ(attempt, plat::clock::TickCount());
    vidcraft::ShutDownProgram();
    plat::clock::Advance(20 * 60000);
    pump();
    EXPECT_EQ(LastAutosaveAttempt(), attempt);
    plat::clock::UseVirtual(false);
}

TEST(Startup, WaveProjectsAreSavedAsWavAndConversionsMixDown) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    EXPECT_EQ(&ConversionServices(), &MixdownConversionServices());
    const std::string folder = std::filesystem::temp_directory_path() / ("startup-wave-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    ProjektParams p;
    p.Init();
    p.pp_Type = PI_TYPE_WAVE;
    p.pp_FileName = "Recording.WAV";
    p.pp_DirName = folder.c_str();
    p.sp_Size = 100;
    ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(pi, nullptr);
    EXPECT_TRUE(SaveProjekt(pi));
    std::ifstream in(folder + "/Recording.WAV", std::ios::binary);
    std::string head(44, '\0');
    in.read(head.data(), 44);
    EXPECT_EQ(head.substr(36, 4), "data");
    EXPECT_EQ(head.substr(40, 4), std::string("\xC8\0\0\0", 4));  // 100 16-bit values
    DeleteProjekt(pi);
    // Saving with media converts through the same converter.
    std::string converted;
    EXPECT_EQ(SaverServices().ConvertMedia(kConvertToWav, folder + "/copy.wav", folder + "/Recording.WAV", true,
                                           converted),
              S_OK);
    EXPECT_FALSE(converted.empty());
    EXPECT_TRUE(std::filesystem::exists(converted)) << converted;
    vidcraft::ShutDownProgram();
    EXPECT_NE(&ConversionServices(), &MixdownConversionServices());
    EXPECT_EQ(SaverServices().ConvertMedia(kConvertToWav, folder + "/again.wav", folder + "/Recording.WAV", true,
                                           converted),
              E_FAIL);  // no converter after shut-down
    std::filesystem::remove_all(folder);
}

TEST(Startup, ProcessCommandsNormaliseAWaveFile) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    EXPECT_EQ(&WaveProcessingServices(), &OfflineWaveProcessing());
    const std::string folder = std::filesystem::temp_directory_path() / ("startup-norm-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    ProjektParams p;
    p.Init();
    p.pp_Type = PI_TYPE_WAVE;
    p.pp_FileName = "Loud.WAV";
    p.pp_DirName = folder.c_str();
    p.sp_Size = 4;
    ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(pi, nullptr);
    VPointer* vp = CreateVPointer(ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList), 0, VP_WRITE, 2);
    ASSERT_NE(vp, nullptr);
    for (int16_t v : {int16_t{16256}, int16_t{-100}, int16_t{3}, int16_t{0}}) {
        *reinterpret_cast<int16_t*>(vp->vp_Cur) = v;
        vp->vp_Cur += 2;
    }
    FreeVPointer(vp);
    ASSERT_TRUE(SaveProjekt(pi));
    EXPECT_TRUE(WaveProcessingServices().NormaliseProject(pi));
    EXPECT_TRUE(SaveProjekt(pi));
    std::string bytes = test_files::ReadFileBytes(folder + "/Loud.WAV");
    const size_t data = bytes.find("data");
    EXPECT_NE(data, std::string::npos);
    EXPECT_EQ(data == std::string::npos ? std::string() : bytes.substr(data + 8, 8), std::string("\x00\x7F\x38\xFF\x06\x00\x00\x00", 8));  // 32512, -200, 6, 0
    DeleteProjekt(pi);
    vidcraft::ShutDownProgram();
    EXPECT_NE(&WaveProcessingServices(), &OfflineWaveProcessing());
    std::filesystem::remove_all(folder);
}

TEST(Startup, PaletteEffectLoadsTheProgramsOwnTable) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    ASSERT_NE(GetPaletteEffect(), nullptr);
    EXPECT_TRUE(GetPaletteEffect()->IsLoaded());  // Bitmaps/Palette.bmp among the program's data
    vidcraft::ShutDownProgram();
    EXPECT_EQ(GetPaletteEffect(), nullptr);
}

TEST(Startup, ResizeArithmeticMeasuresWithTheEnginesGeometry) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(o, nullptr);
    const int32_t before = o->ple_FXValues[9];
    // Half the output's width: the engine's geometry measures the object, so a width value is written.
    bwds_compat::SetObjectOutputRect(o, nullptr, 720, 576, 1.25, 0, 0, 360, 576);
    EXPECT_NE(o->ple_FXValues[9], before);
    vidcraft::ShutDownProgram();
    // After exit the arithmetic knows nothing again and writes nothing.
    const int32_t placed = o->ple_FXValues[9];
    bwds_compat::SetObjectOutputRect(o, nullptr, 720, 576, 1.25, 0, 0, 100, 100);
    EXPECT_EQ(o->ple_FXValues[9], placed);
    FreePlayListEntry(o);
}

// A ".tpt" preset given to a title through the loader moves the title to the
// preset's place: the program wires the preset reader and the title placement
// at start and takes them down at shut-down.
TEST(Startup, TitlePresetFilesGivenToATitlePlaceIt) {
    const std::string folder =
        std::filesystem::temp_directory_path() / ("startup-tpt-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/corner.tpt";
    CTitlePreset preset;
    preset.m_dPosX = 0.25;
    preset.m_dPosY = 0.75;
    ASSERT_TRUE(WriteTitlePresetFile(file, preset));

    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    ProjektParams m;
    m.Init();
    m.pp_FileName = "Titles";
    m.pp_TrackCount = 2;
    ProjektInfo* movie = CreateProjekt(&m, 0);
    ASSERT_NE(movie, nullptr);
    movie->pi_Res[0] = 720;
    movie->pi_Res[1] = 576;
    movie->pi_AspectRatio = 4.0 / 3.0;
    ProjektParams t;
    t.Init();
    t.pp_Type = PI_TYPE_WAVE;
    t.pp_FileName = "title";
    t.pp_DirName = folder.c_str();
    t.pp_TrackCount = 1;
    t.sp_Flags = SI_FLAG_TITLE;
    t.sp_Size = 1000;
    ProjektInfo* media = CreateProjekt(&t, CPO_NO_OVERVIEWS);
    ASSERT_NE(media, nullptr);
    PlayListEntry* title = CreatePlayListEntry(__FILE__, __LINE__, false);
    title->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
    title->ple_Projekt = media;
    title->ple_EndZeit = title->ple_EndSample = title->ple_OrigEndSample = 1000;
    InsertObjectSorted(title, ListFirstAs<SampleInfo>(&movie->pi_SampleInfoList), true);
    ASSERT_TRUE(CreateTitleData(title));
    title->ple_SourceWidth = 200;
    title->ple_SourceHeight = 100;
    ASSERT_DOUBLE_EQ(GetTitleRelX(title), 0.5);

    EXPECT_EQ(LoadFileServices().ApplyTitleFile(title, file.c_str(), 0), 1);
    EXPECT_NEAR(GetTitleRelX(title), 0.25, 2e-4);
    EXPECT_NEAR(GetTitleRelY(title), 0.75, 2e-4);
    // A file that is no preset changes nothing.
    std::ofstream(folder + "/cut.tpt", std::ios::binary) << "ab";
    EXPECT_EQ(LoadFileServices().ApplyTitleFile(title, (folder + "/cut.tpt").c_str(), 0), 0);
    EXPECT_NEAR(GetTitleRelX(title), 0.25, 2e-4);
    vidcraft::ShutDownProgram();
    std::filesystem::remove_all(folder);
}

TEST(Startup, VersionAndHelpPrintAndExit) {
    EXPECT_EQ(Start({"--version"}).out, "vidcraft " VIDCRAFT_VERSION "\n");
    const Outcome help = Start({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: vidcraft"), std::string::npos);
}

TEST(Startup, UnknownOptionIsAnErrorWithUsage) {
    const Outcome r = Start({"--bogus"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("unknown option '--bogus'"), std::string::npos);
    EXPECT_TRUE(r.out.empty());
}

// Arrangements made after the start own their master effect chains, released
// with them; after the shut-down nothing is registered any more.
TEST(Startup, ArrangementsCarryTheirEffectChains) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    ProjektParams p;
    p.Init();
    p.pp_FileName = "Chains";
    ProjektInfo* pi = CreateProjekt(&p, 0);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->pi_MasterAudioFXChainCount, 2);
    ASSERT_NE(pi->pi_pMasterAudioFXChains, nullptr);
    EXPECT_NE(static_cast<void**>(pi->pi_pMasterAudioFXChains)[0], nullptr);
    // Project files read and write those chains through the engine while it runs.
    EXPECT_EQ(&EffectChainBytes(), &EngineEffectChainBytes());
    DeleteProjekt(pi);
    vidcraft::ShutDownProgram();
    EXPECT_EQ(GetObjectRecordHooks(ObjectRecordKind::kObjectAudioFxChains).free, nullptr);
    EXPECT_FALSE(EffectChainBytes().Available());
}

// Objects' video plug-in chains are read and written by project files, run on
// source frames and read by the effect code only while the program runs.
TEST(Startup, VideoPluginChainsReachProjectsRenderAndEffects) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    EXPECT_EQ(&VideoPluginChainBytes(), &PluginChainProjectBytes());
    EXPECT_NE(vidcraft::video::effects::PluginChainAccess(), nullptr);
    PlayListEntry object{};
    ListInit(&object.ple_VideoPlugins, &object.ple_VideoPluginCount);
    VideoFrameFormat format;
    format.Set(MEDIASUBTYPE_RGB24, 8, 8, 1.0);
    IQZVideoFrame* frame = CreateVideoFrame(&format, VIDEOFRAME_CREATE_BLACK, 18, __FILE__, __LINE__);
    ASSERT_NE(frame, nullptr);
    // The source stage reaches the object's (empty) chain.
    EXPECT_TRUE(vidcraft::video::vfx::RenderObjectPluginStage(frame, &object, 0, 0x02));
    vidcraft::ShutDownProgram();
    EXPECT_FALSE(vidcraft::video::vfx::RenderObjectPluginStage(frame, &object, 0, 0x02));
    frame->Release();
    EXPECT_FALSE(VideoPluginChainBytes().Available());
    EXPECT_EQ(vidcraft::video::effects::PluginChainAccess(), nullptr);
}

}  // namespace

namespace startup_requester {

// The program's questions go to its requester while it runs; with no display
// the requester answers head-less at once, and a message box with its default.
TEST(Startup, QuestionsGoToTheProgramsRequesterWhileItRuns) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    EXPECT_EQ(&RequesterUi(), static_cast<IRequesterUi*>(&ProgramRequesters()));
    EXPECT_EQ(&FileDialogHost(), static_cast<IFileDialogHost*>(&ProgramFileDialogs()));
    EXPECT_EQ(&GroupedPresetUi(), static_cast<IGroupedPresetUi*>(&ProgramGroupedPresets()));
    HeadlessRequesters().Reset();
    HeadlessRequesters().Script(RequesterAction::Press(2));
    EXPECT_EQ(AskReqRemembered("Keep the changes?", "Keep", "Discard", 0, kRememberedByIdsDialog, false), 2);
    ASSERT_EQ(HeadlessRequesters().Shown().size(), 1u);
    EXPECT_EQ(HeadlessRequesters().Shown()[0].buttons, (std::vector<std::string>{"Keep", "Discard"}));
    EXPECT_EQ(ShowMessageBox("Keep the changes?", MB_YESNOCANCEL | MB_DEFBUTTON2, 0), IDNO);
    EXPECT_EQ(HeadlessRequesters().Shown().size(), 1u);
    vidcraft::ShutDownProgram();
    EXPECT_EQ(&RequesterUi(), static_cast<IRequesterUi*>(&HeadlessRequesters()));
    HeadlessRequesters().Reset();
}

// The model's file dialog is the program's while it runs: headless nothing is
// chosen; with windows the chosen path comes back.
TEST(Startup, TheModelsFileDialogIsTheProgramsWhileItRuns) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    EXPECT_EQ(&ProjektSaveServices(), static_cast<IProjektSaveServices*>(&vidcraft::ProgramProjektSavers()));
    const std::string folder = std::filesystem::temp_directory_path().string();
    std::string path = "kept";
    EXPECT_EQ(ProjektSaveServices().ShowFileDialogById(path, 1538, folder, "movie.zuz", 1540, kFileDialogSave), 0);
    EXPECT_EQ(path, "kept");
    SetFileDialogsShowWindows([] { return true; });
    std::string title;
    CQzFileDialog::OnShown() = [&title](CQzFileDialog& dialog) {
        CString text;
        dialog.GetWindowText(text);
        title = text.str();
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
        if (dialog.GetStartPosition() == nullptr) dialog.EndDialog(IDCANCEL);
    };
    EXPECT_EQ(ProjektSaveServices().ShowFileDialogById(path, 1538, folder, "movie.zuz", 1540, kFileDialogSave), 1);
    EXPECT_EQ(path, (std::filesystem::path(folder) / "movie.zuz").string());
    EXPECT_EQ(title, "Save movie as...");
    CQzFileDialog::OnShown() = nullptr;
    SetFileDialogsShowWindows(nullptr);
    vidcraft::ShutDownProgram();
}

}  // namespace startup_requester

namespace startup_shortcuts {

// Start-up step 15: the built-in table on a first start, the one the
// settings hold on the next, and the lookup with the edit screen's keys.
TEST(Startup, TheShortcutTableIsLoadedAndItsLookupBuiltAtStart) {
    std::ostringstream err;
    const std::string config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(config);
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    IShortcutMainFrame* frame = ShortcutMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetShortcutTable().size(), 288u);
    EXPECT_NE(frame->GetAcceleratorTable(), nullptr);
    EXPECT_EQ(ShortcutTextForCommand(33070), "Ctrl+Z");
    const ShortcutTable mine = {{FVIRTKEY | FNOINVERT | FCONTROL | FSHIFT, 'Z', 33071}, {FVIRTKEY | FNOINVERT, 'U', 33070}};
    SaveShortcutTable(mine.data(), mine.size(), nullptr);
    vidcraft::ShutDownProgram();
    EXPECT_EQ(ShortcutMainFrame(), nullptr);

    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    ASSERT_NE(ShortcutMainFrame(), nullptr);
    EXPECT_EQ(ShortcutMainFrame()->GetShortcutTable().size(), 2u);
    EXPECT_EQ(ShortcutTextForCommand(33070), "U");
    EXPECT_EQ(ShortcutTextForCommand(33071), "Ctrl+Shift+Z");
    vidcraft::ShutDownProgram();
    // The two-key table stays with this test: later starts in the process
    // read the same settings folder and would have no other shortcuts.
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(config);
}

// The tool bars' tooltips go through the shortcut lookup once the program
// runs: a command's hint ends with its current shortcut names.
TEST(Startup, ToolBarTooltipsNameTheCurrentShortcuts) {
    std::ostringstream err;
    const std::string config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(config);
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    ASSERT_NE(ShortcutMainFrame(), nullptr);
    UINT shown = 0;
    for (const ACCEL& entry : ShortcutMainFrame()->GetShortcutTable()) {
        const std::string names = ShortcutTextForCommand(entry.cmd);
        const std::string tip = ToolTipTextWithShortcuts(entry.cmd);
        if (names.empty() || tip.empty()) continue;
        EXPECT_EQ(tip, GetTooltipWithShortcuts(entry.cmd));
        EXPECT_NE(tip.find("(" + names + ")"), std::string::npos) << tip;
        shown = entry.cmd;
        break;
    }
    EXPECT_NE(shown, 0u) << "no command of the built-in table has a hint";
    vidcraft::ShutDownProgram();
    EXPECT_EQ(ToolTipTextWithShortcuts(shown), "");  // the source goes with the program
}

}  // namespace startup_shortcuts
