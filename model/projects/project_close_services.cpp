#include "model/projects/project_close_services.h"

#include <atomic>
#include <string>

#include "core/files/path_helpers.h"
#include "model/arrangement/project_lookup_services.h"
#include "platform/fs/file_info.h"
#include "platform/fs/folders.h"

namespace {

IProjektCloseServices g_defaults;
std::atomic<IProjektCloseServices*> g_installedProjektCloseServices{nullptr};

constexpr int kAudioTempFolderKind = 6;

}  // namespace

void IProjektCloseServices::DeleteTempReplayFiles() {
    // A folder that is empty or relative would turn the names into paths
    // relative to whatever the current folder is: nothing is deleted then.
    const std::string folder = ToForwardSlashes(ProjectLookupServices().GetFolderByType(kAudioTempFolderKind, nullptr));
    if (folder.size() < 2 || folder.front() != '/' || folder.back() != '/') return;
    for (const char* extension : {".QZV", ".WAV", ".AVD", ".HDP", ".H0"}) {
        const std::string path = folder + "TempReplay" + extension;
        if (plat::IsRegularFile(path)) plat::DeleteFile(path);
    }
}

IProjektCloseServices& ProjektCloseServices() {
    IProjektCloseServices* s = g_installedProjektCloseServices.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

void SetProjektCloseServices(IProjektCloseServices* services) {
    g_installedProjektCloseServices.store(services, std::memory_order_release);
}
