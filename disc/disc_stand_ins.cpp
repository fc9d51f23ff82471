// Disc authoring: the answers while it is not built.

#include "disc/disc_services.h"

#include <atomic>

#include "core/log/logger.h"

namespace {

class StandIns final : public IDiscServices {
public:
    void InitDiscProject(ProjektInfo* /*pi*/) override {
        Absent("InitDiscProject");
    }
    void DeleteDiscModuleDisc() override {
        Absent("DeleteDiscModuleDisc");
    }
    void FreeDiscModule() override {
        Absent("FreeDiscModule");
    }
    void GrantDriveAccess() override {
        Absent("GrantDriveAccess");
    }
    bool IsDiscModuleBusy() override {
        Absent("IsDiscModuleBusy");
        return false;
    }

private:
    void Absent(const char* call) {
        if (!noted_.exchange(true))
            TraceLine("Disc authoring: not available in this build (first asked for %s)\n", call);
    }
    std::atomic<bool> noted_{false};
};

StandIns& TheStandIns() {
    static StandIns standIns;
    return standIns;
}

std::atomic<IDiscServices*> g_installed{nullptr};

}  // namespace

IDiscServices& DiscServices() {
    IDiscServices* installed = g_installed.load();
    return installed ? *installed : TheStandIns();
}

void SetDiscServices(IDiscServices* services) { g_installed.store(services); }
