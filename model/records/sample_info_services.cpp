/*
 * Keeps the host that sample infos call, with a static default behind a null pointer.
 */
#include "model/records/sample_info_services.h"

#include <atomic>

namespace {
ISampleInfoServices g_defaultSampleInfoServices;
std::atomic<ISampleInfoServices*> g_installedSampleInfoServices{nullptr};
}  // namespace

ISampleInfoServices& SampleInfoServices() {
    ISampleInfoServices* host = g_installedSampleInfoServices.load(std::memory_order_acquire);
    return host != nullptr ? *host : g_defaultSampleInfoServices;
}

// The release store pairs with the acquire load, so a reader sees the host fully set up.
void SetSampleInfoServices(ISampleInfoServices* host) { g_installedSampleInfoServices.store(host, std::memory_order_release); }
