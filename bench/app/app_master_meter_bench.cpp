#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>

#include "app/views/master_meter/master_peak_meter.h"
#include "bench/allocation_counter.h"

// One master level handed over from the playback engine's pump thread: the
// conversion to a meter value (one log10) and its publication into the
// atomics the meter dialogs read, against a plain store of the value.
namespace {

void CountAllocations(benchmark::State& state, size_t before) {
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(bench_alloc::Count() - before), benchmark::Counter::kAvgIterations);
}

void BM_PublishOneMasterLevel(benchmark::State& state) {
    uint32_t peak = 1;
    const size_t before = bench_alloc::Count();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SetMasterPeakLevelLeft(peak));
        peak = peak % 32768 + 97;
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_PublishOneMasterLevel);

void BM_PlainStoreOfALevel(benchmark::State& state) {
    std::atomic<int32_t> level{0};
    uint32_t peak = 1;
    for (auto _ : state) {
        level.store(static_cast<int32_t>(peak), std::memory_order_relaxed);
        benchmark::DoNotOptimize(level);
        peak = peak % 32768 + 97;
    }
}
BENCHMARK(BM_PlainStoreOfALevel);

}  // namespace
