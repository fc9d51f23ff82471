// The resonant filter over a range of an 8-bit sample in memory, in values
// per second, against the plain biquad loop over a byte buffer with the same
// arithmetic (flush, gain, clamp, truncation): the yardstick.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "core/memory/node_list.h"
#include "core/messages/app_services_memory.h"
#include "engine/audio/wave_processing/resonant_filter.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"

namespace {

constexpr int32_t kValues = 1 << 20;

// Built anew on each call of the benchmark function, so a run never starts from values that an
// earlier run has filtered.
struct Scratch {
    Scratch() {
        InMemoryAppServices().Reset();
        if (!CreateSampleBase()) std::abort();
        ListInit(&pi.pi_SampleInfoList, &pi.pi_SampleInfoCount);
        ListInit(&pi.pi_CursorList, &pi.pi_CursorCount);
        SampleParams p;
        p.Init();
        p.sp_Size = kValues;
        p.sp_Bits = 8;
        p.sp_Flags = SI_FLAG_RAM;
        sample = CreateSample(&pi, &p, nullptr, 0);
        if (sample == nullptr) std::abort();
        VPointer* vp = CreateVPointerForSample(sample, 0, VP_WRITE);
        // 37 and 255 share no factor, so the ramp visits every value from -127 to 127 once in 255
        // steps: -127, -90, -53 and so on.
        for (int32_t i = 0; i < kValues; ++i) WriteSampleFromFloat(vp, static_cast<float>((i * 37) % 255 - 127));
        FreeVPointer(vp);
    }
    ~Scratch() {
        // The sample goes before the sample base it was created under, the reverse of the
        // constructor.
        DeleteSample(&pi, sample);
        ReleaseSampleBase();
    }
    ProjektInfo pi{};
    SampleInfo* sample = nullptr;
};

void BM_FilterSampleRange(benchmark::State& state) {
    Scratch scratch;
    SetFilterStepParameters(1000, 200);
    ResetFilterState();
    for (auto _ : state) FilterSampleRange(scratch.sample, 0, kValues, -1, -1, 44100, 0.9);
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_FilterSampleRange);

void BM_PlainBiquadLoop(benchmark::State& state) {
    std::vector<int8_t> values(kValues);
    for (int32_t i = 0; i < kValues; ++i) values[static_cast<size_t>(i)] = static_cast<int8_t>((i * 37) % 255 - 127);
    // Two-pole resonator with the settings passed to the filter above: a2 is about 0.972, a1 about
    // -1.952 and b0 about 0.034. This a1 puts the peak of the response at 1000 Hz.
    const double a2 = std::exp(-2 * std::numbers::pi * 200 / 44100.0);
    const double a1 = -4 * a2 / (1 + a2) * std::cos(2 * std::numbers::pi * 1000 / 44100.0);
    // Scales the output so that white noise keeps its power; a tone at the peak still grows about
    // 8 times, hence the clamp below.
    const double b0 = std::sqrt(((1 + a2) * (1 + a2) - a1 * a1) * (1 - a2) / (1 + a2));
    // Declared outside the loop, so the state runs on from one pass to the next.
    double y1 = 0, y2 = 0;
    for (auto _ : state) {
        for (int8_t& v : values) {
            double y = b0 * v - a1 * y1 - a2 * y2;
            // Keeps a decaying tail from reaching denormal numbers, which are slow to compute
            // with.
            if (std::fabs(y) < 1e-200) y = 0;
            y2 = y1;
            y1 = y;
            // Gain and clamp touch only the stored byte, not y1. The cast drops the fraction, so
            // -1.8 becomes -1. The next pass filters these results again.
            v = static_cast<int8_t>(std::clamp(y * 0.9, -128.0, 127.0));
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_PlainBiquadLoop);

}  // namespace
