// The export engines as the converter sees them: none until installed.

#include "model/import/conversion/conversion_services.h"

#include <atomic>

namespace {

std::atomic<IConversionServices*> g_installed{nullptr};

IConversionServices& DefaultServices() {
    static IConversionServices services;
    return services;
}

}  // namespace

IConversionServices& ConversionServices() {
    IConversionServices* installed = g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultServices();
}

void SetConversionServices(IConversionServices* services) { g_installed.store(services, std::memory_order_release); }
