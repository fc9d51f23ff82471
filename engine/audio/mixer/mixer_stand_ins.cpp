// The mixer: the answers while it is not built.

#include "engine/audio/mixer/mixer_services.h"

#include <atomic>

#include "core/log/logger.h"

namespace {

class StandIns final : public IMixerServices {
public:
    void InitMixerWindows() override {
        Absent("InitMixerWindows");
    }
    void CloseMixer() override {
        Absent("CloseMixer");
    }

private:
    void Absent(const char* call) {
        // exchange returns the old value and sets the flag in one step, so of two threads arriving
        // together only one logs. Both methods share the flag: after InitMixerWindows has logged,
        // CloseMixer stays quiet.
        if (!noted_.exchange(true))
            TraceLine("The mixer: not available in this build (first asked for %s)\n", call);
    }
    std::atomic<bool> noted_{false};
};

// Built at the first call, which the language makes thread-safe.
StandIns& TheStandIns() {
    static StandIns standIns;
    return standIns;
}

std::atomic<IMixerServices*> g_installed{nullptr};

}  // namespace

IMixerServices& MixerServices() {
    IMixerServices* installed = g_installed.load();
    return installed ? *installed : TheStandIns();
}

void SetMixerServices(IMixerServices* services) { g_installed.store(services); }
