/*
 * Keeps the installed playback services in one atomic pointer; while it is null, the getter
 * answers a static default that plays nothing, so callers need no null check.
 */
#include "engine/audio/services/dsp_playback_services.h"

#include <atomic>

namespace {

IDspPlaybackServices g_noPlayback;
std::atomic<IDspPlaybackServices*> g_services{nullptr};

}  // namespace

IDspPlaybackServices& DspPlaybackServices() {
    IDspPlaybackServices* services = g_services.load(std::memory_order_acquire);
    return services != nullptr ? *services : g_noPlayback;
}

void SetDspPlaybackServices(IDspPlaybackServices* services) { g_services.store(services, std::memory_order_release); }
