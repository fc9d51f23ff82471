#include "layout/layout_services.h"

#include <atomic>

namespace layout {
namespace {

// Answers as the application does before it has a manager or a main frame.
class DefaultLayoutServices final : public ILayoutServices {
public:
    ILayoutWndManager* GetLayoutManager() override { return nullptr; }
};

std::atomic<ILayoutServices*> g_services{nullptr};

}  // namespace

void InstallLayoutServices(ILayoutServices* services) { g_services.store(services, std::memory_order_release); }

ILayoutServices& LayoutServices() {
    static DefaultLayoutServices fallback;
    ILayoutServices* services = g_services.load(std::memory_order_acquire);
    return services != nullptr ? *services : fallback;
}

ILayoutWndManager* GetLayoutManager() { return LayoutServices().GetLayoutManager(); }

}  // namespace layout
