/*
 * Hands out the installed undo host through an atomic pointer and falls back to a static default
 * object while that pointer is null, so callers get a usable reference even before installation.
 */
#include "model/undo/undo_services.h"

#include <atomic>

namespace {
IUndoServices g_defaultHost;
std::atomic<IUndoServices*> g_host{nullptr};
}  // namespace

IUndoServices& UndoServices() {
    IUndoServices* host = g_host.load(std::memory_order_acquire);
    return host != nullptr ? *host : g_defaultHost;
}

void SetUndoServices(IUndoServices* host) { g_host.store(host, std::memory_order_release); }
