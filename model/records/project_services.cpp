/*
 * Routes calls to an installed host or, while the pointer is null, to a static default, so callers
 * need no null check.
 */
#include "model/records/project_services.h"

#include <atomic>

namespace {
IProjectServices g_defaultHost;
std::atomic<IProjectServices*> g_host{nullptr};
}  // namespace

IProjectServices& ProjectServices() {
    IProjectServices* host = g_host.load(std::memory_order_acquire);
    return host != nullptr ? *host : g_defaultHost;
}

void SetProjectServices(IProjectServices* host) { g_host.store(host, std::memory_order_release); }
