// The arranger window's background erase, the path every repaint of the
// arrangement takes: the view lays out its panes, the pane region is kept
// out of the clip and the skin's ground is painted. Measured on the
// head-less screen with the window made from the build's skin, against
// filling the same client rectangle with the same colour in a plain loop.
// Today the view's pane layout is empty and it has no pane region, so the
// erase is the skinned dialog's fill plus the window's own bookkeeping. Both
// sides count their allocations (the drawing layer's list of visible
// rectangles is one per fill on either side).
#include <benchmark/benchmark.h>

#include "app/views/arranger_window.h"
#include "bench/allocation_counter.h"
#include "bench/app/private_folders.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "platform/afx/mdi.h"
#include "platform/ui/message_queue.h"

namespace {

const bool kFolders = (bench_app::UsePrivateFolders(), true);

constexpr int kWidth = 1024, kHeight = 400;

// A main frame with one project view hosting the arranger window, its owner.
class ShownArranger {
public:
    ShownArranger() {
        CreateSampleBase();
        GetSampleBase()->sb_UiThreadId = plat::ui::CurrentThreadId();
        InitGuiLibraryObject();
        InstallGuiControls();
        frame_.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kWidth + 40, kHeight + 80, nullptr,
                        nullptr);
        view_.Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &frame_, 100);
        project_ = CreateProjektLike("Movie", nullptr);
        project_->pi_View = static_cast<CView*>(&view_);
        if (CreateDrawModeWindowObject(CLSID_ArrangerDrawModeWindow, &window_) != S_OK) return;
        if (window_->Create(project_, view_.m_hWnd, 0) != S_OK) return;
        window_->Move(RECT{0, 0, kWidth, kHeight});
        window_->SetOwnerView(view_.m_hWnd);
        window_->Show(SW_SHOW);
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
        ready_ = true;
    }
    ~ShownArranger() {
        if (window_ != nullptr) window_->Release();
        view_.DestroyWindow();
        frame_.DestroyWindow();
        project_->pi_View = nullptr;
        DeleteProjekt(project_);
        UninstallGuiControls();
        ShutdownGuiLibraryObject();
        ReleaseSampleBase();
    }
    bool ready() const { return ready_; }
    HWND hwnd() const { return window_->GetHwnd(); }

private:
    CMDIFrameWnd frame_;
    CWem4View view_;
    ProjektInfo* project_ = nullptr;
    IDrawModeWindow* window_ = nullptr;
    bool ready_ = false;
};

// Runs `body` with the shown window's context; skipped when the window cannot be made.
template <class Body>
void WithShownWindow(benchmark::State& state, Body body) {
    ShownArranger shown;
    if (!shown.ready()) {
        state.SkipWithError("the arranger window could not be made from the build's skin");
        return;
    }
    HDC dc = ::GetDC(shown.hwnd());
    body(shown.hwnd(), dc);
    ::ReleaseDC(shown.hwnd(), dc);
}

void CountAllocations(benchmark::State& state, size_t before) {
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(bench_alloc::Count() - before), benchmark::Counter::kAvgIterations);
}

void BM_ArrangerWindowEraseBackground(benchmark::State& state) {
    WithShownWindow(state, [&](HWND window, HDC dc) {
        ::SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);  // the first one makes its regions
        const size_t before = bench_alloc::Count();
        for (auto _ : state) benchmark::DoNotOptimize(::SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0));
        CountAllocations(state, before);
    });
}

void BM_FillClientRectPlainLoop(benchmark::State& state) {
    WithShownWindow(state, [&](HWND window, HDC dc) {
        RECT client{};
        ::GetClientRect(window, &client);
        HBRUSH ground = ::CreateSolidBrush(RGB(44, 48, 56));  // the skin's ground of the window
        const size_t before = bench_alloc::Count();
        for (auto _ : state) benchmark::DoNotOptimize(::FillRect(dc, &client, ground));
        CountAllocations(state, before);
        ::DeleteObject(ground);
    });
}

}  // namespace

BENCHMARK(BM_ArrangerWindowEraseBackground);
BENCHMARK(BM_FillClientRectPlainLoop);
