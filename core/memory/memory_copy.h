#pragma once
// Bulk copy and clear of the program: audio blocks, video frames, records.
// From 256 KiB on, CopyMemoryFast and ZeroMemoryFast write with non-temporal
// stores (bypassing the cache) when the processor allows streaming stores.
// Every copy routine copies exactly `size` bytes, whatever the size and
// alignment; source and destination must not overlap.

#include <atomic>
#include <cstddef>

using CopyRoutine = void (*)(void* destination, const void* source, size_t size);

void CopyMemoryFast(void* destination, const void* source, size_t size);
void ZeroMemoryFast(void* destination, size_t size);
// 32-bit words, then the remaining bytes (copy routine code 2).
void CopyMemoryWords(void* destination, const void* source, size_t size);
// 16-byte blocks with non-temporal 8-byte stores (falls back to CopyMemoryFast
// without SSE); the prefetching variant reads the source 768 bytes ahead.
void CopyBlocks16Streaming(void* destination, const void* source, size_t size);
void CopyBlocks16StreamingPrefetch(void* destination, const void* source, size_t size);
// Block-prefetch copy after AMD's published Athlon optimisation guide.
void CopyMemoryAmd(void* destination, const void* source, size_t size);
// 64-byte chunks, aligned non-temporal 16-byte stores.
void CopyMemorySse(void* destination, const void* source, size_t size);

// The program-wide copy routine code, the setting "Special"/"MemCpyIndex":
// 1 CopyMemoryAmd, 2 CopyMemoryWords, 3 CopyBlocks16Streaming,
// 4 CopyBlocks16StreamingPrefetch, 5 CopyMemorySse, any other (0, -1) CopyMemoryFast.
// -1 until the start-up benchmark has run.
extern std::atomic<int> FastestCopyRoutine;
CopyRoutine CopyRoutineForCode(int code);

// Times one routine (passes rounded up to even): milliseconds per copy, -1
// when the buffers cannot be had. Logs the time, the rate and whether the copies match.
double BenchmarkCopyRoutine(const char* label, CopyRoutine routine, size_t size, int passes);
// 0 (CopyMemoryFast) or 1 (CopyMemoryAmd when strictly faster); -1 when nothing could be timed.
int FindFastestCopyRoutine(size_t size, int passes);
// The start-up benchmark on one 720 x 576 x 3 picture; sets FastestCopyRoutine.
void RunCopyBenchmark();
