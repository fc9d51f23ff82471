/*
 * Holds one process-wide services pointer, stored with release and loaded with acquire, so a
 * thread that sees a new object also sees its construction; null falls back to a do-nothing
 * default.
 */
#include "model/markers/marker_undo_services.h"

#include <atomic>

namespace {

std::atomic<IMarkerUndoServices*> g_installedMarkerUndoServices{nullptr};

IMarkerUndoServices& DefaultMarkerUndoServices() {
    static IMarkerUndoServices services;
    return services;
}

}  // namespace

IMarkerUndoServices& MarkerUndoServices() {
    IMarkerUndoServices* installed = g_installedMarkerUndoServices.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultMarkerUndoServices();
}

void SetMarkerUndoServices(IMarkerUndoServices* services) { g_installedMarkerUndoServices.store(services, std::memory_order_release); }
