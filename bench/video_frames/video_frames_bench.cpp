// The readers' YUY2 to RGB24 conversion of a 720x576 picture next to FFmpeg's
// swscale converting the same picture (goal: within 1.5x), and the start plus
// stop of an existing performance counter next to two reads of the program's
// performance counter clock (goal: within 2x).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "engine/video/counters/performance_counters.h"
#include "engine/video/readers/video_stream.h"
#include "platform/base/clock.h"

namespace {

constexpr int kW = 720;
constexpr int kH = 576;

std::vector<uint8_t> Yuy2Picture() {
    std::vector<uint8_t> picture(size_t(kW) * 2 * kH);
    uint32_t seed = 12345;
    for (uint8_t& b : picture) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return picture;
}

void BM_ConvertYUY2ToRGB24(benchmark::State& state) {
    const std::vector<uint8_t> yuy2 = Yuy2Picture();
    std::vector<uint8_t> rgb(size_t(kW) * 3 * kH);
    const int64_t stride = int64_t{kW} * 3;
    for (auto _ : state) {
        // Top-down source into a bottom-up bitmap, as the readers do.
        ConvertYUY2ToRGB24(rgb.data() + (kH - 1) * stride, yuy2.data(), kW / 2, kH, -stride, 0);
        benchmark::DoNotOptimize(rgb.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(yuy2.size()));
}
BENCHMARK(BM_ConvertYUY2ToRGB24);

void BM_SwscaleYUY2ToBGR24(benchmark::State& state) {
    const std::vector<uint8_t> yuy2 = Yuy2Picture();
    std::vector<uint8_t> rgb(size_t(kW) * 3 * kH);
    SwsContext* context = sws_getContext(kW, kH, AV_PIX_FMT_YUYV422, kW, kH, AV_PIX_FMT_BGR24, SWS_POINT, nullptr,
                                         nullptr, nullptr);
    const uint8_t* in[4] = {yuy2.data(), nullptr, nullptr, nullptr};
    const int inStride[4] = {kW * 2, 0, 0, 0};
    // The same flip: the last row first with a negative stride.
    uint8_t* out[4] = {rgb.data() + size_t(kH - 1) * kW * 3, nullptr, nullptr, nullptr};
    const int outStride[4] = {-kW * 3, 0, 0, 0};
    for (auto _ : state) {
        sws_scale(context, in, inStride, 0, kH, out, outStride);
        benchmark::DoNotOptimize(rgb.data());
        benchmark::ClobberMemory();
    }
    sws_freeContext(context);
    state.SetBytesProcessed(state.iterations() * int64_t(yuy2.size()));
}
BENCHMARK(BM_SwscaleYUY2ToBGR24);

void BM_CounterStartStop(benchmark::State& state) {
    RegisterPermanentPerformanceCounters();
    PerformanceCounterHandle* mix = PerformanceCounterTableHandle(PerformanceCounterRow("Mix"));
    for (auto _ : state) {
        StartPerformanceCounter(mix, true, false);
        StopPerformanceCounter(mix, false);
    }
    ReleasePerformanceCounters();
}
BENCHMARK(BM_CounterStartStop);

void BM_TwoClockReads(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(plat::clock::PerformanceCounter());
        benchmark::DoNotOptimize(plat::clock::PerformanceCounter());
    }
}
BENCHMARK(BM_TwoClockReads);

}  // namespace
