/*
 * Keeps one process-wide pointer to the installed stretch engine, and a fallback object that
 * answers while the pointer is null. Callers therefore get a usable reference without a null check
 * and learn of a missing engine from the 0 or false results. The pointer is not owned here, so an
 * installed engine must outlive its use.
 */
#include "engine/audio/wave_processing/stretch_engine_services.h"

#include <atomic>

#include "engine/audio/trace/audio_trace.h"

namespace {

// Without the engine every run fails and nothing is kept.
class StretchEngineNotAvailable final : public IStretchEngineServices {
public:
    void PrepareStretch(ProjektInfo*, ProjektInfo*, double) override {
        AudioTrace("time stretch engine not available\n");
    }
    // The calls without a result do nothing here, and apart from PrepareStretch and StretchSample
    // the fallback stays silent.
    void SelectStretchAlgorithm(ProjektInfo*, ProjektInfo*, double, int32_t) override {}
    int32_t RunStretch(ProjektInfo*, ProjektInfo*, double, int32_t) override { return 0; }
    int32_t StretchByBeats(ProjektInfo*, ProjektInfo*, double) override { return 0; }
    int32_t CanStretchByBeatMarkers(ProjektInfo*, ProjektInfo*, int32_t) override { return 0; }
    int32_t SaveStretchMarkers(ProjektInfo*) override { return 0; }
    void RestoreStretchMarkers(ProjektInfo*) override {}
    void ResetStretchEngine() override {}
    void AdjustStretchRanges(ProjektInfo*, ProjektInfo*) override {}
    void SetStoredBeatMarkerCount(ProjektInfo*, int32_t) override {}
    bool StretchSample(SampleInfo*, SampleInfo*, int32_t, int32_t, double, bool) override {
        AudioTrace("plain time stretcher not available\n");
        return false;
    }
};

StretchEngineNotAvailable g_notAvailable;
std::atomic<IStretchEngineServices*> g_services{nullptr};

}  // namespace

IStretchEngineServices& StretchEngineServices() {
    // Loaded once, so that an install of null on another thread cannot fall between the test and
    // the dereference.
    IStretchEngineServices* s = g_services.load();
    return s != nullptr ? *s : g_notAvailable;
}

void SetStretchEngineServices(IStretchEngineServices* services) { g_services.store(services); }
