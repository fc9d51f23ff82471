#include "engine/audio/services/offline_dsp_services.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

#include "engine/audio/audio_trace.h"
#include "engine/audio/chains/project_rate.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/media/media_loader.h"

namespace {

std::atomic<IOfflineProcessingServices*> g_processing{nullptr};

}  // namespace

ProjektInfo* LoadWaveProjektAtRate(const char* path, int32_t /*unused*/, int32_t /*length*/, int32_t rate,
                                   bool /*hidden*/) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    ProjektInfo* pi = FindOrOpenProjektByPath(path);
    if (pi == nullptr) pi = LoadProject(path, 5, nullptr, 0, 0, -1, 120.0f, nullptr);
    if (pi == nullptr || rate <= 0 || rate == pi->pi_Periods) return pi;
    return GetProjectAtRate(pi, rate, false);
}

int32_t PeakOf16BitSamples(const int16_t* samples, int64_t count) {
    int32_t peak = 0;
    for (int64_t i = 0; samples != nullptr && i < count; ++i) {
        const int32_t v = std::abs(static_cast<int32_t>(samples[i]));
        if (v > peak) peak = v;
    }
    return peak > 32767 ? 32767 : peak;
}

float PeakOfFloatSamples(const float* samples, int64_t count) {
    // Compares instead of calling fmax so that the loop vectorises; a NaN
    // sample fails the comparison and is skipped, as fmax skips it.
    if (samples == nullptr) return 0.0f;
    float peak = 0.0f;
    for (int64_t i = 0; i < count; ++i) {
        const float a = std::fabs(samples[i]);
        peak = a > peak ? a : peak;
    }
    return peak;
}

std::string OfflineStepNotAvailable(const char* step) { return std::string(step) + ": not available\n"; }

bool IOfflineProcessingServices::TimeStretchProject(ProjektInfo* /*source*/, ProjektInfo* /*target*/,
                                                    const void* /*parameters*/, int32_t /*mode*/) {
    AudioTrace("%s", OfflineStepNotAvailable("TimeStretchProject").c_str());
    return false;
}

ProjektInfo* IOfflineProcessingServices::CreateProcessingTargetProject(ProjektInfo* /*pi*/, const void* /*command*/,
                                                                       int32_t /*mode*/, const char* /*name*/) {
    AudioTrace("%s", OfflineStepNotAvailable("CreateProcessingTargetProject").c_str());
    return nullptr;
}

IOfflineProcessingServices& OfflineProcessing() {
    static IOfflineProcessingServices defaults;
    IOfflineProcessingServices* installed = g_processing.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : defaults;
}

void SetOfflineProcessing(IOfflineProcessingServices* services) {
    g_processing.store(services, std::memory_order_release);
}
