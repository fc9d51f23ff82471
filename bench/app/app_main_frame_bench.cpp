// The main window: made from the skin and painted for the first time on the
// head-less screen, against an empty framework frame of the same size made
// and painted in the same run; and the processor time the shown window takes
// over 10 s of idling under a private Xvfb (its timers running, no input),
// from getrusage, against the same empty frame shown there.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/resource.h>

#include <sstream>
#include <string>

#include "app/frame/main_frame.h"
#include "app/program_start_steps.h"
#include "app/shell/wem4_app.h"
#include "bench/app/private_folders.h"
#include "gui/controls/gui_library_object.h"
#include "platform/afx/frame.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/timers.h"
#include "platform/x11/screen.h"
#include "platform/x11/tests/xvfb_server.h"

namespace {

// The settings, log and layouts in a private tree; the program's data is the build's.
const bool kFolders = (bench_app::UsePrivateFolders(), true);

// A private X server of the screen's size, connected; false (the benchmark
// skipped) without one.
bool ConnectPrivateServer(benchmark::State& state, const plat::x11::testing::XvfbServer& server) {
    if (!server.display().empty() && plat::x11::Connect(server.display().c_str())) return true;
    state.SkipWithError("no X server");
    return false;
}

void PumpAll() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
}

double ProcessSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the thread's messages for `ms` milliseconds of the clock.
void RunLoopFor(UINT ms) {
    ::SetTimer(nullptr, 0, ms, [](HWND, UINT, uintptr_t id, DWORD) {
        ::KillTimer(nullptr, id);
        ::PostQuitMessage(0);
    });
    MSG msg;
    while (::GetMessage(&msg, nullptr, 0, 0) > 0) ::DispatchMessage(&msg);
}

constexpr UINT kIdleMs = 10000;

}  // namespace

// The main frame made from the build's skin (pictures, elements, both tool
// bars, the menu buttons), shown and painted with its children, then destroyed.
static void BM_MainFrameCreateAndFirstPaint(benchmark::State& state) {
    InitGuiLibraryObject();
    for (auto _ : state) {
        CMainFrame frame;
        if (!frame.LoadFrame()) {
            state.SkipWithError("the main frame could not be made from the build's skin");
            break;
        }
        frame.ShowWindow(SW_SHOW);
        frame.UpdateWindow();
        PumpAll();
        frame.DestroyWindow();
    }
    ShutdownGuiLibraryObject();
}
BENCHMARK(BM_MainFrameCreateAndFirstPaint)->Unit(benchmark::kMillisecond);

// The peer: an empty framework frame of the same size, made, shown, painted, destroyed.
static void BM_EmptyFrameCreateAndFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        CFrameWnd frame;
        frame.CreateEx(0, nullptr, "vidcraft", WS_OVERLAPPEDWINDOW, 0, 0, 1024, 768, nullptr, nullptr);
        frame.ShowWindow(SW_SHOW);
        frame.UpdateWindow();
        PumpAll();
        frame.DestroyWindow();
    }
}
BENCHMARK(BM_EmptyFrameCreateAndFirstPaint)->Unit(benchmark::kMillisecond);

// The whole program started on a private X server, idling 10 s with its main
// window shown; "cpu_percent" is the processor time of those 10 s.
static void BM_IdleCpuOfTheShownProgram(benchmark::State& state) {
    plat::x11::testing::XvfbServer server(1024, 768, false, 24);
    if (!ConnectPrivateServer(state, server)) return;
    double cpu = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        vidcraft::ProgramStartSteps steps(out, err);
        CWem4App app(steps, {}, false);
        if (!app.InitInstance()) {
            state.SkipWithError("the program did not start");
            break;
        }
        PumpAll();
        const double before = ProcessSeconds();
        RunLoopFor(kIdleMs);
        cpu = ProcessSeconds() - before;
        if (CWnd* main = app.GetMainWnd()) main->DestroyWindow();
        PumpAll();
        app.ExitInstance();
    }
    state.counters["cpu_percent"] = cpu * 100.0 / (kIdleMs / 1000.0);
    plat::x11::Disconnect();
}
BENCHMARK(BM_IdleCpuOfTheShownProgram)->Iterations(1)->Unit(benchmark::kMillisecond);

// The peer: an empty framework frame of the same size shown there for 10 s.
static void BM_IdleCpuOfAnEmptyFrame(benchmark::State& state) {
    plat::x11::testing::XvfbServer server(1024, 768, false, 24);
    if (!ConnectPrivateServer(state, server)) return;
    double cpu = 0;
    for (auto _ : state) {
        CFrameWnd frame;
        frame.CreateEx(0, nullptr, "vidcraft", WS_OVERLAPPEDWINDOW, 0, 0, 1024, 768, nullptr, nullptr);
        frame.ShowWindow(SW_SHOW);
        PumpAll();
        const double before = ProcessSeconds();
        RunLoopFor(kIdleMs);
        cpu = ProcessSeconds() - before;
        frame.DestroyWindow();
    }
    state.counters["cpu_percent"] = cpu * 100.0 / (kIdleMs / 1000.0);
    plat::x11::Disconnect();
}
BENCHMARK(BM_IdleCpuOfAnEmptyFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
