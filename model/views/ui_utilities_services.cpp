/*
 * Lends out the installed services through an atomic pointer, or a static default object while
 * that is null; an installed object must outlive its use.
 */
#include "model/views/ui_utilities_services.h"

#include <atomic>

namespace {
IUiUtilityServices g_defaultUiUtilityServices;
std::atomic<IUiUtilityServices*> g_installedUiUtilityServices{nullptr};
}  // namespace

IUiUtilityServices& UiUtilityServices() {
    IUiUtilityServices* s = g_installedUiUtilityServices.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaultUiUtilityServices;
}

void SetUiUtilityServices(IUiUtilityServices* services) {
    g_installedUiUtilityServices.store(services, std::memory_order_release);
}
