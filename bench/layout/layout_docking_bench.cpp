// The docking object against plain work doing the same job:
// - one sizing step of a window whose right edge is joined with 7 windows
//   stacked beside it (collect the attached windows, snap the edge, apply
//   the moves in one deferred batch) against 8 bare SetWindowPos calls that
//   put the same windows on the same rectangles.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "layout/docking/layout_dock.h"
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

void BM_EightSetWindowPos(benchmark::State& state) {
    EightWindows w;
    int step = 0;
    for (auto _ : state) {
        const int edge = 410 + (step++ & 63);
        SetWindowPos(w.windows[0]->m_hWnd, nullptr, 0, 0, edge, 700, SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
        for (int i = 1; i < 8; ++i)
            SetWindowPos(w.windows[i]->m_hWnd, nullptr, edge, (i - 1) * 100, 900 - edge, 100,
                         SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
    }
}
BENCHMARK(BM_EightSetWindowPos);

}  // namespace
