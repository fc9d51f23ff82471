/*
 * Holds one process-wide access pointer; release store and acquire load let a reader see
 * everything written before it was installed.
 */
#include "engine/video/effects/plugin_chain_access.h"

#include <atomic>

namespace vidcraft::video::effects {

namespace {
std::atomic<IPluginChainAccess*> g_access{nullptr};
}  // namespace

void SetPluginChainAccess(IPluginChainAccess* access) { g_access.store(access, std::memory_order_release); }
IPluginChainAccess* PluginChainAccess() { return g_access.load(std::memory_order_acquire); }

}  // namespace vidcraft::video::effects
