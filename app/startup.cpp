#include "app/startup.h"

#include "app/online/online_route.h"
#include "app/program_start_steps.h"
#include "app/shell/wem4_app.h"

#include "app/program_wiring.h"
#include "app/startup_parts.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/arranger/curves/curves_install.h"
#include "app/arranger/dialogs/ui/object_dialogs_install.h"
#include "app/arranger/drawing/drawing_install.h"
#include "app/arranger/editing/arranger_editing_install.h"
#include "app/arranger/media/media_install.h"
#include "app/arranger/media/object_media_exchange.h"
#include "app/arranger/mouse/file_drop_handler.h"
#include "app/arranger/storyboard/storyboard_clipboard.h"
#include "app/arranger/storyboard/ui/storyboard_windows_install.h"
#include "app/arranger/storyboard/ui/photo_overview.h"
#include "app/arranger/trim/ui/trim_output_windows.h"
#include "app/arranger/trim/ui/trim_window.h"
#include "app/arranger/mouse/ruler_mouse_install.h"
#include "app/arranger/mouse/arranger_mouse_install.h"
#include "app/arranger/editing/snap_positions.h"
#include "app/arranger/editing/view_editing_install.h"
#include "app/arranger/views/arranger_view_services.h"
#include "app/views/markers/marker_drawing.h"
#include "app/dialogs/objects/program_colour_chooser.h"
#include "app/movies/movie_program_links.h"
#include "app/movies/new_and_open_movie.h"
#include "app/dialogs/shortcuts/shortcut_activation.h"
#include "app/dialogs/shortcuts/shortcut_files.h"
#include "app/dialogs/shortcuts/shortcut_frame_stand_in.h"
#include "app/frame/current_project.h"
#include "app/frame/preview_host.h"
#include "app/preview/play_position_display.h"
#include "app/preview/transport_shuttle.h"
#include "app/preview/project_video_format.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/main_frame_services.h"
#include "app/frame/screen_modes.h"
#include "app/views/view_keys.h"
#include "app/paths/working_folder_lookup.h"
#include "app/shell/application_profile.h"
#include "app/shell/application_small_services.h"
#include "app/shell/program_settings_file.h"
#include "core/config/app_services_ini.h"
#include "model/arrangement/arranger_services.h"
#include "core/config/config_manager.h"
#include "core/config/program_folders_settings.h"
#include "core/events/program_listener.h"
#include "core/log/logger.h"
#include "engine/video/modes/dshow_video_mode.h"
#include "engine/video/modes/preview_mode_adapter.h"
#include "app/preview/ui/graphics_window.h"
#include "engine/video/modes/video_mode_owner.h"
#include "engine/video/modes/video_mode_settings.h"
#include "engine/video/projects/media_file_project.h"
#include "gui/controls/base/animated_icon.h"
#include "gui/treelist/QZTreeListCtrl.h"
#include "core/core_services.h"
#include "core/dialogs/logging_console.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/audio_services.h"
#include "engine/audio/play/play_services.h"
#include "engine/video/cd/cd_services.h"
#include "engine/video/vfx/auto_levels_store.h"
#include "engine/video/vfx_chains/vfx_chains_services.h"
#include "engine/video/vfx_modules/vfx_modules_services.h"
#include "engine/video/vfx_ui/vfx_ui_services.h"
#include "engine/video/index/video_services.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/plugins/dsp_plugin_loader.h"
#include "engine/audio/files/effect_settings_files.h"
#include "engine/audio/files/project_chain_bytes.h"
#include "engine/audio/mixing/arrangement_mixer.h"
#include "engine/audio/offline/wave_processing.h"
#include "engine/audio/play/play_display.h"
#include "engine/audio/play/conversion_mixdown.h"
#include "engine/audio/play/mixdown.h"
#include "engine/audio/play/play_chains.h"
#include "engine/audio/host/access/host_access.h"
#include "engine/audio/services/dsp_playback_services.h"
#include "engine/audio/play/play_unit.h"
#include "engine/video/jpx/jpx_session.h"
#include "engine/video/title_ui/title_editor_runner.h"
#include "engine/video/cd/cd_import_format_dialog.h"
#include "engine/video/cd/cd_track_save.h"
#include "engine/video/cache/frame_cache.h"
#include "engine/video/cache/frame_cache_workers.h"
#include "engine/video/cache/frame_worker.h"
#include "engine/video/cache/reader_params.h"
#include "engine/video/filmstrips/object_filmstrips.h"
#include "engine/video/thumbnails/arrangement_thumbnails.h"
#include "engine/video/transitions/transition_info.h"
#include "engine/video/output/output_cache_link.h"
#include "engine/video/counters/performance_counters.h"
#include "engine/video/ui/debug_dialog_reopening.h"
#include "engine/video/ui/qzv_settings_dialog.h"
#include "engine/video/projects/media_description.h"
#include "engine/video/import/media_file_openers.h"
#include "engine/video/import/sound_channel_extraction.h"
#include "engine/video/readers/audio/media_tag_readers.h"
#include "engine/video/readers/audio/ogg_import.h"
#include "model/media/media_tag_services.h"
#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/samples/sample_readers.h"
#include "engine/video/geometry/object_picture_answers.h"
#include "engine/video/media/finder_media_services.h"
#include "engine/video/media/l3codec_loader.h"
#include "engine/video/media/media_format_services.h"
#include "engine/video/geometry/media_properties.h"
#include "engine/video/options/video_engine_options.h"
#include "engine/video/pictures/picture_cache.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/vfx_chains/plugin_chain_effect_transfer.h"
#include "engine/video/vfx_chains/plugin_chain_project_bytes.h"
#include "engine/video/vfx_chains/plugin_chain_queries.h"
#include "engine/video/vfx_chains/video_plugin_manager_entry.h"
#include "engine/video/vfx_modules/legacy_effects.h"
#include "engine/video/export/export_services.h"
#include "export/export_engine.h"
#include "export/export_library_services.h"
#include "app/commands/tools_transport_services.h"
#include "engine/video/export/host_comm_export.h"
#include "engine/video/export/module_pool.h"
#include "engine/video/vfx_modules/vfx3d_manager.h"
#include "engine/video/vfx_modules/vfx_description.h"
#include "engine/video/vfx_modules/vfx_host_services.h"
#include "engine/video/vfx_modules/vfx_kind_loaders.h"
#include "engine/video/vfx_modules/vfx_object_hooks.h"
#include "model/import/load_file_as_object_services.h"
#include "engine/video/loading/vfx_scan_services.h"
#include "engine/video/kernels/pixel_kernels.h"
#include "engine/video/readers/reader_pool.h"
#include "engine/video/import/reader_services.h"
#include "engine/video/title_ui/transition_series_dialog.h"
#include "engine/video/titles/title_data.h"
#include "engine/video/title_editing/title_utilities.h"
#include "app/paths/working_folders.h"
#include "app/play_video_link.h"
#include "app/program_folder_choices.h"
#include "app/program_gui_services.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "app/widgets/requester/skinned_requester.h"
#include "app/widgets/toolbars/toolbar_services.h"
#include "app/transition_arranger.h"
#include "engine/video/transitions/transition_apply.h"
#include "engine/video/transitions/transition_media_loader.h"
#include "engine/video/transitions/transition_services.h"
#include "model/import/conversion/conversion_services.h"
#include "model/import/copy_in/media_copy_in.h"
#include "model/insert/open_file_services.h"
#include "engine/video/effectvalues/engine_resize_geometry.h"
#include "engine/video/vfx/palette_effect.h"
#include "engine/video/vfx/render_effects.h"
#include "engine/video/vfx/source_corrections.h"
#include "engine/video/effects/ui/curve_clipboard.h"
#include "engine/video/vfx_chains/qz_plugin.h"
#include "engine/video/vfx_chains/video_plugin_log.h"
#include "engine/video/vfx_chains/video_plugin_manager.h"
#include "engine/video/vfx_chains/video_plugin_search_settings.h"
#include "engine/video/vfx_ui/video_plugin_manager_dialog.h"
#include "engine/video/vfx_ui/video_plugin_probe.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/library/library_settings.h"
#include "gui/program/gui_program_services.h"
#include "model/arrangement/sample_base.h"
#include "model/edl/edl_commands.h"
#include "model/insert/album/album_import.h"
#include "model/insert/insert_mode.h"
#include "model/templates/collage_services.h"
#include "model/records/effect_parameter_table.h"
#include "model/records/arrangement_mixdown.h"
#include "model/records/program_settings.h"
#include "model/records/sample_memory_playback.h"
#include "model/model_services.h"
#include "platform/afx/wnd.h"
#include "platform/base/trace.h"
#include "platform/x11/screen.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/loading/kind_loaders.h"
#include "model/loading/loader_import_services.h"
#include "model/projects/takes/object_file_services.h"
#include "model/loading/program_loader_services.h"
#include "model/loading/project_loader_services.h"
#include "model/loading/loader_project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/loading/project_loader.h"
#include "model/loading/project_file_load.h"
#include "model/import/conversion/project_converter.h"
#include "model/projects/effect_chain_bytes.h"
#include "model/projects/video_plugin_chain_bytes.h"
#include "model/projects/saving/autosave.h"
#include "model/projects/saving/saver_services.h"
#include "platform/base/clock.h"
#include "platform/ui/timers.h"
#include "model/projects/wave/overview_building.h"
#include "model/projects/wave/wave_project_save_services.h"

