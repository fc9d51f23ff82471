// The main window's command road and its idle update, on the head-less
// screen with the main frame made from the build's skin:
// - a command that only the application handles, sent to the frame the
//   program makes (the main frame with its layout side), so it passes the
//   shortcut filter and asks the active view, its document, the child frame,
//   the layout side's map and the main frame's before the application runs
//   it, against the application's handler called directly;
// - one idle update pass as the application's idle runs it (the frame and
//   every descendant: both tool bars, their tool dialogs and the menu
//   buttons), against the same pass over an empty framework MDI frame.
// "allocations" counts what the loop allocated.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/frame/main_frame.h"
#include "app/frame/main_frame_layout.h"
#include "bench/allocation_counter.h"
#include "bench/app/private_folders.h"
#include "gui/controls/gui_library_object.h"
#include "platform/afx/app.h"
#include "platform/afx/mdi.h"
#include "platform/ui/message_queue.h"

namespace {

const bool kFolders = (bench_app::UsePrivateFolders(), true);

constexpr UINT kAppCommand = 39001;

class RoutedApp : public CWinApp {
    DECLARE_MESSAGE_MAP()
public:
    void OnAppCommand() { ++handled; }
    long handled = 0;
};
BEGIN_MESSAGE_MAP(RoutedApp, CWinApp)
    ON_COMMAND(kAppCommand, OnAppCommand)
END_MESSAGE_MAP()

class EmptyView : public CView {
public:
    void OnDraw(CDC*) override {}
};

void PumpAll() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
}

// The main frame with one child frame, its view and the view's document, the child active.
class FrameWithChild {
public:
    bool Make() {
        InitGuiLibraryObject();
        frame = std::make_unique<CMainFrameLayoutWnd>();
        if (!frame->LoadFrame()) return false;
        child = std::make_unique<CMDIChildWnd>();
        if (!child->Create(nullptr, "movie", WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), frame.get()))
            return false;
        view = std::make_unique<EmptyView>();
        if (!view->Create(nullptr, "view", WS_VISIBLE | WS_CHILD, CRect(0, 0, 100, 100), child.get(),
                          AFX_IDW_PANE_FIRST))
            return false;
        child->SetActiveView(view.get());
        ::SendMessage(frame->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
        document.AddView(view.get());
        frame->ShowWindow(SW_SHOW);
        PumpAll();
        return frame->MDIGetActive() == child.get();
    }
    ~FrameWithChild() {
        if (view) document.RemoveView(view.get());
        view.reset();
        child.reset();
        frame.reset();
        ShutdownGuiLibraryObject();
    }
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CMDIChildWnd> child;
    std::unique_ptr<EmptyView> view;
    CDocument document;
};

bool MadeOrSkipped(FrameWithChild& made, benchmark::State& state) {
    if (made.Make()) return true;
    state.SkipWithError("the main frame could not be made from the build's skin");
    return false;
}

void IdlePass(CWnd& frame) {
    ::SendMessage(frame.m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    frame.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
}

}  // namespace

static void BM_CommandThroughTheWholeRoad(benchmark::State& state) {
    RoutedApp app;
    FrameWithChild made;
    if (!MadeOrSkipped(made, state)) return;
    const HWND hwnd = made.frame->m_hWnd;
    const size_t before = bench_alloc::Count();
    for (auto _ : state) ::SendMessage(hwnd, WM_COMMAND, kAppCommand, 0);
    state.counters["allocations"] =
        static_cast<double>(bench_alloc::Count() - before) / static_cast<double>(state.iterations());
    if (app.handled != static_cast<long>(state.iterations())) state.SkipWithError("the application did not run it");
}
BENCHMARK(BM_CommandThroughTheWholeRoad);

static void BM_ApplicationHandlerCalledDirectly(benchmark::State& state) {
    RoutedApp app;
    void (RoutedApp::*volatile handler)() = &RoutedApp::OnAppCommand;
    const size_t before = bench_alloc::Count();
    for (auto _ : state) (app.*handler)();
    state.counters["allocations"] =
        static_cast<double>(bench_alloc::Count() - before) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(app.handled);
}
BENCHMARK(BM_ApplicationHandlerCalledDirectly);

static void BM_IdleUpdateOfTheMainFrame(benchmark::State& state) {
    RoutedApp app;
    FrameWithChild made;
    if (!MadeOrSkipped(made, state)) return;
    IdlePass(*made.frame);
    const size_t before = bench_alloc::Count();
    for (auto _ : state) IdlePass(*made.frame);
    state.counters["allocations"] =
        static_cast<double>(bench_alloc::Count() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IdleUpdateOfTheMainFrame)->Unit(benchmark::kMicrosecond);

static void BM_IdleUpdateOfAnEmptyFrame(benchmark::State& state) {
    RoutedApp app;
    CMDIFrameWnd frame;
    frame.CreateEx(0, nullptr, "vidcraft", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr);
    PumpAll();
    const size_t before = bench_alloc::Count();
    for (auto _ : state) IdlePass(frame);
    state.counters["allocations"] =
        static_cast<double>(bench_alloc::Count() - before) / static_cast<double>(state.iterations());
    frame.DestroyWindow();
}
BENCHMARK(BM_IdleUpdateOfAnEmptyFrame)->Unit(benchmark::kMicrosecond);
