// Writing and reading 10,000 positions in each time display format, against
// snprintf and strtoll doing the same numbers as plain decimal text: the peer
// is the least any text form of a position can cost.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "model/arrangement/project_info.h"
#include "model/timecode/position_text.h"

namespace {

// Times a full round trip, number to text and back, over one fixed list of positions. Both
// benchmarks take the same list and add up what they parse, so their items per second compare
// directly, with each position counted once for its write and read together.
constexpr int kPositions = 10000;

std::vector<int32_t> Positions() {
    // The fixed seed gives the same positions in every run and for every format.
    std::mt19937 random(125);
    std::vector<int32_t> positions(kPositions);
    // The bound is 691,200,000, which fits int32_t, so the positions are never negative.
    for (int32_t& p : positions) p = static_cast<int32_t>(random() % (48000u * 3600u * 4u));
    return positions;
}

// Built on the first call and then shared, so no setup cost falls on later calls.
ProjektInfo& Project() {
    static ProjektInfo project = [] {
        ProjektInfo p{};
        p.pi_Periods = 48000;
        p.pi_FrameRate = 25.0;
        p.pi_BPM = 120.0;
        p.pi_TickResolution = 96;
        p.pi_BarMeasures[0] = 4;
        p.pi_BarMeasures[1] = 4;
        return p;
    }();
    return project;
}

void BM_FormatAndParse(benchmark::State& state) {
    const int format = static_cast<int>(state.range(0));
    const std::vector<int32_t> positions = Positions();
    for (auto _ : state) {
        // Needs 64 bits: 10,000 positions can add up to about 6.9 × 10^12.
        int64_t sum = 0;
        for (int32_t p : positions) {
            const std::string text = FormatPositionTextAs(format, &Project(), p, TIME_FULL, false);
            sum += ParsePositionTextAs(format, &Project(), text, TIME_FULL);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPositions);
}

void BM_SnprintfStrtoll(benchmark::State& state) {
    const std::vector<int32_t> positions = Positions();
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t p : positions) {
            char text[32];
            std::snprintf(text, sizeof text, "%ld", static_cast<long>(p));
            sum += std::strtoll(text, nullptr, 10);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPositions);
}

}  // namespace

BENCHMARK(BM_SnprintfStrtoll);
BENCHMARK(BM_FormatAndParse)->ArgName("format")->Arg(1)->Arg(2)->Arg(3)->Arg(6)->Arg(7)->Arg(9)->Arg(10)->Arg(11)
    ->Arg(12)->Arg(13)->Arg(14)->Arg(15)->Arg(16)->Arg(18)->Arg(19)->Arg(20);
