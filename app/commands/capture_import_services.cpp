#include "app/commands/capture_import_services.h"

#include <atomic>

#include "core/files/path_helpers.h"
#include "core/log/absent_note.h"
#include "core/log/logger.h"
#include "engine/video/phototools/panorama_tool.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/objects/object_queries.h"
#include "core/messages/service_slot.h"

namespace {
std::atomic<bool> g_noted{false};
void Absent(const char* call) { NoteAbsentOnce(g_noted, "Capture, disc and outside programs", call); }
}  // namespace

bool ICaptureImportServices::RecordButtonCommand(ProjektInfo*) {
    Absent("RecordButtonCommand");
    return false;
}
bool ICaptureImportServices::OpenAudioRecordingDialog(ProjektInfo*, CWnd*) {
    Absent("OpenAudioRecordingDialog");
    return false;
}
// No recording dialog exists without the recording module: nothing to close.
void ICaptureImportServices::CloseAudioRecordingDialog() {}
bool ICaptureImportServices::OpenCaptureByKind(ProjektInfo*, UINT, UINT) {
    Absent("OpenCaptureByKind");
    return false;
}
bool ICaptureImportServices::PlayToDevice(ProjektInfo*) {
    Absent("PlayToDevice");
    return false;
}
bool ICaptureImportServices::ExportProjectByType(ProjektInfo*, UINT, int) {
    Absent("ExportProjectByType");
    return false;
}
bool ICaptureImportServices::BatchConvertByType(ProjektInfo*, UINT) {
    Absent("BatchConvertByType");
    return false;
}
bool ICaptureImportServices::RunBatchExport(int, ProjektInfo*) {
    Absent("RunBatchExport");
    return false;
}
bool ICaptureImportServices::MixdownTracks(ProjektInfo*) {
    Absent("MixdownTracks");
    return false;
}
UINT ICaptureImportServices::ShowCopyDecision() {
    Absent("ShowCopyDecision");
    return 0;
}
bool ICaptureImportServices::BurnDirectCopy() {
    Absent("BurnDirectCopy");
    return false;
}
bool ICaptureImportServices::RunDiscShrink() {
    Absent("RunDiscShrink");
    return false;
}
bool ICaptureImportServices::OpenBurnCompilation() {
    Absent("OpenBurnCompilation");
    return false;
}
std::string ICaptureImportServices::DiscBurnerPath() {
    Absent("DiscBurnerPath");
    return {};
}
bool ICaptureImportServices::BurnBackup(UINT, ProjektInfo*) {
    Absent("BurnBackup");
    return false;
}
bool ICaptureImportServices::LaunchDiscBurner() {
    Absent("LaunchDiscBurner");
    return false;
}
bool ICaptureImportServices::ImportAudioCD() {
    Absent("ImportAudioCD");
    return false;
}
std::string ICaptureImportServices::PhotoEditorPath() {
    Absent("PhotoEditorPath");
    return {};
}
std::string ICaptureImportServices::AudioEditorPath() {
    Absent("AudioEditorPath");
    return {};
}
int ICaptureImportServices::FindPhotoEditorProgram() {
    Absent("FindPhotoEditorProgram");
    return 0;
}
bool ICaptureImportServices::ConfigureDrawingProgram(int) {
    Absent("ConfigureDrawingProgram");
    return false;
}
bool ICaptureImportServices::ConfigureWaveEditor(int) {
    Absent("ConfigureWaveEditor");
    return false;
}
bool ICaptureImportServices::OpenProgramSettingsDialog(CWnd*, unsigned) {
    Absent("OpenProgramSettingsDialog");
    return false;
}
bool ICaptureImportServices::RunDownloadCommand(UINT) {
    Absent("RunDownloadCommand");
    return false;
}
int ICaptureImportServices::ExplorerHandleCommand(UINT) {
    Absent("ExplorerHandleCommand");
    return -1;
}
bool ICaptureImportServices::OpenExplorerLocation(int, const std::string&) {
    Absent("OpenExplorerLocation");
    return false;
}
bool ICaptureImportServices::ClickExplorerCdButton() {
    Absent("ClickExplorerCdButton");
    return false;
}
bool ICaptureImportServices::ShowProjectProperties(ProjektInfo*, int, int) {
    Absent("ShowProjectProperties");
    return false;
}
bool ICaptureImportServices::OpenPerformanceWindow() {
    Absent("OpenPerformanceWindow");
    return false;
}
bool ICaptureImportServices::OpenContentLibrary(CWnd*, int, int, int) {
    Absent("OpenContentLibrary");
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
    if (LaunchPhotoToolProgram(argv)) return true;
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

bool ICaptureImportServices::EditPictureExternally(ProjektInfo* pi, const std::string& photoEditor) {
    const std::string file = CurrentObjectFile(pi);
    return !file.empty() && StartEditor(photoEditor, file);
}

namespace {
ICaptureImportServices g_defaults;
constinit ServiceSlot<ICaptureImportServices> g_slot{g_defaults};
}  // namespace

ICaptureImportServices& CaptureImportServices() { return g_slot.Get(); }
void SetCaptureImportServices(ICaptureImportServices* services) { g_slot.Set(services); }
