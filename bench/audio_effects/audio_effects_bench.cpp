// The effect data buffer's steady cycle against a plain copy of the same block,
// and the reference list's walk against std::list under the same lock per step.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <list>
#include <vector>

#include "core/system/program_lock.h"
#include "engine/audio/ae_data_buffer.h"
#include "engine/audio/audio_memory.h"
#include "engine/audio/mr_list.h"

namespace {

constexpr int kBlock = 4096;
std::atomic<int64_t> g_audioBlocks{0};
void CountBlock(void*, int64_t) { g_audioBlocks.fetch_add(1, std::memory_order_relaxed); }

// Producer writes a 4 KiB block (request, copy, validate); the consumer reads
// it whole and releases it. Blocks taken from audio memory after the first
// cycle are reported (expected 0).
void BM_DataBufferCycle4K(benchmark::State& state) {
    std::vector<char> source(kBlock, 7);
    CAEDataBuffer buffer;
    SetAudioMemoryHook(&CountBlock);
    auto cycle = [&] {
        char* at = buffer.RequestBuffer(kBlock, 0);
        std::memcpy(at, source.data(), kBlock);
        buffer.ValidateBuffer(at, kBlock);
        buffer.BeginCycle();
        char* run = buffer.GetDataPointer(kBlock);
        benchmark::DoNotOptimize(run);
        buffer.Invalidate(kBlock, nullptr, 4);
        buffer.EndCycle();
    };
    cycle();
    g_audioBlocks.store(0);
    for (auto _ : state) cycle();
    state.counters["allocs_after_first"] = static_cast<double>(g_audioBlocks.load());
    SetAudioMemoryHook(nullptr);
    state.SetBytesProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_DataBufferCycle4K);

void BM_Memcpy4K(benchmark::State& state) {
    std::vector<char> source(kBlock, 7), target(kBlock);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), kBlock);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_Memcpy4K);

struct Item {
    int64_t value;
};

std::vector<Item>& Items() {
    static std::vector<Item> items = [] {
        std::vector<Item> v(100000);
        for (size_t i = 0; i < v.size(); ++i) v[i].value = static_cast<int64_t>(i);
        return v;
    }();
    return items;
}

// Every step takes the list lock for itself.
void BM_MRListWalk(benchmark::State& state) {
    CMRList<Item> list;
    for (Item& item : Items()) list.AddTail(&item);
    for (auto _ : state) {
        int64_t sum = 0;
        for (Item* p = list.FindFirst(); p != nullptr; p = list.FindNext()) sum += p->value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Items().size()));
    list.RemoveAll(false);
}
BENCHMARK(BM_MRListWalk);

// The same walk over std::list, entering and leaving the same kind of lock per step.
void BM_StdListWalkLockedPerStep(benchmark::State& state) {
    std::list<Item*> list;
    plat::RecursiveLock lock;
    for (Item& item : Items()) list.push_back(&item);
    for (auto _ : state) {
        int64_t sum = 0;
        EnterLock(&lock, __FILE__, __LINE__);
        auto it = list.begin();
        LeaveLock(&lock);
        for (;;) {
            EnterLock(&lock, __FILE__, __LINE__);
            const bool end = it == list.end();
            if (!end) {
                sum += (*it)->value;
                ++it;
            }
            LeaveLock(&lock);
            if (end) break;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Items().size()));
}
BENCHMARK(BM_StdListWalkLockedPerStep);

// Adding n objects at the tail, then removing each at the cursor; the time per
// object should not grow with n.
void BM_MRListAddRemoveCurrent(benchmark::State& state) {
    const int64_t n = state.range(0);
    CMRList<Item> list;
    for (auto _ : state) {
        for (int64_t i = 0; i < n; ++i) list.AddTail(&Items()[static_cast<size_t>(i)]);
        // From the last: each removal steps the cursor back onto the next one to remove.
        list.FindLast();
        while (list.RemoveCurrent() != nullptr) {
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MRListAddRemoveCurrent)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
