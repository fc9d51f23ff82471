#include "app/online/restart_hand_over.h"

#include <atomic>

#include "core/log/logger.h"
#include "core/messages/service_slot.h"

namespace {

void NoteNoRestartProgram(uint32_t command) {
    static std::atomic<bool> told{false};
    if (told.exchange(true)) return;
    TraceLine("Online: the restart program is not part of this build; partner command %u is not answered\n", command);
}

IRestartHandOverServices g_noRestartProgram;
constinit ServiceSlot<IRestartHandOverServices> g_restartSlot{g_noRestartProgram};

}  // namespace

// Only a pending restart is announced, and without the restart program no
// restart is ever requested: nothing to say, nothing to log.
bool IRestartHandOverServices::NotifyRestartProgramPartner(HWND) { return false; }

bool IRestartHandOverServices::HandOverToRestartProgram(HWND) {
    NoteNoRestartProgram(kRestartHandOverRequest);
    return false;
}

IRestartHandOverServices& RestartHandOverServices() { return g_restartSlot.Get(); }
void SetRestartHandOverServices(IRestartHandOverServices* services) { g_restartSlot.Set(services); }
