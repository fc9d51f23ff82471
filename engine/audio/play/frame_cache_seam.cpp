/*
 * Holds the installed cache in an atomic pointer; release and acquire ordering lets readers see a
 * fully set-up object.
 */
#include "engine/audio/play/frame_cache_seam.h"

#include <atomic>

namespace {

IPlayFrameCache g_none;
std::atomic<IPlayFrameCache*> g_cache{nullptr};

}  // namespace

IPlayFrameCache& PlayFrameCache() {
    IPlayFrameCache* c = g_cache.load(std::memory_order_acquire);
    return c != nullptr ? *c : g_none;
}

void SetPlayFrameCache(IPlayFrameCache* cache) { g_cache.store(cache, std::memory_order_release); }