namespace vidcraft {

namespace {

constexpr std::string_view kUsage =
    "usage: vidcraft [--version] [--help] [--headless] [FILE]\n"
    "  --version   print the program version and exit\n"
    "  --help      print this text and exit\n"
    "  --headless  start without a display (also when DISPLAY is set) and shut down again\n"
    "  FILE        with --headless: a movie or media file to load (the exit code is 1 when it\n"
    "              cannot be); else the file the program opens at start\n"
    "  -register, -unregister, /SUITE_NO_HIDDEN_DIALOGS\n"
    "              set up or remove the desktop integration, or ask every hidden question\n"
    "              again, and end without a window\n";

// The application's settings store: the program's own settings file.
CProgramIniAppServices& ProgramSettingsFile() { return ApplicationProfile(); }

// Writes the settings file back and lets go of it and of the folders computed
// for it, so a later start reads everything afresh (the core index let go of
// the settings store before).
void ReleaseSettingsFile() {
    if (CConfigurationManager* manager = GetConfigurationManager()) manager->Reset();
}

// The owners of the file kinds the project loader hands on that this
// program has: object and preset files, effect files and 3D transitions,
// titles (the other owners answer that they are missing).
class ProgramKindLoaderOwners final : public VfxKindLoaderOwners {
public:
    ProjektInfo* CreateTitleProject(const std::string& path, ProjektInfo* parent, double /*length*/) override {
        return ::CreateTitleProject(path.c_str(), parent);
    }
};

// Saving with media converts compressed audio to WAV through the converter.
class ProgramSaverServices final : public ISaverServices {
public:
    HRESULT ConvertMedia(int32_t type, const std::string& target, const std::string& source, bool capitalize,
                         std::string& converted) override {
        std::string written = target;
        CProjectConverter converter;
        const HRESULT hr = converter.Convert(type, written, source, capitalize ? 1 : 0);
        if (SUCCEEDED(hr)) converted = written;
        return hr;
    }
};

ProgramSaverServices& SaverConverter() {
    static ProgramSaverServices services;
    return services;
}

// What the project loader hands on: album and play-list files open as new
// arrangements, edit decision lists through the EDL import, and media imported
// from discs and sticks are copied onto the hard disk first.
class ProgramLoaderImports final : public ILoaderImportServices {
public:
    ProjektInfo* ImportForeignProjectList(const std::string& path, std::string* error) override {
        return ImportAlbumFile(path, error);
    }
    ProjektInfo* ImportEdlList(const std::string& path, std::string* error) override {
        return ImportEdlDocumentFile(path, error);
    }
    HRESULT CopyMediaIntoProject(int mode, ProjektInfo* parent, MediaCopyInRequest& request) override {
        return RunMediaCopyInForLoader(mode, parent, request);
    }
};

ProgramLoaderImports& LoaderImports() {
    static ProgramLoaderImports services;
    return services;
}

ProgramKindLoaderOwners& KindOwners() {
    static ProgramKindLoaderOwners owners;
    return owners;
}

// Albums get the video engine's built-in cross-fade between their pictures.
class AlbumCrossfades final : public IAlbumImportServices {
public:
    bool ApplyTransition(ProjektInfo* /*pi*/, PlayListEntry* ple, int32_t length) override {
        CTransitionInfo transition;
        transition.Reset();
        return transition.SetType(kTransitionCrossfade, nullptr) && transition.ApplyToObject(ple, length, true);
    }
};

// Collages give their decorations the movie's aspect ratio through the
// media's own (the other steps keep the model's defaults until the
// arranger's views and the collage preview window exist).
class MediaCollageServices final : public ICollageServices {
public:
    HRESULT SetObjectAspectRatio(PlayListEntry* ple, double ratio) override {
        return ::SetObjectAspectRatio(ple, ratio);
    }
};

// Effect hosts stop a running playback (before an effect's settings show)
// through the play units and ask the current video mode whether there is one
// and whether it mixes in hardware; the 3D manager's mode switches and the
// sound pool they also ask about are not built.
class PlayUnitVfxHost final : public IVfxHostServices {
public:
    bool IsPlaying() override { return ::IsPlaying(nullptr, 0); }
    void StopPlayback() override { ::StopPlayback(0); }
    // The registered main frame (none until the frame registers itself).
    void* GetMainFrameHwnd() override { return ::GetMainFrameHwnd(); }
    bool PostMainFrameMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
        return PostToMainFrame(message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
    }
    // The current video mode's answers (no mode of this build mixes in hardware).
    bool VideoModeSupportsHardwareMixer() override { return PublishedModeHasHardwareMixer(); }
    bool HasVideoMode() override { return HasPublishedVideoMode(); }
};

// Media projects ask whether the current video mode mixes in hardware.
class VideoModeMediaProjects final : public IMediaProjectServices {
public:
    bool HasHardwareMixerVideoMode() override { return PublishedModeHasHardwareMixer(); }
};

VideoModeMediaProjects& MediaProjectAnswers() {
    static VideoModeMediaProjects services;
    return services;
}

// The arranger's question for the project the user works on is the main
// frame's current project; its views and drawing keep the defaults until the
// arranger is built.
class FrameArrangerServices final : public IArrangerServices {
public:
    ProjektInfo* GetCurrentPI() override { return ::GetCurrentPI(); }
};

FrameArrangerServices& ArrangerAnswers() {
    static FrameArrangerServices services;
    return services;
}

// The settings file's services ask the main frame and the shell: whether a
// main frame is registered (any thread), its focus and hint line, and the
// program's short name of the root record.
class ProgramShellAnswers final : public IProgramShellAnswers {
public:
    bool HasMainFrame() override { return ::HasMainFrame(); }
    void FocusMainFrame() override { ::FocusMainFrame(); }
    void SetMainFrameHintText(const std::string& text) override { ::SetMainFrameHintText(text.c_str()); }
    std::string GetProgramTextShort() override { return ::GetProgramTextShort(); }
};

ProgramShellAnswers& ShellAnswers() {
    static ProgramShellAnswers answers;
    return answers;
}

// DSP plug-ins and audio objects start a project's playback through the play units.
class PlayUnitDspPlayback final : public IDspPlaybackServices {
public:
    bool StartProjectPlayback(ProjektInfo* pi) override { return StartPlayback(pi, 0, 0) != 0; }
};

PlayUnitDspPlayback& DspPlayback() {
    static PlayUnitDspPlayback services;
    return services;
}

PlayUnitVfxHost& VfxHost() {
    static PlayUnitVfxHost services;
    return services;
}

MediaCollageServices& CollageAspects() {
    static MediaCollageServices services;
    return services;
}

AlbumCrossfades& AlbumTransitions() {
    static AlbumCrossfades services;
    return services;
}

}  // namespace

int RunProgram(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    bool headless = false;
    // The program's own switches are taken out; what remains is the command
    // line start-up reads (its switches begin with one '-' or a '/').
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == "--version") {
            out << "vidcraft " VIDCRAFT_VERSION "\n";
            return 0;
        }
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return 0;
        }
        if (arg == "--headless") {
            headless = true;
            continue;
        }
        if (arg.starts_with("--")) {
            err << "vidcraft: unknown option '" << arg << "'\n" << kUsage;
            return 2;
        }
        rest.emplace_back(arg);
    }
    // With a display it is reached first, so a missing X server shows at start;
    // head-less, the program shuts down again once started.
    const bool onScreen = !headless && plat::x11::Connect();
    ProgramStartSteps steps(out, err);
    if (!headless) steps.SetRefusedScreenDepth(plat::x11::RefusedDepth());
    // A head-less run loads the file it names and reports what it loaded.
    if (headless && rest.size() == 1 && !rest[0].empty() && rest[0][0] != '-') {
        const CommandLineModes modes = ClassifyCommandLine(rest[0]);
        if (!modes.registerShell && !modes.unregister && !modes.resetHiddenDialogs) steps.SetHeadlessFile(rest[0]);
    }
    int code = 0;
    {
        CWem4App app(steps, rest, !onScreen);
        const bool started = app.InitInstance() != FALSE;
        if (started) {
            if (onScreen)
                out << "vidcraft " VIDCRAFT_VERSION ": started on the display\n" << std::flush;
            else
                out << "vidcraft " VIDCRAFT_VERSION ": started head-less, shutting down\n";
        }
        // On the display the main window's loop runs until the window goes
        // (its close, or the end of the session), then the exit steps.
        const int exitCode = started && onScreen && app.GetMainWnd() != nullptr ? app.Run() : app.ExitInstance();
        // Ended by request (register, unregister, questions reset): a normal end.
        if (!started && !app.ExitWithoutWindow() && !app.Modes().resetHiddenDialogs) code = 1;
        else if (!steps.HeadlessFileLoaded()) code = 1;
        else code = exitCode;
    }
    plat::x11::Disconnect();
    return code;
}

