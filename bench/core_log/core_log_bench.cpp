// Lines per second that callers can log while the writer thread appends them
// to a real file (with rotation at the default size limit), and the longest
// time one call kept its caller.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/log/logger.h"

namespace {

std::string g_folder;
CLogger* g_logger = nullptr;
std::atomic<int64_t> g_longestNs{0};
std::atomic<int64_t> g_dropped{0};

void Setup(const benchmark::State& state) {
    if (state.thread_index() != 0) return;
    char pattern[] = "/tmp/vidcraft-log-bench-XXXXXX";
    g_folder = ::mkdtemp(pattern);
    g_logger = new CLogger();
    g_logger->SetLogFile((g_folder + "/bench.log").c_str());
    g_longestNs = 0;
    g_dropped = 0;
}

void Teardown(const benchmark::State& state) {
    if (state.thread_index() != 0) return;
    std::fprintf(stderr, "%d thread(s): longest call %.1f us, calls dropped at the queue limit %lld\n",
                 state.threads(), static_cast<double>(g_longestNs.load()) / 1000.0,
                 static_cast<long long>(g_dropped.load()));
    g_logger->Shutdown();  // writes everything still queued
    delete g_logger;
    g_logger = nullptr;
    std::filesystem::remove_all(g_folder);
}

void BM_LogLine(benchmark::State& state) {
    const int thread = state.thread_index();
    int i = 0;
    int64_t longest = 0;
    int64_t dropped = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int result = g_logger->PrintfAtLevel(5, "thread %d line %d: clip.avi frame %d decoded", thread, i, i * 3);
        const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now() - start).count();
        longest = std::max(longest, ns);
        if (result != 0) ++dropped;
        ++i;
    }
    int64_t seen = g_longestNs.load();
    while (longest > seen && !g_longestNs.compare_exchange_weak(seen, longest)) {
    }
    g_dropped += dropped;
    state.SetItemsProcessed(state.iterations());
    // Lines the logger took (the rest were refused at the queue limit).
    state.counters["accepted/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() - dropped), benchmark::Counter::kIsRate);
    state.counters["dropped"] = benchmark::Counter(static_cast<double>(dropped), benchmark::Counter::kDefaults);
}

// The log file is a pipe that nobody reads: the writer blocks on it as on a
// stalled disk, while callers go on (refused at the queue limit, never waiting).
std::string g_fifo;

void SetupStalled(const benchmark::State& state) {
    Setup(state);
    g_fifo = g_folder + "/stalled.log";
    ::mkfifo(g_fifo.c_str(), 0600);
    g_logger->SetLogFile(g_fifo.c_str());
}

void TeardownStalled(const benchmark::State& state) {
    // A reader on the pipe lets a writer blocked in opening it go on; it reads
    // until the logger has shut down.
    std::atomic<bool> done{false};
    const int fd = ::open(g_fifo.c_str(), O_RDONLY | O_NONBLOCK);
    std::thread reader([fd, &done] {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) continue;
            if (done) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    g_logger->SetLogFile((g_folder + "/bench.log").c_str());
    Teardown(state);
    done = true;
    reader.join();
    if (fd >= 0) ::close(fd);
}

}  // namespace

BENCHMARK(BM_LogLine)->Threads(1)->Threads(4)->UseRealTime()->Setup(Setup)->Teardown(Teardown);
BENCHMARK(BM_LogLine)
    ->Name("BM_LogLineDiskStalled")
    ->Threads(1)
    ->Threads(4)
    ->UseRealTime()
    ->Setup(SetupStalled)
    ->Teardown(TeardownStalled);
