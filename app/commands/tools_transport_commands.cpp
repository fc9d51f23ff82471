/*
 * Carries out the tool, assistant and transport commands by checking the project and passing the
 * work to services, dialogs or the model. Related commands share a handler that picks its variant
 * from the command id, and several update handlers repeat the lookup of their command so that the
 * menu state matches it. The online export entries are the one state kept here: the main window
 * fills a map by command id, and both the command and its update handler read it. Movie sound
 * export and render measurement do their work directly inside the call, so the user interface
 * waits for them.
 */
#include "app/commands/tools_transport_commands.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <vector>

#include "app/commands/command_availability.h"
#include "app/arranger/arranger_view_services.h"
#include "app/commands/capture_import_services.h"
#include "app/commands/command_objects.h"
#include "app/dialogs/edl/edl_export_dialog.h"
#include "app/dialogs/movie/movie_settings_services.h"
#include "app/dialogs/objects/audio_video_offset.h"
#include "app/dialogs/objects/audio_video_offset_dialog.h"
#include "app/frame/main_frame.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/screen_modes.h"
#include "app/preview/transport_shuttle.h"
#include "app/views/view_modes.h"
#include "app/views/view_project_ops.h"
#include "app/views/view_services.h"
#include "core/dialogs/requester_questions.h"
#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "core/messages/app_services.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/usage/feature_use.h"
#include "engine/audio/play/mixdown.h"
#include "engine/video/title_ui/combined_effect_save_dialog.h"
#include "engine/video/ui/allocator_debug_dialog.h"
#include "engine/video/ui/frame_cache_debug_window.h"
#include "engine/video/ui/frame_cache_settings_dialog.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/discs/disc_split.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/objects/track_insert.h"
#include "platform/base/clock.h"
#include "platform/fs/file_info.h"
#include "platform/ui/message_queue.h"

namespace {

using command_objects::IsLoadedMovie;

constexpr size_t kWebAddressLimit = 1023;
// The render measurement: 1000 frames, one every 1764 samples (25 frames a
// second at 44.1 kHz), so real time is 40 s.
constexpr int32_t kMeasuredFrames = 1000;
constexpr int32_t kMeasuredFrameStep = 1764;
constexpr uint32_t kMeasuredRealTimeMs = 40000;
// The start marker's steps: one video frame, one pixel of the current view.
constexpr int kFrameStepUnit = 2;
constexpr int kPixelStepUnit = 6;
constexpr uint32_t kStartStepOptions = 10;
// The media explorer's command that the document hands on, and the
// settings dialog's page the document opens.
constexpr int kExplorerDocumentCommand = 16;
constexpr uint32_t kSettingsPageOfDocument = 0x4000000;

void StopArrangerPlayback(ProjektInfo* pi) {
    if (IsPlaying(pi, 0)) ProjectViewServices().StopPlaybackForEdit(pi, 0);
}

// The map is created on first use, so it does not depend on the initialisation order of other
// globals. All access to the entries goes through this one instance.
std::map<UINT, OnlineExportEntry>& OnlineEntries() {
    static std::map<UINT, OnlineExportEntry> entries;
    return entries;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    for (size_t i = 0; prefix[i] != '\0'; ++i) {
        // The cast is needed because std::tolower is undefined for negative values, which bytes
        // above 0x7f would be where char is signed.
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// The movie's track that holds the object; null when none does.
SampleInfo* TrackOfObject(ProjektInfo* pi, const PlayListEntry* object) {
    SampleInfo* found = nullptr;
    int32_t foundIndex = -1;
    command_objects::ForEachObject(pi, [&](PlayListEntry* ple, int32_t index) {
        // The test for a negative index keeps the first match. The index is then used as a track
        // position counted from 0, so 2 means two steps on from the first track.
        if (ple == object && foundIndex < 0) foundIndex = index;
    });
    if (foundIndex < 0) return nullptr;
    found = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    for (int32_t i = 0; found != nullptr && i < foundIndex; ++i) found = ListNextAs(found);
    return found;
}

int32_t CountTracks(ProjektInfo* pi) {
    int32_t count = 0;
    // Counts the list itself instead of relying on a stored count, so the limit check in
    // AddTrackCommand sees the tracks that are really linked in.
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) ++count;
    return count;
}

// The shown project before (after) the document's own in the project list.
ProjektInfo* NeighbourProject(ProjektInfo* pi, bool next) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr || pi == nullptr) return nullptr;
    ProjektInfo* previous = nullptr;
    bool passed = false;
    // With A shown, B not shown and C shown, the neighbour before C is A and the one after A is C.
    // The ends do not wrap: nothing comes before A or after C, and the result is null.
    for (auto* p = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); p != nullptr; p = ListNextAs(p)) {
        // Compared before the visibility test, so the document's own project is found even when it
        // is not a shown one. The continue keeps it from being returned as its own neighbour.
        if (p == pi) {
            if (!next) return previous;
            passed = true;
            continue;
        }
        if (!IsShownProjekt(p)) continue;
        if (passed) return p;
        previous = p;
    }
    return nullptr;
}

