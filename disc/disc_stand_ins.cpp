// Disc authoring: the answers while it is not built.

#include "disc/disc_services.h"

#include <atomic>

#include "core/log/logger.h"

namespace {

std::atomic<bool> g_noted{false};

void Absent(const char* call) {
    // The exchange hands back the old value, so just one caller sees false and logs, even when
    // threads race. All calls share the flag: once InitDiscProject has logged, IsDiscModuleBusy
    // adds no line.
    if (!g_noted.exchange(true)) TraceLine("Disc authoring: not available in this build (first asked for %s)\n", call);
}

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
};

StandIns& TheStandIns() {
    static StandIns standIns;
    return standIns;
}

std::atomic<IDiscServices*> g_installed{nullptr};

}  // namespace

// Bodies in the interface itself: an installed service that does not override this or the two
// openings below inherits these answers.
void IDiscServices::LeaveDiscMaker(ProjektInfo* /*pi*/, bool /*destroy*/) { Absent("LeaveDiscMaker"); }

int IDiscServices::OpenDiscMakerScreen(int /*flags*/) {
    Absent("OpenDiscMakerScreen");
    TraceLine("Disc authoring: the disc maker's screen cannot open\n");
    return 0;
}

int IDiscServices::OpenDiscMaker(ProjektInfo* /*pi*/, int /*flags*/, int /*request*/, int /*value*/) {
    Absent("OpenDiscMaker");
    TraceLine("Disc authoring: the disc maker cannot open\n");
    return 0;
}

IDiscServices& DiscServices() {
    // Read once, so the null test and the dereference use the same pointer even if SetDiscServices
    // runs in between.
    IDiscServices* installed = g_installed.load();
    return installed ? *installed : TheStandIns();
}

// Stores the bare pointer, so the object must outlive its installation and any reference
// DiscServices gave out.
void SetDiscServices(IDiscServices* services) { g_installed.store(services); }
