#include "app/shell/shut_down_services.h"

#include <atomic>

#include "core/dialogs/small_dialogs.h"
#include "core/log/logger.h"
#include "core/usage/feature_use.h"
#include "platform/afx/app.h"

namespace {

std::atomic<IShutDownServices*> g_installedShutDownServices{nullptr};

IShutDownServices& DefaultShutDownServices() {
    static IShutDownServices services;
    return services;
}

}  // namespace

void IShutDownServices::RecordFeatureUse(const char* section, const char* key) {
    vidcraft::RecordFeatureUse(key, section);
}

void IShutDownServices::SaveProjectsForRestart() {
    TraceLine("Saving the projects for the next start is not available\n");
}

bool IShutDownServices::PowerOffComputer() {
    TraceLine("Powering the computer off is not available in this build\n");
    return false;
}

IShutDownServices& ShutDownServices() {
    IShutDownServices* installed = g_installedShutDownServices.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultShutDownServices();
}

void SetShutDownServices(IShutDownServices* services) {
    g_installedShutDownServices.store(services, std::memory_order_release);
}

int ShutDownComputerAfterCountdown() {
    CWnd* main = AfxGetMainWnd();
    CCountDownTimerDlg countdown(kShutDownCountDownSeconds, main != nullptr ? main->m_hWnd : nullptr);
    if (countdown.DoModal() != IDOK) return 0;
    IShutDownServices& services = ShutDownServices();
    services.RecordFeatureUse("MODULES", "AutoShutDownComputer");
    services.SaveProjectsForRestart();
    return services.PowerOffComputer() ? 1 : 0;
}
