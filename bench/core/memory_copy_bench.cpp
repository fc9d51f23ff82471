// The copy routines on one PAL picture (720 x 576 x 3 = 1,244,160 bytes)
// against memcpy, the honest baseline on this system. CopyMemoryFast is
// memcpy itself, so its row and memcpy's differ by noise alone: compare them
// pinned to one core with --benchmark_enable_random_interleaving=true and
// repetitions, not one run after the other.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/memory/memory_copy.h"

namespace {

constexpr size_t kPicture = 720 * 576 * 3;

template <CopyRoutine routine>
void BM_Copy(benchmark::State& state) {
    std::vector<unsigned char> src(kPicture + 64, 0xAA), dst(kPicture + 64, 0x55);
    const size_t offset = static_cast<size_t>(state.range(0));  // destination misalignment
    for (auto _ : state) {
        routine(dst.data() + offset, src.data(), kPicture);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPicture));
}

void Memcpy(void* d, const void* s, size_t n) { std::memcpy(d, s, n); }

BENCHMARK_TEMPLATE(BM_Copy, Memcpy)->Arg(0)->Arg(3);
BENCHMARK_TEMPLATE(BM_Copy, CopyMemoryFast)->Arg(0)->Arg(3);
BENCHMARK_TEMPLATE(BM_Copy, CopyMemoryWords)->Arg(0)->Arg(3);
BENCHMARK_TEMPLATE(BM_Copy, CopyBlocks16Streaming)->Arg(0)->Arg(3);
BENCHMARK_TEMPLATE(BM_Copy, CopyBlocks16StreamingPrefetch)->Arg(0)->Arg(3);
BENCHMARK_TEMPLATE(BM_Copy, CopyMemoryAmd)->Arg(0)->Arg(3);
BENCHMARK_TEMPLATE(BM_Copy, CopyMemorySse)->Arg(0)->Arg(3);

void BM_ZeroMemoryFast(benchmark::State& state) {
    std::vector<unsigned char> dst(kPicture);
    for (auto _ : state) {
        ZeroMemoryFast(dst.data(), kPicture);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPicture));
}
BENCHMARK(BM_ZeroMemoryFast);

void BM_Memset(benchmark::State& state) {
    std::vector<unsigned char> dst(kPicture);
    for (auto _ : state) {
        std::memset(dst.data(), 0, kPicture);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPicture));
}
BENCHMARK(BM_Memset);

}  // namespace