void RunAssistant(ProjektInfo* pi, bool soundtrack) {
    if (pi == nullptr) return;
    IToolsTransportServices& services = ToolsTransportServices();
    if (soundtrack) {
        SetMainScreenModeGlobal(0, kSwitchScreen);
        // The soundtrack assistant runs with view mode 0. The view is switched, and the markers
        // redrawn, only if another mode is active.
        if (pi->pi_DrawMode != 0) {
            SetProjectViewMode(pi, 0, true);
            ArrangerServices().DrawMarkers(pi);
        }
        // Use is recorded only after the assistant reports success, so a run that returns false is
        // not counted; the arrangement branch does the same.
        if (services.RunSoundtrackAssistant(pi)) vidcraft::RecordFeatureUse("Scorebuilder", "MODULES");
    } else if (services.RunArrangementAssistant(pi)) {
        vidcraft::RecordFeatureUse("UseVideoStyleWizard", "MODULES");
    }
}

}  // namespace

// --- online export entries --------------------------------------------------

void SetOnlineExportEntry(UINT id, const OnlineExportEntry& entry) { OnlineEntries()[id] = entry; }
void ClearOnlineExportEntries() { OnlineEntries().clear(); }
// The pointer leads into the map itself. It stays valid while other entries are added, but
// clearing the entries invalidates it, so look it up for each use and do not store it.
const OnlineExportEntry* FindOnlineExportEntry(UINT id) {
    auto it = OnlineEntries().find(id);
    return it != OnlineEntries().end() ? &it->second : nullptr;
}

bool IsWebAddress(const std::string& text) {
    if (text.empty() || text.size() > kWebAddressLimit) return false;
    size_t hostStart = 0;
    if (StartsWithNoCase(text, "https://"))
        hostStart = 8;
    else if (StartsWithNoCase(text, "http://"))
        hostStart = 7;
    else
        return false;
    // Read as unsigned so that bytes from 0x80 up pass; as negative values they would fall under
    // the 0x20 limit and be refused.
    for (unsigned char c : text) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    // A host must follow the scheme.
    return hostStart < text.size() && text[hostStart] != '/' && text[hostStart] != '?' && text[hostStart] != '#';
}

bool OpenNetworkLink(const std::string& text) {
    if (!IsWebAddress(text)) {
        // Only the length goes into the log, not the text that came from the network.
        TraceLine("An online link that is not a web address is not opened (%zu bytes)\n", text.size());
        return false;
    }
    // The link is an argument of its own. As the check above demands the http or https scheme, it
    // cannot begin with a dash and be taken for an option.
    if (ToolsTransportServices().OpenUrlOrDocument({"xdg-open", text})) return true;
    TraceLine("The online link could not be opened\n");
    return false;
}

void OnlineExportEntryCommand(DocumentCommandContext& context, UINT id) {
    const OnlineExportEntry* entry = FindOnlineExportEntry(id);
    if (entry == nullptr) return;
    // The service type is tested before the kind, so a web link opens whatever its kind says.
    // Other entries upload only with kinds 1 to 5, and the rest do nothing.
    if (entry->serviceType == kOnlineServiceWebLink) {
        OpenNetworkLink(entry->linkText);
        return;
    }
    if (entry->kind >= 1 && entry->kind <= 5) ToolsTransportServices().UploadOnlineEntry(context.project, *entry);
}

