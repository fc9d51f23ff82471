// The placement of a 1920 x 1080 picture into 1280.5 x 720.25 pixels against
// swscale's bilinear scaling of the same picture to 1280 x 720. The work
// buffer's size is reported to show that frames after the first allocate nothing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "engine/video/placement/subpixel_placement.h"

namespace {

constexpr int32_t kSrcW = 1920, kSrcH = 1080, kDstW = 1400, kDstH = 800;

std::vector<uint8_t> Picture(int32_t w, int32_t h) {
    std::vector<uint8_t> p(size_t((w * 3 + 3) & ~3) * size_t(h));
    uint32_t x = 12345;
    for (uint8_t& b : p) b = uint8_t((x = x * 1103515245u + 12345u) >> 24);
    return p;
}

void BM_PlaceFractional1080p(benchmark::State& state) {
    const BitmapInfoHeader src{40, kSrcW, kSrcH, 1, 24, kBiRgb, 0, 0, 0, 0, 0};
    const BitmapInfoHeader dst{40, kDstW, kDstH, 1, 24, kBiRgb, 0, 0, 0, 0, 0};
    std::vector<uint8_t> in = Picture(kSrcW, kSrcH), out = Picture(kDstW, kDstH);
    const DibRectD target{20.5, 30.25, 20.5 + 1280.5, 30.25 + 720.25};
    ResampleRGB24Subpixel(&dst, out.data(), target, &src, in.data(), {0, 0, kSrcW, kSrcH}, false);
    const int64_t kept = GetPlacementWorkBufferBytes(3);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ResampleRGB24Subpixel(&dst, out.data(), target, &src, in.data(), {0, 0, kSrcW, kSrcH}, false));
        benchmark::ClobberMemory();
    }
    state.counters["buffer_growth_bytes"] = double(GetPlacementWorkBufferBytes(3) - kept);
}
BENCHMARK(BM_PlaceFractional1080p)->Unit(benchmark::kMillisecond);

void BM_SwscaleBilinear1080pTo720p(benchmark::State& state) {
    std::vector<uint8_t> in = Picture(kSrcW, kSrcH), out = Picture(1280, 720);
    SwsContext* context =
        sws_getContext(kSrcW, kSrcH, AV_PIX_FMT_BGR24, 1280, 720, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    const uint8_t* src[1] = {in.data()};
    const int srcStride[1] = {kSrcW * 3};
    uint8_t* dst[1] = {out.data()};
    const int dstStride[1] = {1280 * 3};
    for (auto _ : state) {
        sws_scale(context, src, srcStride, 0, kSrcH, dst, dstStride);
        benchmark::ClobberMemory();
    }
    sws_freeContext(context);
}
BENCHMARK(BM_SwscaleBilinear1080pTo720p)->Unit(benchmark::kMillisecond);

}  // namespace
