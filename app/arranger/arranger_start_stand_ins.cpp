// The arranger's answers while it is not built: nothing announced, no deferred message.

#include "app/arranger/arranger_start_services.h"

#include <atomic>

#include "core/log/logger.h"

namespace {

class ArrangerStartStandIns final : public IArrangerStartServices {
public:
    void AnnounceProgramOpen(HWND) override { Absent("AnnounceProgramOpen"); }
    void AnnounceProgramClose() override { Absent("AnnounceProgramClose"); }
    bool TakeDeferredMessage(DeferredMessage&) override {
        Absent("TakeDeferredMessage");
        return false;
    }

private:
    void Absent(const char* call) {
        // The exchange returns the old flag, so when several threads get here together exactly one
        // logs. The three calls share the flag, and the line therefore names only the call that
        // came first.
        if (!noted_.exchange(true))
            TraceLine("Arranger: not available in this build yet (first asked for %s)\n", call);
    }
    std::atomic<bool> noted_{false};
};

ArrangerStartStandIns& StandIns() {
    static ArrangerStartStandIns standIns;
    return standIns;
}

std::atomic<IArrangerStartServices*> g_installed{nullptr};

}  // namespace

IArrangerStartServices& ArrangerStartServices() {
    // Loaded once, so the test and the dereference see the same pointer even if another thread
    // installs or removes services in between. An installed object has to outlive the references
    // handed out here.
    IArrangerStartServices* installed = g_installed.load();
    return installed ? *installed : StandIns();
}

void SetArrangerStartServices(IArrangerStartServices* services) { g_installed.store(services); }
