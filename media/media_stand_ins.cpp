// The media database and project bin: the answers while it is not built.

#include "media/media_services.h"

#include <unistd.h>

#include <atomic>

#include "core/log/logger.h"

namespace {

constexpr int kAdministratorsAlias = 544;

class StandIns final : public IMediaServices {
public:
    bool CreateProjectBin() override {
        Absent("CreateProjectBin");
        return false;
    }
    // Here the administrators are the processes with the effective user 0;
    // no other group is known.
    bool IsUserInGroup(int alias) override { return alias == kAdministratorsAlias && ::geteuid() == 0; }

private:
    void Absent(const char* call) {
        if (!noted_.exchange(true))
            TraceLine("The media database and project bin: not available in this build (first asked for %s)\n", call);
    }
    std::atomic<bool> noted_{false};
};

StandIns& TheStandIns() {
    static StandIns standIns;
    return standIns;
}

std::atomic<IMediaServices*> g_installed{nullptr};

}  // namespace

IMediaServices& MediaServices() {
    IMediaServices* installed = g_installed.load();
    return installed ? *installed : TheStandIns();
}

void SetMediaServices(IMediaServices* services) { g_installed.store(services); }
