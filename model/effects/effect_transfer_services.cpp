/*
 * One process-wide pointer holds the installed services, published and read atomically without a
 * lock; while it is null, callers get the default object that does nothing.
 */
#include "model/effects/effect_transfer_services.h"

#include <atomic>

namespace {
IEffectTransferServices g_defaults;
std::atomic<IEffectTransferServices*> g_installed{nullptr};
}  // namespace

IEffectTransferServices& EffectTransferServices() {
    IEffectTransferServices* s = g_installed.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

void SetEffectTransferServices(IEffectTransferServices* services) {
    g_installed.store(services, std::memory_order_release);
}
