/*
 * Holds the one pointer through which object stretching reaches its services: a caller installs an
 * implementation, ObjectStretchServices returns it or falls back to a shared default object, and
 * the defaults defined here answer from the model's own data.
 */
#include "model/editing/object_stretch_services.h"

#include <atomic>
#include <cmath>

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/editing/object_transitions.h"

namespace {

IObjectStretchServices& DefaultServices() {
    // Never deleted, so the reference stays valid even while statics are destroyed at exit.
    static IObjectStretchServices* const services = new IObjectStretchServices;
    return *services;
}

std::atomic<IObjectStretchServices*> g_installedObjectStretchServices{nullptr};

}  // namespace

double IObjectStretchServices::GetProjektBaseTempo(const ProjektInfo* source) {
    return source != nullptr ? source->pi_BPM : -1.0;
}

bool IObjectStretchServices::SetMidiBPM(PlayListEntry* ple, double tempo) {
    if (ple == nullptr || std::fabs(ple->ple_BPM - tempo) < 1e-6) return false;
    ple->ple_BPM = static_cast<float>(tempo);
    return true;
}

void IObjectStretchServices::UpdateProjectTransitions(ProjektInfo* pi, int flag) {
    ::UpdateProjectTransitions(pi, flag != 0);
}

IObjectStretchServices& ObjectStretchServices() {
    // Pairs with the release store, so a reader that sees the pointer also sees the object fully
    // built.
    IObjectStretchServices* installed = g_installedObjectStretchServices.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultServices();
}

void SetObjectStretchServices(IObjectStretchServices* services) {
    g_installedObjectStretchServices.store(services, std::memory_order_release);
}