void UpdateOnlineExportEntry(DocumentCommandContext& context, CCmdUI& ui) {
    const OnlineExportEntry* entry = FindOnlineExportEntry(ui.m_nID);
    // Without an entry, or with a kind outside 1 to 5, the menu item is left untouched: neither
    // enabled nor disabled here.
    if (entry == nullptr) return;
    if (entry->serviceType == kOnlineServiceWebLink) {
        ui.Enable(TRUE);
        return;
    }
    if (entry->kind >= 1 && entry->kind <= 5)
        ui.Enable(ToolsTransportServices().CanUploadOnlineEntry(context.project, *entry) ? TRUE : FALSE);
}

// --- measurements -----------------------------------------------------------

RenderMeasurement MeasureRendering(ProjektInfo* pi) {
    RenderMeasurement result;
    if (pi == nullptr) return result;
    IToolsTransportServices& services = ToolsTransportServices();
    const DWORD started = plat::clock::TickCount();
    for (int32_t i = 0; i < kMeasuredFrames; ++i) {
        // Positions run from 0 to 999 * 1764 = 1762236, well within 32 bits. The first frame that
        // fails ends the run.
        if (!services.RenderFrameForMeasurement(pi, i * kMeasuredFrameStep)) break;
        ++result.frames;
        // Tested after counting, so the frame just rendered is included when Escape ends the run.
        if (services.IsEscapeHeld()) break;
    }
    // The unsigned difference stays right even if the tick counter wraps once during the run.
    result.durationMs = static_cast<uint32_t>(plat::clock::TickCount() - started);
    result.ran = result.frames > 0;
    return result;
}

std::string RenderMeasurementText(const RenderMeasurement& m) {
    char text[160];
    // A full run of 20000 ms gives an average of 20 ms and 20000 * 100 / 40000 = 50 percent, so
    // values below 100 are faster than real time. The product is formed in 64 bits because 32 bits
    // would overflow above about 42.9 million ms.
    std::snprintf(text, sizeof text, "Duration: %ld ms\nAverage per Frame %ld ms\nPercent Realtime %d",
                  static_cast<long>(m.durationMs), static_cast<long>(m.durationMs / kMeasuredFrames),
                  static_cast<int>(static_cast<uint64_t>(m.durationMs) * 100 / kMeasuredRealTimeMs));
    return text;
}

// --- the rows' handlers -----------------------------------------------------

void ShuttleCommand(DocumentCommandContext& context) {
    // The driver works on the project the preview state points it at.
    switch (context.id) {
        // The two id blocks are ordered differently: 36778 is a fast forward, but 36810 is a
        // rewind. Do not derive one block from the other by an offset. The second argument is
        // false throughout the first block and true throughout the second.
        case 36778: FastForwardShuttle(false, false); break;
        case 36779: FastForwardShuttle(true, false); break;
        case 36780: RewindShuttle(false, false); break;
        case 36781: RewindShuttle(true, false); break;
        case 36782: StopKeyboardShuttle(); break;
        case 36810: RewindShuttle(false, true); break;
        case 36811: FastForwardShuttle(false, true); break;
        case 36812: RewindShuttle(true, true); break;
        case 36813: FastForwardShuttle(true, true); break;
        default: break;
    }
}

void SoundtrackAssistantCommand(DocumentCommandContext& context) { RunAssistant(context.project, true); }
void ArrangementAssistantCommand(DocumentCommandContext& context) { RunAssistant(context.project, false); }

void SaveObjectGroupCommand(DocumentCommandContext&) { OpenCombiFxSaveDialog(); }

void MoviePropertiesCommand(DocumentCommandContext& context) {
    if (context.project == nullptr) return;
    if (!CaptureImportServices().ShowProjectProperties(context.project, 0, 1))
        TraceLine("Tools: the movie properties could not be shown\n");
}

