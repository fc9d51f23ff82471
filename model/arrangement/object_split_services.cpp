#include "model/arrangement/object_split_services.h"

#include <atomic>

namespace {

std::atomic<IObjectSplitServices*> g_installed{nullptr};

IObjectSplitServices& DefaultServices() {
    static IObjectSplitServices services;
    return services;
}

}  // namespace

IObjectSplitServices& ObjectSplitServices() {
    IObjectSplitServices* installed = g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultServices();
}

void SetObjectSplitServices(IObjectSplitServices* services) { g_installed.store(services, std::memory_order_release); }
