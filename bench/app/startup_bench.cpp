#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "app/program_start_steps.h"
#include "app/shell/wem4_app.h"
#include "app/startup.h"
#include "bench/app/private_folders.h"

namespace {

const bool kFolders = (bench_app::UsePrivateFolders(), true);

}  // namespace

// How long the head-less start-up and shut-down of the program takes, from the command line.
static void BM_StartupShutdown(benchmark::State& state) {
    for (auto _ : state) {
        std::ostringstream out, err;
        const char* argv[] = {"vidcraft", "--headless"};
        benchmark::DoNotOptimize(vidcraft::RunProgram(2, argv, out, err));
    }
}
BENCHMARK(BM_StartupShutdown)->Unit(benchmark::kMillisecond);

// The application object's start-up steps and full shut-down, head-less ...
static void BM_ApplicationStepsStartAndExit(benchmark::State& state) {
    for (auto _ : state) {
        std::ostringstream out, err;
        vidcraft::ProgramStartSteps steps(out, err);
        CWem4App app(steps, {}, true);
        benchmark::DoNotOptimize(app.InitInstance());
        benchmark::DoNotOptimize(app.ExitInstance());
    }
}
BENCHMARK(BM_ApplicationStepsStartAndExit)->Unit(benchmark::kMillisecond);

// ... against the wiring alone (the libraries' seams, the root, the engines'
// links), which the steps do among the rest: the floor.
static void BM_StartProgramShutDownProgram(benchmark::State& state) {
    for (auto _ : state) {
        std::ostringstream err;
        benchmark::DoNotOptimize(vidcraft::StartProgram(err));
        vidcraft::ShutDownProgram();
    }
}
BENCHMARK(BM_StartProgramShutDownProgram)->Unit(benchmark::kMillisecond);