void EdlExportCommand(DocumentCommandContext& context) { RunEdlExportDialog(context.project, nullptr); }

void AudioVideoOffsetCommand(DocumentCommandContext& context) {
    if (context.project != nullptr) ShowAudioVideoOffsetDialog(context.project);
}
void UpdateAudioVideoOffset(DocumentCommandContext& context, CCmdUI& ui) {
    // The null test must come first, so that the audio object is looked up only when there is a
    // project.
    ui.Enable(context.project != nullptr && GetOffsetAudioObject(context.project) != nullptr ? TRUE : FALSE);
}

void TrackDynamicEffectsCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!IsLoadedMovie(pi)) return;
    IToolsTransportServices& services = ToolsTransportServices();
    SampleInfo* track = nullptr;
    // The remembered track is taken only when there is no current object. If an object exists but
    // its track is not found, the message appears and the remembered track stays untouched.
    if (PlayListEntry* object = GetCurrentObject(pi))
        track = TrackOfObject(pi, object);
    else
        track = services.TakeRememberedEffectsTrack(pi);
    if (track == nullptr) {
        ShowMessageID(kStringNoTrackForDynamicEffects, MB_OK);
        return;
    }
    char caption[256];
    // The stored track number counts from 0, so number 0 is shown as 1.
    std::snprintf(caption, sizeof caption, "%s %d", LoadMessageText(kStringDynamicEffectsCaption).c_str(),
                  static_cast<int>(track->si_TrackNumber + 1));
    services.OpenTrackDynamicEffects(pi, track, caption);
}
void UpdateTrackDynamicEffects(DocumentCommandContext& context, CCmdUI& ui) {
    ui.Enable(IsLoadedMovie(context.project) ? TRUE : FALSE);
}

void AddTrackCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    // With 98 tracks one more is appended and makes 99; from 99 on the command returns without a
    // message.
    if (!IsLoadedMovie(pi) || CountTracks(pi) >= kMaxMovieTracks) return;
    InsertTracks(pi, 1, kInsertTracksAppend, 0);
}

void SwitchProjectCommand(DocumentCommandContext& context) {
    // Id 35289 moves forward in the project list and any other id backward; the update handler
    // must use the same id, or menu state and command would disagree.
    if (ProjektInfo* other = NeighbourProject(context.project, context.id == 35289)) ActivateProjektWindow(other);
}
void UpdateSwitchProject(DocumentCommandContext& context, CCmdUI& ui) {
    ui.Enable(NeighbourProject(context.project, ui.m_nID == 35289) != nullptr ? TRUE : FALSE);
}

void SplitOntoCdsCommand(DocumentCommandContext& context) { SplitMovieOntoCdsCommand(context.id == 33600); }

void DiscMakerScreenCommand(DocumentCommandContext& context) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) return;
    frame->ScreenModes().SwitchToDiscMaker(context.id == 34291);
}

void LeaveContextHelpCommand(DocumentCommandContext&) { LeaveContextHelpMode(); }

void StopPlaybackCommand(DocumentCommandContext& context) { StopArrangerPlayback(context.project); }

void StartCursorTraceCommand(DocumentCommandContext&) {
    TraceLine("Move start cursor one frame left: nothing to do\n");
}

void MoveStartMarkerCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (pi == nullptr || IsPlaying(nullptr, 0)) return;
    // Id 33375 selects the frame step and any other id the pixel step; below, only 33382 goes
    // left. Id 33379 therefore moves one pixel step to the right.
    const int unit = context.id == 33375 ? kFrameStepUnit : kPixelStepUnit;
    const int32_t steps = context.id == 33382 ? -1 : 1;
    MoveCursorEntryBy(pi, FindCursorEntry(pi, MARKER_START, nullptr), steps, GetStepLength(pi, unit), 0,
                      kStartStepOptions);
}

