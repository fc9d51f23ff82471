// Finding the monitor of a rectangle: MonitorFromRect over four monitors,
// against a plain loop that finds the rectangle of most overlap among the
// same four rectangles (the work the call does, without its handle).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "platform/ui/monitors.h"

namespace {

const RECT kAreas[] = {{-1920, 0, 0, 1080}, {0, 0, 2560, 1440}, {2560, 0, 4480, 1200}, {0, 1440, 1920, 2520}};

void Install() {
    std::vector<plat::ui::Monitor> list;
    for (const RECT& r : kAreas) list.push_back(plat::ui::Monitor{r, r, list.empty(), ""});
    plat::ui::SetMonitors(list);
}

RECT Probe(int i) {
    const LONG x = -1800 + (i * 397) % 6000;
    const LONG y = (i * 211) % 2400;
    return RECT{x, y, x + 300, y + 200};
}

void BM_MonitorFromRect(benchmark::State& state) {
    Install();
    int i = 0;
    for (auto _ : state) {
        const RECT r = Probe(i++);
        benchmark::DoNotOptimize(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST));
    }
    plat::ui::SetMonitors({});
}
BENCHMARK(BM_MonitorFromRect);

void BM_PlainOverlapLoop(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        const RECT r = Probe(i++);
        int64_t best = 0;
        int found = -1;
        for (int m = 0; m < 4; ++m) {
            const RECT& a = kAreas[m];
            const int64_t w = std::min(a.right, r.right) - std::max(a.left, r.left);
            const int64_t h = std::min(a.bottom, r.bottom) - std::max(a.top, r.top);
            const int64_t o = w > 0 && h > 0 ? w * h : 0;
            if (o > best) best = o, found = m;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PlainOverlapLoop);

}  // namespace
