// The music features: the answers while it is not built.

#include "engine/audio/music/music_services.h"

#include <atomic>

#include "core/log/logger.h"

namespace {

// Does nothing for the music service calls except log the first one, and reports MIDI as
// unavailable. MusicServices hands out this one shared object while no other services are
// installed.
class StandIns final : public IMusicServices {
public:
    void CreateSmartPreviewRange() override {
        Absent("CreateSmartPreviewRange");
    }
    void DestroySmartPreview() override {
        Absent("DestroySmartPreview");
    }
    bool InitMidiSystem() override {
        Absent("InitMidiSystem");
        return false;
    }
    void StopMidiSync() override {
        Absent("StopMidiSync");
    }

private:
    void Absent(const char* call) {
        // The atomic exchange lets one caller through even when threads race, so there is one log
        // line in total.
        if (!noted_.exchange(true))
            TraceLine("The music features: not available in this build (first asked for %s)\n", call);
    }
    std::atomic<bool> noted_{false};
};

StandIns& TheStandIns() {
    static StandIns standIns;
    return standIns;
}

std::atomic<IMusicServices*> g_installed{nullptr};

}  // namespace

IMusicServices& MusicServices() {
    // Read once, so the test and the use see the same pointer.
    IMusicServices* installed = g_installed.load();
    return installed ? *installed : TheStandIns();
}

void SetMusicServices(IMusicServices* services) { g_installed.store(services); }
