/*
 * Holds the three installed seams the frame cache calls through. Each setter stores a pointer that
 * the matching getter loads; while it is null the getter hands out a built-in default object, so a
 * caller needs no null check. Installed objects are not owned here and must outlive their use.
 */
#include "engine/video/cache/frame_cache_services.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

IFrameCachePlayback g_defaultPlayback;
IFrameCacheHost g_defaultHost;
IFrameCacheWorkers g_defaultWorkers;
std::atomic<IFrameCachePlayback*> g_playback{nullptr};
std::atomic<IFrameCacheHost*> g_host{nullptr};
std::atomic<IFrameCacheWorkers*> g_workers{nullptr};

}  // namespace

int64_t IFrameCacheHost::ProcessorClockKHz() { return ReadProcessorClockKHz(); }

int64_t ReadProcessorClockKHz() {
    FILE* f = std::fopen("/proc/cpuinfo", "r");
    if (f == nullptr) return 0;
    char line[256];
    double mhz = 0.0;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        // The first matching line decides: "cpu MHz : 2400.000" gives 2400000 kHz. Without one mhz
        // stays 0, the answer for unknown.
        if (std::strncmp(line, "cpu MHz", 7) != 0) continue;
        const char* colon = std::strchr(line, ':');
        if (colon != nullptr) mhz = std::strtod(colon + 1, nullptr);
        break;
    }
    std::fclose(f);
    return static_cast<int64_t>(mhz * 1000.0);
}

// Release pairs with the getters' acquire: a thread that sees the pointer also sees the object as
// it was constructed.
void SetFrameCachePlayback(IFrameCachePlayback* playback) { g_playback.store(playback, std::memory_order_release); }
void SetFrameCacheHost(IFrameCacheHost* host) { g_host.store(host, std::memory_order_release); }
void SetFrameCacheWorkers(IFrameCacheWorkers* workers) { g_workers.store(workers, std::memory_order_release); }

IFrameCachePlayback& FrameCachePlayback() {
    IFrameCachePlayback* p = g_playback.load(std::memory_order_acquire);
    return p != nullptr ? *p : g_defaultPlayback;
}
IFrameCacheHost& FrameCacheHost() {
    IFrameCacheHost* h = g_host.load(std::memory_order_acquire);
    return h != nullptr ? *h : g_defaultHost;
}
IFrameCacheWorkers& FrameCacheWorkers() {
    IFrameCacheWorkers* w = g_workers.load(std::memory_order_acquire);
    return w != nullptr ? *w : g_defaultWorkers;
}