bool LoadStartFile(const std::string& file, std::ostream& out, std::ostream& err) {
    ProjektInfo* pi = LoadProject(file.c_str(), 5, nullptr, 0, 0, -1, 120.0f, nullptr);
    if (pi == nullptr) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(LastLoadProjectResult()));
        err << "vidcraft: cannot load " << file << " (" << code << ")\n";
        return false;
    }
    int32_t objects = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        if (pi->pi_Type == PI_TYPE_VIRTUAL) objects += si->si_PlayListEntryCount;
    out << "loaded " << file << ": " << (pi->pi_Type == PI_TYPE_VIRTUAL ? "movie" : "media") << ", "
        << pi->pi_SampleInfoCount << (pi->pi_Type == PI_TYPE_VIRTUAL ? " tracks, " : " channels, ") << objects
        << " objects\n";
    return true;
}

namespace {

// What the running program installed, undone at shut-down.
ProgramWiring& Wiring() {
    static ProgramWiring wiring;
    return wiring;
}

// The keyboard shortcuts' window of a program started without its main
// window (the wiring's own runs); the main window holds them when it exists.
// The screen whose menus decide which shortcuts run is the main frame's.
class ProgramShortcutFrameStandIn final : public ShortcutFrameStandIn {
public:
    int GetMainScreenMode() override { return ::GetMainScreenMode(); }
};

ShortcutFrameStandIn& ProgramShortcutFrame() {
    static auto* frame = new ProgramShortcutFrameStandIn;
    return *frame;
}

// Start-up step 15: the shortcut table of the settings (the built-in one
// when they hold none) and the lookup with the edit screen's active keys,
// in the main window once it was made.
void StartShortcuts() {
    IShortcutMainFrame* frame = ShortcutMainFrame();
    if (frame == nullptr) {
        if (!ProgramShortcutFrame().Create()) {
            TraceLevel(5, "StartProgram: the keyboard shortcuts have no main frame window\n");
            return;
        }
        frame = &ProgramShortcutFrame();
    }
    LoadShortcutTable(nullptr, nullptr);
    const ShortcutTable& table = frame->GetShortcutTable();
    RebuildShortcutLookup(table.size(), table.data());
    // The tool bars' tooltips name the current shortcuts of their commands.
    SetToolTipTextSource([](UINT id) { return GetTooltipWithShortcuts(id); });
}

void StopShortcuts() {
    SetToolTipTextSource(nullptr);
    ProgramShortcutFrame().Destroy();
    ClearShortcutLookup();
}

// The project lookup of the loader, with every folder by kind (projects,
// takes, temporary files, the audio temporary folder, exports ...) and a
// project's own folder from the working folders: the one answer the model's
// and the engines' questions by kind get.
class ProgramProjectLookupServices final : public IProjectLookupServices {
public:
    std::string GetFolderByType(int kind, ProjektInfo* pi) override { return folders_.GetFolderByType(kind, pi); }
    void RememberFolderByType(int kind, const std::string& folder) override {
        Loader().RememberFolderByType(kind, folder);
    }
    std::string MakeExtractionFileName(const std::string& mediaPath, int32_t titleNumber, int option) override {
        return Loader().MakeExtractionFileName(mediaPath, titleNumber, option);
    }
    std::string MakeAudioProjectName(const std::string& mediaPath) override {
        return Loader().MakeAudioProjectName(mediaPath);
    }
    int32_t GetDvdTitleNumber() override { return Loader().GetDvdTitleNumber(); }
    bool IsCdromPath(const std::string& path) override { return Loader().IsCdromPath(path); }
    bool IsSameMediaPath(const std::string& a, const std::string& b) override { return Loader().IsSameMediaPath(a, b); }
    ProjektInfo* OpenAudioProjekt(const std::string& path) override { return Loader().OpenAudioProjekt(path); }
    ProjektInfo* LoadProjectDefault(const std::string& path) override { return Loader().LoadProjectDefault(path); }
    void CloseProjekt(ProjektInfo* pi) override { Loader().CloseProjekt(pi); }
    bool DeleteAudioProjectFiles(const std::string& path, bool channelFiles) override {
        return Loader().DeleteAudioProjectFiles(path, channelFiles);
    }
    void SaveVideoDescriptionFile(ProjektInfo* pi) override { Loader().SaveVideoDescriptionFile(pi); }
    std::string AskWaveFileName(const std::string& suggested) override { return Loader().AskWaveFileName(suggested); }
    void ActivateFrameWindow(void* frame, bool throughMdiClient) override {
        Loader().ActivateFrameWindow(frame, throughMdiClient);
    }

private:
    static IProjectLookupServices& Loader() { return LoaderProjectLookup(); }
    WorkingFolderLookup folders_;
};

IProjectLookupServices& ProgramProjectLookup() {
    static ProgramProjectLookupServices lookup;
    return lookup;
}

// Opening a file by its type: transitions as the video effects see them,
// movies through the program's OpenMovie.
class ProgramOpenFileServices final : public TransitionOpenFileServices {
public:
    bool OpenMovie(const char* path, int flag) override {
        return path != nullptr && ::OpenMovie(path, static_cast<const CFileType*>(nullptr), flag) != nullptr;
    }
};

ProgramOpenFileServices& ProgramOpenFiles() {
    static ProgramOpenFileServices openFiles;
    return openFiles;
}

// Loading a file as an object: the video engine's answers, and the start of
// a file inserted into a bars-and-beats movie scaled by the file's tempo as
// the media module knows it (the sound pool's, else a loaded media project's).
class ProgramLoadFileServices final : public VideoLoadFileServices {
public:
    int32_t ScalePositionToFileTempo(ProjektInfo* pi, const char* tempoPath, int32_t position) override {
        return AdaptLengthToFileTempo(pi, tempoPath, position);
    }
};

ProgramLoadFileServices& ProgramLoadFiles() {
    static ProgramLoadFileServices loadFiles;
    return loadFiles;
}

// The seams of the model library: the engines' answers and the program's own.
ModelServices ProgramModelServices() {
    ModelServices model;
    // The root's 3D effect manager link is the effect hosts' communicator.
    model.root3dManagerServices = &Vfx3dManagerLink();
    // The import module table answers the model's file kind queries.
    model.fileKindServices = &ImportControllerFileKinds();
    model.playbackServices = &PlaybackEngineServices();
    // Video thumbnails and the video question go through the reader rows.
    model.thumbnailServices = &ReaderThumbnailServices();
    model.videoSoundtrackServices = &ReaderVideoSoundtrackServices();
    // Videos dropped or loaded become media projects with their reader open;
    // Ogg Vorbis files wave projects of their conversion.
    model.waveImportServices = &MediaFileOpeners();
    // Loading a title file gives the object its title data and text; "Plugins"
    // folders are scanned for effect descriptions; a new effect object gets
    // its module data when it is made; an inserted file's start follows its tempo.
    model.loadFileServices = &ProgramLoadFiles();
    model.effectObjectSetUp = &VfxObjectSetUp();
    model.objectColourServices = &VideoObjectColours();
    // Media aspect ratios and frame rates come from the readers; a movie's
    // format is set with the preview quality.
    model.movieFormatServices = &PreviewMovieFormat();
    model.objectStretchServices = &MediaObjectStretch();
    // Older pictures' sizes are converted in the frame the geometry gives.
    model.objectPictureServices = &GeometryObjectPictures();
    // Master video effects render through the object frame effects.
    model.masterEffectServices = &vidcraft::video::vfx::PipelineMasterEffects();
    // Templates drop an object's cached picture stages through its picture cache.
    model.templateServices = &PictureTemplateServices();
    // Switching an object's effects flushes its cached picture stages.
    model.objectEffectServices = &PictureEffectServices();
    // Project files found by a lookup are loaded through the project loader.
    model.projectLookupServices = &ProgramProjectLookup();
    // Analysed media keep what was learnt in their video description files.
    model.videoDescriptionServices = &MediaVideoDescriptions();
    // Wave projects are saved as WAVE files.
    model.projektSaveServices = &ProgramProjektSavers();  // the wave project savers with the program's file dialog
    // The insert commands read Shift, Ctrl and Alt from the keyboard.
    model.insertCommandServices = &ProgramInsertCommandKeys();
    // Overviews of imported, processed and grown samples are rebuilt; the
    // audio readers of compressed samples are closed with their samples.
    static SampleReaderInfoServices sampleServices(OverviewBuildingServices());
    model.sampleInfoServices = &sampleServices;
    // The arranger's normalise, surround, reverse and split commands run offline in the audio engine.
    model.waveProcessingServices = &OfflineWaveProcessing();
    // A transition template dropped on a cut applies its transition there.
    model.mediaLoaderServices = &TransitionFileLoader();
    // Copied and pasted effect sets carry the objects' plug-in chains.
    model.effectTransferServices = &PluginChainEffectTransfer();
    model.collageServices = &CollageAspects();
    // Project files read and write the objects' chains of video plug-ins and
    // (LIST "AUFX") of audio effects through the engines.
    model.videoPluginChainBytes = &PluginChainProjectBytes();
    model.effectChainBytes = &EngineEffectChainBytes();
    // Objects and the media browser take their names from Ogg Vorbis comments and ID3 tags.
    model.mediaTagServices = &MediaTagReaders();
    // The 5.1 sound of a video is extracted into three stereo wave projects.
    static SoundChannelExtraction soundChannels;
    model.surroundServices = &soundChannels;
    // Opening an alpha video of the transition lists treats it as a
    // transition; a movie opened by its file type is shown as the movie to work on.
    model.openFileServices = &ProgramOpenFiles();
    // The loader shows a movie it loaded for itself in a document of its own;
    // the multi-track import makes its movie as every new movie is made.
    model.loadedMovieShowServices = &ProgramMovieShows();
    model.multiTrackImportServices = &ProgramMultiTrackImports();
    // Media not where a project expects them are searched for, then asked about;
    // compressed originals are decoded for the search.
    model.projectLoaderServices = &ProgramLoaderServices();
    model.loaderImportServices = &LoaderImports();
    model.projectFinderServices = &MediaFinder();
    model.projectFileLoadServices = &ProgramFileLoadServices();
    model.kindLoaderOwners = &KindOwners();
    // Albums get cross-fades between their pictures.
    model.albumImportServices = &AlbumTransitions();
    // Media converted to WAV are mixed down by the audio engine, and so are exports.
    model.conversionServices = &MixdownConversionServices();
    model.arrangementMixdown = EngineArrangementMixdown();
    model.saverServices = &SaverConverter();
    // A deleted project closes the dialogs that show it.
    model.projectServices = &ProgramProjects();
    // Undo takes multicam mode along with the step it restores.
    model.undoServices = &ProgramUndo();
    model.arrangerServices = &ArrangerAnswers();
    return model;
}

// Exports flush the playback's frame caches when the first one starts and
// adopt an exporter's aspect ratio into the project; the DV live output
// keeps its default.
class ProgramExportServices final : public video_export::IExportServices {
public:
    HRESULT SetProjectVideoFormat(ProjektInfo* project, int32_t width, int32_t height, double aspect,
                                  double /*frameRate*/) override {
        return ApplyExportAspectRatio(project, width, height, aspect);
    }
    void FlushFrameCaches() override {
        FlushOutCache();
        FlushInCache();
    }
    // The background work indicator is the animated icon of a skinned static.
    bool AnimateBackgroundWork(HWND control, bool run) override {
        auto* icon = dynamic_cast<CQZAnimatedIconControl*>(CWnd::FromHandlePermanent(control));
        if (icon == nullptr) return false;
        if (run)
            icon->StartIconAnimation();
        else
            icon->StopIconAnimation(false);
        return true;
    }
};

// A finished export opened as the program option word asks: the tools'
// launcher, which starts the desktop's opener with the file as its argument.
bool OpenExportedFileWithDesktop(const std::vector<std::string>& argv) {
    return ToolsTransportServices().OpenUrlOrDocument(argv);
}

// The seams of the video engine library.
VideoServices ProgramVideoServices() {
    VideoServices video;
    // ".tpt" presets dropped on or made into titles, with the titles' place
    // and the title preview they use.
    // Title objects open in the title editor's logic, available once a
    // session (the window layer's modal loop) drives it.
    video.titleEditor = &ProgramTitleEditorRunner();
    // Objects' source frames run through the chains' source stages.
    video.objectPluginRenderer = &ObjectVideoPluginRenderer();
    // Pictures edited with the picture-edit engine are corrected when it is there.
    video.jpxCorrections = &vidcraft::video::jpx::SessionJpxCorrections();
    // The effect host says which files are effects.
    video.videoEffectFileProbe = &VfxEffectFileProbe();
    // Transitions find their neighbours through the arranger; plug-in, alpha
    // video and 3D transitions open their files as media through the project loader.
    video.transitionArranger = &ProgramTransitionArranger();
    video.transitionServices = &TransitionMediaLoader();
    video.transitionSeriesDialog = &SeriesDialogRunner();
    // A thumbnail that arrives marks the objects whose filmstrip shows it.
    video.filmstripRedrawServices = &ObjectFilmstripRedraw();
    // The frame cache drops pictures and reads the threading settings through the frame workers.
    video.frameCacheWorkers = &ProgramPictureCacheWorkers();
    // The resize arithmetic of older projects measures objects with the engine's geometry.
    video.resizeGeometryServices = &bwds_compat::EngineResizeGeometry();
    // The media code's open and save dialogs are the program's file dialogs.
    video.fileDialogHost = &ProgramFileDialogs();
    static ProgramExportServices exportServices;
    video.exportServices = &exportServices;
    // QZV exports show their settings dialog.
    video.qzvWriterSettingsDialog = &ProgramQzvWriterSettingsDialog();
    // Automatic levels analysed on render threads are stored on this thread.
    video.autoLevelsStore = &vidcraft::video::vfx::ProgramAutoLevelsStore();
    // The engine paints through the current video mode, into the window of its owner.
    // Without a mode, the main preview window's monitor through its window context.
    // The graphics windows, with the trim window's left monitor taking the preview while it is open.
    video.outputWindowServices = &ProgramTrimAwareOutputWindows();
    video.mediaProjectServices = &MediaProjectAnswers();
    return video;
}

}  // namespace

