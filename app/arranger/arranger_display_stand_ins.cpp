// The arranger's display answers while it is not built: no mouse operation
// state, no sound pool items; each named once in the log at its first use.

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "app/arranger/arranger_display_services.h"
#include "core/log/logger.h"
#include "core/messages/service_slot.h"

void IArrangerDisplayServices::NotJoined(const char* what) {
    static std::mutex lock;
    static std::set<std::string, std::less<>> told;
    std::lock_guard guard(lock);
    // Asked on every idle update: known names are found without a copy.
    if (told.find(std::string_view(what)) != told.end() || !told.emplace(what).second) return;
    TraceLine("Arranger: %s is not available in this build yet\n", what);
}

int IArrangerDisplayServices::MouseOperationState() {
    NotJoined("the mouse operation state");
    return -1;
}
void IArrangerDisplayServices::SetMouseOperationState(int) { NotJoined("the mouse operation state"); }
bool IArrangerDisplayServices::IsSoundPoolItemObject(ProjektInfo*) {
    NotJoined("the sound pool variants");
    return false;
}
void IArrangerDisplayServices::StepSoundPoolVariant(ProjektInfo*, int) { NotJoined("the sound pool variants"); }

namespace {

IArrangerDisplayServices g_displayDefaults;
constinit ServiceSlot<IArrangerDisplayServices> g_displaySlot{g_displayDefaults};

}  // namespace

IArrangerDisplayServices& ArrangerDisplayServices() { return g_displaySlot.Get(); }
void SetArrangerDisplayServices(IArrangerDisplayServices* services) { g_displaySlot.Set(services); }
