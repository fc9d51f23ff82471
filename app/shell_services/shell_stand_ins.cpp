// The settings dialogs and shell services: the answers while they are not built.

#include <atomic>

#include "app/shell_services/shell_services.h"
#include "core/log/logger.h"

namespace {

// Every member reports through Absent, then gives an answer that lets start-up go on: 0 from the
// crash guard leaves bit 1 clear, and 1 from the dialog means switched off, with `chosen` not
// touched.
class StandIns final : public IShellServices {
public:
    void PrepareUsageStatisticsPath() override { Absent("PrepareUsageStatisticsPath"); }
    void StartUsageStatistics() override { Absent("StartUsageStatistics"); }
    void CountProgramStart(int) override { Absent("CountProgramStart"); }
    int RunCrashGuard() override {
        Absent("RunCrashGuard");
        return 0;
    }
    int ShowNewProjectDialog(std::string&) override {
        Absent("ShowNewProjectDialog");
        return 1;
    }
    void OpenChosenProject(const std::string&) override { Absent("OpenChosenProject"); }

private:
    void Absent(const char* call) {
        // exchange returns the old value, so even with calls from several threads just one of them
        // sees false and writes the line.
        if (!noted_.exchange(true))
            TraceLine("Shell services: not available in this build (first asked for %s)\n", call);
    }
    std::atomic<bool> noted_{false};
};

StandIns& TheStandIns() {
    static StandIns standIns;
    return standIns;
}

std::atomic<IShellServices*> g_installed{nullptr};

}  // namespace

IShellServices& ShellServices() {
    // Loaded once into a local, so the null test and the dereference see the same pointer even if
    // another thread installs services in between.
    IShellServices* installed = g_installed.load();
    return installed ? *installed : TheStandIns();
}

void SetShellServices(IShellServices* services) { g_installed.store(services); }
