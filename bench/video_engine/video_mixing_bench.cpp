// The mixes of one object into a frame, one call each, at 1920x1080 and
// 720x576: the plain rows against the vector rows on one thread, and one
// thread against the band workers, in the same run. The copy-bound mixes
// (stamp, alpha, cross-fade, luma matte, mask fills) are also set against a
// memcpy of the same bytes, on one thread and in bands.
//
// Arguments: mode, size (0: 1920x1080, 1: 720x576), variant (0 plain, 1
// vector), bands (1 or 0 = all workers).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "engine/video/kernels/pixel_kernels.h"
#include "engine/video/mixing/band_workers.h"
#include "engine/video/mixing/mix_modes.h"
#include "engine/video/mixing/mix_primitives.h"

namespace {

using vidcraft::video::kernels::ForceKernelVariant;
using vidcraft::video::kernels::KernelVariant;

struct Plane {
    BitmapInfoHeader h{};
    std::vector<uint8_t> bits;
    Plane(int w, int rows, int bitCount, uint32_t seed) {
        h = BitmapInfoHeader{40, w, rows, 1, static_cast<uint16_t>(bitCount), kBiRgb, 0, 0, 0, 0, 0};
        bits.resize(static_cast<size_t>((w * bitCount + 31) / 32 * 4) * rows);
        std::mt19937 rng(seed);
        for (auto& b : bits) b = static_cast<uint8_t>(rng());
        if (bitCount != 24) return;
        // Colour pictures look like a video frame: smooth gradients, a few
        // hard-edged blocks and a little noise (the relief and ripple mixes
        // work per edge, so noise alone would be their worst case, not their usual one).
        const size_t row = bits.size() / static_cast<size_t>(rows);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = bits.data() + y * row + 3 * x;
                const bool block = ((x / 160) + (y / 120) + static_cast<int>(seed)) % 5 == 0;
                const int noise = static_cast<int>(rng() % 5) - 2;
                p[0] = static_cast<uint8_t>(std::clamp((block ? 230 : x * 200 / w) + noise, 0, 255));
                p[1] = static_cast<uint8_t>(std::clamp((block ? 40 : y * 200 / rows) + noise, 0, 255));
                p[2] = static_cast<uint8_t>(std::clamp(((x + y) * 100 / (w + rows)) + 60 + noise, 0, 255));
            }
    }
};

struct Frames {
    Plane d, s, a, da, matte, plane, mask;
    DibRect all;
    Frames(int w, int rows)
        : d(w, rows, 24, 1), s(w, rows, 24, 2), a(w, rows, 8, 3), da(w, rows, 8, 4), matte(w, rows, 24, 5),
          plane(w, rows, 8, 6), mask(w, rows, 8, 7), all{0, 0, w, rows} {}
};

const int32_t kParams[18] = {20, 90, 10, 200, 30, 120, 50, 10, 90, 80, 100, 70, 30, 0, 20, 80, 40, 2};

enum Mode {
    kStamp,
    kStampCopy,
    kAdd,
    kAddAlpha,
    kAlpha,
    kAlphaPremultiplied,
    kBlueBox,
    kGreenBox,
    kWhiteBox,
    kBlackBox,
    kTransparent,
    kMatte,
    kGhost,
    kWater,
    kRelief,
    kCrossFade,
    kCrossFadeAlphas,
    kLumaMatte,
    kFillColor,
    kFillValue,
    kAdd8,
    kMemcpy24,  // the bytes of one 24-bit frame
    kMemcpy8,   // the bytes of one 8-bit plane
    kModes
};
const char* const kNames[kModes] = {"stamp128", "stamp256", "add", "add_alpha", "alpha", "alpha_premultiplied",
                                    "blue_box", "green_box", "white_box", "black_box", "transparent", "matte",
                                    "ghost", "water", "relief", "cross_fade", "cross_fade_alphas", "luma_matte",
                                    "fill_colour", "fill_value", "add8", "memcpy24", "memcpy8"};

