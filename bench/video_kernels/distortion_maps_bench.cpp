// Building whirlpool and fisheye maps at 1920 × 1080: the mapping function on
// the 10 × 10 grid with the rest interpolated, against the same class
// evaluating its mapping function at every pixel.
#include <benchmark/benchmark.h>

#include "engine/video/vfx/distortion_maps.h"

namespace {

using namespace vidcraft::video::vfx;

constexpr int kWidth = 1920, kHeight = 1080;

template <class Maps>
struct EveryPixel : Maps {
    EveryPixel() { this->stepX = this->stepY = 1; }
};

template <class Maps>
void BM_Build(benchmark::State& state) {
    Maps maps;
    int value = static_cast<int>(state.range(0));
    maps.Build(kWidth, kHeight, value);  // the images exist: only the build is timed
    for (auto _ : state) {
        value ^= 1;  // a changed value rebuilds without new images
        benchmark::DoNotOptimize(maps.Build(kWidth, kHeight, value));
        benchmark::DoNotOptimize(maps.MapX().Data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

BENCHMARK_TEMPLATE(BM_Build, CIplWhirlpoolMaps)->Arg(9000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Build, EveryPixel<CIplWhirlpoolMaps>)->Arg(9000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Build, CIplFisheyeMaps)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Build, EveryPixel<CIplFisheyeMaps>)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace
