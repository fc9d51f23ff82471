#include "app/program_start_steps.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <utility>

#include "app/arranger/arranger_start_services.h"
#include "app/arranger/partners/partner_messages.h"
#include "app/dialogs/basic_settings/basic_settings.h"
#include "app/documents/project_close_windows.h"
#include "app/documents/project_windows.h"
#include "app/documents/recent_movies.h"
#include "app/movies/dropped_file_answers.h"
#include "app/movies/movie_program_links.h"
#include "app/movies/new_project.h"
#include "app/frame/current_project.h"
#include "app/frame/main_frame.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/screen_modes.h"
#include "app/frame/main_frame_layout.h"
#include "app/frame/main_frame_services.h"
#include "app/online/redirect_links.h"
#include "app/paths/working_folders.h"
#include "app/shell/application_profile.h"
#include "app/shell/application_small_services.h"
#include "app/shell/message_loop_rules.h"
#include "app/shell/shut_down_services.h"
#include "app/shell/open_movie.h"
#include "app/shell/program_settings_file.h"
#include "app/shell/screen_requirements.h"
#include "app/shell/wem4_app.h"
#include "app/shell_services/shell_services.h"
#include "app/startup.h"
#include "app/skin/skin_colours.h"
#include "app/skin/skin_variants.h"
#include "app/startup_parts.h"
#include "capture/capture_services.h"
#include "core/config/config_manager.h"
#include "core/config/program_folders.h"
#include "core/dialogs/logging_console.h"
#include "core/dialogs/requester_dialog.h"
#include "core/dialogs/requester_questions.h"
#include "core/events/program_events.h"
#include "core/files/file_access_folders.h"
#include "core/files/path_helpers_names.h"
#include "core/log/logger.h"
#include "app/system/free_space_check.h"
#include "core/memory/memory_copy.h"
#include "core/messages/message_box.h"
#include "core/system/version_info.h"
#include "core/text/text_helpers.h"
#include "core/usage/feature_use.h"
#include "disc/disc_services.h"
#include "engine/audio/mixer/mixer_services.h"
#include "engine/audio/music/music_services.h"
#include "engine/audio/play/ring_output.h"
#include "app/frame/frame_services.h"
#include "app/preview/ui/graphics_layout_window.h"
#include "app/preview/ui/graphics_window.h"
#include "app/preview/ui/graphics_window_ex.h"
#include "app/preview/ui/monitor_editing.h"
#include "app/preview/ui/preview_skin_dialog_services.h"
#include "fx/video_tools_services.h"
#include "engine/video/cache/frame_cache.h"
#include "engine/video/output/video_painting.h"
#include "engine/video/readers/reader_wrapper.h"
#include "export/export_engine.h"
#include "export/export_services.h"
#include "gui/controls/skinned_menu.h"
#include "layout/workspaces/workspace_commands.h"
#include "layout/layouts/layout.h"
#include "layout/manager/layout_manager.h"
#include "layout/records/layout_files.h"
#include "layout/services/layout_service_functions.h"
#include "media/media_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/import/multitrack_import.h"
#include "model/loading/project_loader.h"
#include "model/media/project_file_name.h"
#include "model/projects/saving/autosave.h"
#include "model/records/legacy_skin.h"
#include "model/records/playback_lock.h"
#include "model/records/program_settings.h"
#include "platform/com/com_runtime.h"
#include "platform/config/registry.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_tree.h"

