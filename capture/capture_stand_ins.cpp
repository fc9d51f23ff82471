// Capture: the answers while it is not built.

#include "capture/capture_services.h"

#include <atomic>

#include "core/log/logger.h"

namespace {

// Answers capture calls with failure or no action until SetCaptureServices installs a real
// implementation. CaptureServices picks the target at each call, and the five overrides share one
// flag, so only the first of them to be called is named in the log.
class StandIns final : public ICaptureServices {
public:
    bool SetDVLiveOutput(ProjektInfo* /*pi*/, bool /*start*/, bool /*redraw*/) override {
        Absent("SetDVLiveOutput");
        return false;
    }
    void StopDVOutput(int /*release*/) override {
        Absent("StopDVOutput");
    }
    void RegisterTovekFilters() override {
        Absent("RegisterTovekFilters");
    }
    void UnregisterTovekFilters() override {
        Absent("UnregisterTovekFilters");
    }
    HRESULT DeleteCaptureRegistrySettings() override {
        Absent("DeleteCaptureRegistrySettings");
        return E_FAIL;
    }

private:
    void Absent(const char* call) {
        // exchange returns the old value, so just one of several racing threads sees false and
        // logs.
        if (!noted_.exchange(true))
            TraceLine("Capture: not available in this build (first asked for %s)\n", call);
    }
    std::atomic<bool> noted_{false};
};

StandIns& TheStandIns() {
    static StandIns standIns;
    return standIns;
}

std::atomic<ICaptureServices*> g_installed{nullptr};

}  // namespace

ICaptureServices& CaptureServices() {
    // Loaded once, so the pointer tested is the pointer returned even if another thread swaps it.
    ICaptureServices* installed = g_installed.load();
    return installed ? *installed : TheStandIns();
}

void SetCaptureServices(ICaptureServices* services) { g_installed.store(services); }
