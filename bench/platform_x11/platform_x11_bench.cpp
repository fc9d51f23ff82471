// Presenting a full-HD window on an X server (a private Xvfb): each frame
// the window is painted anew, composed and put on the screen through shared
// memory, against a plain memcpy of the same 1920 × 1080 × 4 bytes in the
// same run; on a 24-bit server (copied rows) and a 16-bit one (rows converted
// to 5-6-5 pixels); and the cost of a pump when nothing was painted. A docked
// picture's frame against the same frame drawn into the main window itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/desktop/painting.h"
#include "platform/desktop/present.h"
#include "platform/ui/message_queue.h"
#include "platform/x11/screen.h"
#include "platform/x11/tests/xvfb_server.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
COLORREF g_colour = 0;

LRESULT FillingProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg != WM_PAINT) return DefWindowProc(hwnd, msg, w, l);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HBRUSH b = CreateSolidBrush(g_colour);
    FillRect(dc, &ps.rcPaint, b);
    DeleteObject(b);
    EndPaint(hwnd, &ps);
    return 0;
}

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint32_t> from(static_cast<size_t>(kWidth) * kHeight, 0x123456), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size()) * 4);
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);

// A changed full-HD frame: paint, compose, XShmPutImage, wait for the server
// (first argument 0); a pump with nothing painted (1). The second argument is
// the server's depth.
void BM_PresentFrameXShm(benchmark::State& state) {
    plat::x11::testing::XvfbServer server(kWidth, kHeight, false, static_cast<int>(state.range(1)));
    if (server.display().empty() || !plat::x11::Connect(server.display().c_str())) {
        state.SkipWithError("no X server");
        return;
    }
    plat::ui::RegisterWindowClass("BenchFrame", 0, FillingProc);
    HWND hwnd = CreateWindowEx(0, "BenchFrame", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                               nullptr, nullptr, nullptr, nullptr);
    MSG m;
    auto frame = [&] {
        g_colour = (g_colour + 0x010203) & 0xFFFFFF;
        InvalidateRect(hwnd, nullptr, FALSE);
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        plat::x11::Pump();
    };
    frame();
    const bool idle = state.range(0) == 1;
    for (auto _ : state) {
        if (idle)
            plat::x11::Pump();  // nothing painted: no composing, nothing sent
        else
            frame();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    DestroyWindow(hwnd);
    plat::x11::Disconnect();
    plat::ui::UnregisterWindowClass("BenchFrame");
}
BENCHMARK(BM_PresentFrameXShm)
    ->Args({0, 24})
    ->Args({1, 24})
    ->Args({0, 16})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A video picture docked in a full-HD main window (a 720 × 576 child beside
// a few siblings): each frame is drawn into the child through its context
// and presented, then the loop pumps (first argument 0). The peer in the
// same run (1) draws the same frame into the main window itself, which
// composes and compares the whole window, as every child's frame did before
// the screen composed children's areas alone.
void BM_DockedPictureFrame(benchmark::State& state) {
    plat::x11::testing::XvfbServer server(kWidth, kHeight, false, 24);
    if (server.display().empty() || !plat::x11::Connect(server.display().c_str())) {
        state.SkipWithError("no X server");
        return;
    }
    plat::ui::RegisterWindowClass("BenchFrame", 0, FillingProc);
    HWND main = CreateWindowEx(0, "BenchFrame", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                               nullptr, nullptr, nullptr);
    HWND video = CreateWindowEx(0, "BenchFrame", "", WS_CHILD | WS_VISIBLE, kWidth - 740, 20, 720, 576, main,
                                nullptr, nullptr, nullptr);
    for (int i = 0; i < 8; ++i)
        CreateWindowEx(0, "BenchFrame", "", WS_CHILD | WS_VISIBLE, 20, 20 + i * 120, 1100, 100, main, nullptr,
                       nullptr, nullptr);
    const bool whole = state.range(0) == 1;
    if (whole) ShowWindow(video, SW_HIDE);  // the main window's own pixels show in its place
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    plat::x11::Pump();
    const HWND target = whole ? main : video;
    HBRUSH brushes[2] = {CreateSolidBrush(RGB(10, 20, 30)), CreateSolidBrush(RGB(200, 100, 50))};
    const RECT picture{kWidth - 740, 20, kWidth - 20, 596};  // the picture's place in the main window
    const RECT own{0, 0, 720, 576};
    const plat::x11::ComposeCounts before = plat::x11::Composed();
    int n = 0;
    for (auto _ : state) {
        HDC dc = GetDC(target);
        FillRect(dc, whole ? &picture : &own, brushes[++n & 1]);
        ReleaseDC(target, dc);
        plat::desktop::PresentWindow(target);
        plat::x11::Pump();
    }
    const plat::x11::ComposeCounts after = plat::x11::Composed();
    const double frames = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["composed_px"] =
        static_cast<double>((after.wholePixels - before.wholePixels) + (after.areaPixels - before.areaPixels)) /
        frames;
    for (HBRUSH b : brushes) DeleteObject(b);
    DestroyWindow(main);
    plat::x11::Disconnect();
    plat::ui::UnregisterWindowClass("BenchFrame");
}
BENCHMARK(BM_DockedPictureFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
