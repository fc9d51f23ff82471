#include "model/import/video_soundtrack_services.h"

#include <atomic>

namespace {
IVideoSoundtrackServices g_defaults;
std::atomic<IVideoSoundtrackServices*> g_installed{nullptr};
}  // namespace

IVideoSoundtrackServices& VideoSoundtrackServices() {
    IVideoSoundtrackServices* s = g_installed.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

void SetVideoSoundtrackServices(IVideoSoundtrackServices* services) {
    g_installed.store(services, std::memory_order_release);
}
