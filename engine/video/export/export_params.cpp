/*
 * Fills and copies the fixed-size blocks that describe an export, keeps the last file choices in
 * the registry and makes exporter objects. Text enters a block in two ways: CopyTextField cuts
 * what is too long, which suits titles, while CopyPathField refuses it, since a cut path would
 * name another file. MakeExportEngineSettings then carries a filled TExportParams over into the
 * engine's block. The three exporter functions at the end share MakeModuleExporter, where a maker
 * set through SetExportModuleMaker comes before the program's own modules.
 */
#include "engine/video/export/export_params.h"

#include <atomic>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/log/logger.h"
#include "core/text/string_table.h"
#include "engine/video/export/export_module_classes.h"
#include "engine/video/export/video_export.h"
#include "engine/video/export/wave_exporter.h"
#include "platform/text/utf8.h"
#include "platform/config/registry.h"

IQZVideoExport* CreateModuleExporter(const char* module, REFCLSID clsid);

namespace {

constexpr const char* kExportKey = "Software\\Tovek\\vidcraft\\Export";
constexpr const char* kLastFileValue = "LastFile";
constexpr const char* kOverwriteValue = "OverwriteWithoutWarning";
constexpr const char* kRangeValue = "SelectedRangeOnly";

std::atomic<ExportModuleMaker> g_moduleMaker{nullptr};

IQZVideoExport* MakeModuleExporter(ExportModule module, const char* what) {
    // Loaded once into a local, so the pointer tested is the pointer called even if another thread
    // replaces it meanwhile. The maker's answer is final: a null from it is passed on without a
    // log line and without trying the modules.
    if (ExportModuleMaker maker = g_moduleMaker.load()) return maker(module);
    // Without a maker of its own the program makes them from its modules.
    IQZVideoExport* made = nullptr;
    switch (module) {
        case ExportModule::Mp3: made = CreateModuleExporter(kMp3ExportModule, CLSID_Mp3Export); break;
        case ExportModule::WindowsMedia: made = CreateModuleExporter(kExportModule, CLSID_WindowsMediaExport); break;
        case ExportModule::Wave: made = CWAVExport::Create(); break;
    }
    // The null goes on to the caller, which has to check for it; `what` serves only to name the
    // caller in the log.
    if (made == nullptr) TraceLine("%s: the export module is not available\n", what);
    return made;
}

}  // namespace

// Fills the whole field: the text, then zeros to the end, so nothing of a longer earlier text
// remains. A null text clears the field.
void CopyTextField(char* field, size_t size, const char* text) {
    if (size == 0) return;
    const std::string_view view = text != nullptr ? std::string_view(text) : std::string_view();
    // The cut has to be at most size - 1, as the memset below then writes at least the one zero
    // that ends the text.
    const size_t n = plat::Utf8CutPoint(view, size - 1);
    // For a null text the view has no data, and memcpy must not be given a null pointer even for 0
    // bytes.
    if (n > 0) std::memcpy(field, view.data(), n);
    std::memset(field + n, 0, size - n);
}

// A text needs room for its zero, so a field of 8 takes 7 characters and refuses 8. On false the
// field keeps its old content, so the caller must look at the result. A null text clears the field
// and counts as success.
bool CopyPathField(char* field, size_t size, const char* text) {
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    if (size == 0 || length >= size) return false;
    CopyTextField(field, size, text);
    return true;
}

// Clearing and copying by bytes works only while the block stays a plain struct; a std::string
// member would break both.
void ClearExportParams(TExportParams* params) { std::memset(params, 0, sizeof *params); }

// Pointers in the block are copied as they are, so both blocks then refer to the same objects and
// no reference is added.
void CopyExportParams(TExportParams* destination, const TExportParams* source) {
    std::memcpy(destination, source, sizeof *destination);
}

bool SetExportParamsFileName(TExportParams* params, const char* text) {
    return CopyPathField(params->fileName, sizeof params->fileName, text);
}
bool SetExportParamsSourcePath(TExportParams* params, const char* text) {
    return CopyPathField(params->sourcePath, sizeof params->sourcePath, text);
}
bool SetExportParamsSourcePath2(TExportParams* params, const char* text) {
    return CopyPathField(params->sourcePath2, sizeof params->sourcePath2, text);
}
bool SetExportParamsTransferTarget(TExportParams* params, const char* text) {
    return CopyPathField(params->transferTarget, sizeof params->transferTarget, text);
}
bool SetExportParamsTransferFolder(TExportParams* params, const char* text) {
    return CopyPathField(params->transferFolder, sizeof params->transferFolder, text);
}
void SetExportParamsTitle(TExportParams* params, const char* text) {
    CopyTextField(params->title, sizeof params->title, text);
}
void SetExportParamsStatusText(TExportParams* params, const char* text) {
    CopyTextField(params->statusText, sizeof params->statusText, text);
}
void SetExportParamsTitleFromId(TExportParams* params, long stringId) {
    // The loaded string is a temporary that lives until the end of this statement, by which time
    // its text is in the field.
    SetExportParamsTitle(params, LoadStringLogged(stringId).c_str());
}
void SetExportParamsStatusTextFromId(TExportParams* params, long stringId) {
    SetExportParamsStatusText(params, LoadStringLogged(stringId).c_str());
}

