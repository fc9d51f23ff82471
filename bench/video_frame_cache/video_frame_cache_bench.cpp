// Rendering into the out cache at 1920x1080, as the render benchmark's loop
// does it (render, store, evict), against one memcpy of the RGB24 frame in
// the same run (into one buffer, and into six in turn as the cache's frames
// are): the render here is that memcpy into a pooled frame, so the
// difference is what the cache adds. Heap and counted allocations per frame
// (0 once the cache is warm, with cache memory management on) and the bytes
// the cache holds are reported; with memory management off every evicted
// entry is freed and the next store allocates one.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/video/cache/frame_cache.h"
#include "engine/video/cache/frame_cache_services.h"
#include "engine/video/frames/frame_allocator.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/records/program_settings.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "platform/base/media_subtypes.h"

namespace {

std::atomic<int64_t> g_allocations{0};
constexpr int32_t kW = 1920, kH = 1080, kRate = 44100, kFps = 25;

int64_t FrameBytes() { return DibRowBytes(kW, 24) * kH; }

// The drawing code for the benchmark: the rendered frame is a copy of one
// picture into a frame of the program's frame allocator.
class CopyRender : public IFrameCacheHost {
public:
    CopyRender() : picture_(static_cast<size_t>(FrameBytes()), 0x5A) { format_.Set(MEDIASUBTYPE_RGB24, kW, kH, -1.0); }
    HRESULT DrawRealTimeBMPandAvi(ProjektInfo* project, int32_t position, uint32_t) override {
        IQZVideoFrame* frame = AllocVideoFrame(format_, 0, "cache bench");
        if (frame == nullptr) return E_OUTOFMEMORY;
        std::memcpy(frame->GetBits(), picture_.data(), picture_.size());
        const int32_t stored = StoreOutFrame(project, frame, position);
        frame->Release();
        return stored == 1 ? S_OK : E_FAIL;
    }

private:
    VideoFrameFormat format_;
    std::vector<uint8_t> picture_;
};

ProjektInfo* Arrangement() {
    static ProjektInfo* pi = [] {
        if (GetSampleBase() == nullptr && !CreateSampleBase()) std::abort();
        ProjektParams p;
        p.Init();
        p.pp_FileName = "cache-bench.vip";
        ProjektInfo* made = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        if (made == nullptr) std::abort();
        made->pi_Res[0] = kW;
        made->pi_Res[1] = kH;
        made->pi_FrameRate = kFps;
        made->pi_Periods = kRate;
        return made;
    }();
    return pi;
}

void BM_MemcpyFrame1080p(benchmark::State& state) {
    std::vector<uint8_t> a(static_cast<size_t>(FrameBytes()), 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FrameBytes());
}

// The same copy into six destinations in turn: the cache keeps six frames
// alive, so its copies land in memory that has left the processor's caches.
void BM_MemcpyFrame1080pIntoSixFrames(benchmark::State& state) {
    std::vector<uint8_t> a(static_cast<size_t>(FrameBytes()), 1);
    std::vector<std::vector<uint8_t>> b(6, std::vector<uint8_t>(a.size()));
    size_t next = 0;
    for (auto _ : state) {
        std::memcpy(b[next].data(), a.data(), a.size());
        next = (next + 1) % b.size();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FrameBytes());
}

// Arg: NoUseDynamicFrameCacheMemoryManagement.
void BM_RenderIntoCache1080p(benchmark::State& state) {
    ProjektInfo* pi = Arrangement();
    static CopyRender render;
    SetFrameCacheHost(&render);
    {
        ProgramSettingsAccess s;
        ApplyFrameCacheLevel(*s, 1, 0);
        s->NoUseDynamicFrameCacheMemoryManagement = static_cast<int32_t>(state.range(0));
    }
    SetFrameCacheBenchmarkRunning(true);
    FlushOutCache();
    int32_t frame = 0;
    auto renderOne = [&] {
        const int32_t position = CacheFrameToPosition(pi, frame++);
        RenderFrameIntoCache(pi, position);
        ReleaseMarkedInFrames(pi, position);
        EvictOutFrames(pi);
    };
    for (int i = 0; i < 40; ++i) renderOne();  // warm: cache, free list and frame pool filled
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = g_allocations.load(std::memory_order_relaxed) + GetOutCacheUsage().entriesAllocated;
        renderOne();
        allocations += g_allocations.load(std::memory_order_relaxed) + GetOutCacheUsage().entriesAllocated - before;
    }
    const OutCacheUsage u = GetOutCacheUsage();
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["entries"] = u.entries + u.freeEntries;
    state.counters["MB held"] = static_cast<double>(u.frameBytes + u.entryBytes) / (1024.0 * 1024.0);
    state.SetBytesProcessed(state.iterations() * FrameBytes());
    SetFrameCacheBenchmarkRunning(false);
    FlushOutCache();
    SetFrameCacheHost(nullptr);
}

}  // namespace

BENCHMARK(BM_MemcpyFrame1080p);
BENCHMARK(BM_MemcpyFrame1080pIntoSixFrames);
BENCHMARK(BM_RenderIntoCache1080p)->ArgName("free_evicted")->Arg(0)->Arg(1);

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