void ReleaseProgramSettingsFile() {
    ReleaseSettingsFile();
}

// The application services of core come first: every later step reads its
// settings through them.
void InstallCoreWiring(ProgramWiring& wiring) {
    // The settings file answers core, the logging console opens for the
    // logger registry, the number entry, the progress windows and the
    // requesters open in the program's skin; the rest keep their head-less defaults.
    CoreServices core;
    core.appServices = &ProgramSettingsFile();
    core.loggerControlDialog = &LoggingConsoleControlDialog();
    core.smallDialogsUi = &ProgramSmallDialogs();
    core.progressUi = &ProgramProgress();
    // Every message and question shows in the skinned requester (headless
    // answers without a display; a worker's goes to the main window).
    core.requesterUi = &ProgramRequesters();
    core.messageBoxUi = &ProgramRequesters();
    wiring.Install(core, &InstallCoreServices);
    // Whether a main frame exists, its focus and hint line come from the frame's own registration.
    wiring.Step([] { SetProgramShellAnswers(&ShellAnswers()); }, [] { SetProgramShellAnswers(nullptr); });
}

void InstallGuiWiring(ProgramWiring& wiring) {
    // The skinned GUI library's services (name table, reader cache, shared
    // bitmaps, timer object) exist before the first skinned window and go after
    // the last; its settings: flags 0, the default character set, no file.
    wiring.Step(
        [] {
            InitGuiLibraryObject();
            InitGuiLibrary(GuiLibraryInitParams{});
        },
        [] {
            ShutdownGuiLibraryObject();
            ResetGuiLibrarySettings();
        });
    // The designer makes the library's real control classes; the others stay plain windows.
    wiring.Step([] { InstallGuiControls(); }, &UninstallGuiControls);
    // A colour button's chooser is the program's colour dialog with the saved custom colours.
    wiring.Step(&InstallProgramColourChooser, &UninstallProgramColourChooser);
    // The main frame's online commands, link actions and news feed events.
    wiring.Step(&InstallOnlineSide, [] { SetMainFrameOnlineRoute(nullptr); });
    // Tree-list controls: the "QZTLC" name answers with the program's factory;
    // their element pools are given back after the last window is gone.
    wiring.Step(&EnterTreeListModule, &FreeAllPools);
    // The program's dialogs ask the application for fonts, skin and option
    // flags, and the layout engine which windows are its own.
    GuiProgramServices dialogBase;
    dialogBase.guiAppServices = &ProgramGuiApp();
    dialogBase.layoutWindowServices = &ProgramLayoutWindowTest();
    wiring.Install(dialogBase, &InstallGuiProgramServices);
    // The platform modules' trace lines (a JPEG library failure, a cut RIFF
    // header) go to the program's log at the level of its trace lines, until the log goes.
    wiring.Step([] { plat::SetPlatformTraceSink([](const char* line) { TraceLineText(line); }); },
                [] { plat::SetPlatformTraceSink(nullptr); });
    // The engines' parts that outlive every seam installed below them.
    wiring.AtTearDown(&vidcraft::video::jpx::UnloadJPXModule);
}

