#include "layout/layout_services.h"

#include <atomic>

namespace layout {
namespace {

std::atomic<ILayoutServices*> g_services{nullptr};

}  // namespace

void InstallLayoutServices(ILayoutServices* services) { g_services.store(services, std::memory_order_release); }

ILayoutWndManager* GetLayoutManager() {
    ILayoutServices* services = g_services.load(std::memory_order_acquire);
    return services != nullptr ? services->GetLayoutManager() : nullptr;
}

}  // namespace layout
