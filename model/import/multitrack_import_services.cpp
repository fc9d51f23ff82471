/*
 * Keeps one process-wide pointer to the installed services; while it is null, callers get the
 * static default object. The release store pairs with the acquire load, so a reader sees an
 * implementation's earlier initialisation.
 */
#include "model/import/multitrack_import_services.h"

#include <atomic>

namespace {
IMultiTrackImportServices g_defaults;
std::atomic<IMultiTrackImportServices*> g_installedMultiTrackImportServices{nullptr};
}  // namespace

IMultiTrackImportServices& MultiTrackImportServices() {
    IMultiTrackImportServices* s = g_installedMultiTrackImportServices.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

void SetMultiTrackImportServices(IMultiTrackImportServices* services) {
    g_installedMultiTrackImportServices.store(services, std::memory_order_release);
}