void CreateEffectsWiring(ProgramWiring& wiring) {
    wiring.Step(&CreatePaletteEffect, &DestroyPaletteEffect);  // the palette effect's table from the program's data
    // Released once no thread measures any more.
    wiring.Step(&RegisterPermanentPerformanceCounters, &ReleasePerformanceCounters);
}

void InstallEngineWiring(ProgramWiring& wiring) {
    wiring.AtTearDown(&UnloadDspPlugins);
    // The import module table; the pool's readers go before the table that made them.
    wiring.Step([] { CreateFileImportController(); },
                [] {
                    ReleaseAllReaders();
                    ReleaseFileImportController();
                });
    // One index per library, lowest first.
    wiring.Install(ProgramModelServices(), &InstallModelServices);
    // The arranger window's scroll bars and buttons, and the views' bitmaps the project length frees.
    wiring.Step(&InstallArrangerDrawing, &UninstallArrangerDrawing);
    // The tracks' and objects' envelope curves drawn over them.
    wiring.Step(&InstallArrangerCurves, &UninstallArrangerCurves);
    // Long operations show their progress in the main frame's work display,
    // whose own text rests meanwhile (after the model's index, which sets the
    // status progress back).
    wiring.Step(&InstallMainFrameServices, &UninstallMainFrameServices);
    // The preview's refresh requests go to the main frame; its pre-listening to the program's player.
    wiring.Step(&InstallPreviewHost, &UninstallPreviewHost);
    // While a project plays, the position heard reaches the views' play cursor, the time displays and its followers.
    wiring.Step(&InstallPlayPositionDisplay, [] {
        // A running shuttle stops while the play engine is still there.
        ResetTransportShuttle();
        UninstallPlayPositionDisplay();
    });
    // The arranger's views answer the model's questions about views and
    // object rectangles (after the model's index, which would reset them).
    wiring.Step(&InstallArrangerServices, &UninstallArrangerServices);
    // The markers' redraw draws them into the views' rulers.
    wiring.Step(&InstallMarkerDrawing, &UninstallMarkerDrawing);
    // Positions placed in the views snap by the arranger's rules.
    wiring.Step(&InstallArrangerSnapping, &UninstallArrangerSnapping);
    // Select all, lock, the colours, snap and grid points and loop fitting act on the objects.
    wiring.Step(&InstallArrangerEditing, &UninstallArrangerEditing);
    // Normalize, reverse, resample and pitch shift write the selected objects' media into new files.
    wiring.Step(&InstallArrangerMedia, &UninstallArrangerMedia);
    // The storyboard's slot commands, its drop places and the deletion code's hand-over.
    wiring.Step(&InstallStoryboardEditing, &UninstallStoryboardEditing);
    // The views make the storyboard's window; zoom and select-all ask the project's draw-mode window first.
    wiring.Step(&InstallStoryboardWindows, &UninstallStoryboardWindows);
    // The object properties and duration dialogs open for their commands.
    wiring.Step(&InstallObjectDialogs, &UninstallObjectDialogs);
    // A movie's photo overview opens over the main frame; the exit closes it.
    wiring.Step(&InstallPhotoOverview, &UninstallPhotoOverview);
    // The trim commands and a double click on a cut open the trim window.
    wiring.Step(&InstallTrimWindow, &UninstallTrimWindow);
    // Presses and drags in the rulers, the range, the scroll bars and the view buttons.
    wiring.Step(&InstallRulerMouseActions, &UninstallRulerMouseActions);
    // The views' mouse selects, moves, trims and lassoes the objects.
    wiring.Step(&InstallArrangerMouse, &UninstallArrangerMouse);
    // Files dragged over the timeline show where they land, and land there.
    wiring.Step(&InstallFileDrops, &UninstallFileDrops);
    // The wheel zooms and scrolls the views and their tracks (in front of the object mouse).
    wiring.Step(&InstallViewWheel, &UninstallViewWheel);
    // A new internal project's tracks mark the project's active view.
    wiring.Step([] { SetClipProjectServices(&ProgramClipProjects()); }, [] { SetClipProjectServices(nullptr); });
    // The model's folder choices are the program's folder chooser: media
    // copied from discs and drives, a slideshow's pictures, backups.
    wiring.Step(
        [] {
            SetCopyInServices(&ProgramCopyIn());
            SetSlideshowServices(&ProgramSlideshows());
            SetBackupServices(&ProgramBackups());
        },
        [] {
            SetBackupServices(nullptr);
            SetSlideshowServices(nullptr);
            SetCopyInServices(nullptr);
        });
    AudioServices audio;
    // Grouped presets are chosen in the program's file dialog.
    audio.groupedPresetUi = &ProgramGroupedPresets();
    audio.dspPlaybackServices = &DspPlayback();
    // Effects read and write their settings in chain files and INI sections.
    audio.effectSettingsFiles = &EffectSettingsFiles();
    // Effect plug-ins without a block size of their own take the play buffer's.
    audio.playBuffer = &PlayBufferAnswer();
    wiring.Install(audio, &InstallAudioServices);
    PlayServices play;
    // Until the main frame exists: its 20 ms timer on this thread keeps the
    // play cursor and the frame cache in step while sound plays, and runs the autosave.
    play.mainFrameTimerWork = [] { AutosaveTimerTick(plat::clock::TickCount()); };
    wiring.Install(play, &InstallPlayServices);
    // The automatic levels' window on this, the user-interface thread, made
    // before the render threads can reach it through the index and gone after.
    wiring.Step([] { vidcraft::video::vfx::ProgramAutoLevelsStore().Open(); },
                [] { vidcraft::video::vfx::ProgramAutoLevelsStore().Close(); });
    wiring.Install(ProgramVideoServices(), &InstallVideoServices);
    // The audio export's "DIR..." is the program's save dialog.
    ExportLibraryServices exports;
    exports.audioExportServices = &ProgramAudioExports();
    wiring.Install(exports, &InstallExportLibraryServices);
    // An export the program option word asks to open goes to the desktop's opener.
    wiring.Step([] { movie_export::SetExportFileOpener(&OpenExportedFileWithDesktop); },
                [] { movie_export::SetExportFileOpener(nullptr); });
    // The video modes' parking window goes with the windows of the run.
    wiring.Step([] {}, &DestroyVideoModeHelperWindow);
    // Title templates that are not found are chosen in the program's file dialog.
    wiring.Step([] { SetTitleFileDialog(&ProgramTitleFiles()); }, [] { SetTitleFileDialog(nullptr); });
    // Modules loaded through the pool are offered the program's host object.
    wiring.Step([] { SetHostCommObject(static_cast<IQZHostComm*>(&HostCommExport())); },
                [] { SetHostCommObject(nullptr); });
    wiring.AtTearDown(&EmptyModulePool);
    // Effect hosts stop a running playback (before an effect's settings show) through the play units.
    VfxModulesServices modules;
    modules.vfxHostServices = &VfxHost();
    wiring.Install(modules, &InstallVfxModulesServices);
    wiring.AtTearDown(&FreeLegacyHostTables);
    // Chains reach our own single-effect plug-ins (types 2 and 6); the manager
    // entry opens the video plug-in manager dialog for an object.
    VfxChainsServices chains;
    chains.singleEffectPluginMaker = &SingleEffectPlugins();
    chains.videoPluginManagerDialogRunner = &vidcraft::video::vfx::VideoPluginManagerDialogRunner();
    wiring.Install(chains, &InstallVfxChainsServices);
    // Copied CD tracks are saved through the CD import's format dialog.
    CdServices cd;
    cd.cdImportSaveDialog = &CdImportFormatSaveDialog();
    wiring.Install(cd, &InstallCdServices);
    // What the engines keep with the model's records, registered before the
    // root exists and unregistered after it and the last project released them:
    // objects' chains of video plug-ins are copied and released with them;
    // effect lists, effect items and the effect view read the chains; objects
    // of effect modules own their module data.
    wiring.Step(&RegisterVideoPluginChainHooks, &UnregisterVideoPluginChainHooks);
    wiring.Step(&RegisterPluginChainQueries, &UnregisterPluginChainQueries);
    wiring.Step(&RegisterVfxObjectHooks, &UnregisterVfxObjectHooks);
    // Arrangements, tracks and objects own their effect chains: built from the
    // factory, cloned with copied objects, released with their holders.
    wiring.Step(&RegisterArrangerAudioFx, &UnregisterArrangerAudioFx);
    // The engines' answers that stay for the life of the process: title objects
    // own their title data (copies get their own, frees free it), a copied title
    // gets a media project of its own for its rendered pictures, effects clone
    // by type through the factory, the audio hosts' directories hold the
    // accessors, arrangements play through the play units.
    RegisterTitleDataHooks();
    RegisterTitleProjectHooks();
    InstallAudioEffectFactory();
    InstallHostAccess();
    InstallArrangementMixer();
    vidcraft::video::kernels::InstallVideoKernels();
}

