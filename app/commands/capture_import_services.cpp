#include "app/commands/capture_import_services.h"

#include "app/commands/batch_conversion.h"

#include <strings.h>

#include <atomic>

#include "app/dialogs/properties/project_properties_dialog.h"
#include "app/edited_media/external_editing.h"
#include "core/files/path_helpers.h"
#include "core/messages/app_services.h"
#include "core/log/absent_note.h"
#include "core/log/logger.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/objects/object_queries.h"
#include "core/messages/service_slot.h"
#include "export/compile_audio_video.h"
#include "export/export_movie.h"
#include "platform/fs/process.h"

namespace {
std::atomic<bool> g_captureNoted{false};
void CaptureAbsent(const char* call) { NoteAbsentOnce(g_captureNoted, "Capture, disc and outside programs", call); }
}  // namespace

bool ICaptureImportServices::RecordButtonCommand(ProjektInfo*) {
    CaptureAbsent("RecordButtonCommand");
    return false;
}
bool ICaptureImportServices::OpenAudioRecordingDialog(ProjektInfo*, CWnd*) {
    CaptureAbsent("OpenAudioRecordingDialog");
    return false;
}
// No recording dialog exists without the recording module: nothing to close.
void ICaptureImportServices::CloseAudioRecordingDialog() {}
bool ICaptureImportServices::OpenCaptureByKind(ProjektInfo*, UINT, UINT) {
    CaptureAbsent("OpenCaptureByKind");
    return false;
}
bool ICaptureImportServices::PlayToDevice(ProjektInfo*) {
    CaptureAbsent("PlayToDevice");
    return false;
}
// The export engine answers the export types (a transfer to a device is not there yet).
bool ICaptureImportServices::ExportProjectByType(ProjektInfo* pi, UINT exportId, int transmit) {
    if (transmit != 0) {
        CaptureAbsent("ExportProjectByType (transfer to a device)");
        return false;
    }
    return ::ExportProjectByType(pi, exportId);
}
bool ICaptureImportServices::BatchConvertByType(ProjektInfo*, UINT) {
    CaptureAbsent("BatchConvertByType");
    return false;
}
// The batch of exports runs through the export engine; whatever its outcome,
// the batch told the user (its messages and result list): only a missing
// project means it could not run.
bool ICaptureImportServices::RunBatchExport(int mode, ProjektInfo* pi) {
    return RunBatchConversion(mode == 1, pi) != E_INVALIDARG;
}
// "Compile audio and video" renders through the export engine; its outcome
// (a cancel, a failure with its message) is the command's own.
bool ICaptureImportServices::MixdownTracks(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    compile_av::CompileAudioAndVideo(pi);
    return true;
}
UINT ICaptureImportServices::ShowCopyDecision() {
    CaptureAbsent("ShowCopyDecision");
    return 0;
}
bool ICaptureImportServices::BurnDirectCopy() {
    CaptureAbsent("BurnDirectCopy");
    return false;
}
bool ICaptureImportServices::RunDiscShrink() {
    CaptureAbsent("RunDiscShrink");
    return false;
}
bool ICaptureImportServices::OpenBurnCompilation() {
    CaptureAbsent("OpenBurnCompilation");
    return false;
}
std::string ICaptureImportServices::DiscBurnerPath() {
    CaptureAbsent("DiscBurnerPath");
    return {};
}
bool ICaptureImportServices::BurnBackup(UINT, ProjektInfo*) {
    CaptureAbsent("BurnBackup");
    return false;
}
bool ICaptureImportServices::LaunchDiscBurner() {
    CaptureAbsent("LaunchDiscBurner");
    return false;
}
bool ICaptureImportServices::ImportAudioCD() {
    CaptureAbsent("ImportAudioCD");
    return false;
}
// The image editor the user chose in the program settings; "none" is none.
std::string ICaptureImportServices::PhotoEditorPath() {
    std::string path = AppServices().GetIniText("Paths", "ExternalProgramName1", "");
    if (strcasecmp(path.c_str(), "none") == 0) path.clear();
    return path;
}
std::string ICaptureImportServices::AudioEditorPath() {
    CaptureAbsent("AudioEditorPath");
    return {};
}
int ICaptureImportServices::FindPhotoEditorProgram() {
    CaptureAbsent("FindPhotoEditorProgram");
    return 0;
}
bool ICaptureImportServices::ConfigureDrawingProgram(int) {
    CaptureAbsent("ConfigureDrawingProgram");
    return false;
}
bool ICaptureImportServices::ConfigureWaveEditor(int) {
    CaptureAbsent("ConfigureWaveEditor");
    return false;
}
bool ICaptureImportServices::OpenProgramSettingsDialog(CWnd*, unsigned) {
    CaptureAbsent("OpenProgramSettingsDialog");
    return false;
}
bool ICaptureImportServices::RunDownloadCommand(UINT) {
    CaptureAbsent("RunDownloadCommand");
    return false;
}
int ICaptureImportServices::ExplorerHandleCommand(UINT) {
    CaptureAbsent("ExplorerHandleCommand");
    return -1;
}
bool ICaptureImportServices::OpenExplorerLocation(int, const std::string&) {
    CaptureAbsent("OpenExplorerLocation");
    return false;
}
bool ICaptureImportServices::ClickExplorerCdButton() {
    CaptureAbsent("ClickExplorerCdButton");
    return false;
}
bool ICaptureImportServices::ShowProjectProperties(ProjektInfo* pi, int tab, int mode) {
    return ::ShowProjectProperties(pi, tab, mode);
}
bool ICaptureImportServices::OpenPerformanceWindow() {
    CaptureAbsent("OpenPerformanceWindow");
    return false;
}
bool ICaptureImportServices::OpenContentLibrary(CWnd*, int, int, int) {
    CaptureAbsent("OpenContentLibrary");
    return false;
}

