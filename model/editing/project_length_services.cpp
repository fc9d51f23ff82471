/*
 * Keeps one process-wide pointer to the installed services and falls back to a default object
 * while it is null. The release store on installation pairs with the acquire load on lookup, so a
 * thread that sees the pointer also sees the writes made before it was installed.
 */
#include "model/editing/project_length_services.h"

#include <atomic>

#include "model/editing/track_invalidation.h"

namespace {

IProjectLengthServices& DefaultProjectLengthServices() {
    // Allocated once on first use and never deleted, so the reference stays usable while other
    // statics are destroyed at exit.
    static IProjectLengthServices* const services = new IProjectLengthServices;
    return *services;
}

std::atomic<IProjectLengthServices*> g_installedProjectLengthServices{nullptr};

}  // namespace

void IProjectLengthServices::SetTracksRedrawState(ProjektInfo* pi) { ::SetTracksRedrawState(pi, -1); }

IProjectLengthServices& ProjectLengthServices() {
    IProjectLengthServices* installed = g_installedProjectLengthServices.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultProjectLengthServices();
}

void SetProjectLengthServices(IProjectLengthServices* services) {
    g_installedProjectLengthServices.store(services, std::memory_order_release);
}
