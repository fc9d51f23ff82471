/*
 * Carries out document commands for capture, discs, export, import, outside programs and a few
 * windows. A typical handler takes the project and command id from its context, calls one
 * operation of the installed services and turns a false answer into a message box. Guards such as
 * the multicam refusal or the end of context help come first, then playback is stopped or the
 * recording dialog closed, and only then is the service asked. Commands that stand for another
 * command are sent on by id instead. The one state kept here is the flag that marks a running DV
 * capture.
 */
#include "app/commands/capture_import_commands.h"

#include <atomic>
#include <string>

#include "app/commands/capture_import_services.h"
#include "app/commands/command_availability.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/screen_modes.h"
#include "app/views/view_services.h"
#include "core/messages/app_services.h"
#include "core/config/program_folders.h"
#include "core/files/file_system_limits.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/usage/feature_use.h"
#include "layout/services/layout_service_functions.h"
#include "model/edl/edl_commands.h"
#include "app/frame/current_project.h"
#include "core/config/config_manager_paths.h"
#include "model/projects/project_save_services.h"
#include "model/records/sample_memory_playback.h"
#include "platform/afx/frame.h"
#include "platform/afx/mdi.h"

namespace {

// Written only by DvCapture and read through IsDvCaptureActive; being atomic, it can be read from
// another thread without a data race.
std::atomic<bool> g_dvCaptureActive{false};

// Capture kinds are the ids of the commands that name them.
constexpr UINT kDvCapture = 33311;
// Besides being a capture kind, this is one of the commands the disc copy decision may return.
constexpr UINT kAudioVideoCapture = 33405;
constexpr UINT kScreenCapture = 35298;
constexpr UINT kHdvCapture = 35093;
// The export a camcorder is written with, and the transmit value for it.
constexpr UINT kDvVideoExport = 34884;
constexpr int kTransmitToCamcorder = 52;
// The web publishing wizard among the exports.
constexpr UINT kWebPublishingExport = 34901;
// The burning rule of the backup commands, the export rule and its offset
// for the batch conversions, the picture rule.
constexpr int kBurnBackupRule = 18;
constexpr int kExportRule = 17;
constexpr UINT kBatchToExportOffset = 481;
// Commands sent on: the disc duplicator's choices, the video monitor, the
// automatic soundtrack dialog, the outside programs' start-or-download.
constexpr UINT kShrinkDiscCommand = 34180;
constexpr UINT kDirectCopyCommand = 34179;
constexpr UINT kVideoMonitorCommand = 33474;
constexpr UINT kSoundtrackDialogCommand = 34750;
constexpr UINT kAudioEditorDownload = 34633;
constexpr UINT kPhotoEditorDownload = 36856;
// Lowest answer of FindPhotoEditorProgram that counts as found; 0 and 1 lead to the download
// command.
constexpr int kPhotoProductFound = 2;
// The program monitor's bit among the layout's visible windows.
constexpr int32_t kProgramMonitorWindow = 0x2;
// The stop of a playback before the edit list is loaded.
constexpr uint32_t kStopBeforeLoad = 65;
// Explorer page of locations, its commands for the effect folders.
constexpr int kExplorerLocationPage = 3;
constexpr UINT kExplorerTransitionsFolder = 1392;
constexpr UINT kExplorerTracksFolder = 1393;
constexpr UINT kExplorerVideoEffectsFolder = 1394;
// The documents folder among the system folders.
constexpr int kDocumentsFolder = 1;
// The settings pages of the audio/video options.
constexpr unsigned kAudioVideoOptionsPages = 0x2000000;
// The content request of the online content library.
constexpr int kContentRequestKind = 6;

// Fetched anew at each use, so services installed later take effect with the next call; don't keep
// the reference.
ICaptureImportServices& Services() { return CaptureImportServices(); }

// What the user meets when the part behind a command is not there.
void SayNotAvailable(const char* what) {
    // The text becomes the subject of the sentence, so callers pass a capitalised singular phrase
    // such as "Photo scan".
    const std::string text = std::string(what) + " is not available in this version of the program.";
    ShowMessage(text.c_str());
}

// The same table serves a choice made in a dialog: the command goes to the
// main frame, which routes it to the active document; without a main frame,
// straight to this document's table.
void SendCommand(DocumentCommandContext& context, UINT id) {
    if (CMDIFrameWnd* frame = GetMainFrameWindow(); frame != nullptr && frame->m_hWnd != nullptr) {
        // SendMessage returns only after the command has been handled, so code after SendCommand
        // runs with its effects in place. Whether anybody took the command is not reported on this
        // path.
        frame->SendMessage(WM_COMMAND, id, 0);
        return;
    }
    if (!DispatchDocumentCommand(context.document, context.project, id, CN_COMMAND, nullptr, nullptr))
        TraceLine("command %u: nobody takes it without a main frame\n", id);
}

// The kind selects what to capture, while the trigger tells the service which command asked; the
// two differ when several commands share one kind. On failure the user has already been told, so
// callers can ignore the result.
bool Capture(DocumentCommandContext& context, UINT kind, UINT trigger) {
    if (Services().OpenCaptureByKind(context.project, kind, trigger)) return true;
    SayNotAvailable("Capture from a device");
    return false;
}

std::string SettingsPath(const char* key) { return AppServices().GetIniText("Paths", key, ""); }

// A folder that cannot be shown is only logged; the user gets no message.
void OpenLocation(const std::string& folder) {
    if (!Services().OpenExplorerLocation(kExplorerLocationPage, folder))
        TraceLine("media explorer: %s cannot be shown\n", folder.c_str());
}

// Reads the state an availability rule gives a menu entry.
class RuleProbe final : public CCmdUI {
public:
    // Starts as true because a rule that never calls Enable leaves its menu entry enabled.
    bool enabled = true;
    void Enable(BOOL on) override { enabled = on != FALSE; }
    // Check marks and texts are dropped, so a rule can run against the probe without touching a
    // real menu.
    void SetCheck(int) override {}
    void SetText(const char*) override {}
};

}  // namespace

