// The docking object against plain work doing the same job:
// - one sizing step of a window whose right edge is joined with 7 windows
//   stacked beside it (collect the attached windows, snap the edge, apply
//   the moves in one deferred batch) against 8 bare SetWindowPos calls that
//   put the same windows on the same rectangles (and, beside, the same calls
//   followed by the one repaint per window that the batch gives);
// - 1,000 scripted mouse moves of a caption drag through the own move loop
//   (WM_MOVING, clamping, SetWindowPos every step) against the same moves
//   dispatched to a plain window by a plain message loop: the loop's own cost.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "layout/docking/layout_dock.h"
#include "layout/windows/size_move_loop.h"
#include "platform/desktop/input.h"
#include "layout/windows/tests/layout_wnd_test_support.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window_tree.h"

namespace {

using namespace layout;
using layout_test::CTestLayoutWnd;
using layout_test::FakeLayoutManager;

struct AllShown : IDockingLayout {
    _tLayoutWndID GetVisibleWindows() const override { return 0xFFFF; }
    _tLayoutWndID GetAllowedWindows() const override { return 0xFFFF; }
    _tLayoutWndID GetMaximizedWindows() const override { return 0; }
};

// A window on the left and 7 windows stacked on its right edge.
struct EightWindows {
    EightWindows() {
        plat::ui::Monitor screen;
        screen.area = screen.work = RECT{0, 0, 1920, 1080};
        screen.primary = true;
        plat::ui::SetMonitors({screen});
        windows.push_back(std::make_unique<CTestLayoutWnd>(&manager, 0x2, RECT{0, 0, 400, 700}));
        const _tLayoutWndID ids[] = {0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100};
        for (int i = 0; i < 7; ++i)
            windows.push_back(
                std::make_unique<CTestLayoutWnd>(&manager, ids[i], RECT{400, i * 100, 900, i * 100 + 100}));
    }
    ~EightWindows() { plat::ui::SetMonitors({}); }
    FakeLayoutManager manager;
    AllShown shown;
    std::vector<std::unique_ptr<CTestLayoutWnd>> windows;
};

void BM_DockSizingStep(benchmark::State& state) {
    EightWindows w;
    CLayoutDock dock(&w.manager, &w.shown);
    dock.RebuildAdjacency();
    int step = 0;
    for (auto _ : state) {
        dock.BeginDrag(w.windows[0].get(), 0, 0);
        RECT r{0, 0, 410 + (step++ & 63), 700};
        dock.OnSizing(w.windows[0].get(), WMSZ_RIGHT, &r);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_DockSizingStep);

// The 8 rectangles of a sizing step, each put with its own SetWindowPos.
void PlaceEach(EightWindows& w, int edge) {
    constexpr UINT flags = SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE;
    SetWindowPos(w.windows[0]->m_hWnd, nullptr, 0, 0, edge, 700, flags);
    for (int i = 1; i < 8; ++i) SetWindowPos(w.windows[i]->m_hWnd, nullptr, edge, (i - 1) * 100, 900 - edge, 100, flags);
}

void BM_EightSetWindowPos(benchmark::State& state) {
    EightWindows w;
    int step = 0;
    for (auto _ : state) PlaceEach(w, 410 + (step++ & 63));
}
BENCHMARK(BM_EightSetWindowPos);

// The same moves followed by the one repaint each window gets from the batch.
void BM_EightSetWindowPosAndPaint(benchmark::State& state) {
    EightWindows w;
    int step = 0;
    for (auto _ : state) {
        PlaceEach(w, 410 + (step++ & 63));
        for (const auto& window : w.windows) UpdateWindow(window->m_hWnd);
    }
}
BENCHMARK(BM_EightSetWindowPosAndPaint);

// A window that, pressed, runs the own move loop or a plain loop until the button goes up.
class DragWnd : public CWnd {
public:
    explicit DragWnd(bool ownLoop) : m_ownLoop(ownLoop) {
        CreateEx(0, nullptr, "drag", WS_POPUP | WS_VISIBLE | WS_CAPTION, 100, 100, 300, 200, nullptr, nullptr);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_LBUTTONDOWN) {
            if (m_ownLoop) {
                DoSizeMove(m_hWnd, SC_MOVE | HTCAPTION);
            } else {
                MSG m;
                while (GetMessage(&m, nullptr, 0, 0) > 0) {
                    DispatchMessage(&m);
                    if (m.message == WM_LBUTTONUP) break;
                }
            }
            done = true;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    bool done = false;

private:
    bool m_ownLoop;
};

void Drag1000(benchmark::State& state, bool ownLoop) {
    plat::ui::Monitor screen;
    screen.area = screen.work = RECT{0, 0, 1920, 1080};
    screen.primary = true;
    plat::ui::SetMonitors({screen});
    plat::desktop::ResetInput();
    DragWnd w(ownLoop);
    for (auto _ : state) {
        ::SetWindowPos(w.m_hWnd, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        plat::desktop::MouseMove(250, 200);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        for (int i = 1; i <= 1000; ++i) plat::desktop::MouseMove(250 + (i % 40), 200 + (i % 30));
        plat::desktop::MouseButton(VK_LBUTTON, false);
        w.done = false;
        MSG m;
        while (!w.done && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }
    plat::desktop::ResetInput();
    plat::ui::SetMonitors({});
}

void BM_MoveLoop1000Moves(benchmark::State& state) { Drag1000(state, true); }
BENCHMARK(BM_MoveLoop1000Moves);
void BM_PlainLoop1000Moves(benchmark::State& state) { Drag1000(state, false); }
BENCHMARK(BM_PlainLoop1000Moves);

}  // namespace
