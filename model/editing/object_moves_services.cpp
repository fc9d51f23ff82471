/*
 * Holds one process-wide services pointer, stored with release and loaded with acquire; while it
 * is null, callers get the static defaults object.
 */
#include "model/editing/object_moves_services.h"

#include <atomic>

namespace {
IObjectMoveServices g_defaults;
std::atomic<IObjectMoveServices*> g_installed{nullptr};
}  // namespace

IObjectMoveServices& ObjectMoveServices() {
    IObjectMoveServices* s = g_installed.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

void SetObjectMoveServices(IObjectMoveServices* services) {
    g_installed.store(services, std::memory_order_release);
}