bool IsDvCaptureActive() { return g_dvCaptureActive.load(); }

namespace capture_import_commands {

// Takes the program's current project and ignores the context, unlike RecordDocumentProject, which
// records into the document's own.
void RecordCurrentProject(DocumentCommandContext&) {
    if (!Services().RecordButtonCommand(GetCurrentPI())) SayNotAvailable("Recording");
}

void RecordDocumentProject(DocumentCommandContext& context) {
    if (!Services().RecordButtonCommand(context.project)) SayNotAvailable("Recording");
}

void OpenRecordingDialog(DocumentCommandContext& context) {
    if (!Services().OpenAudioRecordingDialog(context.project, GetMainFrameWindow())) SayNotAvailable("Audio recording");
}

void DvCapture(DocumentCommandContext& context) {
    // Set before the recording dialog closes and cleared once the capture call returns. Nothing
    // clears it automatically, so an early return added in between would leave DV capture marked
    // as active.
    g_dvCaptureActive = true;
    Services().CloseAudioRecordingDialog();
    Capture(context, kDvCapture, context.id);
    g_dvCaptureActive = false;
}

// The kind is fixed while the id travels as the trigger: command 35190 opens kind 33405 with
// trigger 35190. True comes back even if no capture opened, because Capture has shown its message
// by then.
bool AudioVideoCapture(DocumentCommandContext& context, UINT id) {
    vidcraft::RecordFeatureUse("Audio/Video Record", "MODULES");
    Services().CloseAudioRecordingDialog();
    Capture(context, kAudioVideoCapture, id);
    return true;
}

bool ScreenCapture(DocumentCommandContext& context, UINT id) {
    // The use is recorded before the attempt, so it counts even when no capture can be opened.
    vidcraft::RecordFeatureUse("Screen Capture", "MODULES");
    Services().CloseAudioRecordingDialog();
    Capture(context, kScreenCapture, id);
    return true;
}

// The command id doubles as the kind here: 34175 is passed both as kind and as trigger.
void CaptureOfKind(DocumentCommandContext& context) {
    Services().CloseAudioRecordingDialog();
    Capture(context, context.id, context.id);
}

// Leaves an open audio recording dialog alone, unlike the other capture commands.
void HdvCapture(DocumentCommandContext& context) { Capture(context, kHdvCapture, context.id); }

void PlayOutToDevice(DocumentCommandContext& context) {
    // When the refusal answers true the command ends here, without a second message and before any
    // service is asked.
    if (ProjektSaveServices().RefuseInMulticamMode(context.project)) return;
    if (!Services().PlayToDevice(context.project)) SayNotAvailable("Playing out to a video device");
}

void TransmitToCamcorder(DocumentCommandContext& context) {
    if (ProjektSaveServices().RefuseInMulticamMode(context.project)) return;
    // The nonzero last argument sets this apart from a file export, which passes 0. The default
    // service answers false to it, which leads to the message below.
    if (!Services().ExportProjectByType(context.project, kDvVideoExport, kTransmitToCamcorder))
        SayNotAvailable("Transmitting to a camcorder");
}

void CopyVideoDisc(DocumentCommandContext& context) {
    // The dialog only picks a command and the work happens in that command's handler: 34180, for
    // instance, is sent on and reaches ShrinkDisc. A 0 means nothing was chosen and ends silently,
    // while an unexpected id is only logged.
    const UINT choice = Services().ShowCopyDecision();
    if (choice == kShrinkDiscCommand || choice == kAudioVideoCapture || choice == kDirectCopyCommand)
        SendCommand(context, choice);
    else if (choice != 0)
        TraceLine("disc copy: unknown choice %u\n", choice);
}

void BurnDirectCopy(DocumentCommandContext&) {
    // Playback stops before the service is asked, so it stays stopped even if burning turns out to
    // be unavailable.
    if (IsPlaying(nullptr, 0)) StopPlayback(0);
    if (!Services().BurnDirectCopy()) SayNotAvailable("The disc burning program");
}

void ShrinkDisc(DocumentCommandContext&) {
    if (IsPlaying(nullptr, 0)) StopPlayback(0);
    if (!Services().RunDiscShrink()) SayNotAvailable("Shrinking a video disc");
}

void OpenBurning(DocumentCommandContext&) {
    if (!Services().OpenBurnCompilation()) SayNotAvailable("The disc burning program");
}

// The entry is enabled only while the service reports a burner path; the default service returns
// an empty one, which greys it out.
void UpdateOpenBurning(DocumentCommandContext&, CCmdUI& ui) { ui.Enable(!Services().DiscBurnerPath().empty()); }

// With the entry enabled, the backup is burned and a failure ends in a message, without trying the
// launcher. With it disabled, 34286 does nothing, while 33404, for example, starts the burning
// program by itself.
void BurnBackup(DocumentCommandContext& context) {
    // The first command after context help only ends the help mode.
    if (LeaveContextHelpMode() != 0) return;
    // The rule as the menu entry shows it: the command burns exactly when the entry is enabled.
    RuleProbe entry;
    CheckObjectCommand(&entry, kBurnBackupRule, context.project, context.id, nullptr);
    if (entry.enabled) {
        if (!Services().BurnBackup(context.id, context.project)) SayNotAvailable("Burning a backup");
        return;
    }
    // The folder burn has no fall-back; the others start the burning program alone.
    if (context.id == 34286) return;
    if (!Services().LaunchDiscBurner()) SayNotAvailable("The disc burning program");
}

// The export id is a separate parameter because it can differ from context.id: PublishToWeb
// arrives as 34727 but exports as 34901, and keeps the multicam refusal by coming through here.
void ExportByType(DocumentCommandContext& context, UINT id) {
    if (ProjektSaveServices().RefuseInMulticamMode(context.project)) return;
    if (!Services().ExportProjectByType(context.project, id, 0)) SayNotAvailable("This export");
}

void PublishToWeb(DocumentCommandContext& context) { ExportByType(context, kWebPublishingExport); }

void BatchConvertByType(DocumentCommandContext& context, UINT id) {
    if (!Services().BatchConvertByType(context.project, id)) SayNotAvailable("Batch conversion");
}

void UpdateBatchConvertByType(DocumentCommandContext& context, CCmdUI& ui) {
    // A batch entry follows the rule of its matching export command: 35327 - 481 = 34846 and 35403
    // - 481 = 34922. The ids of both ranges must stay in the same order for this to hold.
    CheckObjectCommand(&ui, kExportRule, context.project, context.id - kBatchToExportOffset, nullptr);
}

void BatchConversion(DocumentCommandContext& context) {
    // Mode 1 takes the entries from the project. The default service answers false only when the
    // project is missing, so a cancelled or failed batch brings up no message here.
    if (!Services().RunBatchExport(1, context.project)) SayNotAvailable("Batch conversion");
}

void MixdownTracks(DocumentCommandContext& context) {
    if (ProjektSaveServices().RefuseInMulticamMode(context.project)) return;
    // The default service answers false only for a null project; a cancelled or failed render
    // still counts as done.
    if (!Services().MixdownTracks(context.project)) SayNotAvailable("Audio and video mixdown");
}

void ImportAudioCd(DocumentCommandContext&) {
    if (!Services().ImportAudioCD()) SayNotAvailable("Audio CD import");
}

void ImportEditList(DocumentCommandContext&) {
    // Playback has to end before the import changes what is being played.
    if (IsPlaying(nullptr, 0)) StopPlayback(kStopBeforeLoad);
    ImportEdlCommand();
}

void EditPicture(DocumentCommandContext& context) {
    // The download command's result is ignored and the edit is tried regardless, since the editor
    // path comes from a separate call and may be usable even when the search found nothing.
    if (Services().FindPhotoEditorProgram() < kPhotoProductFound) Services().RunDownloadCommand(kPhotoEditorDownload);
    vidcraft::RecordFeatureUse("RunMendrova", "MODULES");
    if (!Services().EditPictureExternally(context.project, Services().PhotoEditorPath()))
        SayNotAvailable("Editing the picture in the photo editor");
}

void PhotoScan(DocumentCommandContext&) {
    if (!Services().StartPhotoScan(Services().PhotoEditorPath())) SayNotAvailable("Photo scan");
}

void EditWave(DocumentCommandContext& context) {
    const std::string editor = Services().AudioEditorPath();
    // A path that is set but no longer exists is treated like no editor and leads to the download.
    // An existing editor that fails to start only brings the message.
    if (!editor.empty() && config_paths::IsExistingFile(editor)) {
        if (!Services().EditWaveExternally(context.project, editor)) SayNotAvailable("The audio editor");
        return;
    }
    if (!Services().RunDownloadCommand(kAudioEditorDownload)) SayNotAvailable("The audio editor");
}

void DrawingProgramPath(DocumentCommandContext&) {
    if (!Services().ConfigureDrawingProgram(0)) SayNotAvailable("The program settings");
}

void WaveEditorPath(DocumentCommandContext&) {
    if (!Services().ConfigureWaveEditor(0)) SayNotAvailable("The program settings");
}

void ExplorerFolder(DocumentCommandContext& context) {
    // 32828 gives 1392 and 32829 gives 1393; every other id, 33388 among them, falls to 1394.
    const UINT command = context.id == 32828   ? kExplorerTransitionsFolder
                         : context.id == 32829 ? kExplorerTracksFolder
                                               : kExplorerVideoEffectsFolder;
    Services().ExplorerHandleCommand(command);  // -1 without an explorer: nothing happens
}

void ExplorerLocation(DocumentCommandContext& context) {
    switch (context.id) {
    case 33389:
        OpenLocation(SettingsPath("AFXDirectory"));
        break;
    case 33434: {
        // The name is appended without a separator, so the setting has to end in one.
        OpenLocation(SettingsPath("IFXDirectory") + "VideoMixFX");
        break;
    }
    case 33435:
        OpenLocation(SettingsPath("VisualsDirectory"));
        break;
    default: {
        // Zero-filled so that it is a valid empty string even if the call writes nothing.
        char documents[4096] = {};
        GetSpecialWindowsFolder(documents, sizeof documents, kDocumentsFolder);
        OpenLocation(documents);
        break;
    }
    }
}

void ExplorerCdButton(DocumentCommandContext&) { Services().ClickExplorerCdButton(); }

void SwitchToCdDrive(DocumentCommandContext&) {
    // The first CD/DVD drive of C: to Y:; the command shows nothing of it.
    for (int drive = 2; drive < 25; ++drive) {
        if (!IsCdromDrive(drive)) continue;
        TraceLine("CD/DVD drive %c:\\\n", 'A' + drive);
        return;
    }
}

void MovieInformation(DocumentCommandContext& context) {
    if (!Services().ShowProjectProperties(context.project, 1, 1)) SayNotAvailable("Movie information");
}

void AudioVideoOptions(DocumentCommandContext&) {
    if (!Services().OpenProgramSettingsDialog(nullptr, kAudioVideoOptionsPages)) SayNotAvailable("The program settings");
}

void PerformanceWindow(DocumentCommandContext&) {
    if (!Services().OpenPerformanceWindow()) SayNotAvailable("The performance window");
}

// Sends a different id from the ones that lead here; sending its own would bring the command
// straight back to this handler.
void ToggleProgramMonitor(DocumentCommandContext& context) { SendCommand(context, kVideoMonitorCommand); }

void UpdateProgramMonitor(DocumentCommandContext& context, CCmdUI& ui) {
    // Only 34214 carries a check mark. The masked bit is 2 when set and is reduced to 1, since MFC
    // reads a check value of 2 as indeterminate.
    if (context.id == 34214) ui.SetCheck((layout::GetLayoutVisibleWindows() & kProgramMonitorWindow) != 0 ? 1 : 0);
}

void SoundtrackAssistant(DocumentCommandContext& context) {
    if (LeaveContextHelpMode() != 0) return;
    if (IsPlaying(nullptr, 0)) ProjectViewServices().StopPlaybackForEdit(nullptr, 1);
    Services().CloseAudioRecordingDialog();
    // Goes straight to this document's table, not through the main frame. Playback and recording
    // have ended by now, and the preview is refreshed afterwards whether or not the command was
    // taken.
    DispatchDocumentCommand(context.document, context.project, kSoundtrackDialogCommand, CN_COMMAND, nullptr, nullptr);
    MainScreenServices().RefreshVideoPreview(context.project);
}

void TogglePlayback(DocumentCommandContext& context) { ProjectViewServices().ToggleProjectPlayback(context.project, 0); }

void ContentLibrary(DocumentCommandContext&) {
    // The main frame can be null, as SendCommand allows for, so a service must accept a null
    // parent.
    if (!Services().OpenContentLibrary(GetMainFrameWindow(), 1, kContentRequestKind, 1))
        SayNotAvailable("The online content library");
}

}  // namespace capture_import_commands
