// The sample kernels in samples per second, each against the plain
// saturating loop that adds a panned 16-bit stereo buffer with clip counting
// (BM_PlainSaturatingPan, the yardstick: every kernel should be at least as fast).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/audio/kernels/sample_kernels16.h"

namespace {

namespace sk = SampleKernels16;

// Times each kernel on buffers prepared outside the loop and reports output samples per second,
// which makes kernels with different inputs comparable. The 16-bit mixing, ramp and gain cases
// share Samples16, which takes the kernel call as a lambda; the resamplers and the float kernels
// have their own loops because their buffers or state differ. Inputs are generated and repeatable,
// so two runs start from the same data. Buffers are not refilled between iterations, so a kernel
// that works on the destination's old contents starts from what the previous pass left.
constexpr int kFrames = 4096;

// The same n and seed give the same samples, in -20000 to 19999. The remainder is made signed
// before subtracting; unsigned, 5 - 20000 would wrap instead of giving -19995.
std::vector<int16_t> Noise(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<int16_t> v(n);
    for (auto& s : v) s = static_cast<int16_t>(static_cast<int32_t>(rng() % 40000) - 20000);
    return v;
}

std::vector<float> FloatNoise(size_t n) {
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<float>(i % 200) / 200.0f - 0.5f;
    return v;
}

uint32_t g_plainClips[2];

// The yardstick: (s >> shift) × gain >> 15 added per channel with clamping and counting.
void PlainSaturatingPan(const int16_t* src, int16_t* dst, int frames, int shift, int32_t gl, int32_t gr) {
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < 2; ++c) {
            // With shift 1, a sample of 10000 becomes 5000; gain 32768 keeps 5000 on the left and
            // 16384 makes 2500 on the right. For gains from 0 to 32768 the product stays within 32
            // bits, even at shift 0.
            const int32_t x = ((src[2 * f + c] >> shift) * (c == 0 ? gl : gr)) >> 15;
            int32_t v = dst[2 * f + c] + x;
            // The sum is held in 32 bits so that it can be compared before narrowing: 32000 + 5000
            // is 37000, stored as 32767 and counted as one clip.
            if (v > 32767) v = 32767, ++g_plainClips[c];
            if (v < -32768) v = -32768, ++g_plainClips[c];
            dst[2 * f + c] = static_cast<int16_t>(v);
        }
    }
}

template <class Run>
void Samples16(benchmark::State& state, int64_t samplesPerRun, Run run) {
    std::vector<int16_t> src = Noise(2 * kFrames + 64, 1), dst = Noise(2 * kFrames + 64, 2);
    for (auto _ : state) {
        run(src.data(), dst.data());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * samplesPerRun);
}

void BM_PlainSaturatingPan(benchmark::State& state) {
    Samples16(state, 2 * kFrames, [](const int16_t* s, int16_t* d) { PlainSaturatingPan(s, d, kFrames, 1, 32768, 16384); });
}

void BM_MixStereo16Pan(benchmark::State& state) {
    const auto pan = static_cast<int32_t>(state.range(0));
    Samples16(state, 2 * kFrames, [pan](const int16_t* s, int16_t* d) { sk::MixStereo16Pan(s, d, 2 * kFrames, pan, 1, false); });
}

void BM_MonoToStereo16Pan(benchmark::State& state) {
    const auto pan = static_cast<int32_t>(state.range(0));
    Samples16(state, 2 * kFrames, [pan](const int16_t* s, int16_t* d) { sk::MonoToStereo16Pan(s, d, 2 * kFrames, pan, 1, false); });
}

void BM_MixStereo16RampLeft(benchmark::State& state) {
    // The ramp call is given 4096 where the pan calls are given 8192; the rate counts 8192 samples
    // per run either way.
    Samples16(state, 2 * kFrames, [](const int16_t* s, int16_t* d) { sk::MixStereo16RampLeft(s, d, kFrames, 0, 32768, 1, false); });
}

void BM_MonoToStereo16RampRight(benchmark::State& state) {
    Samples16(state, 2 * kFrames, [](const int16_t* s, int16_t* d) { sk::MonoToStereo16RampRight(s, d, kFrames, 32768, 0, 1, false); });
}

void BM_ScaleSamples16(benchmark::State& state) {
    Samples16(state, 2 * kFrames, [](const int16_t*, int16_t* d) { sk::ScaleSamples16(d, 2 * kFrames, 0x10000); });
}

void BM_ApplyGainRamp16(benchmark::State& state) {
    Samples16(state, 2 * kFrames, [](const int16_t*, int16_t* d) { sk::ApplyGainRamp16(d, 2 * kFrames, 0x8000, 0x10000); });
}

// Output samples per second; the source holds enough frames for the factor.
void BM_Resample16(benchmark::State& state) {
    const double factor = static_cast<double>(state.range(0)) / 100.0;
    const int channels = static_cast<int>(state.range(1));
    // At factor 1.3, 8192 output samples use about 10650 of the 16448 source samples here. A
    // factor much above 2 would need a longer source.
    std::vector<int16_t> src = Noise(4 * kFrames + 64, 3), dst(2 * kFrames);
    for (auto _ : state) {
        // A new state per iteration makes each pass start at the same place in the source instead
        // of carrying on where the last one ended.
        sk::ResampleState st;
        benchmark::DoNotOptimize(sk::Resample16(st, dst.data(), src.data(), 2 * kFrames, factor, channels));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kFrames);
}

void BM_Resample24(benchmark::State& state) {
    std::vector<uint8_t> src(3 * 4 * kFrames + 64, 0x35), dst(3 * 2 * kFrames);
    for (auto _ : state) {
        sk::ResampleState st;
        benchmark::DoNotOptimize(sk::Resample24(st, dst.data(), src.data(), 2 * kFrames, 1.3, 2));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kFrames);
}

void BM_MixStereoFloatPan(benchmark::State& state) {
    const auto pan = static_cast<int32_t>(state.range(0));
    std::vector<float> src = FloatNoise(2 * kFrames), dst = FloatNoise(2 * kFrames);
    for (auto _ : state) {
        sk::MixStereoFloatPan(src.data(), dst.data(), 2 * kFrames, pan, false);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kFrames);
}

void BM_MonoFloatToStereoPan(benchmark::State& state) {
    const auto pan = static_cast<int32_t>(state.range(0));
    // One source value feeds two output samples, so the source is half as long; the count passed
    // below is that of the output.
    std::vector<float> src = FloatNoise(kFrames), dst = FloatNoise(2 * kFrames);
    for (auto _ : state) {
        sk::MonoFloatToStereoPan(src.data(), dst.data(), 2 * kFrames, pan);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kFrames);
}

BENCHMARK(BM_PlainSaturatingPan);
BENCHMARK(BM_MixStereo16Pan)->ArgName("pan")->Arg(0)->Arg(16384);
BENCHMARK(BM_MonoToStereo16Pan)->ArgName("pan")->Arg(0)->Arg(-16384)->Arg(32767);
BENCHMARK(BM_MixStereo16RampLeft);
BENCHMARK(BM_MonoToStereo16RampRight);
BENCHMARK(BM_ScaleSamples16);
BENCHMARK(BM_ApplyGainRamp16);
BENCHMARK(BM_Resample16)->ArgNames({"factor%", "channels"})->ArgsProduct({{100, 130}, {1, 2}});
BENCHMARK(BM_Resample24);
BENCHMARK(BM_MixStereoFloatPan)->ArgName("pan")->Arg(0)->Arg(16384);
BENCHMARK(BM_MonoFloatToStereoPan)->ArgName("pan")->Arg(0)->Arg(-16384);

}  // namespace