bool CreateRootWiring(ProgramWiring& wiring, std::ostream& err) {
    if (!CreateSampleBase()) {
        err << "vidcraft: the program's model could not be created\n";
        ReleaseSampleBase();
        return false;
    }
    wiring.AtTearDown(&ReleaseSampleBase);
    return true;
}

void Start3dManagerWiring(ProgramWiring& wiring) {
    // The 3D effect manager: absent in this build, which one log line notes.
    wiring.Step(&Start3dManager, &Stop3dManager);
}

void AddRootListeners() {
    // Playback stopping lifts the preloaded mark of every picture cache; an
    // arrangement's thumbnail goes with the arrangement. Both go with the root.
    if (GetSampleBase()->sb_ListenerAccu != nullptr) {
        GetSampleBase()->sb_ListenerAccu->AddPlayStateListener(&PictureCachePlaybackListener());
        GetSampleBase()->sb_ListenerAccu->AddProjectListener(&ArrangementThumbnailListener());
    }
}

void LoadEngineFileSettings() {
    // The working folders by kind from the settings file (kinds 1 and 6 from the root's folder settings).
    if (!LoadWorkingFolders()) TraceLevel(5, "StartProgram: the working folders could not be loaded\n");
    LoadFolderSettings(ProgramSettingsSnapshot().ssb_HDDirectory);
    LoadVEFlags();
    VideoPluginLogCategory();         // the video plug-in hosts' log category
    LoadVideoPluginSearchSettings();  // where video plug-ins are looked for
    // The video modes' settings of section "VideoOptiMode".
    if (CConfigurationManager* manager = GetConfigurationManager()) LoadVideoModeSettings(manager->GetUserIniPath());
}

