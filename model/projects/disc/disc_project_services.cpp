/*
 * Keeps one program-wide pointer to the installed disc services and answers with a default object
 * while it is null; the installer keeps ownership.
 */
#include "model/projects/disc/disc_project_services.h"

#include <atomic>

namespace {

IDiscProjectServices g_noDiscProject;
std::atomic<IDiscProjectServices*> g_installed{nullptr};

}  // namespace

IDiscProjectServices& DiscProjectServices() {
    IDiscProjectServices* s = g_installed.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_noDiscProject;
}

void SetDiscProjectServices(IDiscProjectServices* services) { g_installed.store(services, std::memory_order_release); }
