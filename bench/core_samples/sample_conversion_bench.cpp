// Float to 16-bit and packed 24-bit conversion, with and without dither, in
// samples per second on blocks of the sizes the audio engine converts.
//
// Peer: libswresample converting the same mono block from float to signed 16-bit at the
// same rate (its format conversion alone, no resampling), into a buffer of the same size.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/audio/dither_noise.h"
#include "core/audio/sample_conversion.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace {

std::vector<float> TestSignal(size_t count) {
    std::vector<float> in(count);
    for (size_t i = 0; i < count; ++i) in[i] = 1.1f * std::sin(static_cast<float>(i) * 0.01f);
    return in;
}

ConversionDither Dither(bool on) {
    if (!on) return ConversionDither{1, nullptr};
    SetDitherSettings(3, 1.0);
    InitDitherNoise();
    PublishConversionDither();
    return GetConversionDither();
}

void BM_FloatToShort(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const ConversionDither dither = Dither(state.range(1) != 0);
    const std::vector<float> in = TestSignal(static_cast<size_t>(count));
    std::vector<int16_t> out(static_cast<size_t>(count));
    for (auto _ : state) {
        FloatToShortSamplesDither(out.data(), in.data(), count, dither);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_FloatTo24(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const ConversionDither dither = Dither(state.range(1) != 0);
    const std::vector<float> in = TestSignal(static_cast<size_t>(count));
    std::vector<uint8_t> out(3 * static_cast<size_t>(count));
    for (auto _ : state) {
        FloatTo24SamplesDither(out.data(), in.data(), 0, 0, count, dither);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_FloatToShortSwresample(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<float> in = TestSignal(static_cast<size_t>(count));
    std::vector<int16_t> out(static_cast<size_t>(count));
    SwrContext* swr = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    if (swr_alloc_set_opts2(&swr, &mono, AV_SAMPLE_FMT_S16, 48000, &mono, AV_SAMPLE_FMT_FLT, 48000, 0, nullptr) < 0 ||
        swr_init(swr) < 0) {
        state.SkipWithError("libswresample refused the formats");
        swr_free(&swr);
        return;
    }
    for (auto _ : state) {
        const uint8_t* source[1] = {reinterpret_cast<const uint8_t*>(in.data())};
        uint8_t* target[1] = {reinterpret_cast<uint8_t*>(out.data())};
        benchmark::DoNotOptimize(swr_convert(swr, target, count, source, count));
        benchmark::ClobberMemory();
    }
    swr_free(&swr);
    state.SetItemsProcessed(state.iterations() * count);
}

// Second argument: 0 without dither, 1 with triangular dither.
BENCHMARK(BM_FloatToShort)->ArgNames({"samples", "dither"})->ArgsProduct({{4096, 65536}, {0, 1}});
BENCHMARK(BM_FloatToShortSwresample)->ArgName("samples")->Arg(4096)->Arg(65536);
BENCHMARK(BM_FloatTo24)->ArgNames({"samples", "dither"})->ArgsProduct({{4096, 65536}, {0, 1}});

}  // namespace
