/*
 * Keeps one process-wide atomic pointer to the thumbnail services, where null selects the
 * defaults.
 */
#include "model/thumbnails/thumbnails_services.h"

#include <atomic>

namespace {
IThumbnailServices g_defaults;
std::atomic<IThumbnailServices*> g_installed{nullptr};
}  // namespace

IThumbnailServices& ThumbnailServices() {
    IThumbnailServices* s = g_installed.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

void SetThumbnailServices(IThumbnailServices* services) {
    // Release pairs with the acquire load, so readers see what was written before installing.
    g_installed.store(services, std::memory_order_release);
}
