// A frame painted by a worker thread into a child window and presented, on a
// private X server (Xvfb), for a PAL (720 × 576) and a full-HD (1920 × 1080)
// picture. Our side, per frame: the worker takes the window's context, blits
// the frame into it, gives it back and presents; the window's thread wakes,
// composes the top-level window, finds the changed rows and sends them with
// XShmPutImage, waiting for the server to take them. The peer, in the same
// run on the same server: a memcpy of the frame into a shared-memory image
// and one XShmPutImage of it on its own connection, also waited for.
// "allocs" counts operator new calls per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "bench/allocation_counter.h"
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

// One server for every benchmark of the run, large enough for full HD.
plat::x11::testing::XvfbServer& Server() {
    static plat::x11::testing::XvfbServer server(1920, 1200, false, 24);
    return server;
}

// A frame in a memory context: a 32-bit bitmap of the screen's kind, one colour.
struct Frame {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    Frame(int w, int h, COLORREF colour) {
        HDC screen = GetDC(nullptr);
        bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
        const RECT all{0, 0, w, h};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~Frame() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

// Our path: the worker paints and presents, this thread (the window's)
// takes the wake and pushes the frame.
void BM_PresentFromWorker(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    if (Server().display().empty() || !plat::x11::Connect(Server().display().c_str())) {
        state.SkipWithError("no X server");
        return;
    }
    plat::ui::RegisterWindowClass("BenchPresent", 0, DefWindowProc,
                                  reinterpret_cast<intptr_t>(GetStockObject(BLACK_BRUSH)));
    const HWND top = CreateWindowEx(0, "BenchPresent", "", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr,
                                    nullptr, nullptr);
    const HWND video =
        CreateWindowEx(0, "BenchPresent", "", WS_CHILD | WS_VISIBLE, 0, 0, w, h, top, nullptr, nullptr, nullptr);
    MSG m;
    for (int i = 0; i < 20; ++i) {  // mapped and painted once
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        plat::x11::Pump();
    }
    Frame frames[2] = {Frame(w, h, RGB(0x20, 0x30, 0x40)), Frame(w, h, RGB(0x40, 0x50, 0x60))};
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);

    plat::Event go(false, false), presented(false, false);
    std::atomic<bool> stop{false};
    std::atomic<int> next{0};
    std::thread worker([&] {
        while (go.Wait() && !stop) {
            HDC dc = GetDC(video);
            BitBlt(dc, 0, 0, w, h, frames[next.load() & 1].dc, 0, 0, SRCCOPY);
            ReleaseDC(video, dc);
            plat::desktop::PresentWindow(video);
            presented.Set();
        }
    });
    size_t allocations = 0, workerAllocs = 0;
    for (auto _ : state) {
        ++next;
        const size_t before = bench_alloc::Count();
        go.Set();
        presented.Wait();
        workerAllocs += bench_alloc::Count() - before;
        // The present woke this thread: the wake, then the look for input that pushes.
        GetMessage(&m, nullptr, 0, 0);
        DispatchMessage(&m);
        PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
        allocations += bench_alloc::Count() - before;
    }
    stop = true;
    go.Set();
    worker.join();
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations) /
                                                  static_cast<double>(std::max<int64_t>(1, state.iterations())));
    state.counters["workerAllocs"] = benchmark::Counter(static_cast<double>(workerAllocs) /
                                                  static_cast<double>(std::max<int64_t>(1, state.iterations())));
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n) * 4);
    DestroyWindow(top);
    plat::x11::Disconnect();
    plat::ui::UnregisterWindowClass("BenchPresent");
}
BENCHMARK(BM_PresentFromWorker)->Args({720, 576})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();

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
