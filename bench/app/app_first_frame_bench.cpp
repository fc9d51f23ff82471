// The program's start-up up to its first painted frame with the default
// movie shown in its child frame (the whole start-up of the application
// object on the head-less screen, then one paint of the main window and its
// children), against a framework MDI frame of the same size with one empty
// child frame, made, shown and painted in the same run. The shut-downs are
// not timed.
#include <benchmark/benchmark.h>

#include <sstream>

#include "app/program_start_steps.h"
#include "app/shell/wem4_app.h"
#include "bench/app/private_folders.h"
#include "platform/afx/mdi.h"
#include "platform/ui/message_queue.h"

namespace {

const bool kFolders = (bench_app::UsePrivateFolders(), true);

void PumpPending() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
}

}  // namespace

static void BM_StartUpToTheFirstPaintedFrameWithTheDefaultMovie(benchmark::State& state) {
    for (auto _ : state) {
        std::ostringstream out, err;
        vidcraft::ProgramStartSteps steps(out, err);
        CWem4App app(steps, {}, true);
        if (!app.InitInstance()) {
            state.SkipWithError("the program did not start");
            break;
        }
        CWnd* main = app.GetMainWnd();
        if (main == nullptr) {
            state.SkipWithError("no main window");
            break;
        }
        main->UpdateWindow();
        PumpPending();
        state.PauseTiming();
        main->DestroyWindow();
        PumpPending();
        app.ExitInstance();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToTheFirstPaintedFrameWithTheDefaultMovie)->Unit(benchmark::kMillisecond);

// The peer: a framework MDI frame with one empty child frame, painted.
static void BM_EmptyMdiFrameWithOneChildFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        auto* frame = new CMDIFrameWnd;
        frame->CreateEx(0, nullptr, "vidcraft", WS_OVERLAPPEDWINDOW, 0, 0, 1024, 768, nullptr, nullptr);
        if (frame->m_hWndMDIClient == nullptr) frame->CreateClient();
        auto* child = new CMDIChildWnd;
        child->Create(nullptr, "Untitled", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, RECT{0, 0, 700, 450}, frame);
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        PumpPending();
        state.PauseTiming();
        frame->DestroyWindow();  // the frames delete themselves as they go
        PumpPending();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EmptyMdiFrameWithOneChildFirstPaint)->Unit(benchmark::kMillisecond);
