/*
 * Holds the process-wide soundtrack services in an atomic pointer, with a stateless default behind
 * it.
 */
#include "model/import/video_soundtrack_services.h"

#include <atomic>

namespace {
IVideoSoundtrackServices g_defaultVideoSoundtrackServices;
std::atomic<IVideoSoundtrackServices*> g_installedVideoSoundtrackServices{nullptr};
}  // namespace

IVideoSoundtrackServices& VideoSoundtrackServices() {
    IVideoSoundtrackServices* s = g_installedVideoSoundtrackServices.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaultVideoSoundtrackServices;
}

void SetVideoSoundtrackServices(IVideoSoundtrackServices* services) {
    // Pairs with the acquire load: whoever sees this pointer also sees what was written to the
    // object before.
    g_installedVideoSoundtrackServices.store(services, std::memory_order_release);
}
