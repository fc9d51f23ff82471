#include "engine/video/export/export_params.h"

#include <atomic>
#include <optional>

#include "core/log/logger.h"
#include "platform/config/registry.h"

namespace {

constexpr const char* kExportKey = "Software\\Tovek\\vidcraft\\Export";
constexpr const char* kLastFileValue = "LastFile";
constexpr const char* kOverwriteValue = "OverwriteWithoutWarning";
constexpr const char* kRangeValue = "SelectedRangeOnly";

std::atomic<ExportModuleMaker> g_moduleMaker{nullptr};

IQZVideoExport* MakeModuleExporter(ExportModule module, const char* what) {
    if (ExportModuleMaker maker = g_moduleMaker.load()) return maker(module);
    TraceLine("%s: the export module is not available\n", what);
    return nullptr;
}

}  // namespace

void ClearExportParams(ExportParams& params) { params = ExportParams{}; }

void CopyExportParams(ExportParams& destination, const ExportParams& source) { destination = source; }

bool SetExportParamsTitle(ExportParams& params, const std::string& title) {
    if (title.size() > kExportTitleMax) return false;
    params.title = title;
    return true;
}

bool SetExportParamsFileName(ExportParams& params, const std::string& fileName) {
    if (fileName.size() > kExportFileNameMax) return false;
    params.fileName = fileName;
    return true;
}

LastExportFile ReadLastExportFile() {
    LastExportFile settings;
    const std::optional<plat::RegistryKey> key = plat::RegistryKey::Open(plat::Hive::CurrentUser, kExportKey, false);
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
    ok = key->SetString(kLastFileValue, settings.path) && ok;
    ok = key->SetDword(kRangeValue, settings.selectedRangeOnly ? 1 : 0) && ok;
    return ok;
}

void SetExportModuleMaker(ExportModuleMaker maker) { g_moduleMaker.store(maker); }

IQZVideoExport* CreateMp3ExportObject() { return MakeModuleExporter(ExportModule::Mp3, "CreateMp3ExportObject"); }

IQZVideoExport* CreateWindowsMediaExportModule() {
    return MakeModuleExporter(ExportModule::WindowsMedia, "CreateWindowsMediaExportModule");
}

IQZVideoExport* CreateWaveExportObject() {
    return MakeModuleExporter(ExportModule::Wave, "CreateWaveExportObject");
}
