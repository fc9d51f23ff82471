// A 2048-point real FFT, forward then inverse, through our layer next to the
// same transform planned directly with FFTW (same planner flags, in place on
// an aligned buffer, the inverse scaled by 1/N): the ratio of the two is what
// the layer costs. The measured plan shows what FFTW_MEASURE would gain.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include "platform/dsp/fft.h"

namespace {

constexpr int kLength = 2048;

void FillSignal(float* buffer) {
    for (int i = 0; i < kLength; ++i) buffer[i] = static_cast<float>((i * 37) % 101) / 101.0f - 0.5f;
}

void BM_RealFft2048_OurLayer(benchmark::State& state) {
    float* buffer = plat::AllocDspBuffer(kLength + 2);
    FillSignal(buffer);
    if (plat::PrepareRealFft(kLength) != plat::DspResult::kOk) state.SkipWithError("not planned");
    for (auto _ : state) {
        plat::ForwardRealFft(buffer, kLength);
        plat::InverseCcsFft(buffer, kLength);
        benchmark::DoNotOptimize(buffer);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    plat::FreeDspBuffer(buffer);
}
BENCHMARK(BM_RealFft2048_OurLayer);

void RunFftwDirect(benchmark::State& state, unsigned flags) {
    float* buffer = fftwf_alloc_real(kLength + 2);
    auto* spectrum = reinterpret_cast<fftwf_complex*>(buffer);
    fftwf_plan forward = fftwf_plan_dft_r2c_1d(kLength, buffer, spectrum, flags);
    fftwf_plan inverse = fftwf_plan_dft_c2r_1d(kLength, spectrum, buffer, flags);
    FillSignal(buffer);
    const float scale = 1.0f / kLength;
    for (auto _ : state) {
        fftwf_execute(forward);
        fftwf_execute(inverse);
        for (int i = 0; i < kLength; ++i) buffer[i] *= scale;
        benchmark::DoNotOptimize(buffer);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inverse);
    fftwf_free(buffer);
}

void BM_RealFft2048_FftwDirect(benchmark::State& state) { RunFftwDirect(state, FFTW_ESTIMATE); }
BENCHMARK(BM_RealFft2048_FftwDirect);

void BM_RealFft2048_FftwDirectMeasured(benchmark::State& state) { RunFftwDirect(state, FFTW_MEASURE); }
BENCHMARK(BM_RealFft2048_FftwDirectMeasured);

}  // namespace
