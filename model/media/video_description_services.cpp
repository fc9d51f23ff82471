/*
 * Keeps the installed writer in one atomic pointer, where null selects the built-in default.
 */
#include "model/media/video_description_services.h"

#include <atomic>

namespace {

IVideoDescriptionServices g_noWriter;
std::atomic<IVideoDescriptionServices*> g_services{nullptr};

}  // namespace

IVideoDescriptionServices& VideoDescriptionServices() {
    // Acquire pairs with the release store, so another thread sees the writer's construction
    // completed.
    IVideoDescriptionServices* services = g_services.load(std::memory_order_acquire);
    return services != nullptr ? *services : g_noWriter;
}

void SetVideoDescriptionServices(IVideoDescriptionServices* services) {
    g_services.store(services, std::memory_order_release);
}
