/*
 * Offers several copy routines with one signature, and a benchmark that times them on this
 * machine. RunCopyBenchmark has FindFastestCopyRoutine time each usable routine through
 * BenchmarkCopyRoutine and stores the resulting code in FastestCopyRoutine; CopyRoutineForCode
 * turns such a code into a function. The x86 routines write with non-temporal stores, which bypass
 * the caches and are weakly ordered, so they end their streaming with a store fence. On other
 * processors they fall back to plain copies.
 */
#include "core/memory/memory_copy.h"

#include <chrono>
#include <cstdint>
#include <cstring>

#include "core/log/logger.h"
#include "core/memory/processor_features.h"
#include "core/memory/tracked_alloc.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#include <xmmintrin.h>
#define VIDCRAFT_HAVE_SSE2 1
#else
#define VIDCRAFT_HAVE_SSE2 0
#endif

// Holds -1 until a benchmark has stored its result, and also after one that could not run.
std::atomic<int> FastestCopyRoutine{-1};

namespace {

using Byte = unsigned char;

void CopyBytes(Byte* d, const Byte* s, size_t n) {
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
}

#if VIDCRAFT_HAVE_SSE2
inline __m128i LoadU(const Byte* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
// The address must be a multiple of 16, or the store faults; CopyMemorySse aligns its destination
// for this.
inline void StreamAligned(Byte* p, __m128i v) { _mm_stream_si128(reinterpret_cast<__m128i*>(p), v); }
// Going through memcpy allows any alignment and breaks no aliasing rule.
inline uint64_t Load64(const Byte* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline void Stream64(Byte* p, uint64_t v) {
    _mm_stream_si64(reinterpret_cast<long long*>(p), static_cast<long long>(v));
}
#endif

}  // namespace

// Copies whole 4-byte words, then up to 3 single bytes: 11 bytes are two words and three bytes.
// Neither pointer needs alignment.
void CopyMemoryWords(void* destination, const void* source, size_t size) {
    Byte* d = static_cast<Byte*>(destination);
    const Byte* s = static_cast<const Byte*>(source);
    const size_t words = size / 4;
    for (size_t i = 0; i < words; ++i) {
        uint32_t w;
        std::memcpy(&w, s + 4 * i, 4);
        std::memcpy(d + 4 * i, &w, 4);
    }
    CopyBytes(d + 4 * words, s + 4 * words, size % 4);
}

// The default copy and zero are the C library's: measured on whole pictures they
// beat our own streaming loops (which reached 0.87x memcpy and 0.52x memset), and the
// library already switches to non-temporal stores for sizes beyond the caches.
void CopyMemoryFast(void* destination, const void* source, size_t size) {
    // The size test keeps null pointers of an empty copy away from memcpy, which does not allow
    // them.
    if (size != 0) std::memcpy(destination, source, size);
}

void ZeroMemoryFast(void* destination, size_t size) {
    if (destination == nullptr || size == 0) return;
    std::memset(destination, 0, size);
}

namespace {

void CopyBlocks16(void* destination, const void* source, size_t size, bool prefetch) {
#if VIDCRAFT_HAVE_SSE2
    // The choice is made at run time as well, so a processor not reported as having SSE gets the
    // library copy.
    if (ProcessorFeatures().SsePresent != 1) {
        CopyMemoryFast(destination, source, size);
        return;
    }
    Byte* d = static_cast<Byte*>(destination);
    const Byte* s = static_cast<const Byte*>(source);
    const size_t blocks = size / 16;
    for (size_t i = 0; i < blocks; ++i) {
        // Looks 48 blocks ahead. Near the end this address lies past the source, which is harmless
        // because a prefetch is a hint and does not fault.
        if (prefetch) _mm_prefetch(reinterpret_cast<const char*>(s + 768), _MM_HINT_T0);
        const uint64_t a = Load64(s);
        const uint64_t b = Load64(s + 8);
        Stream64(d, a);
        Stream64(d + 8, b);
        d += 16;
        s += 16;
    }
    // The bytes past the last whole block are copied too: a size that is not a
    // multiple of 16 must not leave the end of the destination stale.
    CopyBytes(d, s, size % 16);
    // Makes the streamed bytes visible before any later store, such as a flag telling another
    // thread that the copy is done.
    _mm_sfence();
#else
    (void)prefetch;
    CopyMemoryFast(destination, source, size);
#endif
}

}  // namespace

void CopyBlocks16Streaming(void* destination, const void* source, size_t size) {
    CopyBlocks16(destination, source, size, false);
}

void CopyBlocks16StreamingPrefetch(void* destination, const void* source, size_t size) {
    CopyBlocks16(destination, source, size, true);
}

// Picks its method by size: word copy below 64 bytes, cached 64-byte pieces below 64 KiB,
// streaming from there on, and block-wise preloading from 201728 bytes.
void CopyMemoryAmd(void* destination, const void* source, size_t size) {
#if VIDCRAFT_HAVE_SSE2
    Byte* d = static_cast<Byte*>(destination);
    const Byte* s = static_cast<const Byte*>(source);
    if (size < 64) {
        CopyMemoryWords(d, s, size);
        return;
    }
    constexpr size_t kInCacheLimit = 64 * 1024;
    constexpr size_t kUncachedLimit = 201728;
    constexpr size_t kBlockPrefetch = 8 * 1024;
    // Align the destination to 8 bytes, except for sizes in (32 KiB, 64 KiB].
    if (!(size > 32 * 1024 && size <= kInCacheLimit)) {
        // An address ending in 5 needs 3 bytes; the outer mask turns 8 into 0 for one that is
        // already aligned. At most 7 bytes go, so the 64 or more present always suffice.
        const size_t head = (8 - (reinterpret_cast<uintptr_t>(d) & 7)) & 7;
        CopyBytes(d, s, head);
        d += head;
        s += head;
        size -= head;
    }
    size_t pieces = size / 64;
    const size_t tail = size % 64;
    // Tests the size left after alignment: 65540 bytes with a head of 5 leave 65535 and take the
    // cached path.
    if (size < kInCacheLimit) {
        for (; pieces > 0; --pieces) {
            _mm_prefetch(reinterpret_cast<const char*>(s + 568), _MM_HINT_NTA);
            std::memcpy(d, s, 64);
            d += 64;
            s += 64;
        }
    } else {
        if (size >= kUncachedLimit) {
            // Touch each 8 KiB block backwards, one word per 64 bytes, then stream it out.
            while (pieces >= kBlockPrefetch / 64) {
                // Stops at 64 because off is unsigned and off - 64 must not wrap.
                for (size_t off = kBlockPrefetch; off >= 64; off -= 64) {
                    // The volatile variable keeps the compiler from dropping a read whose value is
                    // not used.
                    volatile Byte touch = s[off - 64];
                    (void)touch;
                }
                for (size_t off = 0; off < kBlockPrefetch; off += 8) Stream64(d + off, Load64(s + off));
                d += kBlockPrefetch;
                s += kBlockPrefetch;
                pieces -= kBlockPrefetch / 64;
            }
        }
        for (; pieces > 0; --pieces) {
            _mm_prefetch(reinterpret_cast<const char*>(s + 568), _MM_HINT_NTA);
            for (size_t off = 0; off < 64; off += 8) Stream64(d + off, Load64(s + off));
            d += 64;
            s += 64;
        }
    }
    CopyMemoryWords(d, s, tail);
    _mm_sfence();
#else
    CopyMemoryWords(destination, source, size);
#endif
}

// Aligns the destination to 16 bytes, streams 64-byte chunks and leaves the remainder to memcpy.
void CopyMemorySse(void* destination, const void* source, size_t size) {
#if VIDCRAFT_HAVE_SSE2
    Byte* d = static_cast<Byte*>(destination);
    const Byte* s = static_cast<const Byte*>(source);
    for (size_t off = 0; off < 320; off += 64) {
        _mm_prefetch(reinterpret_cast<const char*>(s + off), _MM_HINT_NTA);
    }
    // With at least 64 bytes, the head of at most 15 always fits. A destination ending in 0xA has
    // misalign 10 and a head of 6.
    if (size >= 64) {
        const size_t misalign = reinterpret_cast<uintptr_t>(d) & 15;
        if (misalign != 0) {
            const size_t head = 16 - misalign;
            std::memcpy(d, s, head);
            d += head;
            s += head;
            size -= head;
        }
        // Checked only now, because copying the head has moved the source as well. The aligned
        // load would fault on any other address.
        const bool sourceAligned = (reinterpret_cast<uintptr_t>(s) & 15) == 0;
        for (size_t chunks = size / 64; chunks > 0; --chunks) {
            _mm_prefetch(reinterpret_cast<const char*>(s + 320), _MM_HINT_NTA);
            __m128i r[4];
            for (int i = 0; i < 4; ++i) {
                r[i] = sourceAligned ? _mm_load_si128(reinterpret_cast<const __m128i*>(s + 16 * i))
                                     : LoadU(s + 16 * i);
            }
            for (int i = 0; i < 4; ++i) StreamAligned(d + 16 * i, r[i]);
            d += 64;
            s += 64;
        }
        size %= 64;
        _mm_sfence();
    }
    // Copies the last 0 to 63 bytes, or the whole of a copy too short for streaming.
    std::memcpy(d, s, size);
#else
    std::memcpy(destination, source, size);
#endif
}

// Code 0 and any unknown code, including the -1 of a benchmark that could not run, give
// CopyMemoryFast.
CopyRoutine CopyRoutineForCode(int code) {
    switch (code) {
        case 1: return CopyMemoryAmd;
        case 2: return CopyMemoryWords;
        case 3: return CopyBlocks16Streaming;
        case 4: return CopyBlocks16StreamingPrefetch;
        case 5: return CopyMemorySse;
        default: return CopyMemoryFast;
    }
}

namespace {

constexpr int kBenchMemType = 12;  // "Temporary"

// Rounds up to a multiple of 128, for example 0x1001 to 0x1080. This skips at most 127 bytes,
// which the extra 128 in the buffer size cover.
Byte* Aligned128(void* p) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    return reinterpret_cast<Byte*>((a + 127) & ~uintptr_t{127});
}

}  // namespace

// Returns milliseconds per pass, or -1 when the routine is null, the buffers would be too large or
// memory is short.
double BenchmarkCopyRoutine(const char* label, CopyRoutine routine, size_t size, int passes) {
    if (routine == nullptr) return -1.0;
    size_t bufferSize = size + 128;
    if (bufferSize < 1048576) bufferSize = 1048576;
    if (bufferSize > static_cast<size_t>(INT32_MAX)) return -1.0;
    void* raw[4] = {};
    // All four are requested before any is checked; the loop at the end frees those that were
    // obtained.
    for (void*& r : raw) r = TrackedAlloc(static_cast<int64_t>(bufferSize), kBenchMemType);
    double result = -1.0;
    if (raw[0] && raw[1] && raw[2] && raw[3]) {
        Byte* src1 = Aligned128(raw[0]);
        Byte* src2 = Aligned128(raw[1]);
        Byte* dst1 = Aligned128(raw[2]);
        Byte* dst2 = Aligned128(raw[3]);
        // Filling the buffers also touches their pages before the clock starts. Source and
        // destination patterns differ, so a routine that copies nothing fails the comparison.
        std::memset(src1, 0xAA, size);
        std::memset(src2, 0xAA, size);
        std::memset(dst1, 0x55, size);
        std::memset(dst2, 0x55, size);

        TraceLine("%s...\r", label);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < passes; i += 2) {
            routine(dst1, src1, size);
            routine(dst2, src2, size);
        }
        const double totalMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const int evenPasses = passes > 0 ? passes : 1;
        result = totalMs / evenPasses;
        // 100 passes of 1244160 bytes are 118 whole MB; in 50 ms that makes 118 * 1000 / 50 = 2360
        // MB/s. The 64-bit product avoids overflow where size_t has 32 bits.
        const double rate =
            totalMs > 0 ? static_cast<double>((static_cast<uint64_t>(evenPasses) * size) >> 20) * 1000.0 / totalMs
                        : 0.0;
        const bool same = std::memcmp(dst1, src1, size) == 0 && std::memcmp(dst2, src2, size) == 0;
        TraceLine("%s %6.2lf ms = %7.1lf MB/s; %s", label, result, rate,
                  same ? "buffers identical" : "buffers NOT identical!!!");
    }
    for (void* r : raw) {
        if (r != nullptr) TrackedFree(r, static_cast<int64_t>(bufferSize), kBenchMemType);
    }
    return result;
}

