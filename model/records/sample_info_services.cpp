#include "model/records/sample_info_services.h"

#include <atomic>

namespace {
ISampleInfoServices g_defaultHost;
std::atomic<ISampleInfoServices*> g_host{nullptr};
}  // namespace

ISampleInfoServices& SampleInfoServices() {
    ISampleInfoServices* host = g_host.load(std::memory_order_acquire);
    return host != nullptr ? *host : g_defaultHost;
}

void SetSampleInfoServices(ISampleInfoServices* host) { g_host.store(host, std::memory_order_release); }