void Run(Frames& f, int mode) {
    switch (mode) {
        case kStamp: StampMix(&f.d.h, f.d.bits.data(), f.s.bits.data(), f.all, 128); break;
        case kStampCopy: StampMix(&f.d.h, f.d.bits.data(), f.s.bits.data(), f.all, 256); break;
        case kAdd: AddMix(&f.s.h, f.d.bits.data(), f.s.bits.data(), nullptr, f.all, 200); break;
        case kAddAlpha: AddMix(&f.s.h, f.d.bits.data(), f.s.bits.data(), f.a.bits.data(), f.all, 200); break;
        case kAlpha:
        case kAlphaPremultiplied:
            AlphaMix(&f.d.h, f.d.bits.data(), f.all, &f.s.h, f.s.bits.data(), f.all, &f.a.h, f.a.bits.data(), 200,
                     256, mode == kAlphaPremultiplied, true);
            break;
        case kBlueBox: KeyMix(&f.d.h, f.d.bits.data(), f.s.bits.data(), f.all, 200, GRAPHIC_BLUE_BOX, kParams); break;
        case kGreenBox: KeyMix(&f.d.h, f.d.bits.data(), f.s.bits.data(), f.all, 256, GRAPHIC_GREEN_BOX, kParams); break;
        case kWhiteBox: KeyMix(&f.d.h, f.d.bits.data(), f.s.bits.data(), f.all, 256, GRAPHIC_WHITE_KEYING, kParams); break;
        case kBlackBox: KeyMix(&f.d.h, f.d.bits.data(), f.s.bits.data(), f.all, 200, GRAPHIC_BLACK_KEYING, kParams); break;
        case kTransparent: KeyMix(&f.d.h, f.d.bits.data(), f.s.bits.data(), f.all, 256, GRAPHIC_COLOR_KEYING, kParams); break;
        case kMatte: MatteMix(&f.d.h, f.d.bits.data(), f.s.bits.data(), f.matte.bits.data(), 20, 80); break;
        case kGhost: RemapMix(&f.d.h, f.d.bits.data(), f.s.bits.data(), GRAPHIC2_GHOST); break;
        case kWater: RemapMix(&f.d.h, f.d.bits.data(), f.s.bits.data(), GRAPHIC2_WATER); break;
        case kRelief: ReliefMix(&f.d.h, f.d.bits.data(), f.s.bits.data(), nullptr, f.all, 20, 1); break;
        case kCrossFade:
            CrossFade(&f.d.h, f.d.bits.data(), f.all, nullptr, nullptr, nullptr, 100, &f.s.h, f.s.bits.data(), f.all,
                      nullptr, nullptr, 150);
            break;
        case kCrossFadeAlphas: {
            bool valid = true;
            CrossFade(&f.d.h, f.d.bits.data(), f.all, &f.da.h, f.da.bits.data(), &valid, 100, &f.s.h, f.s.bits.data(),
                      f.all, &f.a.h, f.a.bits.data(), 150);
            break;
        }
        case kLumaMatte:
            ApplyLumaMatteToAlpha(&f.plane.h, f.plane.bits.data(), &f.matte.h, f.matte.bits.data(), 20, 80, f.all);
            break;
        case kFillColor: FillColorThroughMask(&f.d.h, f.d.bits.data(), f.all, 0x4080C0, &f.mask.h, f.mask.bits.data()); break;
        case kFillValue: FillValueThroughMask(&f.plane.h, f.plane.bits.data(), f.all, 200, &f.mask.h, f.mask.bits.data()); break;
        case kAdd8: AddMix8Bit(&f.plane.h, f.plane.bits.data(), f.all, &f.a.h, f.a.bits.data(), f.all); break;
        case kMemcpy24:
        case kMemcpy8: {
            // The copy in the same bands as the mixes, so each mix has a copy of its own shape to meet.
            uint8_t* to = mode == kMemcpy24 ? f.d.bits.data() : f.plane.bits.data();
            const uint8_t* from = mode == kMemcpy24 ? f.s.bits.data() : f.a.bits.data();
            const size_t row = mode == kMemcpy24 ? f.d.bits.size() / static_cast<size_t>(f.all.bottom)
                                                 : f.plane.bits.size() / static_cast<size_t>(f.all.bottom);
            vidcraft::video::mixing::ForEachBand(f.all.bottom, f.all.right, [&](int first, int end) {
                std::memcpy(to + first * row, from + first * row, row * static_cast<size_t>(end - first));
            });
            break;
        }
        default: break;
    }
}

void BM_Mix(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const bool hd = state.range(1) == 0;
    const int w = hd ? 1920 : 720, rows = hd ? 1080 : 576;
    Frames f(w, rows);
    ForceKernelVariant(state.range(2) != 0 ? KernelVariant::Vector : KernelVariant::Plain);
    vidcraft::video::mixing::SetMixBands(static_cast<int>(state.range(3)));
    for (auto _ : state) {
        Run(f, mode);
        benchmark::DoNotOptimize(f.d.bits.data());
        benchmark::ClobberMemory();
    }
    ForceKernelVariant(KernelVariant::Auto);
    vidcraft::video::mixing::SetMixBands(0);
    state.SetLabel(std::string(kNames[mode]) + (hd ? " 1920x1080" : " 720x576") +
                   (state.range(2) != 0 ? " vector" : " plain") + (state.range(3) == 1 ? " 1 thread" : " bands"));
}

void Arguments(benchmark::internal::Benchmark* b) {
    for (int mode = 0; mode < kModes; ++mode)
        for (int size : {0, 1})
            for (int vector : {0, 1})
                for (int bands : {1, 0}) {
                    if (vector == 0 && bands == 0) continue;  // plain rows: one thread is enough to compare
                    b->Args({mode, size, vector, bands});
                }
}
BENCHMARK(BM_Mix)->Apply(Arguments)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
