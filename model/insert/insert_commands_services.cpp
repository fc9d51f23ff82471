/*
 * Hands out the installed services or, while none are set, shared defaults; release and acquire
 * let a reading thread see a fully built object.
 */
#include "model/insert/insert_commands_services.h"

#include <atomic>

namespace {
IInsertCommandServices g_defaults;
std::atomic<IInsertCommandServices*> g_installed{nullptr};
}  // namespace

IInsertCommandServices& InsertCommandServices() {
    IInsertCommandServices* s = g_installed.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

void SetInsertCommandServices(IInsertCommandServices* services) {
    g_installed.store(services, std::memory_order_release);
}