void ClearExportEngineSettings(TExportEngineSettings* settings) { std::memset(settings, 0, sizeof *settings); }

// Copies field by field because the two blocks are different types. A field added to both needs
// its own line here, or it stays zero from the clearing. The two source paths are not carried
// over.
void MakeExportEngineSettings(TExportEngineSettings* settings, const TExportParams* params) {
    ClearExportEngineSettings(settings);
    settings->project = params->project;
    settings->exporterFactory = params->exporterFactory;
    settings->exporter = params->exporter;
    settings->fileFilterId = params->fileFilterId;
    // CopyTextField cuts without telling, so the engine's text fields must be no shorter than
    // those of the params for a path to arrive whole.
    CopyTextField(settings->fileName, sizeof settings->fileName, params->fileName);
    settings->userInterface = params->userInterface;
    CopyTextField(settings->title, sizeof settings->title, params->title);
    CopyTextField(settings->statusText, sizeof settings->statusText, params->statusText);
    settings->sourceOption = params->sourceOption;
    settings->exporterFlags = params->exporterFlags;
    settings->exportFlags = params->exportFlags;
    settings->rangeMode = params->rangeMode;
    settings->rangeStart = params->rangeStart;
    settings->rangeLength = params->rangeLength;
    settings->shutDownMode = params->shutDownMode;
    settings->transferMode = params->transferMode;
    CopyTextField(settings->transferTarget, sizeof settings->transferTarget, params->transferTarget);
    CopyTextField(settings->transferFolder, sizeof settings->transferFolder, params->transferFolder);
    settings->maxFileSize = params->maxFileSize;
    settings->audioSampleRate = params->audioSampleRate;
    settings->audioChannels = params->audioChannels;
}

void CopyExportEngineSettings(TExportEngineSettings* destination, const TExportEngineSettings* source) {
    std::memcpy(destination, source, sizeof *destination);
}
bool SetEngineSettingsTransferTarget(TExportEngineSettings* settings, const char* text) {
    return CopyPathField(settings->transferTarget, sizeof settings->transferTarget, text);
}
bool SetEngineSettingsTransferFolder(TExportEngineSettings* settings, const char* text) {
    return CopyPathField(settings->transferFolder, sizeof settings->transferFolder, text);
}

LastExportFile ReadLastExportFile() {
    LastExportFile settings;
    const std::optional<plat::RegistryKey> key = plat::RegistryKey::Open(plat::Hive::CurrentUser, kExportKey, false);
    // Without the key the defaults of LastExportFile stand. With it, a missing value reads as an
    // empty path or as false, and a number other than 0 is true.
    if (!key) return settings;
    settings.path = key->GetString(kLastFileValue).value_or("");
    settings.overwriteWithoutWarning = key->GetDword(kOverwriteValue).value_or(0) != 0;
    settings.selectedRangeOnly = key->GetDword(kRangeValue).value_or(0) != 0;
    return settings;
}

bool WriteLastExportFile(const LastExportFile& settings) {
    std::optional<plat::RegistryKey> key = plat::RegistryKey::Open(plat::Hive::CurrentUser, kExportKey, true);
    if (!key) return false;
    bool ok = key->SetDword(kOverwriteValue, settings.overwriteWithoutWarning ? 1 : 0);
    // The write stands before `&& ok` so that it happens even after an earlier one failed; the
    // other way round it would be skipped. True thus means that all three values were stored.
    ok = key->SetString(kLastFileValue, settings.path) && ok;
    ok = key->SetDword(kRangeValue, settings.selectedRangeOnly ? 1 : 0) && ok;
    return ok;
}

// A null maker leads back to the program's own modules. It affects later calls only, not exporters
// already made.
void SetExportModuleMaker(ExportModuleMaker maker) { g_moduleMaker.store(maker); }

IQZVideoExport* CreateMp3ExportObject() { return MakeModuleExporter(ExportModule::Mp3, "CreateMp3ExportObject"); }

IQZVideoExport* CreateWindowsMediaExportModule() {
    return MakeModuleExporter(ExportModule::WindowsMedia, "CreateWindowsMediaExportModule");
}

// Without a maker this one needs no module file, as CWAVExport makes the object directly.
IQZVideoExport* CreateWaveExportObject() {
    return MakeModuleExporter(ExportModule::Wave, "CreateWaveExportObject");
}
