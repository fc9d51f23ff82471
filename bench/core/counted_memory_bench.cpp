// TrackedAlloc/TrackedFree against plain malloc/free (target: within 1.2x).
// Sizes of model records (64 bytes), audio blocks (32 KiB) and a mix.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "core/memory/tracked_alloc.h"

namespace {

constexpr int kBatch = 256;
constexpr int32_t kType = 12;  // not a zero-filled type, like most buffers

void BM_TrackedAllocFree(benchmark::State& state) {
    const int64_t size = state.range(0);
    std::vector<void*> blocks(kBatch);
    for (auto _ : state) {
        for (void*& b : blocks) b = TrackedAlloc(size, kType);
        benchmark::DoNotOptimize(blocks.data());
        for (void* b : blocks) TrackedFree(b, size, kType);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_TrackedAllocFree)->Arg(64)->Arg(32768);

void BM_MallocFree(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0));
    std::vector<void*> blocks(kBatch);
    for (auto _ : state) {
        for (void*& b : blocks) b = std::malloc(size);
        benchmark::DoNotOptimize(blocks.data());
        for (void* b : blocks) std::free(b);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MallocFree)->Arg(64)->Arg(32768);

// Four threads allocating at once: the shared counters are the only contention.
void BM_TrackedAllocFreeThreads(benchmark::State& state) {
    std::vector<void*> blocks(kBatch);
    for (auto _ : state) {
        for (void*& b : blocks) b = TrackedAlloc(64, kType);
        benchmark::DoNotOptimize(blocks.data());
        for (void* b : blocks) TrackedFree(b, 64, kType);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_TrackedAllocFreeThreads)->Threads(4);

void BM_MallocFreeThreads(benchmark::State& state) {
    std::vector<void*> blocks(kBatch);
    for (auto _ : state) {
        for (void*& b : blocks) b = std::malloc(64);
        benchmark::DoNotOptimize(blocks.data());
        for (void* b : blocks) std::free(b);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MallocFreeThreads)->Threads(4);

}  // namespace
