// The time texts the time displays and rulers write while playing: 10,000
// positions as time codes and in each display format, into the caller's
// buffer, against snprintf of the same four numbers (hours, minutes,
// seconds, frames by integer division), the least any such text can cost.
// Every case counts the heap allocations it made per pass (operator new)
// and the blocks it left with the program's tracked allocator: none, but
// for the clock text's string, which stays within the string's own room.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "bench/allocation_counter.h"
#include "core/memory/tracked_alloc.h"
#include "model/arrangement/project_info.h"
#include "model/timecode/position_text.h"

namespace {

constexpr int kPositions = 10000;
constexpr int32_t kRate = 48000;
constexpr int32_t kFrameRate = 25;

const std::vector<int32_t>& Positions() {
    static const std::vector<int32_t> positions = [] {
        std::mt19937 random(149);
        std::vector<int32_t> p(kPositions);
        for (int32_t& v : p) v = static_cast<int32_t>(random() % (48000u * 3600u * 4u));
        return p;
    }();
    return positions;
}

ProjektInfo MakeProject(int format) {
    ProjektInfo p{};
    p.pi_Periods = kRate;
    p.pi_FrameRate = kFrameRate;
    p.pi_BPM = 120.0;
    p.pi_TickResolution = 96;
    p.pi_BarMeasures[0] = 4;
    p.pi_BarMeasures[1] = 4;
    p.pi_TimeDisplayFormat = format;
    return p;
}

// Runs the body over every position per pass; counts what it allocated.
template <typename Body>
void Timed(benchmark::State& state, Body body) {
    const std::vector<int32_t>& positions = Positions();
    const size_t heapBefore = bench_alloc::Count();
    const int64_t trackedBefore = AllocationCount.load();
    for (auto _ : state) {
        size_t sum = 0;
        for (int32_t p : positions) sum += body(p);
        benchmark::DoNotOptimize(sum);
    }
    const double passes = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["allocs"] = static_cast<double>(bench_alloc::Count() - heapBefore) / passes;
    state.counters["tracked_blocks"] = static_cast<double>(AllocationCount.load() - trackedBefore);
    state.SetItemsProcessed(state.iterations() * kPositions);
}

void BM_SnprintfOfTheSameDigits(benchmark::State& state) {
    char text[kPositionTextSize];
    Timed(state, [&](int32_t p) {
        const int32_t frames = p / (kRate / kFrameRate);
        const int32_t secs = frames / kFrameRate;
        return static_cast<size_t>(std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", secs / 3600,
                                                 secs / 60 % 60, secs % 60, frames % kFrameRate));
    });
}

void BM_FormatTimecode(benchmark::State& state) {
    const ProjektInfo project = MakeProject(static_cast<int>(state.range(0)));
    char text[kPositionTextSize];
    Timed(state, [&](int32_t p) { return FormatTimecode(&project, p, text, sizeof text, TIME_FULL, 0); });
}

void BM_FormatPositionText(benchmark::State& state) {
    const ProjektInfo project = MakeProject(static_cast<int>(state.range(0)));
    char text[kPositionTextSize];
    Timed(state, [&](int32_t p) { return FormatPositionText(&project, p, text, sizeof text, TIME_FULL, true); });
}

// The string form, for the callers off the hot paths.
void BM_FormatTimecodeString(benchmark::State& state) {
    const ProjektInfo project = MakeProject(TDF_SMPTE);
    Timed(state, [&](int32_t p) { return FormatTimecode(&project, p, TIME_FULL, 0).size(); });
}

void BM_FormatClockTime(benchmark::State& state) {
    Timed(state, [&](int32_t p) { return FormatClockTime(p / kRate, false).size(); });
}

}  // namespace

BENCHMARK(BM_SnprintfOfTheSameDigits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormatTimecode)->ArgName("format")->Arg(TDF_SMPTE)->Arg(TDF_SMPTE_MS)->Arg(TDF_SMPTE_DROP)
    ->Arg(TDF_SMPTE_2997)->Arg(TDF_SMPTE_HUNDREDTHS)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormatPositionText)->ArgName("format")->Arg(TDF_SAMPLES)->Arg(TDF_MILLISECONDS)->Arg(TDF_SMPTE)
    ->Arg(TDF_BARS_BEATS)->Arg(TDF_CD_MSF)->Arg(TDF_FEET_FRAMES_16)->Arg(TDF_HMS)->Arg(TDF_VIDEO_FRAMES)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormatTimecodeString)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormatClockTime)->Unit(benchmark::kMicrosecond);
