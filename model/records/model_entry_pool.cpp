/*
 * Keeps an atomic pointer to an installed pool; while it is null, each request is answered with
 * the common pool.
 */
#include "model/records/model_entry_pool.h"

#include <atomic>

#include "core/memory/entry_pool.h"

namespace {
std::atomic<EntryPool*> g_installedPool{nullptr};
}  // namespace

EntryPool* ModelEntryPool() {
    EntryPool* pool = g_installedPool.load(std::memory_order_acquire);
    return pool != nullptr ? pool : CommonEntryPool();
}

void SetModelEntryPool(EntryPool* pool) { g_installedPool.store(pool, std::memory_order_release); }
