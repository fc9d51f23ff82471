/*
 * Hands out the services that splitting an object calls, either the installed ones or a default
 * made on first use. The release store and acquire load let another thread see a fully built
 * object behind the pointer.
 */
#include "model/arrangement/object_split_services.h"

#include <atomic>

namespace {

std::atomic<IObjectSplitServices*> g_installedObjectSplitServices{nullptr};

IObjectSplitServices& DefaultObjectSplitServices() {
    static IObjectSplitServices services;
    return services;
}

}  // namespace

IObjectSplitServices& ObjectSplitServices() {
    IObjectSplitServices* installed = g_installedObjectSplitServices.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultObjectSplitServices();
}

void SetObjectSplitServices(IObjectSplitServices* services) { g_installedObjectSplitServices.store(services, std::memory_order_release); }
