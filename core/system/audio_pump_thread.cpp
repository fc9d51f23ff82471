/*
 * Holds the pump thread's identifier in one atomic, which the note and forget calls write and the
 * query compares with the caller's own identifier.
 */
#include "core/system/audio_pump_thread.h"

#include <atomic>

#include "platform/ui/message_queue.h"

namespace {
std::atomic<DWORD> g_pumpThread{0};
}  // namespace

void NoteAudioPumpThread() {
    const DWORD self = plat::ui::CurrentThreadId();
    if (g_pumpThread.load(std::memory_order_relaxed) != self) g_pumpThread.store(self, std::memory_order_release);
}

void ForgetAudioPumpThread() { g_pumpThread.store(0, std::memory_order_release); }

bool IsAudioPumpThread() {
    const DWORD pump = g_pumpThread.load(std::memory_order_acquire);
    // Zero marks an empty record, so it matches no caller.
    return pump != 0 && pump == plat::ui::CurrentThreadId();
}

DWORD AudioPumpThreadId() { return g_pumpThread.load(std::memory_order_acquire); }
