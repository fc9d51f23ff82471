#include "model/editing/project_length_services.h"

#include <atomic>

namespace {

IProjectLengthServices& DefaultServices() {
    static IProjectLengthServices* const services = new IProjectLengthServices;
    return *services;
}

std::atomic<IProjectLengthServices*> g_installed{nullptr};

}  // namespace

IProjectLengthServices& ProjectLengthServices() {
    IProjectLengthServices* installed = g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultServices();
}

void SetProjectLengthServices(IProjectLengthServices* services) {
    g_installed.store(services, std::memory_order_release);
}
