#include "model/views/ui_utilities_services.h"

#include <atomic>

namespace {
IUiUtilityServices g_defaults;
std::atomic<IUiUtilityServices*> g_installed{nullptr};
}  // namespace

IUiUtilityServices& UiUtilityServices() {
    IUiUtilityServices* s = g_installed.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

void SetUiUtilityServices(IUiUtilityServices* services) {
    g_installed.store(services, std::memory_order_release);
}
