// A frame painted through the current video mode (the DIB drawer, kind 0)
// from a worker thread, for a PAL (720 × 576) and a full-HD (1920 × 1080)
// picture. Our side, per frame: the worker goes through the adapter the
// video engine paints through (the owner's lock, the mode's PaintFrame:
// cache, DrawDibDraw into the device window's context, present); on a private
// X server (Xvfb) the window's thread then takes the wake and sends the
// changed rows with XShmPutImage, waited for. The peer, in the same run on the
// same server: a memcpy of the frame into a shared-memory image and one
// XShmPutImage of it on its own connection, also waited for. Without the X
// server ("Headless") our side stops at the present record: the mode's own
// share of the frame. "allocs" counts operator new calls per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "bench/allocation_counter.h"
#include "engine/video/frames/video_frame.h"
#include "engine/video/modes/preview_mode_adapter.h"
#include "engine/video/modes/video_mode_owner.h"
#include "platform/base/event.h"
#include "platform/desktop/painting.h"
#include "platform/desktop/present.h"
#include "platform/ui/message_queue.h"
#include "platform/x11/screen.h"
#include "platform/x11/tests/xvfb_server.h"

// Xlib after our headers: its macros would reach them.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include "bench/xshm_peer.h"
// clang-format on

namespace {

plat::x11::testing::XvfbServer& Server() {
    static plat::x11::testing::XvfbServer server(1920, 1200, false, 24);
    return server;
}

IQZVideoFrame* GreyFrame(int w, int h, uint8_t level) {
    VideoFrameFormat format{};
    format.Clear();
    format.Set(MEDIASUBTYPE_RGB24, w, h, -1);
    IQZVideoFrame* frame = CreateVideoFrame(&format, 0, kVideoMemType, __FILE__, __LINE__);
    const int64_t bytes = int64_t((w * 3 + 3) & ~3) * h;
    std::memset(frame->GetBits(), level, static_cast<size_t>(bytes));
    return frame;
}

// The window, its owner and a mode of kind 0 showing in it.
struct ModeWindow {
    HWND top = nullptr;
    CQZWindowVideoModeOwner* owner = nullptr;
    int32_t keptKind = 0;
    ModeWindow(int w, int h) {
        plat::ui::RegisterWindowClass("BenchVideoModes", 0, DefWindowProc,
                                      reinterpret_cast<intptr_t>(GetStockObject(BLACK_BRUSH)));
        top = CreateWindowEx(0, "BenchVideoModes", "", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr, nullptr,
                             nullptr);
        keptKind = GetDefaultVideoModeKind();
        SetDefaultVideoModeKind(kVideoModeVfW);
        owner = new CQZWindowVideoModeOwner(top, RECT{0, 0, w, h});
        owner->AttachOwner(0);
        owner->CreateModeWithFallback(kVideoModeDefault, nullptr, false);
    }
    ~ModeWindow() {
        delete owner;
        SetDefaultVideoModeKind(keptKind);
        DestroyWindow(top);
        plat::ui::UnregisterWindowClass("BenchVideoModes");
    }
};

void Pump() {
    MSG m;
    for (int i = 0; i < 20; ++i) {
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        if (plat::x11::Connected()) plat::x11::Pump();
    }
}

void Run(benchmark::State& state, bool onScreen) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    if (onScreen && (Server().display().empty() || !plat::x11::Connect(Server().display().c_str()))) {
        state.SkipWithError("no X server");
        return;
    }
    {
        ModeWindow window(w, h);
        if (!HasPublishedVideoMode()) {
            state.SkipWithError("no video mode");
            return;
        }
        Pump();
        IQZVideoFrame* frames[2] = {GreyFrame(w, h, 0x30), GreyFrame(w, h, 0x60)};
        plat::Event go(false, false), painted(false, false);
        std::atomic<bool> stop{false};
        std::atomic<int> next{0};
        std::atomic<HRESULT> result{S_OK};
        std::thread worker([&] {
            while (go.Wait() && !stop) {
                // As the engine does: describe the frame, then paint it.
                IQZVideoFrame* frame = frames[next.load() & 1];
                VideoFrameFormat format{};
                frame->GetFormat(&format);
                CurrentPreviewVideoMode().SetFormat(format);
                result = CurrentPreviewVideoMode().PaintFrame(frame);
                painted.Set();
            }
        });
        // One frame first: the cache and the drawer's buffers are made once.
        go.Set();
        painted.Wait();
        Pump();
        size_t allocations = 0;
        MSG m;
        for (auto _ : state) {
            ++next;
            const size_t before = bench_alloc::Count();
            go.Set();
            painted.Wait();
            if (onScreen) {
                // The present woke this thread: the wake, then the look for input that pushes.
                GetMessage(&m, nullptr, 0, 0);
                DispatchMessage(&m);
                PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
            }
            allocations += bench_alloc::Count() - before;
        }
        stop = true;
        go.Set();
        worker.join();
        if (FAILED(result.load())) state.SkipWithError("painting failed");
        state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations) /
                                                      static_cast<double>(std::max<int64_t>(1, state.iterations())));
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        frames[0]->Release();
        frames[1]->Release();
    }
    if (onScreen) plat::x11::Disconnect();
}

void BM_VfWModePaintHeadless(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_VfWModePaintHeadless)->Args({720, 576})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VfWModePaintAndPresent(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_VfWModePaintAndPresent)
    ->Args({720, 576})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The peer: memcpy of the frame into a shared-memory image, one XShmPutImage
// of the window, waited for.
void BM_MemcpyAndXShmPutImage(benchmark::State& state) {
    bench_xshm::MemcpyAndXShmPutImage(state, Server().display());
}
BENCHMARK(BM_MemcpyAndXShmPutImage)
    ->Args({720, 576})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
