#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "app/system/cpu_usage.h"
#include "bench/allocation_counter.h"

// One sample of the CPU meter (the summary counters of /proc/stat parsed,
// getrusage, the monotonic clock and both rings updated), against reading
// the first block of /proc/stat raw.
namespace {

void BM_OneCpuSample(benchmark::State& state) {
    SystemTimesSampler sampler;
    double system = 0.0;
    double process = 0.0;
    sampler.Sample(&system, &process, true);
    const size_t before = bench_alloc::Count();
    for (auto _ : state) {
        benchmark::DoNotOptimize(sampler.Sample(&system, &process, true));
        benchmark::DoNotOptimize(system);
    }
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(bench_alloc::Count() - before),
                                                       benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneCpuSample);

void BM_ReadProcStatRaw(benchmark::State& state) {
    char buffer[512];
    for (auto _ : state) {
        const int fd = ::open("/proc/stat", O_RDONLY | O_CLOEXEC);
        benchmark::DoNotOptimize(::read(fd, buffer, sizeof buffer));
        ::close(fd);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(BM_ReadProcStatRaw);

}  // namespace
