#include "model/editing/project_length_services.h"

#include <atomic>

namespace {

IProjectLengthServices& DefaultProjectLengthServices() {
    static IProjectLengthServices* const services = new IProjectLengthServices;
    return *services;
}

std::atomic<IProjectLengthServices*> g_installedProjectLengthServices{nullptr};

}  // namespace

IProjectLengthServices& ProjectLengthServices() {
    IProjectLengthServices* installed = g_installedProjectLengthServices.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultProjectLengthServices();
}

void SetProjectLengthServices(IProjectLengthServices* services) {
    g_installedProjectLengthServices.store(services, std::memory_order_release);
}
