/*
 * Creates the root's 3D manager communicator through the installed services or a static default;
 * each call makes a new object that the caller must free.
 */
#include <atomic>

#include "model/records/root_objects.h"

namespace {
IRoot3dManagerServices g_emptyManager;
std::atomic<IRoot3dManagerServices*> g_services{nullptr};
}  // namespace

void SetRoot3dManagerServices(IRoot3dManagerServices* services) {
    g_services.store(services, std::memory_order_release);
}

QZ3dManagerCommunicator* NewRoot3dManager() {
    IRoot3dManagerServices* services = g_services.load(std::memory_order_acquire);
    return (services != nullptr ? *services : g_emptyManager).NewCommunicator();
}
