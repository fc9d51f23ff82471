/*
 * Holds two engine settings as atomics and one process-wide output lock, and reports that nothing
 * plays.
 */
#include "engine/audio/audio_engine_services.h"

#include <atomic>

#include "platform/base/lock.h"

namespace {
std::atomic<int32_t> g_floatMode{0};
std::atomic<int32_t> g_bufferSamples{0};
// A function-local static is built on first use, so the lock is ready even for callers running
// during static initialization.
plat::RecursiveLock& OutputLock() {
    static plat::RecursiveLock lock;
    return lock;
}
}  // namespace

// Relaxed order suffices for a lone value; seeing a new mode does not imply seeing a new buffer
// size.
int32_t FloatEngineMode() { return g_floatMode.load(std::memory_order_relaxed); }
void SetFloatEngineMode(int32_t mode) { g_floatMode.store(mode, std::memory_order_relaxed); }
int32_t EngineBufferSamples() { return g_bufferSamples.load(std::memory_order_relaxed); }
void SetEngineBufferSamples(int32_t samples) { g_bufferSamples.store(samples, std::memory_order_relaxed); }

// Entered directly, without the lock diagnostics of EnterLock.
void EnterAudioEngineLock() { OutputLock().Enter(__FILE__, __LINE__); }
void LeaveAudioEngineLock() { OutputLock().Leave(); }

bool IsPlaying(const void*, uint32_t) { return false; }
void* GetPlayingProject() { return nullptr; }
