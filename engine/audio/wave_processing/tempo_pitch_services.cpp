#include "engine/audio/wave_processing/tempo_pitch_services.h"

#include <atomic>

#include "engine/audio/trace/audio_trace.h"

namespace {

class TempoPitchNotAvailable final : public ITempoPitchServices {
public:
    std::unique_ptr<ITempoPitchEffect> CreateTempoPitchEffect(ProjektInfo*) override {
        AudioTrace("tempo/pitch renderer not available\n");
        return nullptr;
    }
};

TempoPitchNotAvailable g_notAvailable;
std::atomic<ITempoPitchServices*> g_services{nullptr};

}  // namespace

ITempoPitchServices& TempoPitchServices() {
    ITempoPitchServices* s = g_services.load();
    return s != nullptr ? *s : g_notAvailable;
}

void SetTempoPitchServices(ITempoPitchServices* services) { g_services.store(services); }
