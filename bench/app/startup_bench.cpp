#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <sstream>
#include <string>

#include "app/program_start_steps.h"
#include "app/shell/wem4_app.h"
#include "app/startup.h"

namespace {

// The program's settings, log and layouts go to a private temporary tree,
// never to the user's own folders.
struct PrivateFolders {
    PrivateFolders() {
        char pattern[] = "/tmp/vidcraft-bench-XXXXXX";
        const std::string root = ::mkdtemp(pattern) ? pattern : "/tmp";
        for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            ::setenv(var, (root + "/" + var).c_str(), 1);
        ::mkdir((root + "/HOME").c_str(), 0700);
        ::unsetenv("DISPLAY");
    }
} const kFolders;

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
