// Export: what start-up and exit ask of it. The registry clean-up is the
// export settings storage's; the module pool release and the device presets
// answer as a program without them until they are built.

#include "export/export_services.h"

#include "engine/video/export/export_settings_storage.h"

#include <atomic>

#include "core/log/logger.h"

namespace {

class StandIns final : public IExportServices {
public:
    HRESULT DeleteExportRegistrySettings() override { return RemoveExportRegistrySettings(); }
    void ReleaseModulePool() override {
        Absent("ReleaseModulePool");
    }
    bool LoadDevicePresets() override {
        Absent("LoadDevicePresets");
        return false;
    }

private:
    void Absent(const char* call) {
        if (!noted_.exchange(true))
            TraceLine("Export: not available in this build (first asked for %s)\n", call);
    }
    std::atomic<bool> noted_{false};
};

StandIns& TheStandIns() {
    static StandIns standIns;
    return standIns;
}

std::atomic<IExportServices*> g_installed{nullptr};

}  // namespace

IExportServices& ExportServices() {
    IExportServices* installed = g_installed.load();
    return installed ? *installed : TheStandIns();
}

void SetExportServices(IExportServices* services) { g_installed.store(services); }
