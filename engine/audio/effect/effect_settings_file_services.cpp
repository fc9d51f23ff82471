/*
 * Holds one program-wide pointer to the installed settings-file services and falls back to a
 * do-nothing object while it is null, so callers need no null check.
 */
#include "engine/audio/effect/effect_settings_file_services.h"

#include <atomic>

namespace {

IEffectSettingsFileServices g_noSettingsFiles;
std::atomic<IEffectSettingsFileServices*> g_services{nullptr};

}  // namespace

IEffectSettingsFileServices& EffectSettingsFileServices() {
    // Acquire pairs with the release store below: a thread that sees the pointer also sees the
    // object as set up before installation.
    IEffectSettingsFileServices* services = g_services.load(std::memory_order_acquire);
    return services != nullptr ? *services : g_noSettingsFiles;
}

void SetEffectSettingsFileServices(IEffectSettingsFileServices* services) {
    g_services.store(services, std::memory_order_release);
}
