// Frame pacing of the trim preview on the real clock: a periodic UI timer of
// one frame period (slots on a fixed grid) against the ordinary timer that
// restarts its period when each tick is taken (the peer), both with the same
// work per frame. Counters per run: late frames (a tick more than 1 ms after
// its slot of the ideal grid), the mean and worst lateness of the ticks, and
// the jitter histogram of the periodic timer's ticks against their slots.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/base/clock.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/timers.h"

namespace {

using Clock = std::chrono::steady_clock;

// 1,000 frames: 40 s at 25 fps, 20 s at 50 fps per side.
constexpr int kFrames = 1000;
constexpr auto kWorkPerFrame = std::chrono::microseconds(3000);

void Work() {
    const auto until = Clock::now() + kWorkPerFrame;
    while (Clock::now() < until) {
    }
}

// Runs kFrames ticks; answers each tick's lateness against its ideal slot, in ms.
std::vector<double> RunTicks(bool periodic, UINT periodMs) {
    plat::clock::UseVirtual(false);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    const auto start = Clock::now();
    const uintptr_t id = periodic ? SetPeriodicTimer(nullptr, 0, periodMs, nullptr)
                                  : SetTimer(nullptr, 0, periodMs, nullptr);
    std::vector<double> late;
    late.reserve(kFrames);
    while (static_cast<int>(late.size()) < kFrames && GetMessage(&m, nullptr, 0, 0) > 0) {
        if (m.message != WM_TIMER || m.wParam != id) continue;
        const auto slot =
            start + std::chrono::milliseconds(periodMs) * static_cast<int>(late.size() + 1);
        late.push_back(std::chrono::duration<double, std::milli>(Clock::now() - slot).count());
        Work();
    }
    KillTimer(nullptr, id);
    return late;
}

void Report(benchmark::State& state, const std::vector<double>& late, bool histogram) {
    int lateFrames = 0;
    double sum = 0, worst = 0;
    int bins[4] = {};  // |jitter| < 0.25, < 0.5, < 1, >= 1 ms, against the previous tick's period
    for (size_t i = 0; i < late.size(); ++i) {
        if (late[i] > 1.0) ++lateFrames;
        sum += late[i];
        worst = std::max(worst, late[i]);
        if (i > 0) {
            const double jitter = std::fabs(late[i] - late[i - 1]);
            ++bins[jitter < 0.25 ? 0 : jitter < 0.5 ? 1 : jitter < 1.0 ? 2 : 3];
        }
    }
    state.counters["late_frames"] = lateFrames;
    state.counters["mean_late_ms"] = late.empty() ? 0 : sum / static_cast<double>(late.size());
    state.counters["worst_late_ms"] = worst;
    if (histogram) {
        state.counters["jitter_lt_0.25ms"] = bins[0];
        state.counters["jitter_lt_0.5ms"] = bins[1];
        state.counters["jitter_lt_1ms"] = bins[2];
        state.counters["jitter_ge_1ms"] = bins[3];
    }
}

void BM_PeriodicFrameTimer(benchmark::State& state) {
    const auto period = static_cast<UINT>(state.range(0));
    std::vector<double> late;
    for (auto _ : state) late = RunTicks(true, period);
    Report(state, late, true);
}

void BM_RestartingTimerPeer(benchmark::State& state) {
    const auto period = static_cast<UINT>(state.range(0));
    std::vector<double> late;
    for (auto _ : state) late = RunTicks(false, period);
    Report(state, late, false);
}

}  // namespace

// 25 and 50 frames per second.
BENCHMARK(BM_PeriodicFrameTimer)
    ->Arg(40)
    ->Arg(20)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RestartingTimerPeer)
    ->Arg(40)
    ->Arg(20)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