void ConfigureProgramFrameCache() {
    // The cache level decides the frame cache's settings over what the INI file said.
    ConfigureFrameCache(ProgramSettingsSnapshot().DynamicFrameCacheSize);
}

void LinkEnginesWiring(ProgramWiring& wiring) {
    // The preview stores into and paints from the frame cache; played sound
    // feeds the visualisations and web streams play through their pump;
    // playback renders ahead into the frame cache and shows its frames in step
    // with the sound.
    wiring.Step([] { LinkOutputAndFrameCache(true); }, [] { LinkOutputAndFrameCache(false); });
    wiring.Step([] { LinkPlayedSoundToStreams(true); }, [] { LinkPlayedSoundToStreams(false); });
    wiring.Step([] { LinkPlaybackAndFrameCache(true); }, [] { LinkPlaybackAndFrameCache(false); });
    // Playback ends and the frame workers are joined before the links go and
    // before the pictures and projects they read go.
    wiring.AtTearDown([] {
        AbortPlaybackNow();
        CloseAllWaveOut();
        ShutdownFrameWorkers();
    });
    // The outside Layer-3 codec, when a module folder holds it (absent: logged only).
    ProgramL3CodecLoader();
}

void ReopenDebugDialogsWiring(ProgramWiring& wiring) {
    // The debug dialogs open at the last end come back where they were.
    wiring.Step([] { ReopenDebugDialogs(); }, &CloseDebugDialogsAtExit);
}

