#include <atomic>

#include "model/undo/undo_history.h"

namespace {
IUndoHost g_defaultHost;
std::atomic<IUndoHost*> g_host{nullptr};
}  // namespace

IUndoHost& UndoHost() {
    IUndoHost* host = g_host.load(std::memory_order_acquire);
    return host != nullptr ? *host : g_defaultHost;
}

void SetUndoHost(IUndoHost* host) { g_host.store(host, std::memory_order_release); }
