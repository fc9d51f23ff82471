// YUY2 into planar 4:2:0 and back at 1920x1080, each variant next to libyuv
// computing the same bytes (YUY2ToI420 rounds chroma means up as the vector
// variant does; I420ToYUY2 repeats chroma rows as the plain variant does).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include <libyuv/convert.h>
#include <libyuv/convert_from.h>

#include "engine/video/kernels/colour_conversion.h"

namespace {

using namespace vidcraft::video::kernels;

constexpr int kWidth = 1920, kHeight = 1080;

struct Frames {
    std::vector<uint8_t> yuy2, y, u, v;
    Frames()
        : yuy2(size_t{2} * kWidth * kHeight), y(size_t{kWidth} * kHeight), u(y.size() / 4), v(y.size() / 4) {
        std::mt19937 rng(3);
        for (auto* plane : {&yuy2, &y, &u, &v})
            for (auto& b : *plane) b = static_cast<uint8_t>(rng());
    }
};

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 2);
}

void BM_Yuy2ToPlanar(benchmark::State& state) {
    Frames f;
    const auto variant = state.range(0) ? KernelVariant::Vector : KernelVariant::Plain;
    for (auto _ : state) {
        ConvertYUY2ToYV12(f.yuy2.data(), 2 * kWidth, 2 * kWidth, f.y.data(), f.u.data(), f.v.data(), kWidth,
                          kWidth / 2, kHeight, variant);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_Yuy2ToPlanar)->Arg(0)->Arg(1);

void BM_LibyuvYuy2ToI420(benchmark::State& state) {
    Frames f;
    for (auto _ : state) {
        libyuv::YUY2ToI420(f.yuy2.data(), 2 * kWidth, f.y.data(), kWidth, f.u.data(), kWidth / 2, f.v.data(),
                           kWidth / 2, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_LibyuvYuy2ToI420);

void BM_PlanarToYuy2(benchmark::State& state) {
    Frames f;
    const auto rows = static_cast<ChromaRows>(state.range(0));
    for (auto _ : state) {
        ConvertYV12ToYUY2(f.y.data(), f.u.data(), f.v.data(), f.yuy2.data(), kWidth, kHeight, kWidth, kWidth / 2,
                          2 * kWidth, rows);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_PlanarToYuy2)
    ->Arg(static_cast<int>(ChromaRows::Repeat))
    ->Arg(static_cast<int>(ChromaRows::Weighted))
    ->Arg(static_cast<int>(ChromaRows::Averaged));

void BM_LibyuvI420ToYuy2(benchmark::State& state) {
    Frames f;
    for (auto _ : state) {
        libyuv::I420ToYUY2(f.y.data(), kWidth, f.u.data(), kWidth / 2, f.v.data(), kWidth / 2, f.yuy2.data(),
                           2 * kWidth, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_LibyuvI420ToYuy2);

}  // namespace