namespace vidcraft {

namespace {

// The source name of the monitor's texts.
constexpr const char* kMonitorSource = "WEM4";

// The main frame's question for the main preview window's project; the
// media explorer's location keeps its default.
class PreviewFrameServices final : public IFrameServices {
public:
    ProjektInfo* GetGraphicsProject() override { return GetShownGraphicsProject(); }
};
PreviewFrameServices g_previewFrameServices;
constexpr int kAdministrators = 544;

// The program-wide locks that start-up makes before any worker thread runs:
// each lives with the data it guards, made here by its first use. Those not
// named here belong to parts not built yet, which will bring their own.
void MakeGlobalLocks(bool first) {
    if (first) {
        PlaybackLock();  // the play units and their output
        return;
    }
    BitmapDrawingLock();  // drawing into the shown bitmaps
    GetReaderLock();      // the media readers
    OutCacheLock();       // the frame cache's two: kept until the frame cache goes
    InCacheLock();
    RingLock();           // the low-latency output against project edits
}

uint32_t CurrentThreadNumber() { return static_cast<uint32_t>(::gettid()); }

// "Software\<company>\<internal name>": the program's key under the current user.
std::string ProgramRegistryKey() {
    const std::string company = GetProgramVersionString("CompanyName");
    const std::string internal = GetProgramVersionString("InternalName");
    if (company.empty() || internal.empty()) return std::string();
    return "Software\\" + company + "\\" + internal;
}

bool IsEmptyOrMissingFile(const std::string& path) {
    struct stat info {};
    return path.empty() || ::stat(path.c_str(), &info) != 0 || info.st_size == 0;
}

// The skin's menu colours.
constexpr int kMenuTextColor = 15;
constexpr int kMenuSelectedTextColor = 16;
constexpr int kMenuBackgroundColor = 18;
constexpr int kMenuSelectedBackgroundColor = 19;

// The section of the program's font record in the settings file.
constexpr const char* kFontSection = "Font";

LOGFONT ToLogFont(const ProgramFontRecord& font) {
    static_assert(sizeof(LOGFONT) == sizeof(ProgramFontRecord));
    LOGFONT out{};
    out.lfHeight = font.height;
    out.lfWidth = font.width;
    out.lfEscapement = font.escapement;
    out.lfOrientation = font.orientation;
    out.lfWeight = font.weight;
    out.lfItalic = font.italic;
    out.lfUnderline = font.underline;
    out.lfStrikeOut = font.strikeOut;
    out.lfCharSet = font.charSet;
    out.lfOutPrecision = font.outPrecision;
    out.lfClipPrecision = font.clipPrecision;
    out.lfQuality = font.quality;
    out.lfPitchAndFamily = font.pitchAndFamily;
    std::memcpy(out.lfFaceName, font.faceName, sizeof out.lfFaceName);
    out.lfFaceName[sizeof out.lfFaceName - 1] = '\0';
    return out;
}

// The working folder kinds and the program's folders that hold them.
constexpr int kProjectsKind = 1;
constexpr int kTakesKind = 4;
constexpr int kAudioTempKind = 6;
constexpr int kExportKind = 7;
constexpr int kScansKind = 8;
const std::pair<int, std::string ProgramFolders::*> kFolderKinds[] = {
    {2, &ProgramFolders::captureDirectory}, {kTakesKind, &ProgramFolders::takeDirectory},
    {5, &ProgramFolders::tempDirectory},    {kExportKind, &ProgramFolders::exportDirectory},
    {kScansKind, &ProgramFolders::scanDirectory}, {9, &ProgramFolders::picturePath},
};

// The preset layouts ship in the program's data ("Default/layout"); the
// layout list reads its presets from the shared content folder. As an
// installer does, the shipped files go there when missing or different (a
// preset is the program's: the user's changes live in the user's own
// layout files). A file that cannot be copied is said in the log.
void InstallShippedLayouts() {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path shipped = fs::path(GetProgramFolder()) / "Default" / "layout";
    if (!fs::is_directory(shipped, error)) return;
    for (const auto& entry : fs::directory_iterator(shipped, error)) {
        if (!entry.is_regular_file(error)) continue;
        const std::string name = entry.path().filename().string();
        const std::string target = layout::GetLayoutFilePath(layout::LayoutLocationPreset, name.c_str());
        if (target.empty()) continue;
        std::ifstream a(entry.path(), std::ios::binary), b(target, std::ios::binary);
        const std::string have((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
        if (b && std::string((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>()) == have) continue;
        fs::create_directories(fs::path(target).parent_path(), error);
        const fs::path part = target + ".part";
        bool written = false;
        {
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            out << have;
            out.flush();
            written = out.good();
        }
        // Never a half file in place of the old one.
        if (written) fs::rename(part, target, error);
        if (!written || error) {
            fs::remove(part, error);
            TraceAtLoggerLevel("Start-up: the shipped layout \"%s\" could not be copied to \"%s\"",
                               entry.path().string().c_str(), target.c_str());
        }
    }
}

// True when the list holds a layout of `number` read from a file (a number
// without one gets a layout of loose values only).
bool HasLayoutFileOf(const layout::CLayoutWndManager& manager, layout::_tLayoutNumber number) {
    for (layout::CLayout* l = manager.GetFirstLayout(); l != nullptr; l = manager.GetNextLayout(l))
        if (l->GetNumber() == number && !l->GetPath().empty()) return true;
    return false;
}

// One of the subsystem-20 services that other helpers bring: the step goes
// on without it and says so.
void NotYetJoined(const char* what) { TraceLine("Start-up: %s is not yet joined\n", what); }

}  // namespace

ProgramStartSteps::ProgramStartSteps(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

ProgramStartSteps::~ProgramStartSteps() { ReleaseEverythingMade(); }

void ProgramStartSteps::ReleaseEverythingMade() {
    mainWindow_.TearDown();
    DropLayoutManager(false);
    debugWindows_.TearDown();
    effects3d_.TearDown();
    engines_.TearDown();
}

// --- Construction: the application's services come first ---------------------

void ProgramStartSteps::Construct(CWem4App&) {
    InstallCoreWiring(core_);
    // Before any plug-in is called: the plug-in fault guard goes on top of the
    // crash handler and hands it every fault outside a guarded call.
    shell::InstallCrashHandler();
    screenDc_ = ::GetDC(nullptr);
    // The date keyword texts (LoadDateKeywordText) wait for the online
    // services' date keyword evaluator, which is not built.
    NotYetJoined("the online services' date keyword evaluator (for the date keyword texts)");
}

void ProgramStartSteps::Destroy(CWem4App&) {
    ReleaseEverythingMade();
    core_.TearDown();
    ReleaseProgramSettingsFile();
}

// --- Start-up -------------------------------------------------------------------

bool ProgramStartSteps::ReadCommandLineModes(CWem4App& app) {
    if (!app.Modes().resetHiddenDialogs) return true;
    // Every question hidden with "don't show again" is asked again; the
    // program ends at once, without a window.
    if (CConfigurationManager* manager = GetConfigurationManager()) app.SetIniPath(manager->GetUserIniPath());
    CProgramIniAppServices& profile = ApplicationProfile();
    if (!profile.DeleteIniSection("Hidden Dialogs") || !profile.SaveIni())
        TraceLine("Start-up: the hidden questions could not be reset in %s\n", app.IniPath().c_str());
    return false;
}

bool ProgramStartSteps::CreateFirstGlobalLock(CWem4App&) {
    MakeGlobalLocks(true);
    return true;
}

bool ProgramStartSteps::StartLog(CWem4App& app) {
    if (app.Modes().registerShell || app.Modes().unregister) return true;
    if (CConfigurationManager* manager = GetConfigurationManager()) app.SetIniPath(manager->GetUserIniPath());
    TraceAtLoggerLevel("%s (V%s) started", GetProgramVersionString("InternalName").c_str(),
                       GetProductVersion().c_str());
    return true;
}

bool ProgramStartSteps::OpenStartupMonitor(CWem4App& app) {
    ShellServices().PrepareUsageStatisticsPath();
    if (InitFontLibrary() == 0) TraceLine("Start-up: the maker's font library is not available; the default face is used\n");
    const bool shellMode = app.Modes().registerShell || app.Modes().unregister;
    const int kind = ReadInstallSettingInt(0, "Special", "StartMonitor", 0);
    monitor_.Open("StartMon", 7897, kind, shellMode ? kStartupMonitorNoSplash : 0);
    monitor_.ShowHint(7899, kMonitorSource, __LINE__);
    return true;
}

bool ProgramStartSteps::InitializeCom(CWem4App&) {
    ::CoInitialize(nullptr);
    return true;
}

bool ProgramStartSteps::RunShellIntegrationMode(CWem4App& app) {
    if (app.Modes().unregister) {
        ShellIntegration(app, false);
        DeleteProgramRegistrySettings();
        app.SetExitWithoutWindow();
        return false;
    }
    if (app.Modes().registerShell) {
        ShellIntegration(app, true);
        app.SetExitWithoutWindow();
        return false;
    }
    return true;
}

// Only for an administrator. This system has no AutoPlay server and no
// drive access to grant (as on the newer systems): the filters of the
// capture part and the common folder of the video plug-ins remain.
void ProgramStartSteps::ShellIntegration(CWem4App&, bool registerIt) {
    if (!MediaServices().IsUserInGroup(kAdministrators)) return;
    if (!registerIt) {
        CaptureServices().UnregisterTovekFilters();
        return;
    }
    CaptureServices().RegisterTovekFilters();
    char common[1024] = {};
    if (GetSpecialWindowsFolder(common, sizeof common, 9) > 0) {
        const std::string plugins = (std::filesystem::path(common) / "Tovek/Common/VfxPlugins/").string();
        char made[1024] = {};
        if (EnsureFolderOfPath(plugins.c_str(), made) != 0)
            TraceLine("Start-up: the common plug-in folder %s cannot be made\n", plugins.c_str());
    }
}

void ProgramStartSteps::DeleteProgramRegistrySettings() {
    const std::string key = ProgramRegistryKey();
    if (!key.empty()) plat::RegistryKey::DeleteKey(plat::Hive::CurrentUser, key);
    ResetLoggerSettings();
    ExportServices().DeleteExportRegistrySettings();
    CaptureServices().DeleteCaptureRegistrySettings();
}

bool ProgramStartSteps::PrepareProcess(CWem4App&) {
    // The processor dispatch of the image primitives has no counterpart: the
    // vector kernels choose their code at run time by themselves.
    DisableWindowsGhosting();
    return true;
}

bool ProgramStartSteps::ReadUpdateCheckDate(CWem4App&) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    CProgramIniAppServices& profile = ApplicationProfile();
    updateCheck_[0] = profile.GetIniInt("Update", "LastCheckDay", utc.tm_mday);
    updateCheck_[1] = profile.GetIniInt("Update", "LastCheckMonth", utc.tm_mon + 1);
    updateCheck_[2] = profile.GetIniInt("Update", "LastCheckYear", utc.tm_year + 1900);
    updateCheck_[3] = profile.GetIniInt("Update", "UpdateNever", 0);
    updateCheck_[4] = profile.GetIniNumber("Update", "UpdateInterval", 1);
    monitor_.ShowHint(7900, kMonitorSource, __LINE__);
    return true;
}

bool ProgramStartSteps::DetectFirstStart(CWem4App& app) {
    app.SetFirstStart(IsEmptyOrMissingFile(app.IniPath()));
    if (!app.FirstStart()) return true;
    ShellIntegration(app, false);
    DeleteProgramRegistrySettings();
    ShellIntegration(app, true);
    const int deleted = layout::DeleteAllUserLayoutFiles();
    TraceLine("Start-up: first start, %d user layout files deleted\n", deleted);
    return true;
}

bool ProgramStartSteps::CreateGlobalLocks(CWem4App&) {
    MakeGlobalLocks(false);
    MusicServices().CreateSmartPreviewRange();
    return true;
}

bool ProgramStartSteps::LogProcessId(CWem4App&) {
    // At the logger's own level, so every run's log names its process.
    TraceAtLoggerLevel("Tuvolin process ID = 0x%08lX", static_cast<unsigned long>(::getpid()));
    RegisterClipboardFormat("FileName");
    monitor_.ShowHint(7901, kMonitorSource, __LINE__);
    return true;
}

bool ProgramStartSteps::InitializeOle(CWem4App&) {
    if (FAILED(::OleInitialize(nullptr))) return false;
    monitor_.ShowHint(7902, kMonitorSource, __LINE__);
    return true;
}

bool ProgramStartSteps::BindLowLatencyAudio(CWem4App&) {
    lowLatencyAudio_ = !EnumerateRingDevices().empty();
    return true;
}

bool ProgramStartSteps::ParseCommandLine(CWem4App&) {
    // The application object took the command line apart when it was made.
    monitor_.ShowHint(7903, kMonitorSource, __LINE__);
    LoadRasProxyLibrary();  // absent: logged once, the program goes on without it
    monitor_.ShowHint(7904, kMonitorSource, __LINE__);
    return true;
}

bool ProgramStartSteps::CreatePaletteEffects(CWem4App&) {
    // Palette effects and performance counters go with the frame cache at
    // exit: its workers render with them. The video file library needs no start.
    CreateEffectsWiring(engines_);
    monitor_.ShowHint(7905, kMonitorSource, __LINE__);
    return true;
}

bool ProgramStartSteps::CreateRootRecord(CWem4App& app) {
    // The libraries' seams and the GUI library are installed before the root
    // exists; they all go with the frame cache at exit, the root last.
    InstallGuiWiring(engines_);
    InstallEngineWiring(engines_);
    if (!CreateRootWiring(engines_, err_)) return false;
    // The user-interface thread is known from the root's birth: the frame
    // workers and the sound pump, started before the first project, tell
    // their thread from it, and the word is never written while they run.
    GetSampleBase()->sb_UiThreadId = CurrentThreadNumber();
    AddRootListeners();
    FinishWiring(engines_);
    if (SampleBase* root = GetSampleBase(); root != nullptr && root->sb_ListenerAccu != nullptr)
        root->sb_ListenerAccu->AddApplicationStateListener(&app);
    return true;
}

bool ProgramStartSteps::LoadSettings(CWem4App&) {
    MixerServices().InitMixerWindows();
    // The font record starts from the skin's default face and quality.
    ProgramFontRecord fontDefaults{};
    if (!InitProgramFontRecord(fontDefaults, GetDefaultFontName(0), static_cast<uint8_t>(GetFontQuality())))
        TraceLine("Start-up: the default face does not fit the font record; the font has no face name\n");
    // No MIDI device layer exists yet: no device is present, so a stored
    // sync device reads as 0 for this run (the file keeps its choice, as the
    // save compares with what was loaded).
    const SettingsDevices devices{};
    {
        ProgramSettingsAccess settings;
        loaded_ = LoadProgramSettings(ApplicationProfile(), kFontSection, font_, fontDefaults, *settings, devices);
    }
    settingsLoaded_ = true;
    // The skin's number: the stored one, else the installation's default.
    const bool skinStored = !ApplicationProfile().GetIniText("Colors", "MainframeSkinIndex", std::string()).empty();
    InitSkinNumber(skinStored ? &loaded_.MainframeSkinIndex : nullptr);
    LoadEngineFileSettings();
    LoadFolders();
    monitor_.Mark("LoadSettings");
    return true;
}

// The program's folders and companion programs: the stored folders, else
// their defaults, become the working folders of their kinds too (the
// working folders read only what is stored), so that every question by kind
// gets the folder the settings load chose.
void ProgramStartSteps::LoadFolders() {
    CConfigurationManager* manager = GetConfigurationManager();
    if (manager == nullptr) return;
    const auto working = [](int kind) {
        std::string folder;
        GetFolderByTypeStr(kind, nullptr, &folder, kFolderProgramWide | kFolderNoCreate);
        return folder;
    };
    // The current folders are the root record's (export and takes start as
    // the project folder, import as the audio temporary folder), unless a
    // working folder of the kind is stored.
    const auto currentOf = [&](int kind, const std::string& root) {
        const std::string stored = working(kind);
        return stored.empty() ? root : stored;
    };
    CurrentFolders current;
    current.import = loaded_.ssb_ImportDirectory0;
    current.exportFolder = currentOf(kExportKind, loaded_.ssb_ExportDirectory);
    current.take = currentOf(kTakesKind, loaded_.ssb_TakeDirectory);
    current.scan = working(kScansKind);
    folders_ = ProgramFolders{};
    folders_.hdDirectory = working(kAudioTempKind);
    folders_.vipDirectory = working(kProjectsKind);
    folders_.userImportDirectory1 = current.import;
    LoadFolderSettings(*manager, ApplicationProfile(), folderServices_, current, folders_);
    LoadCompanionPrograms(ApplicationProfile(), folderServices_, companions_);
    foldersAtLoad_ = folders_;
    for (const auto& [kind, member] : kFolderKinds) {
        const std::string& folder = folders_.*member;
        if (!folder.empty() && SetFolderByType(kind, nullptr, folder.c_str(), kFolderProgramWide) != S_OK)
            TraceLine("Start-up: the folder of kind %d (%s) is not taken\n", kind, folder.c_str());
    }
}

// The working folders as they are now go back into the record first: a
// folder chosen during the run is saved.
void ProgramStartSteps::SaveFolders() {
    for (const auto& [kind, member] : kFolderKinds) {
        std::string folder;
        if (GetFolderByTypeStr(kind, nullptr, &folder, kFolderProgramWide | kFolderNoCreate) == S_OK)
            folders_.*member = folder;
    }
    if (!SaveFolderSettings(ApplicationProfile(), folders_, foldersAtLoad_, companions_))
        TraceLine("Shut-down: the program's folders could not all be written\n");
    foldersAtLoad_ = folders_;
}

bool ProgramStartSteps::CountExternalOpen(CWem4App& app) {
    const CProjectFileName name(ClassifyCommandLineFile(app.CommandLine(), false, nullptr).path);
    if (name.HasExtension(".DIP") || name.HasExtension(".MVP")) RecordFeatureUse("DoubleClickFromExtern", "DIP_ACTIONS");
    return true;
}

bool ProgramStartSteps::KeepFontRecord(CWem4App&) {
    // The save compares with this copy; the skin's fonts start from the record.
    fontAtStart_ = font_;
    if (font_.height != 0) SetProgramFontRecord(ToLogFont(font_));
    monitor_.ShowHint(7908, kMonitorSource, __LINE__);
    return true;
}

bool ProgramStartSteps::CreateLayoutManager(CWem4App&) {
    CreateRecentFileList(ProgramSettingsSnapshot().MaxMRU, &ApplicationProfile());
    // A manager makes the preview window when a layout shows the video window:
    // the creation table is filled before the manager copies it.
    RegisterGraphicsLayoutWindowClass();
    DropLayoutManager(false);
    InstallShippedLayouts();
    // The list: the shipped presets, then the user's own layouts; the
    // editing screen's layout is the one the program starts with.
    layouts_ = std::make_unique<layout::CLayoutWndManager>();
    layouts_->Init(layout::GetBuiltInLayoutBlock(), layout::LAYOUT_NUM_EDIT);
    if (!HasLayoutFileOf(*layouts_, layout::LAYOUT_NUM_EDIT)) {
        // Nothing lost: the program starts with its preview window standing
        // by itself. Said in the log and on the standard error (an install
        // without its layouts is a fault the user can mend).
        const std::string text = "no window layout of the editing screen could be read from \"" +
                                 layout::GetLayoutFilePath(layout::LayoutLocationPreset, "*.pmly") + "\" or \"" +
                                 layout::GetLayoutFilePath(layout::LayoutLocationUser, "*.umly") +
                                 "\" (missing or damaged); the preview window stands by itself";
        TraceAtLoggerLevel("Start-up: %s", text.c_str());
        err_ << "vidcraft: " << text << "\n";
        layouts_.reset();
    } else {
        MainFrameLayout().SetLayoutManager(layouts_.get());
    }
    SetIplErrorHandling(ProgramSettingsSnapshot());
    return true;
}

bool ProgramStartSteps::RegisterDocumentTemplate(CWem4App& app) {
    app.AddDocTemplate(new CWemMultiDocTemplate);
    // A shown project is closed through its window, whose document frees it.
    InstallProjectWindowCloseServices(true);
    // The frame's movie rows and the command line's movie, as long as the frame lives.
    mainWindow_.Step([] { InstallMovieCommands(true); }, [] { InstallMovieCommands(false); });
    // Files dropped from a file manager open and load through the program's answers.
    mainWindow_.Step([] { InstallDroppedFileAnswers(true); }, [] { InstallDroppedFileAnswers(false); });
    monitor_.ShowHint(7909, kMonitorSource, __LINE__);
    ExportServices().LoadDevicePresets();
    // An export's shut-down of the computer runs the main window's countdown.
    mainWindow_.Step([] { movie_export::SetExportShutDown(&ShutDownComputerAfterCountdown); },
                     [] { movie_export::SetExportShutDown(nullptr); });
    // The GUI library read its settings when its services were installed.
    monitor_.ShowHint(7910, kMonitorSource, __LINE__);
    return true;
}

bool ProgramStartSteps::CreateMainFrame(CWem4App&) {
    // The frame's own 20 ms timer drives the autosave clock from its creation on.
    ResetAutosaveClock();
    // The main frame with its layout side: the layout manager sizes it like its other windows.
    auto frame = std::make_unique<CMainFrameLayoutWnd>();
    if (!frame->LoadFrame(CMainFrame::kResourceId, CMainFrame::kStyle, nullptr, nullptr)) {
        TraceAtLoggerLevel("Start-up: the main window could not be made (its skin is incomplete)");
        return false;
    }
    // The latest skin picture (the velocity map) missing: the window exists,
    // but the program does not go on with it.
    if (frame->BitmapLoadResult() == 0) {
        TraceAtLoggerLevel("Start-up: the main window's skin is incomplete");
        return false;
    }
    CMainFrameLayoutWnd* made = frame.release();
    made->BecomeMainFrame();
    RECT r{};
    made->GetWindowRect(&r);
    TraceAtLoggerLevel("Start-up: the main window is made (%d x %d, %d bits per pixel)", r.right - r.left,
                       r.bottom - r.top, made->ScreenBits());
    // The layout that shows the program's windows is not built: the frame
    // shows itself once accepted.
    made->ShowWindow(SW_SHOW);
    made->UpdateWindow();
    mainWindow_.AtTearDown([made] {
        if (made->m_hWnd != nullptr) made->DestroyWindow();
        delete made;
    });
    return true;
}

bool ProgramStartSteps::RegisterFilters(CWem4App&) {
    if (MediaServices().IsUserInGroup(kAdministrators)) {
        monitor_.ShowHint(7911, kMonitorSource, __LINE__);
        CaptureServices().RegisterTovekFilters();
    }
    monitor_.ShowHint(7912, kMonitorSource, __LINE__);
    return true;
}

bool ProgramStartSteps::RegisterAutoPlay(CWem4App&) {
    // This system has no AutoPlay server to register.
    monitor_.ShowHint(7913, kMonitorSource, __LINE__);
    return true;
}

bool ProgramStartSteps::AnnounceProgramOpen(CWem4App&) {
    // The file import controller was made with the engines' seams.
    TraceLine("CmOpen\n");
    // The partner messaging answers the start-up's seam and the main window's link messages.
    partners::InstallPartnerMessaging(true);
    ArrangerStartServices().AnnounceProgramOpen(nullptr);
    monitor_.ShowHint(7914, kMonitorSource, __LINE__);
    return true;
}

bool ProgramStartSteps::CheckScreenRequirements(CWem4App&) {
    const ScreenSize screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // A display the window layer refused for its depth left the program on
    // the head-less screen: its depth is the one that counts.
    const int bits = refusedScreenDepth_ != 0     ? refusedScreenDepth_
                     : screenDc_ != nullptr ? ::GetDeviceCaps(screenDc_, BITSPIXEL)
                                            : 32;
    // The main frame's skin, whose "minScreenSize" may raise the minimum, is not built yet.
    const bool ok = ::CheckScreenRequirements(
        screen, bits, MinimumScreenSize(nullptr),
        [screen] {
            const std::string text = LoadStringTempOr(1754, "");
            // A question that cannot be asked (no main window to ask in yet)
            // counts as "Ignore", as a hidden one does: the program goes on,
            // and the log says why its windows may not fit.
            if (!AppServices().HasMainFrame()) {
                TraceAtLoggerLevel("Start-up: %s (this screen: %d x %d; not asked without a main window)",
                                   text.c_str(), screen.width, screen.height);
                return 1;
            }
            return AskTwoButtonsRememberedOrByKey(text.c_str(), 1089, 1583, 1, kMonitorSource, 1168, nullptr,
                                                  static_cast<int32_t>(kIconExclamation));
        },
        [this, bits] {
            // Said where a user without a main window sees it too: the log
            // and the standard error, then the message itself.
            const std::string text = LoadStringTempOr(1755, "The program requires at least 16-bit color depth.");
            TraceAtLoggerLevel("Start-up: %s (this screen: %d bits per pixel)", text.c_str(), bits);
            err_ << "vidcraft: " << text << " (this screen: " << bits << " bits per pixel)\n";
            ShowMessageID(1755, 0);
        });
    return ok;
}

void ProgramStartSteps::OpenPreviewWindow(CWnd* frame) {
    // Without a layout the preview stands at the main window's top right,
    // 400 x 300 and its frame; it shows itself when the movie plays.
    RECT r{};
    frame->GetWindowRect(&r);
    const RECT at{r.right - 440, r.top + 80, r.right - 20, r.top + 80 + 340};
    if (OpenGraphics(frame, at, "Preview", false) == nullptr) {
        TraceAtLoggerLevel("Start-up: the preview window could not be made");
        return;
    }
    // Undone the last first: the services go before the window.
    mainWindow_.AtTearDown([] { CloseGraphics(); });
    InstallPreviewWindowServices();
}

bool ProgramStartSteps::TakeLayoutPreviewWindow() {
    if (!layouts_) return false;
    layout::CLayoutWnd* video = layouts_->FindRegisteredWindow(layout::LAYOUT_WINDOW_VISIBLE_VIDEO);
    if (video == nullptr || FindGraphicsWindow(kGraphicsRoleMainWindow) == nullptr) return false;
    // The manager made it; it goes after its services, before the manager.
    layout::CLayoutWndManager* manager = layouts_.get();
    mainWindow_.AtTearDown([manager] {
        if (layout::CLayoutWnd* w = manager->FindRegisteredWindow(layout::LAYOUT_WINDOW_VISIBLE_VIDEO))
            layout::DestroyLayoutWindow(w);
    });
    InstallPreviewWindowServices();
    return true;
}

void ProgramStartSteps::InstallPreviewWindowServices() {
    SetGraphicsWindowAccess(&ProgramGraphicsWindows());
    SetSkinDialogServices(&ProgramPreviewSkinDialogServices());
    InstallFrameServices(&g_previewFrameServices);
    SetVideoToolServices(&PreviewZoomToolServices());
    mainWindow_.AtTearDown([] {
        SetVideoToolServices(nullptr);
        InstallFrameServices(nullptr);
        SetSkinDialogServices(nullptr);
        SetGraphicsWindowAccess(nullptr);
    });
}

void ProgramStartSteps::DropLayoutManager(bool save) {
    if (!layouts_) return;
    MainFrameLayout().SetLayoutManager(nullptr);
    // The user's changes of the layouts go into the user's layout files.
    if (save) layouts_->SaveLayoutList(layout::LayoutLocationUser);
    layouts_.reset();
}

bool ProgramStartSteps::RegisterMainFrameLayout(CWem4App&) {
    // The main window joins the layout manager as its window "MainFrame".
    if (auto* frame = dynamic_cast<CMainFrameLayoutWnd*>(GetMainFrame())) {
        frame->JoinLayout();
        // The first switch shows the editing screen's layout: the manager
        // makes its preview window docked at its place in the main window.
        if (layouts_ != nullptr && layouts_->GetCurrentLayout() != nullptr) {
            layout::LayoutSwitchRequest first;
            first.visibleWindows = layouts_->GetCurrentLayout()->GetVisibleWindows();
            first.options = layouts_->GetCurrentLayout()->GetOptions();
            first.flags = layout::kSwitchStartUp;
            layouts_->SwitchLayout(first);
        }
        if (!TakeLayoutPreviewWindow()) {
            if (layouts_) {
                TraceAtLoggerLevel("Start-up: the layout made no preview window; it stands by itself");
                err_ << "vidcraft: the layout made no preview window; it stands by itself\n";
            }
            OpenPreviewWindow(frame);
        }
    }
    monitor_.ShowHint(7915, kMonitorSource, __LINE__);
    return true;
}

bool ProgramStartSteps::EnableShellOpen(CWem4App&) {
    monitor_.Mark("EnableShellOpen");
    // Documents open by the desktop's own file associations; nothing to register.
    monitor_.ShowHint(7916, kMonitorSource, __LINE__);
    Start3dManagerWiring(effects3d_);
    monitor_.Mark("Start3DEffectManager");
    return true;
}

bool ProgramStartSteps::UpdateProcessorSpeed(CWem4App&) {
    NotYetJoined("the processor speed settings");
    monitor_.ShowHint(7925, kMonitorSource, __LINE__);
    return true;
}

bool ProgramStartSteps::ConfigureFrameCache(CWem4App&) {
    ConfigureProgramFrameCache();
    LinkEnginesWiring(engines_);
    monitor_.Mark("ConfigureFrameCache");
    return true;
}

bool ProgramStartSteps::OpenAudioOutput(CWem4App&) {
    const bool lowLatency = (ProgramSettingsSnapshot().Flags2 & 0x20) != 0 && lowLatencyAudio_;
    if (!(lowLatency ? UseDirectSoundOutput() : UseWaveOutOutput()))
        TraceLine("Start-up: the audio output could not be chosen while sound plays\n");
    // From here on the file says the program runs: a 0 found at the next
    // start shows that this run did not end normally. Written to disk now,
    // not only at exit, so that a crash leaves it there.
    CProgramIniAppServices& profile = ApplicationProfile();
    if (!WriteNormalAbort(profile, 0) || !profile.SaveIni())
        TraceLine("Start-up: the running mark could not be written to the settings file\n");
    monitor_.Mark("OpenAudioOutput");
    return true;
}

bool ProgramStartSteps::ReopenDebugWindows(CWem4App&) {
    ReopenDebugDialogsWiring(debugWindows_);
    monitor_.ShowHint(7919, kMonitorSource, __LINE__);
    return true;
}

namespace {

// The main screen the program was left on; a stored number that names no
// screen shows the editing screen. Nothing without a main frame.
void ShowFirstScreen() {
    if (GetMainFrame() == nullptr) return;
    const int stored = ProgramSettingsAccess()->InitialTab;
    if (SetMainScreenModeGlobal(stored, kSwitchScreen) == 0) {
        TraceLine("Start-up: the stored main screen %d names no screen; the editing screen is shown\n", stored);
        SetMainScreenModeGlobal(kMainScreenEdit, kSwitchScreen);
    }
}

}  // namespace

bool ProgramStartSteps::CreateFirstProject(CWem4App&) {
    // The first movie, empty, in its child frame; it joins the disc project
    // (made in a later step, which decides what that means before it exists).
    if (CreateNewProject(nullptr, kNewProjectAddToDisc, nullptr) == nullptr)
        TraceLine("Start-up: the first movie could not be made\n");
    monitor_.Mark("CreateFirstProject");
    ShowFirstScreen();
    monitor_.ShowHint(7920, kMonitorSource, __LINE__);
    AppServices().SetMainFrameHintText(std::string());
    return true;
}

bool ProgramStartSteps::StoreInterfaceThread(CWem4App&) {
    // Stored when the root record was made, before any worker thread ran.
    if (SampleBase* root = GetSampleBase(); root != nullptr && root->sb_UiThreadId != CurrentThreadNumber())
        TraceLine("Start-up: the user-interface thread is not the one that made the root record\n");
    monitor_.ShowHint(7922, kMonitorSource, __LINE__);
    return true;
}

bool ProgramStartSteps::RunCrashGuard(CWem4App& app) {
    monitor_.ShowHint(7921, kMonitorSource, __LINE__);
    DiscServices().InitDiscProject(nullptr);
    app.SetBackupRestored((ShellServices().RunCrashGuard() & 2) != 0);
    return true;
}

bool ProgramStartSteps::AskNewProject(CWem4App& app) {
    if (app.BackupRestored()) return true;
    chosenProject_.clear();
    app.SetNewProjectResult(app.CommandLine().empty() ? ShellServices().ShowNewProjectDialog(chosenProject_) : 1);
    return true;
}

bool ProgramStartSteps::CheckFolderSpace(CWem4App&) {
    // A full or missing recording or disc image folder: a better one is proposed.
    IFolderSpaceQuestions questions;
    CheckDirectorySpaces(
        folders_.captureDirectory,
        [this](const std::string& folder) {
            folders_.captureDirectory = folder;
            ProgramSettingsAccess()->ssb_CaptureDirectory = folder;
            TraceLine("Start-up: the recordings go to \"%s\"; the media explorer has no shortcut to update\n",
                      folder.c_str());
        },
        folders_.tempDirectory,
        [this](const std::string& folder) {
            folders_.tempDirectory = folder;
            TraceLine("Start-up: the disc images go to \"%s\"\n", folder.c_str());
        },
        questions);
    monitor_.ShowHint(7921, kMonitorSource, __LINE__);
    return true;
}

bool ProgramStartSteps::ApplyNewProject(CWem4App& app) {
    if (app.BackupRestored()) return true;
    if (ProjektInfo* start = GetCurrentPI()) SetProjectSavedFlag(start, 0);
    // The new-project dialog is not built: it brings no settings to apply to the start project.
    if (app.NewProjectResult() < 0) ShellServices().OpenChosenProject(chosenProject_);
    return true;
}

bool ProgramStartSteps::InitMidiSystem(CWem4App&) {
    monitor_.ShowHint(7924, kMonitorSource, __LINE__);
    static const struct {
        long id;
        const char* fallback;
    } kFormats[] = {{3370, "%ld.%03ld"},
                    {3371, "%ld.%03ld.%03ld"},
                    {3372, "%ld.%03ld.%03ld.%03ld"},
                    {3373, "%ld.%03ld.%03ld.%03ld.%03ld"}};
    versionFormats_.clear();
    for (const auto& f : kFormats) versionFormats_.push_back(LoadStringTempOr(f.id, f.fallback));
    MusicServices().InitMidiSystem();
    monitor_.Mark("InitMidiSystem");
    return true;
}

bool ProgramStartSteps::OpenCommandLineFile(CWem4App& app) {
    if (!headlessFile_.empty()) {
        // A head-less run reports what it loaded, and its exit code says whether it could.
        headlessFileLoaded_ = LoadStartFile(headlessFile_, out_, err_);
        return true;
    }
    const CommandLineFile file = ClassifyCommandLineFile(app.CommandLine(), app.BackupRestored(), [](const std::string& path) {
        return CProjectFileName(path).IsMovieProjectFile(1);
    });
    switch (file.kind) {
        case CommandLineFileKind::None:
            break;
        case CommandLineFileKind::MultiTrack:
            ImportMultiTrackDescription(file.path.c_str(), 1);
            break;
        case CommandLineFileKind::Project:
            if (ProjektInfo* pi = LoadProject(file.path.c_str(), 1, nullptr, 0, 0, -1, 120.0f, nullptr))
                BroadcastProjectEvent(pi, nullptr, 24, 0);
            break;
        case CommandLineFileKind::Movie:
            OpenMovie(file.path, nullptr, 1);
            break;
        case CommandLineFileKind::Ignored:
            TraceLine("Start-up: %s on the command line is not a file the program opens\n", file.path.c_str());
            break;
    }
    return true;
}

bool ProgramStartSteps::InitMidiDevices(CWem4App&) {
    monitor_.Mark("InitMidiDevices");
    // The MIDI devices open when a sync or an input asks for them.
    AppServices().FocusMainFrame();
    if (FastestCopyRoutine.load() == -1) RunCopyBenchmark();
    monitor_.ShowHint(7926, kMonitorSource, __LINE__);
    return true;
}

bool ProgramStartSteps::LoadShortcuts(CWem4App&) {
    StartShortcutsWiring(mainWindow_);
    monitor_.Mark("LoadShortcuts");
    ShellServices().StartUsageStatistics();
    ShellServices().CountProgramStart(1);
    monitor_.Mark("StartUsageStatistics");
    return true;
}

bool ProgramStartSteps::SetMenuAppearance(CWem4App&) {
    // The menus' default look: the sizes, the skin's menu colours (text,
    // selected text, selected and normal background), grey for disabled
    // items, the headline colour 0x3000, and zeros for the rest.
    QZMenuProperties look;
    look.itemWidth = 5;
    look.itemHeight = 10;
    look.textHeight = 11;
    look.selectedTextHeight = 11;
    look.textColor = GetSkinColor(kMenuTextColor);
    look.selectedTextColor = GetSkinColor(kMenuSelectedTextColor);
    look.disabledColor = 0x808080;
    look.selectedBackgroundColor = GetSkinColor(kMenuSelectedBackgroundColor);
    look.backgroundColor = GetSkinColor(kMenuBackgroundColor);
    look.headlineColor = 0x3000;
    look.headlineTextColor = look.headlineUnderlineColor = 0;
    look.defaultItemColor = look.selectedDefaultItemColor = 0;
    look.font = look.selectedFont = look.headlineFont = look.defaultItemFont = LOGFONT{};
    look.itemMargins = RECT{0, 0, 0, 0};
    ::SetMenuAppearance(look);
    return true;
}

bool ProgramStartSteps::EnterRunningState(CWem4App& app) {
    app.SetState(kApplicationStateRunning);
    DeferredMessage message;
    while (ArrangerStartServices().TakeDeferredMessage(message))
        ::SendMessage(message.window, message.message, message.wParam, message.lParam);
    return true;
}

bool ProgramStartSteps::StartDvOutput(CWem4App& app) {
    if (ApplicationProfile().GetIniInt("Video Settings", "RealtimeDVPlayoutMode", 0) == 1 &&
        CaptureServices().SetDVLiveOutput(nullptr, true, true) && !app.Headless())
        ShowMessageID(5251, 0);
    return true;
}

bool ProgramStartSteps::CheckForUpdates(CWem4App&) {
    monitor_.ShowHint(7928, kMonitorSource, __LINE__);
    CheckUpdateAtStart();
    return true;
}

bool ProgramStartSteps::CreateProjectBin(CWem4App& app) {
    MediaServices().CreateProjectBin();
    // A run without a screen has no one to answer the question; the installer's choice still applies.
    if (app.FirstStart()) ShowBasicSettings(false, !app.Headless());
    return true;
}

bool ProgramStartSteps::RestoreLayoutFocus(CWem4App&) {
    // Without a layout manager no layout window was focused before.
    return true;
}

bool ProgramStartSteps::InitializeHelp(CWem4App& app) {
    // Help pages open in the desktop's browser, which needs no start.
    app.SetHelpCookie(0);
    return true;
}

bool ProgramStartSteps::NormalisePriority(CWem4App&) {
    const int policy = ::sched_getscheduler(0);
    if (policy == SCHED_FIFO || policy == SCHED_RR) {
        sched_param normal{};
        if (::sched_setscheduler(0, SCHED_OTHER, &normal) != 0)
            TraceLine("Start-up: the real-time priority could not be lowered\n");
    }
    return true;
}

bool ProgramStartSteps::ResumeAutoPlay(CWem4App&) {
    monitor_.Mark("ResumeAutoPlay");
    return true;
}

bool ProgramStartSteps::CloseStartupMonitor(CWem4App&) {
    monitor_.Close();
    return true;
}

// --- Shut-down after a normal run ------------------------------------------------

void ProgramStartSteps::StopDvOutput(CWem4App&) { CaptureServices().StopDVOutput(1); }

void ProgramStartSteps::StopMidi(CWem4App&) {
    // MIDI inputs are opened and closed by the sync that uses them.
    MusicServices().StopMidiSync();
}

void ProgramStartSteps::FreeDiscModule(CWem4App&) {
    DiscServices().DeleteDiscModuleDisc();
    DiscServices().FreeDiscModule();
}

void ProgramStartSteps::ReleaseScreenDc(CWem4App&) {
    if (screenDc_ != nullptr) ::ReleaseDC(nullptr, screenDc_);
    screenDc_ = nullptr;
}

void ProgramStartSteps::AnnounceProgramClose(CWem4App&) {
    ArrangerStartServices().AnnounceProgramClose();
    partners::InstallPartnerMessaging(false);
}

void ProgramStartSteps::ReleaseImportController(CWem4App&) {
    // The import controller's readers feed the frame cache's workers: they go
    // with the frame cache, after its workers have ended.
}

void ProgramStartSteps::SaveSettings(CWem4App& app) {
    if (settingsLoaded_) {
        // Only a completed start-up saves; the save ends with "NormalAbort" 1.
        ProgramSettings now = ProgramSettingsSnapshot();
        now.MainframeSkinIndex = GetSkinNumber();  // a skin chosen during the run is kept
        SaveProgramSettings(ApplicationProfile(), kFontSection, font_, fontAtStart_, now, loaded_,
                            SettingsSaveState{app.State(), false});
        if (app.State() == kApplicationStateRunning) SaveFolders();
    }
    SaveEngineFileSettings();
    if (CQZCRecentFileList* recent = GetRecentFileList()) recent->WriteList();
}

void ProgramStartSteps::FreeRasProxy(CWem4App&) { FreeRasProxyLibrary(); }

void ProgramStartSteps::CloseMixerAndModules(CWem4App&) {
    MixerServices().CloseMixer();
    ExportServices().ReleaseModulePool();
    effects3d_.TearDown();
}

void ProgramStartSteps::RemoveStateListener(CWem4App& app) {
    if (SampleBase* root = GetSampleBase(); root != nullptr && root->sb_ListenerAccu != nullptr)
        root->sb_ListenerAccu->RemoveApplicationStateListener(&app);
}

void ProgramStartSteps::FreeSampleMemory(CWem4App&) {
    // Sample memory goes with the model's root, after the frame cache.
}

void ProgramStartSteps::FreeVfxGlobals(CWem4App&) {
    // The effect hosts' tables go with the frame cache, whose workers render with them.
}

void ProgramStartSteps::FreeVideoCacheBitmap(CWem4App&) {
    // No video cache bitmap is made in this build.
}

void ProgramStartSteps::DeletePreviewFile(CWem4App&) {
    CConfigurationManager* manager = GetConfigurationManager();
    if (manager == nullptr) return;
    const std::string folder = manager->GetProgramFolder();
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(folder) / "preview.avi", ec);
}

void ProgramStartSteps::DeleteGlobalLocks(CWem4App&) {
    // The locks live with the data they guard and end with the process; the
    // frame cache's two in any case outlive its workers.
}

void ProgramStartSteps::DestroySmartPreview(CWem4App&) {
    MusicServices().DestroySmartPreview();
    debugWindows_.TearDown();
}

void ProgramStartSteps::FrameworkExit(CWem4App& app) {
    mainWindow_.TearDown();
    app.SetExitCode(app.FrameworkExitCode());
}

void ProgramStartSteps::DeleteLayoutManager(CWem4App&) { DropLayoutManager(true); }

void ProgramStartSteps::RevokeAutoPlay(CWem4App&) {}

void ProgramStartSteps::StopLogger(CWem4App&) { ShutdownLogger(); }

void ProgramStartSteps::UninitializeHelp(CWem4App&) {}

void ProgramStartSteps::FreeFrameCache(CWem4App&) {
    // Playback and the frame workers end first, then the links, the seams,
    // the DSP plug-ins and, last, the model's root record.
    engines_.TearDown();
}

void ProgramStartSteps::SaveIniDocument(CWem4App&) {
    if (!ApplicationProfile().SaveIni()) TraceLine("Shut-down: the settings file could not be written\n");
}

void ProgramStartSteps::ApplySettingsReset(CWem4App& app) {
    if (!app.ResetRequested() || app.IniPath().empty()) return;
    // The next start begins with the default settings; the old ones are kept beside.
    const std::string backup = ChangeExtensionStr(app.IniPath(), ".bak");
    std::error_code ec;
    std::filesystem::remove(backup, ec);
    if (std::filesystem::exists(app.IniPath(), ec)) std::filesystem::rename(app.IniPath(), backup, ec);
    if (ec) TraceLine("Shut-down: the settings file could not be put aside: %s\n", ec.message().c_str());
}

void ProgramStartSteps::UninitializeCom(CWem4App&) {
    ::OleUninitialize();
    ::CoUninitialize();
}

// --- The short exit ------------------------------------------------------------------

void ProgramStartSteps::ShortExit(CWem4App& app) {
    // What a start that ended early made goes again, the root last; the
    // settings are not saved. The logger's last lines (why start-up ended)
    // reach the file.
    monitor_.Close();
    FreeRasProxyLibrary();
    ReleaseEverythingMade();
    ReleaseScreenDc(app);
    ShutdownLogger();
    ::CoUninitialize();
}

}  // namespace vidcraft
