/*
 * Holds one process-wide pointer to the installed effect services; while it is null, callers get a
 * static default object instead, so the returned reference needs no test.
 */
#include "model/arrangement/object_effects_services.h"

#include <atomic>

namespace {
IObjectEffectServices g_defaults;
std::atomic<IObjectEffectServices*> g_installedObjectEffectServices{nullptr};
}  // namespace

IObjectEffectServices& ObjectEffectServices() {
    IObjectEffectServices* s = g_installedObjectEffectServices.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

void SetObjectEffectServices(IObjectEffectServices* services) {
    g_installedObjectEffectServices.store(services, std::memory_order_release);
}
