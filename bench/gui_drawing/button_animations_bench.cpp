// The button animations against the plain work doing the same job, in one run:
// - the fisheye remap tables of a 200 × 60 button built on the grid (the
//   lens formula every tenth pixel, the rest interpolated) against the same
//   tables with the formula evaluated at every pixel;
// - one animation frame of a 200 × 60 × 24-bit button (the effect copied
//   into the output and the base faded into it) against a memcpy of its
//   three buffers.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gui/drawing/button_animations.h"
#include "gui/drawing/fade_mix.h"

namespace {

constexpr int kW = 200, kH = 60;
constexpr size_t kBytes = static_cast<size_t>((kW * 3 + 3) & ~3) * kH;

void BM_FisheyeMapsOnTheGrid(benchmark::State& state) {
    CQZ_IplFisheyeMaps maps;
    for (auto _ : state) {
        maps.Build(kW, kH, 2);
        benchmark::DoNotOptimize(maps.XAt(kW / 2, kH / 2));
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_FisheyeMapsOnTheGrid);

// Peer: every pixel a grid point, so the formula runs for each.
void BM_FisheyeMapsPerPixel(benchmark::State& state) {
    CQZ_IplFisheyeMaps maps;
    maps.horizontalStep = maps.verticalStep = 1;
    for (auto _ : state) {
        maps.Build(kW, kH, 2);
        benchmark::DoNotOptimize(maps.XAt(kW / 2, kH / 2));
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_FisheyeMapsPerPixel);

std::vector<uint8_t> Picture() {
    std::vector<uint8_t> bytes(kBytes);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    return bytes;
}

void BM_AnimationFrame(benchmark::State& state) {
    std::vector<uint8_t> output = Picture(), effect(kBytes), base(kBytes);
    CContourAnimation animation;
    animation.Init(output, effect, base, kW, kH, 500, 0, 0, 24);
    for (auto _ : state) {
        benchmark::DoNotOptimize(animation.Step());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(3 * kBytes));
}
BENCHMARK(BM_AnimationFrame);

// Peer: the three buffers copied once each.
void BM_CopyOfThreeBuffers(benchmark::State& state) {
    std::vector<uint8_t> a = Picture(), b(kBytes), c(kBytes), d(kBytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), kBytes);
        std::memcpy(c.data(), b.data(), kBytes);
        std::memcpy(d.data(), c.data(), kBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(3 * kBytes));
}
BENCHMARK(BM_CopyOfThreeBuffers);

}  // namespace
