// Painting a 1920x1080 frame into a 1280x720 head-less preview (fit to the
// device with our two-tap bilinear scaling, then the DIB draw into its 32-bit
// context) next to FFmpeg's swscale doing the same scale and conversion
// (BGR24 1920x1080 to BGRA 1280x720) on the same picture: SWS_FAST_BILINEAR,
// two taps a direction as ours, is the like peer; SWS_BILINEAR widens its
// filter to about three taps when shrinking by 1.5 and is kept beside it.
// A whole steady draw (device, render seam, paint of a preview-sized frame)
// counts its allocations per draw; the output device taken from the pool is
// measured beside a device made and freed for each draw, as every draw did.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "bench/allocation_counter.h"
#include "engine/video/output/output_draw.h"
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

IQZVideoFrame* g_steadyFrame = nullptr;
IQZVideoFrame* SteadyFrame(ProjektInfo*, int32_t, const VideoFrameFormat*, uint32_t, IQZVideoAllocator*, void*) {
    g_steadyFrame->AddRef();
    return g_steadyFrame;
}

ProjektInfo PreviewSizedProject() {
    ProjektInfo project{};
    project.pi_Res[0] = kDstW;
    project.pi_Res[1] = kDstH;
    project.pi_AspectRatio = 16.0 / 9.0;
    return project;
}

void BM_DrawOutputFrame(benchmark::State& state) {
    HeadlessOutputWindows preview(kDstW, kDstH);
    VideoFrameFormat format{};
    format.Set(MEDIASUBTYPE_RGB24, kDstW, kDstH, 16.0 / 9.0);
    g_steadyFrame = CreateVideoFrame(&format, 0, kVideoMemType, __FILE__, __LINE__);
    FillNoise(g_steadyFrame->GetBits(), static_cast<size_t>(DibRowBytes(kDstW, 24)) * kDstH);
    ProjektInfo project = PreviewSizedProject();
    SetOutputFrameRenderer(SteadyFrame);
    DrawRealTimeBMPandAvi(&project, 0, 0);
    const size_t before = bench_alloc::Count();
    for (auto _ : state) {
        DrawRealTimeBMPandAvi(&project, 0, 0);
        benchmark::ClobberMemory();
    }
    state.counters["allocations_per_draw"] =
        static_cast<double>(bench_alloc::Count() - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    SetOutputFrameRenderer(nullptr);
    g_steadyFrame->Release();
    g_steadyFrame = nullptr;
}
BENCHMARK(BM_DrawOutputFrame)->Unit(benchmark::kMillisecond);

// The device of one draw: from the pool (arg 1), or made and freed as each
// draw did before the pool (arg 0: a new record over the main preview's
// context).
void BM_OutputDeviceOfADraw(benchmark::State& state) {
    HeadlessOutputWindows preview(kDstW, kDstH);
    ProjektInfo project = PreviewSizedProject();
    const bool pooled = state.range(0) != 0;
    const size_t before = bench_alloc::Count();
    for (auto _ : state) {
        if (pooled) {
            VideoOutputDevice* device = CreateVideoOutputDevicePtr(&project);
            benchmark::DoNotOptimize(device);
            ReleaseVideoOutputDevice(device);
        } else {
            // The same questions the device choice asks before the main preview.
            IOutputWindowServices& s = OutputWindowServices();
            benchmark::DoNotOptimize(s.ActiveVideoMode());
            benchmark::DoNotOptimize(s.IsDiscMakerWindowVisible());
            auto* device = new VideoOutputDevice();
            s.GetMainPreview(&device->hdc, &device->rect);
            device->deviceType = kDeviceMainPreview;
            benchmark::DoNotOptimize(device);
            delete device;
        }
    }
    state.counters["allocations_per_draw"] =
        static_cast<double>(bench_alloc::Count() - before) / static_cast<double>(state.iterations());
    state.SetLabel(pooled ? "pooled" : "made each draw");
}
BENCHMARK(BM_OutputDeviceOfADraw)->Arg(0)->Arg(1);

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
