// Export: the answers while it is not built.

#include "export/export_services.h"

#include <atomic>

#include "core/log/logger.h"

namespace {

class StandIns final : public IExportServices {
public:
    HRESULT DeleteExportRegistrySettings() override {
        Absent("DeleteExportRegistrySettings");
        return E_FAIL;
    }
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
