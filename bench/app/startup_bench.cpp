#include <benchmark/benchmark.h>

#include <sstream>

#include "app/startup.h"

// How long the head-less start-up and shut-down of the program takes.
static void BM_StartupShutdown(benchmark::State& state) {
    for (auto _ : state) {
        std::ostringstream out, err;
        const char* argv[] = {"vidcraft", "--headless"};
        benchmark::DoNotOptimize(vidcraft::RunProgram(2, argv, out, err));
    }
}
BENCHMARK(BM_StartupShutdown);
