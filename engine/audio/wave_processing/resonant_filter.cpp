#include "engine/audio/wave_processing/resonant_filter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "core/audio/resonator.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"
#include "model/records/status_progress.h"

namespace {

std::atomic<int32_t> g_stepFrequency{0};
std::atomic<int32_t> g_stepBandwidth{0};

// g_filterLock guards both records; the gate filters from one thread, the
// lock keeps a second caller from tearing the memory.
std::mutex g_filterLock;
ResonantFilterRecord g_filters[2];

void SetUp(ResonantFilterRecord& r, int32_t rate, int32_t frequency, int32_t bandwidth) {
    r.frequency = static_cast<float>(frequency);
    r.bandwidth = static_cast<float>(bandwidth);
    const ResonatorTerms t = ComputeResonatorTerms(rate, r.frequency, r.bandwidth);
    r.b0 = t.b0;
    r.a1 = t.a1;
    r.a2 = t.a2;
}

// Filters every stride-th value of count values with one channel's record,
// its terms and memory held in locals for the run.
void FilterRun(ResonantFilterRecord& r, int8_t* values, int64_t count, int64_t stride, double gain, double low,
               double high) {
    const double b0 = r.b0, a1 = r.a1, a2 = r.a2;
    double y1 = r.y1, y2 = r.y2;
    for (int64_t i = 0; i < count; ++i) {
        int8_t& v = values[i * stride];
        double y = b0 * v - a1 * y1 - a2 * y2;
        if (std::fabs(y) < 1e-200) y = 0;  // no denormals in the memory
        y2 = y1;
        y1 = y;
        const double out = y * gain;
        // NaN (from an unstable filter) is stored as the minimum.
        v = static_cast<int8_t>(!(out >= low) ? low : out > high ? high : out);
    }
    // A filter made unstable by a negative bandwidth starts again from rest
    // rather than keeping an infinite or NaN memory.
    if (!std::isfinite(y1) || !std::isfinite(y2)) y1 = y2 = 0;
    r.y1 = y1;
    r.y2 = y2;
}

}  // namespace

void SetFilterStepParameters(int32_t frequency, int32_t bandwidth) {
    g_stepFrequency.store(frequency);
    g_stepBandwidth.store(bandwidth);
}

int32_t FilterStepFrequency() { return g_stepFrequency.load(); }
int32_t FilterStepBandwidth() { return g_stepBandwidth.load(); }

void ResetFilterState() {
    std::lock_guard<std::mutex> hold(g_filterLock);
    for (ResonantFilterRecord& r : g_filters) r.y1 = r.y2 = 0;
}

ResonantFilterRecord GetFilterRecord(int channel) {
    std::lock_guard<std::mutex> hold(g_filterLock);
    return g_filters[channel == 1 ? 1 : 0];
}

void FilterSampleRange(SampleInfo* sample, int64_t start, int64_t end, int32_t progressIndex, int32_t progressCount,
                       int32_t sampleRate, double gain) {
    if (sample == nullptr || sample->si_MemBytesPerSample != 1 || sampleRate <= 0 || !std::isfinite(gain)) return;
    end = std::min(end, sample->si_Size);
    if (start < 0 || start >= end) return;
    const bool stereo = sample->si_Channels == 2;

    std::lock_guard<std::mutex> hold(g_filterLock);
    const int32_t frequency = g_stepFrequency.load();
    const int32_t bandwidth = g_stepBandwidth.load();
    SetUp(g_filters[0], sampleRate, frequency, bandwidth);
    if (stereo) SetUp(g_filters[1], sampleRate, frequency, bandwidth);

    VPointer* vp = CreateByteVPointer(sample, start, VP_WRITE_OVERVIEW, SourcePlace{"PROCED", 128});
    if (vp == nullptr) return;
    OpenStatusProgress(start, end, kFilteringCaption, progressIndex, progressCount, kProgressIndexOfCount);
    const double low = sample->si_MinValue;
    const double high = sample->si_MaxValue;
    int64_t position = start;
    while (position < end) {
        if (vp->vp_Cur >= vp->vp_End) {
            if (!NextPage(vp)) break;
            SetStatusProgress(position);
        }
        // The values of this window, channel by channel (stereo values alternate).
        const int64_t n = std::min(VPointerWindowElements(vp), end - position);
        auto* values = reinterpret_cast<int8_t*>(vp->vp_Cur);
        if (!stereo) {
            FilterRun(g_filters[0], values, n, 1, gain, low, high);
        } else {
            const int64_t first = position & 1;  // the channel of values[0]
            FilterRun(g_filters[first], values, (n + 1) / 2, 2, gain, low, high);
            FilterRun(g_filters[1 - first], values + 1, n / 2, 2, gain, low, high);
        }
        vp->vp_Cur += n;
        position += n;
    }
    CloseStatusProgress();
    FreeVPointer(vp, SourcePlace{"PROCED", 156});
}
