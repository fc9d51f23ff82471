// The palette effect and the mirrors at 1080p against a memcpy of the frame.
// The placement of a 1920 x 1080 picture into 1280.5 x 720.25 pixels against
// swscale scaling the same picture to 1280 x 720 with the same filter: the
// placement averages the source area under each target pixel when reducing,
// so the peer runs SWS_AREA (SWS_BILINEAR would widen its filter to the
// reduction, a different filter). The work
// buffer's size is reported to show that frames after the first allocate nothing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "engine/video/placing/subpixel_placement.h"

namespace {

// The target rectangle used below ends at 1301 across and 750.5 down, so it lies wholly inside
// this 1400 x 800 bitmap and none of the placement is clipped away.
constexpr int32_t kSrcW = 1920, kSrcH = 1080, kDstW = 1400, kDstH = 800;

// Fills a 24-bit picture with noise from a fixed seed, so each run and each benchmark works on the
// same bytes. Rows are padded to a multiple of four bytes as a DIB needs: 1400 pixels take 4200
// bytes, which is already a multiple and gets no padding.
std::vector<uint8_t> Picture(int32_t w, int32_t h) {
    std::vector<uint8_t> p(size_t((w * 3 + 3) & ~3) * size_t(h));
    uint32_t x = 12345;
    // A linear congruential step on unsigned arithmetic, where wrapping is well defined. The top
    // byte is taken because the low bits of such a generator repeat after short periods.
    for (uint8_t& b : p) b = uint8_t((x = x * 1103515245u + 12345u) >> 24);
    return p;
}

void BM_PlaceFractional1080p(benchmark::State& state) {
    const BitmapInfoHeader src{40, kSrcW, kSrcH, 1, 24, kBiRgb, 0, 0, 0, 0, 0};
    const BitmapInfoHeader dst{40, kDstW, kDstH, 1, 24, kBiRgb, 0, 0, 0, 0, 0};
    std::vector<uint8_t> in = Picture(kSrcW, kSrcH), out = Picture(kDstW, kDstH);
    // The left edge falls on half a pixel and the top edge on a quarter, so the borders need
    // partly covered pixels.
    const DibRectD target{20.5, 30.25, 20.5 + 1280.5, 30.25 + 720.25};
    // This untimed call lets the work buffer reach its size before that size is noted. Without it
    // the first allocation would show up as growth in the counter.
    ResampleRGB24Subpixel(&dst, out.data(), target, &src, in.data(), {0, 0, kSrcW, kSrcH}, false);
    const int64_t kept = GetPlacementWorkBufferBytes(3);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ResampleRGB24Subpixel(&dst, out.data(), target, &src, in.data(), {0, 0, kSrcW, kSrcH}, false));
        benchmark::ClobberMemory();
    }
    // Stays at 0 as long as no timed call made the buffer larger than the untimed one left it.
    state.counters["buffer_growth_bytes"] = double(GetPlacementWorkBufferBytes(3) - kept);
}
BENCHMARK(BM_PlaceFractional1080p)->Unit(benchmark::kMillisecond);

void BM_SwscaleArea1080pTo720p(benchmark::State& state) {
    std::vector<uint8_t> in = Picture(kSrcW, kSrcH), out = Picture(1280, 720);
    // The context is made once outside the loop, so building the filter tables is not part of the
    // measured time.
    SwsContext* context =
        sws_getContext(kSrcW, kSrcH, AV_PIX_FMT_BGR24, 1280, 720, AV_PIX_FMT_BGR24, SWS_AREA, nullptr, nullptr, nullptr);
    const uint8_t* src[1] = {in.data()};
    // The strides carry no padding term, which agrees with Picture because 5760 and 3840 bytes are
    // both multiples of four. A width such as 1281 would need the rounded stride here.
    const int srcStride[1] = {kSrcW * 3};
    uint8_t* dst[1] = {out.data()};
    const int dstStride[1] = {1280 * 3};
    for (auto _ : state) {
        sws_scale(context, src, srcStride, 0, kSrcH, dst, dstStride);
        benchmark::ClobberMemory();
    }
    sws_freeContext(context);
}
BENCHMARK(BM_SwscaleArea1080pTo720p)->Unit(benchmark::kMillisecond);

}  // namespace

#include "engine/video/vfx/mirror_operations.h"
#include "engine/video/vfx/palette_effect.h"

namespace {

constexpr int32_t kW = 1920, kH = 1080;

void BM_MemcpyFrame1080p(benchmark::State& state) {
    std::vector<uint8_t> a = Picture(kW, kH), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame1080p)->Unit(benchmark::kMillisecond);

void BM_PaletteEffect1080p(benchmark::State& state) {
    const std::string path = "/tmp/video_placement_bench_palette_" + std::to_string(getpid()) + ".bmp";
    WritePaletteTablePicture(path);
    CPalEffect effect = CPalEffect::FromFile(path);
    // The table is loaded by now, so the file can go before the timing starts and no run leaves it
    // behind.
    std::remove(path.c_str());
    effect.SetRamp(77);
    std::vector<uint8_t> frame = Picture(kW, kH);
    for (auto _ : state) {
        // The same buffer goes in each time without a refill, so whatever Apply changes is the
        // input of the next iteration. A refill would add a copy to the time.
        effect.Apply(frame.data(), kW, kH);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaletteEffect1080p)->Unit(benchmark::kMillisecond);

void BM_Mirror1080p(benchmark::State& state) {
    const BitmapInfoHeader h{40, kW, kH, 1, 24, kBiRgb, 0, 0, 0, 0, 0};
    std::vector<uint8_t> frame = Picture(kW, kH);
    for (auto _ : state) {
        // The branch sits inside the timed loop, but its cost vanishes beside work on a 6 MB
        // frame.
        switch (state.range(0)) {
        case 0: MirrorRows(&h, frame.data(), nullptr, nullptr, true); break;
        case 1: MirrorColumns(&h, frame.data(), nullptr, nullptr, true); break;
        case 2: MirrorQuarter(&h, frame.data(), nullptr, nullptr, true, true); break;
        case 3: FlipRows(&h, frame.data(), nullptr, nullptr); break;
        default: FlipColumns(&h, frame.data(), nullptr, nullptr); break;
        }
        benchmark::ClobberMemory();
    }
    // The names must stay in the order of the cases above, with the default case as entry 4. An
    // argument above 4 would still run FlipColumns but index past the end of this array.
    state.SetLabel(std::array<const char*, 5>{"MirrorRows", "MirrorColumns", "MirrorQuarter", "FlipRows",
                                              "FlipColumns"}[size_t(state.range(0))]);
}
// Both ends of the range are included, which gives five runs, one for each label.
BENCHMARK(BM_Mirror1080p)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
