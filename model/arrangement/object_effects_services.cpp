#include "model/arrangement/object_effects_services.h"

#include <atomic>

namespace {
IObjectEffectServices g_defaults;
std::atomic<IObjectEffectServices*> g_installed{nullptr};
}  // namespace

IObjectEffectServices& ObjectEffectServices() {
    IObjectEffectServices* s = g_installed.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

void SetObjectEffectServices(IObjectEffectServices* services) {
    g_installed.store(services, std::memory_order_release);
}
