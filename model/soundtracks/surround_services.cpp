/*
 * Holds the surround mixing bit of a project and the process-wide services pointer. Callers get
 * the installed object, or a static default while none is set. The release store pairs with the
 * acquire load, so a thread that sees the pointer also sees the object as set up before
 * installation.
 */
#include "model/soundtracks/surround_services.h"

#include <atomic>

#include "model/arrangement/project_info.h"

namespace {
ISurroundServices g_defaults;
std::atomic<ISurroundServices*> g_installed{nullptr};
}  // namespace

void SetSurroundActive(ProjektInfo* pi, bool on) {
    if (pi == nullptr || IsSurroundActive(pi) == on) return;
    if (on)
        pi->pi_Flags |= kProjektFlagSurroundMix;
    else
        pi->pi_Flags &= ~kProjektFlagSurroundMix;
}

bool IsSurroundActive(const ProjektInfo* pi) { return pi != nullptr && (pi->pi_Flags & kProjektFlagSurroundMix) != 0; }

ISurroundServices& SurroundServices() {
    ISurroundServices* s = g_installed.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

void SetSurroundServices(ISurroundServices* services) { g_installed.store(services, std::memory_order_release); }
