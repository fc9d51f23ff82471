#include "model/records/project_services.h"

#include <atomic>

namespace {
IProjektHost g_defaultHost;
std::atomic<IProjektHost*> g_host{nullptr};
}  // namespace

IProjektHost& ProjektHost() {
    IProjektHost* host = g_host.load(std::memory_order_acquire);
    return host != nullptr ? *host : g_defaultHost;
}

void SetProjektHost(IProjektHost* host) { g_host.store(host, std::memory_order_release); }
