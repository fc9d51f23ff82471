#include "model/import/multitrack_import_services.h"

#include <atomic>

namespace {
IMultiTrackImportServices g_defaults;
std::atomic<IMultiTrackImportServices*> g_installed{nullptr};
}  // namespace

IMultiTrackImportServices& MultiTrackImportServices() {
    IMultiTrackImportServices* s = g_installed.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

void SetMultiTrackImportServices(IMultiTrackImportServices* services) {
    g_installed.store(services, std::memory_order_release);
}
