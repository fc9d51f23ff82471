// Painting a 1920x1080 frame into a 1280x720 head-less preview (fit to the
// device with our two-tap bilinear scaling, then the DIB draw into its 32-bit
// context) next to FFmpeg's swscale doing the same scale and conversion
// (BGR24 1920x1080 to BGRA 1280x720) on the same picture: SWS_FAST_BILINEAR,
// two taps a direction as ours, is the like peer; SWS_BILINEAR widens its
// filter to about three taps when shrinking by 1.5 and is kept beside it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "engine/video/output/output_paint.h"
#include "model/arrangement/project_info.h"

namespace {

constexpr int kSrcW = 1920, kSrcH = 1080, kDstW = 1280, kDstH = 720;

void FillNoise(uint8_t* p, size_t n) {
    uint32_t seed = 12345;
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        p[i] = static_cast<uint8_t>(seed >> 24);
    }
}

IQZVideoFrame* NoiseFrame() {
    VideoFrameFormat format{};
    format.Set(MEDIASUBTYPE_RGB24, kSrcW, kSrcH, 16.0 / 9.0);
    IQZVideoFrame* frame = CreateVideoFrame(&format, 0, kVideoMemType, __FILE__, __LINE__);
    FillNoise(frame->GetBits(), static_cast<size_t>(DibRowBytes(kSrcW, 24)) * kSrcH);
    return frame;
}

void BM_PaintFrameIntoPreview(benchmark::State& state) {
    HeadlessOutputWindows preview(kDstW, kDstH);
    IQZVideoFrame* frame = NoiseFrame();
    IQZVideoAllocator* pool = CreateVideoAllocator("output bench");
    ProjektInfo project{};
    VideoOutputDevice device;
    device.hdc = preview.Dc();
    device.rect = RECT{0, 0, kDstW, kDstH};
    device.deviceType = kDeviceMainPreview;
    for (auto _ : state) {
        DrawPaint(&device, frame, pool, &project, 0, 0);
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = static_cast<double>(GetVideoAllocatorNewFrames(pool));
    state.SetItemsProcessed(state.iterations());
    pool->Release();
    frame->Release();
}
BENCHMARK(BM_PaintFrameIntoPreview)->Unit(benchmark::kMillisecond);

void BM_SwscaleFrameIntoPreview(benchmark::State& state) {
    const int flags = static_cast<int>(state.range(0));
    std::vector<uint8_t> source(size_t(kSrcW) * 3 * kSrcH);
    FillNoise(source.data(), source.size());
    std::vector<uint8_t> target(size_t(kDstW) * 4 * kDstH);
    SwsContext* context = sws_getContext(kSrcW, kSrcH, AV_PIX_FMT_BGR24, kDstW, kDstH, AV_PIX_FMT_BGRA,
                                         flags, nullptr, nullptr, nullptr);
    // A bottom-up source read from its last row, as the frame's bitmap is.
    const uint8_t* in[4] = {source.data() + size_t(kSrcH - 1) * kSrcW * 3, nullptr, nullptr, nullptr};
    const int inStride[4] = {-kSrcW * 3, 0, 0, 0};
    uint8_t* out[4] = {target.data(), nullptr, nullptr, nullptr};
    const int outStride[4] = {kDstW * 4, 0, 0, 0};
    for (auto _ : state) {
        sws_scale(context, in, inStride, 0, kSrcH, out, outStride);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(flags == SWS_FAST_BILINEAR ? "fast bilinear" : "bilinear");
    sws_freeContext(context);
}
BENCHMARK(BM_SwscaleFrameIntoPreview)->Arg(SWS_FAST_BILINEAR)->Arg(SWS_BILINEAR)->Unit(benchmark::kMillisecond);

}  // namespace
