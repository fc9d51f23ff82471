/*
 * Turns one request into a stop or a start, depending on whether playback is running. A stop goes
 * through at any time and records its tick; a start is checked against the last tick under the
 * lock.
 */
#include "gui/Spindo/kit_playback.h"

#include <mutex>
#include <utility>

#include "core/log/logger.h"
#include "model/records/sample_memory_playback.h"
#include "platform/base/clock.h"

namespace {

std::mutex g_toggleLock;
PlaybackStarter g_toggleStarter;
bool g_toggleHasLast = false;
DWORD g_toggleLast = 0;

}  // namespace

void SetPlaybackStarter(PlaybackStarter starter) {
    std::lock_guard<std::mutex> hold(g_toggleLock);
    g_toggleStarter = std::move(starter);
}

void ResetPlaybackToggleGuard() {
    std::lock_guard<std::mutex> hold(g_toggleLock);
    g_toggleHasLast = false;
}

bool ToggleProjectPlayback(ProjektInfo* pi, uint32_t flags) {
    const DWORD now = plat::clock::TickCount();
    if (IsPlaying(pi, 0)) {
        StopPlayback(0);
        std::lock_guard<std::mutex> hold(g_toggleLock);
        g_toggleHasLast = true;
        g_toggleLast = now;
        return true;
    }
    PlaybackStarter starter;
    {
        std::lock_guard<std::mutex> hold(g_toggleLock);
        // Unsigned subtraction survives the counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
        if (g_toggleHasLast && static_cast<DWORD>(now - g_toggleLast) < kPlaybackToggleGuardMs) return false;
        g_toggleHasLast = true;
        g_toggleLast = now;
        // The copy lets the starter run after the lock is released, so it may call the setters
        // itself.
        starter = g_toggleStarter;
    }
    if (!starter) {
        TraceLine("ToggleProjectPlayback: starting playback is not available\n");
        return false;
    }
    return starter(pi, flags);
}
