/*
 * Wraps the tracked allocator, using one memory type for both directions; the hook is atomic, so
 * it can be exchanged while another thread allocates, and it sees only blocks whose allocation
 * succeeded.
 */
#include "engine/audio/memory/audio_memory.h"

#include <atomic>

#include "core/memory/tracked_alloc.h"

namespace {
std::atomic<AudioMemoryHook> g_hook{nullptr};
}  // namespace

void* AllocAudioMemory(int64_t size) {
    if (size <= 0) return nullptr;
    void* block = TrackedAlloc(size, kAudioMemType);
    if (block == nullptr) return nullptr;
    if (AudioMemoryHook hook = g_hook.load(std::memory_order_acquire)) hook(block, size);
    return block;
}

void FreeAudioMemory(void* block, int64_t size) {
    if (block == nullptr || size <= 0) return;
    TrackedFree(block, size, kAudioMemType);
}

AudioMemoryHook SetAudioMemoryHook(AudioMemoryHook hook) { return g_hook.exchange(hook); }
