/*
 * Keeps the process-wide renderer pointer and a fallback for when it is null, which traces a line
 * and returns no effect; callers must therefore test the effect they get. An installed renderer is
 * not owned here and must outlive its use.
 */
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

TempoPitchNotAvailable g_tempoPitchNotAvailable;
std::atomic<ITempoPitchServices*> g_installedTempoPitchServices{nullptr};

}  // namespace

ITempoPitchServices& TempoPitchServices() {
    ITempoPitchServices* s = g_installedTempoPitchServices.load();
    return s != nullptr ? *s : g_tempoPitchNotAvailable;
}

void SetTempoPitchServices(ITempoPitchServices* services) { g_installedTempoPitchServices.store(services); }