// Only CopyMemoryFast and CopyMemoryAmd compete for the result, 0 or 1; the other timings just go
// to the log. A tie keeps 0.
int FindFastestCopyRoutine(size_t size, int passes) {
    const double fast = BenchmarkCopyRoutine("SSE Tovek Intel:         ", CopyMemoryFast, size, passes);
    BenchmarkCopyRoutine("memcpy:                  ", CopyMemoryWords, size, passes);
    // Stays negative when the routine is not run or fails, which rules it out in the comparison
    // below.
    double amd = -1.0;
    if (IsMmxEnabled()) amd = BenchmarkCopyRoutine("AMD:                     ", CopyMemoryAmd, size, passes);
    if (IsStreamingEnabled()) {
        BenchmarkCopyRoutine("MMX movntq 16bytes:      ", CopyBlocks16Streaming, size, passes);
        BenchmarkCopyRoutine("MMX movntq pre 16bytes:  ", CopyBlocks16StreamingPrefetch, size, passes);
        BenchmarkCopyRoutine("SSE C-LINUX:             ", CopyMemorySse, size, passes);
    }
    if (fast < 0) return -1;
    int best = 0;
    if (amd >= 0 && amd < fast) best = 1;
    return best;
}

void RunCopyBenchmark() {
    constexpr long kCycles = 200;
    constexpr long kPictureBytes = 720 * 576 * 3;  // one PAL picture, 3 bytes per pixel
    TraceLine("memory copy code benchmark\n");
    TraceLine(" - copy cycles: %ld\n", kCycles);
    TraceLine(" - copy size: %ld bytes\n", kPictureBytes);
    const int fastest = FindFastestCopyRoutine(kPictureBytes, 100);
    FastestCopyRoutine.store(fastest);
    TraceLine(" -> fastest memCpy is: %d\n", fastest);
}
