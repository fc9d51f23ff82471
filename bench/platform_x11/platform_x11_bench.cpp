// Presenting a full-HD window on an X server (a private Xvfb): each frame
// the window is painted anew, composed and put on the screen through shared
// memory, against a plain memcpy of the same 1920 × 1080 × 4 bytes in the
// same run; on a 24-bit server (copied rows) and a 16-bit one (rows converted
// to 5-6-5 pixels); and the cost of a pump when nothing was painted.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/desktop/painting.h"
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

}  // namespace
