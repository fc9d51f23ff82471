// The layout engine placing windows against plain work doing the same job:
// - a switch between two layouts of 16 registered windows on two monitors
//   (calculation of every anchor, then the moves) against 16 bare
//   SetWindowPos calls that put the same windows on the same rectangles;
// - Calculate of 4, 16 and 64 registered windows (the window IDs repeat from
//   16 on) whose last window stays too small, so every size-check phase runs,
//   against ComputeAnchoredRect called for the same anchors. The counter
//   "passes" is the placement passes of one calculation (at most 20).

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/windows/window_anchoring.h"
#include "layout/calculators/layout_calculators.h"
#include "layout/manager/layout_manager.h"
#include "layout/windows/tests/layout_wnd_test_support.h"
#include "platform/fs/folders.h"
#include "platform/fs/special_folders.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window_tree.h"

namespace {

using namespace layout;

// The user's and the program's folders in a temporary folder, so the list
// the manager saves at its end lands there.
class Environment {
public:
    Environment() {
        std::string pattern = plat::TempFolder() + "/vidcraft-switch-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) root_ = pattern;
        ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
        ::setenv("VIDCRAFT_DATA_DIR", (root_ + "/program").c_str(), 1);
        plat::ui::Monitor primary, second;
        primary.area = primary.work = RECT{0, 0, 1920, 1200};
        primary.primary = true;
        second.area = second.work = RECT{1920, 0, 3840, 1080};
        plat::ui::SetMonitors({primary, second});
    }
    ~Environment() {
        plat::ui::SetMonitors({});
        plat::DeleteFolderTree(root_);
    }

private:
    std::string root_;
};

_tLayoutAlignInfo Anchor(_tLayoutWndID reference, int left, int top, int right, int bottom, int32_t options) {
    _tLayoutAlignInfo a;
    a.refWindow = reference;
    a.left = ::QZGUI_LEFT, a.top = ::QZGUI_TOP, a.right = ::QZGUI_LEFT, a.bottom = ::QZGUI_TOP;
    a.options = options | ::QZGUI_SIZEX | ::QZGUI_SIZEY;
    a.offset[0] = left, a.offset[1] = top, a.offset[2] = right, a.offset[3] = bottom;
    return a;
}

std::vector<_tLayoutWndID> Ids() {
    std::vector<_tLayoutWndID> ids;
    const SymbolTable& t = WindowIdSymbols();
    for (size_t i = 0; i < t.count; ++i) ids.push_back(t.symbols[i].value);
    return ids;
}

// Window i at a place of its own beside the main frame, each anchored to the
// one before; every other window on the second monitor. `shift` moves them
// all, so two layouts differ in every rectangle.
_tLayoutDescription Sixteen(const char* name, _tLayoutNumber number, int shift, int32_t options = LAYOUT_OPT_EMBEDDED) {
    _tLayoutDescription d;
    d.name = name;
    d.number = number;
    d.options = options;
    d.visibleWindows = d.allowedWindows = 0xFFFF;
    const std::vector<_tLayoutWndID> ids = Ids();
    d.windowCount = static_cast<int32_t>(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        _tLayoutWindowInfo& w = d.windows[i];
        w.id = ids[i];
        if (ids[i] == LAYOUT_WINDOW_VISIBLE_MAINFRAME) {
            w.align[0] = Anchor(0, 0, 0, -1280, -1000, 0);
        } else {
            const int n = static_cast<int>(i);
            w.align[0] = Anchor(ids[i - 1], -(10 + shift), -(5 + n), -(210 + shift), -(155 + n), 0);
            if (n % 2 == 0) w.flags = LAYOUT_WND_FLAG_DEFAULT_ON_SECONDARY_MONITOR;
        }
        w.alignCount = 1;
    }
    return d;
}

// The rectangles the two layouts give, taken from one switch each.
struct Places {
    std::vector<HWND> windows;
    std::vector<RECT> first, second;
};

// A manager with the two layouts and the 16 windows registered.
struct SwitchSet {
    Environment environment;
    std::unique_ptr<CLayoutWndManager> manager = std::make_unique<CLayoutWndManager>();
    std::vector<std::unique_ptr<layout_test::CTestLayoutWnd>> windows;
    SwitchSet() {
        manager->Init({Sixteen("Edit", LAYOUT_NUM_EDIT, 0), Sixteen("Burn", LAYOUT_NUM_BURN, 40)}, LAYOUT_NUM_EDIT);
        for (_tLayoutWndID id : Ids()) {
            windows.push_back(std::make_unique<layout_test::CTestLayoutWnd>(nullptr, id, RECT{0, 0, 50, 50}));
            windows.back()->RegisterWithLayout(WindowIdName(id), id, manager.get(), true);
        }
    }
    ~SwitchSet() {
        windows.clear();
        manager.reset();
    }
};

void BM_SwitchLayoutOf16Windows(benchmark::State& state) {
    SwitchSet set;
    bool burn = false;
    for (auto _ : state) {
        burn = !burn;
        set.manager->ActivateLayout(burn ? LAYOUT_NUM_BURN : LAYOUT_NUM_EDIT);
    }
    state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_SwitchLayoutOf16Windows)->Unit(benchmark::kMicrosecond);

void BM_SetWindowPosOf16Windows(benchmark::State& state) {
    // The same windows and the rectangles the two layouts give them.
    SwitchSet set;
    Places places;
    for (const auto& w : set.windows) places.windows.push_back(w->m_hWnd);
    for (std::vector<RECT>* rects : {&places.first, &places.second}) {
        set.manager->ActivateLayout(rects == &places.first ? LAYOUT_NUM_BURN : LAYOUT_NUM_EDIT);
        for (HWND h : places.windows) {
            RECT r{};
            GetWindowRect(h, &r);
            rects->push_back(r);
        }
    }
    bool second = false;
    for (auto _ : state) {
        second = !second;
        const std::vector<RECT>& rects = second ? places.second : places.first;
        for (size_t i = 0; i < places.windows.size(); ++i)
            SetWindowPos(places.windows[i], nullptr, rects[i].left, rects[i].top, rects[i].right - rects[i].left,
                         rects[i].bottom - rects[i].top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_SetWindowPosOf16Windows)->Unit(benchmark::kMicrosecond);

// The layout of the calculation benchmark: the last window needs more room
// than its anchor gives it, so every phase of the size check runs.
struct CalculationSet {
    layout_test::FakeLayoutManager manager;
    std::unique_ptr<CLayout> layout;
    std::vector<std::unique_ptr<layout_test::CTestLayoutWnd>> windows;
    explicit CalculationSet(int count) {
        _tLayoutDescription d = Sixteen("Calc", LAYOUT_NUM_EDIT, 0, LAYOUT_OPT_EMBEDDED | LAYOUT_OPT_CHECK_WINDOW_SIZES);
        d.windows[d.windowCount - 1].minSize = LayoutSize{4000, 4000};
        layout = std::make_unique<CLayout>(&manager);
        layout->ApplyDescription(d, nullptr);
        manager.layouts.push_back(layout.get());
        const std::vector<_tLayoutWndID> ids = Ids();
        for (int i = 0; i < count; ++i)
            windows.push_back(std::make_unique<layout_test::CTestLayoutWnd>(&manager, ids[static_cast<size_t>(i) % ids.size()],
                                                                            RECT{0, 0, 50, 50}));
    }
};

class CCountingCalculator : public CEmbeddedLayoutCalculator {
public:
    using CEmbeddedLayoutCalculator::CEmbeddedLayoutCalculator;
    int32_t ApplyPhase(int32_t phase, LayoutResults* results, const CLayout* previous) override {
        ++phases;
        return CEmbeddedLayoutCalculator::ApplyPhase(phase, results, previous);
    }
    int phases = 0;
};

void BM_Calculate(benchmark::State& state) {
    Environment environment;
    CalculationSet set(static_cast<int>(state.range(0)));
    int passes = 0;
    for (auto _ : state) {
        CCountingCalculator calculator(set.layout.get());
        LayoutResults results;
        benchmark::DoNotOptimize(calculator.Calculate(&results, 0, nullptr, 0));
        passes = calculator.phases;  // one phase per pass
    }
    state.counters["passes"] = passes;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Calculate)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_ComputeAnchoredRectOfTheSameAnchors(benchmark::State& state) {
    // As many anchored rectangles as the calculation resolves: one per
    // window ID present, in each of its passes.
    const int ids = std::min<int>(static_cast<int>(state.range(0)), 16);
    const int passes = 6;
    const QZGuiAnchors codes{::QZGUI_LEFT, ::QZGUI_TOP, ::QZGUI_LEFT, ::QZGUI_TOP};
    const QZGuiOffsets offsets{-10, -5, -210, -155};
    for (auto _ : state) {
        RECT reference{0, 0, 1280, 1000};
        for (int p = 0; p < passes; ++p)
            for (int i = 0; i < ids; ++i) {
                RECT r{0, 0, 50, 50};
                ComputeAnchoredRect(&r, reference, codes, ::QZGUI_SIZEX | ::QZGUI_SIZEY, offsets, nullptr);
                reference = r;
                benchmark::DoNotOptimize(r);
            }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ComputeAnchoredRectOfTheSameAnchors)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
