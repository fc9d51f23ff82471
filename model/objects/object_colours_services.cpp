#include "model/objects/object_colours_services.h"

#include <atomic>

namespace {
IObjectColourServices g_defaults;
std::atomic<IObjectColourServices*> g_installed{nullptr};
}  // namespace

IObjectColourServices& ObjectColourServices() {
    IObjectColourServices* s = g_installed.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

void SetObjectColourServices(IObjectColourServices* services) {
    g_installed.store(services, std::memory_order_release);
}
