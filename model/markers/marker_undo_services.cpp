#include "model/markers/marker_undo_services.h"

#include <atomic>

namespace {

std::atomic<IMarkerUndoServices*> g_installed{nullptr};

IMarkerUndoServices& DefaultServices() {
    static IMarkerUndoServices services;
    return services;
}

}  // namespace

IMarkerUndoServices& MarkerUndoServices() {
    IMarkerUndoServices* installed = g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultServices();
}

void SetMarkerUndoServices(IMarkerUndoServices* services) { g_installed.store(services, std::memory_order_release); }
