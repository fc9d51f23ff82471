#include "model/records/sample_info_services.h"

#include <atomic>

namespace {
ISampleInfoHost g_defaultHost;
std::atomic<ISampleInfoHost*> g_host{nullptr};
}  // namespace

ISampleInfoHost& SampleInfoHost() {
    ISampleInfoHost* host = g_host.load(std::memory_order_acquire);
    return host != nullptr ? *host : g_defaultHost;
}

void SetSampleInfoHost(ISampleInfoHost* host) { g_host.store(host, std::memory_order_release); }