void ExportMovieAudioCommand(DocumentCommandContext& context) {
    if (IsPlaying(nullptr, 0)) {
        // Stops the project that is playing, which need not be this document's. The export itself
        // needs a second call once playback has ended.
        ProjectViewServices().StopPlaybackForEdit(GetPlayingProject(), 0);
        return;
    }
    ProjektInfo* pi = context.project;
    if (!CheckMovieProject(pi)) return;
    IToolsTransportServices& services = ToolsTransportServices();
    IProjectLookupServices& folders = ProjectLookupServices();
    const std::string folder = folders.GetFolderByType(kExportFolderKind, pi);
    const std::string name = SplitPathParts(pi->pi_FileName).title + ".wav";
    const std::string title = LoadMessageText(kStringExportMovieTitle);
    const std::string filter = LoadMessageText(kStringWaveFilesFilter);
    std::string path;
    // Left by an empty path, which cancels, by a path that does not exist yet, or by the answer 1
    // to the overwrite question. Any other answer shows the dialog again.
    for (;;) {
        path = services.ChooseWaveExportFile(title, filter, folder, name);
        if (path.empty()) return;  // cancelled: nothing changes
        if (!plat::PathExists(path)) break;
        const std::string question = FormatRuntimeArgs(LoadMessageText(kStringOverwriteQuestion).c_str(), path);
        if (AskTwoButtons(question.c_str(), kStringOverwrite, kStringCancel, MB_ICONEXCLAMATION) == 1) break;
    }
    // Done before the length test and the mixdown, so the chosen folder is remembered even if the
    // movie is empty or writing fails.
    folders.RememberFolderByType(kExportFolderKind, SplitPathParts(path).folder);
    const int64_t frames = pi->pi_Size;
    if (frames <= 0) return;  // an empty movie has nothing to mix
    if (!WriteMixToWaveFile(pi, path, frames, false, 0)) {
        TraceLine("Movie sound export: the mixdown into %s failed\n", path.c_str());
        ShowMessageText(("The sound of the movie could not be written to\n" + path).c_str(), MB_OK);
        return;
    }
    // Reached only after the mixdown succeeded; a failed one returns above, so its file is not
    // handed on.
    services.HandOverExportedWave(path);
}

void UpdateExportMovieAudio(DocumentCommandContext& context, CCmdUI& ui) {
    // Playback is not considered, so for a loaded movie the item stays enabled while something
    // plays and can then serve as the stop.
    ui.Enable(IsLoadedMovie(context.project) ? TRUE : FALSE);
}

void ExplorerDocumentCommand(DocumentCommandContext&) {
    ArrangerViewServices().ExplorerRunCommand(kExplorerDocumentCommand);
}

void DocumentSettingsPageCommand(DocumentCommandContext& context) {
    MovieSettingsServices().OpenProgramSettingsDialog(context.project, kSettingsPageOfDocument);
}

void CreationLinkCommand(DocumentCommandContext&) {
    IToolsTransportServices& services = ToolsTransportServices();
    const std::string link = services.InstallationText("Web", "CreationLogo");
    // An empty text and the word "notfound" both count as no link, and the command ends without a
    // message. Only a failed launch is reported to the user.
    if (link.empty() || link == "notfound") return;
    // A link of the program's own settings may name a document as well as an address.
    if (!services.OpenUrlOrDocument({"xdg-open", link})) ShowMessageID(kStringLinkFailed, MB_OK);
}

void FrameCacheSettingsCommand(DocumentCommandContext&) { ShowFrameCacheSettings(); }

void FrameCacheWindowCommand(DocumentCommandContext&) {
    ShowFrameCacheDebugWindow();
    // Comes after showing the window, so that the main frame ends up with the focus and keyboard
    // input goes on to it.
    AppServices().FocusMainFrame();
}

void RenderMeasurementCommand(DocumentCommandContext& context) {
    const RenderMeasurement m = MeasureRendering(context.project);
    // False when there is no project or when the very first frame fails. A run ended early by
    // Escape has at least one frame and is still shown.
    if (!m.ran) {
        TraceLine("Render measurement: no frame could be rendered\n");
        return;
    }
    ShowMessageText(RenderMeasurementText(m).c_str(), MB_OK);
}

void AllocatorWindowCommand(DocumentCommandContext&) { OpenVideoAllocatorDebugDialog(); }
