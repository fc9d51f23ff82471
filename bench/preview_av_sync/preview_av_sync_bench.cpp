// The picture in step with the sound: a minute of a 25 frames-per-second
// stereo movie plays on the real-time null device while the main frame's
// 20 ms heartbeat hands the position heard to the display worker, which
// paints the frame (a PAL 720 × 576 or full-HD 1920 × 1080 picture, blitted
// into a headless window) and presents it. One iteration is one heartbeat;
// its time runs from the heartbeat's start until the frame is presented.
// Counters: "ui_us", the heartbeat's own time on the user-interface thread;
// "late", presents that came more than one frame after the frame heard;
// "drift", the frames between the picture and the sound at the end (goal:
// at most one). The peer, in the same run: a bare paint and present of the
// same frame on the calling thread. "allocs" counts operator new calls per
// heartbeat.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cmath>

#include "bench/allocation_counter.h"
#include "core/messages/app_services_memory.h"
#include "engine/audio/play/frame_cache_seam.h"
#include "engine/audio/play/play_display.h"
#include "engine/audio/play/play_transport.h"
#include "engine/audio/play/play_unit.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"
#include "model/records/program_settings.h"
#include "platform/desktop/painting.h"
#include "platform/desktop/present.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kRate = 44100;
constexpr int64_t kFrames = kRate * 60LL;
constexpr double kFps = 25;

// A headless window of the picture's size and the picture in a memory context.
class Picture {
public:
    Picture(int w, int h) : w_(w), h_(h) {
        plat::ui::RegisterWindowClass("BenchAvSync", 0, DefWindowProc,
                                      reinterpret_cast<intptr_t>(GetStockObject(BLACK_BRUSH)));
        window_ = CreateWindowEx(0, "BenchAvSync", "", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr, nullptr,
                                 nullptr);
        HDC screen = GetDC(nullptr);
        bitmap_ = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        dc_ = CreateCompatibleDC(nullptr);
        old_ = SelectObject(dc_, bitmap_);
        const RECT all{0, 0, w, h};
        HBRUSH brush = CreateSolidBrush(RGB(0x20, 0x30, 0x40));
        FillRect(dc_, &all, brush);
        DeleteObject(brush);
    }
    ~Picture() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
        DestroyWindow(window_);
        plat::ui::UnregisterWindowClass("BenchAvSync");
    }
    // What a mode does with a frame: into the window's context, then presented.
    void Present() {
        HDC dc = GetDC(window_);
        BitBlt(dc, 0, 0, w_, h_, dc_, 0, 0, SRCCOPY);
        ReleaseDC(window_, dc);
        plat::desktop::PresentWindow(window_);
    }

private:
    int w_, h_;
    HWND window_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// The frame cache seam the worker shows through: presents the picture and
// counts the presents that came after the next frame was heard already.
class PresentingCache final : public IPlayFrameCache {
public:
    explicit PresentingCache(Picture* picture) : picture_(picture) {}
    void SetVideoPlayPosition(ProjektInfo*, int64_t) override {}
    bool IsFrameCacheInUse() override { return false; }
    int32_t PrepareFramesAhead(ProjektInfo*, const std::atomic<bool>*) override { return 0; }
    bool ShowCachedFrameAt(ProjektInfo* pi, int64_t position) override {
        picture_->Present();
        const int64_t frame = PositionToFrame(pi, position, kRate);
        const int32_t heard = GetAudiblePlayPosition();
        if (heard >= 0 && PositionToFrame(pi, heard, kRate) > frame + 1) late.fetch_add(1);
        shown.store(frame);
        return true;
    }
    std::atomic<int64_t> late{0};
    std::atomic<int64_t> shown{-1};

private:
    Picture* picture_;
};

ProjektInfo* Movie() {
    static ProjektInfo* pi = [] {
        InMemoryAppServices().Reset();
        if (!CreateSampleBase()) std::abort();
        SetOutputBitDepthFlags(16);
        ProjektParams p;
        p.Init();
        p.pp_Type = PI_TYPE_WAVE;
        p.pp_FileName = "movie.wav";
        p.pp_DirName = "";
        p.pp_TrackCount = 1;
        p.sp_Flags = SI_FLAG_RAM | SI_FLAG_STEREO;
        p.sp_Size = static_cast<int32_t>(kFrames);
        p.pp_Rate = kRate;
        ProjektInfo* made = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        if (made == nullptr) std::abort();
        made->pi_FrameRate = kFps;
        SetProjectPlayMode(made, 0);
        return made;
    }();
    return pi;
}

void BM_HeartbeatToPresentedFrame(benchmark::State& state) {
    Picture picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    PresentingCache cache(&picture);
    SetPlayFrameCache(&cache);
    SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
    ProjektInfo* pi = Movie();
    if (StartPlayback(pi, 0, 0) != 1) std::abort();
    PlayUnit* pu = &PlayUnits()[0];
    double uiUs = 0;
    size_t allocations = 0;
    for (auto _ : state) {
        PumpWaveOutDone(20);  // the sound's refills until the next heartbeat
        const size_t before = bench_alloc::Count();
        const Clock::time_point t0 = Clock::now();
        PrepCacheFrame(pu);
        const Clock::time_point handed = Clock::now();
        WaitForPlayDisplay(1000);
        const Clock::time_point t1 = Clock::now();
        allocations += bench_alloc::Count() - before;
        uiUs += std::chrono::duration<double, std::micro>(handed - t0).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const int32_t heard = GetAudiblePlayPosition();
    const int64_t drift = heard >= 0 ? std::llabs(PositionToFrame(pi, heard, kRate) - cache.shown.load()) : -1;
    StopPlaybackNow(0);
    CloseAllWaveOut();
    SetPlaySinkFactory({});
    SetPlayFrameCache(nullptr);
    const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["ui_us"] = uiUs / n;
    state.counters["late"] = static_cast<double>(cache.late.load());
    state.counters["drift"] = static_cast<double>(drift);
    state.counters["allocs"] = static_cast<double>(allocations) / n;
}
BENCHMARK(BM_HeartbeatToPresentedFrame)
    ->Args({720, 576})
    ->Args({1920, 1080})
    ->Iterations(250)  // ten seconds of heartbeats
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The peer: the same paint and present on the calling thread.
void BM_BarePresentOfTheFrame(benchmark::State& state) {
    Picture picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        picture.Present();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}
BENCHMARK(BM_BarePresentOfTheFrame)
    ->Args({720, 576})
    ->Args({1920, 1080})
    ->Iterations(250)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
