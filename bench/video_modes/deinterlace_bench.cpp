// De-interlacing one 1920 × 1080 frame of noise, RGB24 and YUY2: the vector
// path and the plain reference into the caller's buffer, and FFmpeg's yadif
// (field mode, one thread) on the same picture as a rough peer. yadif takes
// no packed formats, so it runs on the planar forms of the same frames
// (gbrp for RGB24, yuv422p for YUY2): the same bytes per frame. Ours keeps
// one field and filters the other vertically; yadif also looks at the frames
// before and after, so it does more work and is expected to be slower.
// "allocs" counts operator new calls per frame after the first.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/video_effects/avfilter_peer.h"
#include "engine/video/frames/deinterlacer.h"

namespace {

using vidcraft::video::frames::DeinterlaceBuffer;
using vidcraft::video::frames::DeinterlaceVideoFrame;
using vidcraft::video::frames::KernelVariant;

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

struct NoiseFrame {
    BitmapInfoHeader header{};
    std::vector<uint8_t> bits;
    explicit NoiseFrame(bool yuy2) {
        const uint16_t bitCount = yuy2 ? 16 : 24;
        const size_t stride = (size_t(bitCount) * kWidth + 31) / 32 * 4;
        header = BitmapInfoHeader{40, kWidth, kHeight, 1, bitCount, yuy2 ? kFourccYUY2 : kBiRgb,
                                  static_cast<uint32_t>(stride * kHeight), 0, 0, 0, 0};
        bits.resize(stride * kHeight);
        uint32_t x = 7;
        for (uint8_t& b : bits) b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
    }
};

void Ours(benchmark::State& state, bool yuy2, KernelVariant variant) {
    NoiseFrame frame(yuy2);
    DeinterlaceBuffer out;
    DeinterlaceVideoFrame(&frame.header, frame.bits.data(), 0x11, true, false, kWidth, &out, variant);
    const size_t before = bench_alloc::Count();
    for (auto _ : state) {
        const BitmapInfoHeader* h =
            DeinterlaceVideoFrame(&frame.header, frame.bits.data(), 0x11, true, false, kWidth, &out, variant);
        benchmark::DoNotOptimize(h);
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench_alloc::Count() - before) /
                                                  static_cast<double>(state.iterations()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.bits.size()));
}

void Yadif(benchmark::State& state, AVPixelFormat format, size_t frameBytes) {
    AvFilterPeer peer(kWidth, kHeight, format, "yadif=mode=0:parity=tff:deint=all");
    if (!peer.Ok()) {
        state.SkipWithError("yadif graph could not be built");
        return;
    }
    for (int i = 0; i < 3; ++i) peer.Run();  // yadif holds a frame back
    for (auto _ : state) {
        if (!peer.Run()) {
            state.SkipWithError("yadif gave no frame");
            break;
        }
        benchmark::DoNotOptimize(peer.Result());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frameBytes));
}

void BM_Deinterlace_Rgb24_Vector(benchmark::State& s) { Ours(s, false, KernelVariant::Vector); }
void BM_Deinterlace_Rgb24_Plain(benchmark::State& s) { Ours(s, false, KernelVariant::Plain); }
void BM_Deinterlace_Rgb24_YadifPeer(benchmark::State& s) { Yadif(s, AV_PIX_FMT_GBRP, size_t(kWidth) * kHeight * 3); }
void BM_Deinterlace_Yuy2_Vector(benchmark::State& s) { Ours(s, true, KernelVariant::Vector); }
void BM_Deinterlace_Yuy2_Plain(benchmark::State& s) { Ours(s, true, KernelVariant::Plain); }
void BM_Deinterlace_Yuy2_YadifPeer(benchmark::State& s) { Yadif(s, AV_PIX_FMT_YUV422P, size_t(kWidth) * kHeight * 2); }

BENCHMARK(BM_Deinterlace_Rgb24_Vector)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Deinterlace_Rgb24_Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Deinterlace_Rgb24_YadifPeer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Deinterlace_Yuy2_Vector)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Deinterlace_Yuy2_Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Deinterlace_Yuy2_YadifPeer)->Unit(benchmark::kMicrosecond);

}  // namespace
