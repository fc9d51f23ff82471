#include "app/frame/software_update.h"

#include <filesystem>

#include "app/frame/program_restart.h"
#include "core/config/program_folders.h"
#include "core/log/logger.h"
#include "core/usage/feature_use.h"
#include "platform/zip/info_zip.h"

namespace {
ISoftwareUpdateServices g_defaultUpdate;
ISoftwareUpdateServices* g_update = nullptr;
}  // namespace

void ISoftwareUpdateServices::OpenServiceBridge(const std::string& address) {
    TraceLine("Software update: the online services (%s) are not available in this build\n", address.c_str());
}

void ISoftwareUpdateServices::RefreshServiceData() {
    TraceLine("Software update: the service data cannot be refreshed without the online services\n");
}

void ISoftwareUpdateServices::RecordFeatureUse(const char* section, const char* key) {
    vidcraft::RecordFeatureUse(key, section);
}

std::string ISoftwareUpdateServices::UserConfigFile(const char* name) { return GetUserConfigPath(name, 0); }

AutoUpdateResult ISoftwareUpdateServices::RunAutoUpdate(std::vector<std::string>*) {
    TraceLine("Software update: the auto-update module is missing\n");
    return AutoUpdateResult::Missing;
}

bool ISoftwareUpdateServices::RequestRestart(const std::vector<std::string>& arguments) {
    return RequestProgramRestart(arguments, 1);
}

ISoftwareUpdateServices& SoftwareUpdateServices() { return g_update != nullptr ? *g_update : g_defaultUpdate; }
void SetSoftwareUpdateServices(ISoftwareUpdateServices* services) { g_update = services; }

void RunSoftupdate(ISoftwareUpdateServices& services) {
    services.OpenServiceBridge(ReadInstallSetting(3, "WEB", "YBNRegisterURL", ""));
    services.RefreshServiceData();
    services.RecordFeatureUse("MODULES", "RunSoftupdate");

    // The update module reads the statistics as a plain file beside their archive.
    const std::filesystem::path archive = services.UserConfigFile(kUsageArchiveName);
    std::error_code ec;
    bool unpacked = false;
    if (!archive.empty() && std::filesystem::is_regular_file(archive, ec)) {
        CInfoZip zip;
        if (zip.LoadUnzipDll() == 1) {
            unpacked = zip.Unzip(archive.c_str(), archive.parent_path().c_str());
            if (!unpacked) TraceLine("Software update: %s cannot be unpacked: %s\n", archive.c_str(), zip.LastError().c_str());
            zip.FreeUnzipDll();
        }
    }

    std::vector<std::string> restartArguments;
    if (services.RunAutoUpdate(&restartArguments) == AutoUpdateResult::Installed)
        services.RequestRestart(restartArguments);

    if (unpacked) std::filesystem::remove(archive.parent_path() / kUsageFileName, ec);
}

void LaunchSoftupdate() { RunSoftupdate(SoftwareUpdateServices()); }