// Until the main frame exists its 20 ms timer runs on a thread timer of
// this thread; the main frame takes it over when it is made.
void StartMainFrameTimerWiring(ProgramWiring& wiring) {
    wiring.Step(
        [] {
            ResetAutosaveClock();
            StartMainFrameTimer(nullptr);
        },
        &StopMainFrameTimer);
}

void StartShortcutsWiring(ProgramWiring& wiring) {
    wiring.Step(&StartShortcuts, &StopShortcuts);
}

void FinishWiring(ProgramWiring& wiring) {
    wiring.AtTearDown([] {
        vidcraft::video::effects::DeleteCurveClipboardFiles();
        ReleaseCurrentInsertMode();
    });
    // Plug-in scans probe candidate files through the registry.
    vidcraft::video::vfx::VfxUiServices vfxUi;
    vfxUi.videoPluginProbe = &vidcraft::video::vfx::ProgramVideoPluginProbe();
    // A folder searched for plug-ins is chosen in the program's folder chooser.
    vfxUi.videoPluginManagerDialogUi = &ProgramVideoPluginManagerChoices();
    wiring.Install(vfxUi, &vidcraft::video::vfx::InstallVfxUiServices);
    // The manager dialog keeps its search folders in the settings when it goes.
    wiring.AtTearDown([] {
        vidcraft::video::vfx::ReleaseVideoPluginManagerDialog();
        SaveVideoPluginSearchSettings();
    });
}

void SaveEngineFileSettings() {
    if (!SaveFolderSettings()) TraceLevel(5, "ShutDownProgram: the folder settings could not be saved\n");
    SaveVEFlags();
    SaveVideoModeSettings();
}

void LoadProgramFileSettings() {
    // The option words as the program's own start reads them: the bits a
    // load always sets (the sample-rate adaption of sound among them) hold
    // here too, with or without a settings file.
    {
        ProgramSettingsAccess settings;
        LoadProgramSettingsTable(ApplicationProfile(), *settings);
    }
    LoadEngineFileSettings();
    LoadCurveColors();
}

void SaveProgramFileSettings() {
    SaveEngineFileSettings();
    if (!SaveCurveColors()) TraceLevel(5, "ShutDownProgram: the curve colours could not be saved\n");
}

bool StartProgram(std::ostream& err) {
    // Each step below is undone at shut-down, in the reverse order: what comes
    // first here goes last there.
    ProgramWiring& wiring = Wiring();
    wiring.AtTearDown([] {
        ReleaseSettingsFile();
        ShutdownLogger();
    });
    InstallCoreWiring(wiring);
    InstallGuiWiring(wiring);
    CreateEffectsWiring(wiring);
    InstallEngineWiring(wiring);
    if (!CreateRootWiring(wiring, err)) {
        wiring.TearDown();
        return false;
    }
    Start3dManagerWiring(wiring);
    AddRootListeners();
    LoadProgramFileSettings();
    ConfigureProgramFrameCache();
    LinkEnginesWiring(wiring);
    ReopenDebugDialogsWiring(wiring);
    StartMainFrameTimerWiring(wiring);
    StartShortcutsWiring(wiring);
    FinishWiring(wiring);
    return true;
}

void ShutDownProgram() {
    SaveProgramFileSettings();
    Wiring().TearDown();
}

}  // namespace vidcraft