namespace {

// The media file of the project's current object; empty without one.
std::string CurrentObjectFile(ProjektInfo* pi) {
    const PlayListEntry* ple = pi != nullptr ? GetCurrentObject(pi) : nullptr;
    if (ple == nullptr || ple->ple_Projekt == nullptr) return {};
    return MakePathStr(ple->ple_Projekt->pi_DirName, ple->ple_Projekt->pi_FileName);
}

bool StartEditor(const std::string& editor, const std::string& file) {
    if (editor.empty()) return false;
    std::vector<std::string> argv{editor};
    if (!file.empty()) argv.push_back(file);
    if (plat::SpawnProcess(argv, plat::kSpawnShown, plat::SpawnWait::None).started) return true;
    TraceLine("%s cannot be started\n", editor.c_str());
    return false;
}

}  // namespace

// The outside programs start with the file as their one argument, never through a shell.
bool ICaptureImportServices::StartPhotoScan(const std::string& photoEditor) { return StartEditor(photoEditor, {}); }

bool ICaptureImportServices::EditWaveExternally(ProjektInfo* pi, const std::string& audioEditor) {
    const std::string file = CurrentObjectFile(pi);
    return !file.empty() && StartEditor(audioEditor, file);
}

// A missing picture has had its message and a missing editor does nothing:
// only an editor that would not start is reported.
bool ICaptureImportServices::EditPictureExternally(ProjektInfo* pi, const std::string& photoEditor) {
    return edited_media::EditPictureExternally(pi, photoEditor) != edited_media::EditStart::kFailed;
}

namespace {
ICaptureImportServices g_captureDefaults;
constinit ServiceSlot<ICaptureImportServices> g_captureSlot{g_captureDefaults};
}  // namespace

ICaptureImportServices& CaptureImportServices() { return g_captureSlot.Get(); }
void SetCaptureImportServices(ICaptureImportServices* services) { g_captureSlot.Set(services); }
