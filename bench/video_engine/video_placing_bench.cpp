// Placing an object's picture, one call each, at 720x576 and 1920x1080
// (argument 0: 1920x1080, 1: 720x576): a sub-pixel move, resizes by 0.5 and
// 1.5, a rotation by 10 degrees, a perspective warp of a 3D-turned quad and
// a 50 % cross fade with alpha planes. The 1920x1080 -> 960x540 reduction
// runs our linear resize (two taps a direction, a 2x2 neighbourhood per
// pixel) against swscale's fast bilinear scaler, whose filter is as narrow,
// on the same picture, one thread each in the same run, and ours again in
// row bands over the band workers (the engine's resize itself runs in
// bands). swscale's bilinear scaler, which widens its filter when it
// shrinks (more taps, more work per pixel), runs beside them for reference.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "engine/video/mixing/band_workers.h"
#include "engine/video/mixing/mix_primitives.h"
#include "engine/video/placing/stretch_warps.h"

namespace {

struct PlacingPlane {
    BitmapInfoHeader h{};
    std::vector<uint8_t> bits;
    PlacingPlane(int w, int rows, int bitCount, uint32_t seed) {
        h = BitmapInfoHeader{40, w, rows, 1, static_cast<uint16_t>(bitCount), kBiRgb, 0, 0, 0, 0, 0};
        bits.resize(static_cast<size_t>((w * bitCount + 31) / 32 * 4) * rows);
        std::mt19937 rng(seed);
        const size_t row = bits.size() / static_cast<size_t>(rows);
        for (int y = 0; y < rows; ++y)
            for (size_t x = 0; x < row; ++x)
                bits[y * row + x] = static_cast<uint8_t>((x * 3 + y * 2 + rng() % 7) & 0xFF);
    }
    WarpBitmaps Colour() { return {&h, bits.data(), nullptr, nullptr}; }
};

void SizeOf(const benchmark::State& state, int* w, int* h) {
    *w = state.range(0) == 0 ? 1920 : 720;
    *h = state.range(0) == 0 ? 1080 : 576;
}

void BM_SubPixelMove(benchmark::State& state) {
    int w = 0, h = 0;
    SizeOf(state, &w, &h);
    PlacingPlane s(w, h, 24, 1), d(w, h, 24, 2);
    for (auto _ : state) {
        uint32_t flags = kStretchSubPixel | kStretchMoveHorizontal2;
        MoveStretchBuffers(d.Colour(), DibRect{0, 0, w, h}, DibRectD{0.25, 0, w + 0.25, double(h)}, s.Colour(),
                           DibRect{0, 0, w, h}, &flags);
        benchmark::DoNotOptimize(d.bits.data());
    }
}

void Resize(benchmark::State& state, double factor) {
    int w = 0, h = 0;
    SizeOf(state, &w, &h);
    const int sw = static_cast<int>(w / factor), sh = static_cast<int>(h / factor);
    PlacingPlane s(sw, sh, 24, 1), d(w, h, 24, 2);
    for (auto _ : state) {
        uint32_t flags = kStretchHighQuality;
        MoveStretchBuffers(d.Colour(), DibRect{0, 0, w, h}, DibRectD{0, 0, double(w), double(h)}, s.Colour(),
                           DibRect{0, 0, sw, sh}, &flags);
        benchmark::DoNotOptimize(d.bits.data());
    }
}
void BM_ResizeHalf(benchmark::State& state) { Resize(state, 0.5); }
void BM_ResizeOneAndAHalf(benchmark::State& state) { Resize(state, 1.5); }

void BM_Rotate10Degrees(benchmark::State& state) {
    int w = 0, h = 0;
    SizeOf(state, &w, &h);
    PlacingPlane s(w / 2, h / 2, 24, 1), d(w, h, 24, 2);
    const double angle = 10.0 * 3.14159265358979 / 180.0;
    for (auto _ : state) {
        uint32_t flags = kStretchHighQuality;
        MoveStretchRotateBuffers_HQ(d.Colour(), s.Colour(), double(w) / h,
                                    DibRectD{w / 4.0, h / 4.0, w * 0.75, h * 0.75}, DibRect{0, 0, w / 2, h / 2},
                                    &flags, angle, nullptr, 0);
        benchmark::DoNotOptimize(d.bits.data());
    }
}

void BM_PerspectiveWarp(benchmark::State& state) {
    int w = 0, h = 0;
    SizeOf(state, &w, &h);
    PlacingPlane s(w, h, 24, 1), d(w, h, 24, 2);
    // A frame turned 30 degrees about Y, seen from 2.5 widths away.
    const double quad[4][2] = {{0.12 * w, 0.02 * h}, {0.80 * w, 0.15 * h}, {0.80 * w, 0.85 * h}, {0.12 * w, 0.98 * h}};
    for (auto _ : state) {
        WarpPerspectiveBuffers(d.Colour(), quad, nullptr, s.Colour(), DibRect{0, 0, w, h});
        benchmark::DoNotOptimize(d.bits.data());
    }
}

void BM_CrossFadeHalfWithAlpha(benchmark::State& state) {
    int w = 0, h = 0;
    SizeOf(state, &w, &h);
    PlacingPlane d(w, h, 24, 1), s(w, h, 24, 2), da(w, h, 8, 3), sa(w, h, 8, 4);
    const DibRect all{0, 0, w, h};
    for (auto _ : state) {
        bool valid = true;
        CrossFade(&d.h, d.bits.data(), all, &da.h, da.bits.data(), &valid, 128, &s.h, s.bits.data(), all, &sa.h,
                  sa.bits.data(), 128);
        benchmark::DoNotOptimize(d.bits.data());
    }
}

// 1920x1080 -> 960x540, the same picture for every contender.
constexpr int kDownW = 1920, kDownH = 1080;

// The engine's high-quality resize; `bands` 1 keeps it on the calling thread,
// 0 gives it the band workers.
void Downscale1080To540(benchmark::State& state, int bands) {
    PlacingPlane s(kDownW, kDownH, 24, 1), d(kDownW / 2, kDownH / 2, 24, 2);
    vidcraft::video::mixing::SetMixBands(bands);
    for (auto _ : state) {
        uint32_t flags = kStretchHighQuality;
        MoveStretchBuffers(d.Colour(), DibRect{0, 0, kDownW / 2, kDownH / 2},
                           DibRectD{0, 0, kDownW / 2.0, kDownH / 2.0}, s.Colour(), DibRect{0, 0, kDownW, kDownH},
                           &flags);
        benchmark::DoNotOptimize(d.bits.data());
    }
    vidcraft::video::mixing::SetMixBands(0);
}

void BM_Downscale1080To540_Ours(benchmark::State& state) { Downscale1080To540(state, 1); }

void BM_Downscale1080To540_OursInBands(benchmark::State& state) { Downscale1080To540(state, 0); }

void DownscaleWithSwscale(benchmark::State& state, int filter) {
    PlacingPlane s(kDownW, kDownH, 24, 1), d(kDownW / 2, kDownH / 2, 24, 2);
    SwsContext* context = sws_getContext(kDownW, kDownH, AV_PIX_FMT_BGR24, kDownW / 2, kDownH / 2, AV_PIX_FMT_BGR24,
                                         filter, nullptr, nullptr, nullptr);
    const int inStride[1] = {static_cast<int>((kDownW * 24 + 31) / 32 * 4)};
    const int outStride[1] = {static_cast<int>((kDownW / 2 * 24 + 31) / 32 * 4)};
    const uint8_t* in[1] = {s.bits.data()};
    uint8_t* out[1] = {d.bits.data()};
    for (auto _ : state) {
        sws_scale(context, in, inStride, 0, kDownH, out, outStride);
        benchmark::DoNotOptimize(d.bits.data());
    }
    sws_freeContext(context);
}

// The peer of the same work: two taps a direction.
void BM_Downscale1080To540_SwscaleFastBilinear(benchmark::State& state) {
    DownscaleWithSwscale(state, SWS_FAST_BILINEAR);
}

// For reference: the widened shrinking filter.
void BM_Downscale1080To540_SwscaleBilinear(benchmark::State& state) { DownscaleWithSwscale(state, SWS_BILINEAR); }

}  // namespace

BENCHMARK(BM_SubPixelMove)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeHalf)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeOneAndAHalf)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rotate10Degrees)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerspectiveWarp)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossFadeHalfWithAlpha)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Downscale1080To540_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Downscale1080To540_SwscaleFastBilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Downscale1080To540_SwscaleBilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Downscale1080To540_OursInBands)->Unit(benchmark::kMillisecond)->UseRealTime();
