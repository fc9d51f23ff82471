/*
 * Wraps the heap with byte counts per memory type and a count of live blocks, and logs a full
 * report when a tracked allocation or release goes wrong. TrackedAlloc and TrackedFree take a
 * short path for good arguments and hand the rest to their slow variants. Both paths count through
 * Count, which normally touches only the calling thread's counter set. Reads go through SumShards,
 * which adds the retired set and the live sets under g_shardLock. A failure runs through
 * FailureReport to ReportAllocationFailure, which calls BuildMemoryReport twice, first for the
 * length and then for the text.
 */
#include "core/memory/tracked_alloc.h"

#include <execinfo.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "core/log/logger.h"
#include "core/memory/memory_copy.h"
#include "core/messages/message_box.h"
#include "core/text/text_helpers.h"

std::atomic<int32_t> LastAllocationError{0};

namespace {

// One set of counters per thread. Only its own thread writes a set (plain
// load and store, no read-modify-write); readers sum all sets under the
// registry lock. A thread's counts go into the retired set when it ends, so
// blocks freed by another thread than the one that allocated them still sum
// up right.
struct CounterShard {
    // One set's figure may be negative: a thread that only frees blocks allocated elsewhere ends
    // below zero. Only the sum over all sets has a meaning.
    std::atomic<int64_t> bytes[kMemTypeCount];
    std::atomic<int64_t> blocks;
    CounterShard* next;
};

// Constant-initialised, like the two variables below, so an allocation made while static objects
// are still being constructed finds a usable lock and zeroed counters.
constinit std::mutex g_shardLock;  // guards g_shards, the shard links and g_retired
constinit CounterShard* g_shards = nullptr;
constinit CounterShard g_retired{};

// Initial-exec: the library is linked into the program, and a plain TLS load
// keeps the counting off the allocation's critical path.
#define VIDCRAFT_TLS_FAST __attribute__((tls_model("initial-exec")))
thread_local CounterShard* t_shard VIDCRAFT_TLS_FAST = nullptr;
thread_local bool t_shardRetired VIDCRAFT_TLS_FAST = false;

// Correct only while the caller is the counter's single writer: two writers could both read 10,
// both store 11 and lose a count. The atomic type is still needed because SumShards reads from
// other threads during the store.
void Bump(std::atomic<int64_t>& counter, int64_t delta) {
    counter.store(counter.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

// Folds the thread's counts into the retired set when the thread ends.
struct ShardRetirer {
    ~ShardRetirer() {
        // Folding, unlinking and deleting share one hold of the lock. A concurrent sum therefore
        // finds these counts in the live set or in the retired one, never in both, and never walks
        // onto a deleted set.
        std::lock_guard<std::mutex> hold(g_shardLock);
        CounterShard* shard = t_shard;
        if (shard == nullptr) return;
        for (int i = 0; i < kMemTypeCount; ++i) g_retired.bytes[i] += shard->bytes[i].load();
        g_retired.blocks += shard->blocks.load();
        // link is the address of the pointer leading to the current set, either the list head or a
        // predecessor's next, so removing the first set needs no special case.
        for (CounterShard** link = &g_shards; *link != nullptr; link = &(*link)->next) {
            if (*link == shard) {
                *link = shard->next;
                break;
            }
        }
        delete shard;
        // Destructors of other thread-local objects may still allocate or free after this one. The
        // null pointer sends their counts to CountSlow, and the flag keeps it from registering a
        // new set that no retirer would remove.
        t_shard = nullptr;
        t_shardRetired = true;
    }
};
thread_local ShardRetirer t_retirer;

// Counts for a thread without a counter set: registers one (or, once its set
// was retired while the thread ends, counts straight into the retired set).
[[gnu::noinline, gnu::cold]] void CountSlow(int32_t memType, int64_t bytes, int64_t blocks) {
    if (t_shardRetired) {
        std::lock_guard<std::mutex> hold(g_shardLock);
        if (memType >= 0) g_retired.bytes[memType] += bytes;
        g_retired.blocks += blocks;
        return;
    }
    // Using the variable is what constructs it and schedules its destructor for the thread's end;
    // the volatile pointer keeps the compiler from dropping that use. Without it the set would
    // stay linked after its thread has gone.
    ShardRetirer* volatile retirer = &t_retirer;  // constructs this thread's retirer
    (void)retirer;
    // Created before the lock is taken, so this heap call does not hold up other threads waiting
    // for g_shardLock.
    auto* shard = new CounterShard{};
    {
        std::lock_guard<std::mutex> hold(g_shardLock);
        shard->next = g_shards;
        g_shards = shard;
    }
    t_shard = shard;
    // Readers can already see the set here, but this thread remains its only writer, so counting
    // needs no lock.
    if (memType >= 0) Bump(shard->bytes[memType], bytes);
    Bump(shard->blocks, blocks);
}

// Adds to the calling thread's counters; memType -1 counts only the block.
inline void Count(int32_t memType, int64_t bytes, int64_t blocks) {
    // The type is not range-checked here: 56 or more would index past the counter array. Callers
    // test IsValidType first, pass a known constant, or pass -1.
    CounterShard* shard = t_shard;
    if (shard == nullptr) [[unlikely]] {
        CountSlow(memType, bytes, blocks);
        return;
    }
    if (memType >= 0) Bump(shard->bytes[memType], bytes);
    if (blocks != 0) Bump(shard->blocks, blocks);
}

// read picks one counter out of a set and runs with the lock held, so it must not count or sum
// itself. Threads with a set keep counting without the lock during the walk, so under load the
// result is a close figure, not a snapshot of one instant.
template <class Read>
int64_t SumShards(Read read) {
    std::lock_guard<std::mutex> hold(g_shardLock);
    int64_t sum = read(g_retired);
    for (const CounterShard* s = g_shards; s != nullptr; s = s->next) sum += read(*s);
    return sum;
}

// Lies outside 0..55, so a separator row cannot collide with a counted type.
constexpr int32_t kSeparator = 2147483647;
constexpr int32_t kMallocFreeType = 36;
constexpr int32_t kVideoType = 18;
constexpr int32_t kVideoCacheType = 19;
constexpr int kMaxStackFrames = 64;

struct MemTypeRow {
    int32_t type;
    const char* name;
    const char* filler;
};

// Report order; separators are empty lines.
constexpr MemTypeRow kMemTypeNames[] = {
    {0, "Base", "\t\t"},
    {5, "PE", "\t\t"},
    {6, "Pages", "\t\t"},
    {kSeparator, "", ""},
    {7, "PI", "\t\t"},
    {8, "SI", "\t\t"},
    {9, "FSI", "\t\t"},
    {kSeparator, "", ""},
    {11, "Blocks", "\t\t"},
    {12, "Temporary", "\t"},
    {3, "BE", "\t\t"},
    {1, "PLE", "\t\t"},
    {4, "BE Pool", "\t\t"},
    {2, "PLE Pool", "\t\t"},
    {14, "wHdr/inst", "\t"},
    {17, "Bitmap Cache", "\t"},
    {18, "Video", "\t\t"},
    {52, "Bitmap", "\t\t"},
    {kSeparator, "", ""},
    {19, "Video Cache", "\t"},
    {20, "SI Display Cache", "\t"},
    {21, "PLE Display Cache", "\t"},
    {kSeparator, "", ""},
    {13, "Buffer", "\t\t"},
    {10, "Pointer", "\t\t"},
    {kSeparator, "", ""},
    {25, "Title", "\t\t"},
    {30, "Memory GF", "\t\t"},
    {37, "Memory GF Zero", "\t\t"},
    {39, "Memory GF Zero_Dyn", "\t\t"},
    {40, "Memory GF Dyn", "\t\t"},
    {31, "Memory TT", "\t\t"},
    {32, "Audio Effect", "\t\t"},
    {35, "PPE", "\t\t"},
    {kSeparator, "", ""},
    {33, "Video Monitor", "\t"},
    {36, "malloc/free", "\t"},
    {41, "DIB", "\t\t"},
    {50, "Video Plugins", "\t\t"},
    {47, "Frame Cache", "\t"},
};
// A type without a row, such as 16, is still counted and enters the report's sum, but
// GetMemTypeName gives "name n.a." for it.
static_assert(std::size(kMemTypeNames) == 40);

bool IsValidType(int32_t memType) { return memType >= 0 && memType < kMemTypeCount; }

bool IsZeroFilledType(int32_t memType) {
    switch (memType) {
        case 0: case 5: case 7: case 8: case 9: case 10: case 16: case 33: case 37: case 39: return true;
        default: return false;
    }
}

const char* KindName(int32_t kind) {
    switch (kind) {
        case ALLOCATION_ERROR_BAD_MEMTYPE: return "ALLOCATION_ERROR_BAD_MEMTYPE";
        case ALLOCATION_ERROR_NULL_POINTER: return "ALLOCATION_ERROR_NULL_POINTER";
        case ALLOCATION_ERROR_ZERO_SIZE: return "ALLOCATION_ERROR_ZERO_SIZE";
        case ALLOCATION_ERROR_NEGATIVE_SIZE: return "ALLOCATION_ERROR_NEGATIVE_SIZE";
        default: return nullptr;
    }
}

// Sources of the report's outside figures.
std::atomic<int64_t (*)()> g_videoPoolTotal{nullptr};
std::atomic<int64_t (*)()> g_videoPoolInUse{nullptr};
std::atomic<int64_t (*)()> g_guiAllocated{nullptr};
std::atomic<int32_t (*)()> g_videoCacheEntries{nullptr};

template <class R>
R Ask(const std::atomic<R (*)()>& source) {
    // The pointer is loaded once, so a source replaced by another thread between the test and the
    // call cannot turn it null.
    R (*f)() = source.load(std::memory_order_acquire);
    return f != nullptr ? f() : R{0};
}

std::string Thousands(int64_t value) { return FormatThousands64(value); }


// The call stack of the current thread, written straight to the log.
void LogCallStack() {
    void* frames[kMaxStackFrames];
    const int count = backtrace(frames, kMaxStackFrames);
    char** symbols = backtrace_symbols(frames, count);
    TraceLevelFlags(5, kLogNoTimeStamp, "\r\nCall stack (%d frames):", count);
    for (int i = 0; i < count; ++i) {
        if (symbols != nullptr) {
            TraceLevelFlags(5, kLogNoTimeStamp, "  #%d %s", i, symbols[i]);
        } else {
            TraceLevelFlags(5, kLogNoTimeStamp, "  #%d %p", i, frames[i]);  // no memory for names
        }
    }
    // backtrace_symbols returns one heap block holding the array and its strings, so a single free
    // releases everything; a null result is fine here too.
    std::free(symbols);
}

void FailureReport(int32_t kind, int32_t memType, int64_t size, bool allocating) {
    ShowMessageID(allocating ? 3822 : 3824, 0);  // the one-button message
    TraceLevel(5, allocating ? "****** ALLOCATION FAILURE ******\r\n" : "****** DEALLOCATION FAILURE ******\r\n");
    ReportAllocationFailure(kind, memType, size);
    LogCallStack();
    TraceLevel(5, allocating ? "****** ALLOCATION FAILURE END ******" : "****** DEALLOCATION FAILURE END ******");
    // Stored last, so the new kind becomes visible only after the log calls for this failure have
    // been made.
    LastAllocationError.store(kind);
}

}  // namespace

int64_t MemTypeByteCount::load() const {
    if (!IsValidType(type_)) return 0;
    const int32_t type = type_;
    return SumShards([type](const CounterShard& s) { return s.bytes[type].load(std::memory_order_relaxed); });
}

int64_t AllocationCounter::load() const {
    return SumShards([](const CounterShard& s) { return s.blocks.load(std::memory_order_relaxed); });
}

namespace {

// Every call that is not a plain good allocation or release: reports, and
// still hands out (or releases) a block of a bad type.
[[gnu::noinline, gnu::cold]] void* TrackedAllocSlow(int64_t size, int32_t memType) {
    // Only one kind is reported, and the size is tested first: size -1 with type 99 gives
    // ALLOCATION_ERROR_NEGATIVE_SIZE and never reaches the heap.
    int32_t kind = 0;
    void* block = nullptr;
    if (size == 0) {
        kind = ALLOCATION_ERROR_ZERO_SIZE;
    } else if (size < 0) {
        kind = ALLOCATION_ERROR_NEGATIVE_SIZE;
    } else {
        block = std::malloc(static_cast<size_t>(size));
        if (block == nullptr) {
            kind = ALLOCATION_ERROR_NULL_POINTER;
        } else if (!IsValidType(memType)) {
            kind = ALLOCATION_ERROR_BAD_MEMTYPE;  // counted as a block, handed out
            // Pairs with the -1 in TrackedFreeSlow for a release with the same bad type. No bytes
            // are booked, as there is no counter for such a type.
            Count(-1, 0, 1);
        } else {
            Count(memType, size, 1);
            if (IsZeroFilledType(memType)) ZeroMemoryFast(block, static_cast<size_t>(size));
        }
    }
    if (kind != 0) FailureReport(kind, memType, size, true);
    return block;
}

[[gnu::noinline, gnu::cold]] void TrackedFreeSlow(void* block, int64_t size, int32_t memType) {
    int32_t kind = 0;
    // The size decides before the pointer, so a null block with size 0 is reported as a zero size.
    if (size == 0) {
        kind = ALLOCATION_ERROR_ZERO_SIZE;
    } else if (size < 0) {
        kind = ALLOCATION_ERROR_NEGATIVE_SIZE;
    } else if (block == nullptr) {
        kind = ALLOCATION_ERROR_NULL_POINTER;
    } else {
        std::free(block);
        kind = ALLOCATION_ERROR_BAD_MEMTYPE;  // released, not uncounted
        // Only the block count drops. If the block was allocated under a valid type, its bytes
        // stay booked there.
        Count(-1, 0, -1);
    }
    FailureReport(kind, memType, size, false);
}

}  // namespace

void* TrackedAlloc(int64_t size, int32_t memType) {
    if (size > 0 && IsValidType(memType)) [[likely]] {
        void* block = std::malloc(static_cast<size_t>(size));
        if (block != nullptr) [[likely]] {
            Count(memType, size, 1);
            if (IsZeroFilledType(memType)) ZeroMemoryFast(block, static_cast<size_t>(size));
            return block;
        }
        FailureReport(ALLOCATION_ERROR_NULL_POINTER, memType, size, true);
        return nullptr;
    }
    return TrackedAllocSlow(size, memType);
}

void TrackedFree(void* block, int64_t size, int32_t memType) {
    if (size > 0 && block != nullptr && IsValidType(memType)) [[likely]] {
        std::free(block);
        // The size is not compared with the block's real one: releasing a 120-byte block as 100
        // leaves 20 bytes booked. Callers must pass the pair used for the allocation.
        Count(memType, -size, -1);
        return;
    }
    TrackedFreeSlow(block, size, memType);
}

// Bad arguments are ignored without a report, unlike in TrackedAlloc.
void CountTrackedBlock(int64_t size, int32_t memType) {
    if (size > 0 && IsValidType(memType)) Count(memType, size, 1);
}

void UncountTrackedBlock(int64_t size, int32_t memType) {
    if (size > 0 && IsValidType(memType)) Count(memType, -size, -1);
}

void MoveTrackedBytes(int64_t bytes, int32_t fromType, int32_t toType) {
    if (bytes <= 0 || fromType == toType) return;
    // The block delta is 0 because no block appears or goes. Moving 4096 bytes from type 18 to 19
    // keeps the total; if only one type is valid, the total changes by that amount.
    if (IsValidType(fromType)) Count(fromType, -bytes, 0);
    if (IsValidType(toType)) Count(toType, bytes, 0);
}

void GetMemTypeName(int32_t memType, char* buffer, int32_t bufferLength) {
    if (buffer == nullptr || bufferLength < 64) return;
    const char* name = "name n.a.";
    for (const MemTypeRow& row : kMemTypeNames) {
        if (row.type == memType) {
            name = row.name;
            break;
        }
    }
    std::snprintf(buffer, static_cast<size_t>(bufferLength), "%s", name);
}

int BuildMemoryReport(char* buffer, int32_t* length, int flags) {
    if (length == nullptr) return 0;
    const bool labels = (flags & 1) != 0;
    const bool values = (flags & 2) != 0;
    const long tls = CountFreeTlsSlots();

    int64_t sum = 0;
    // Covers all 56 types, including those without a row, so the sum can exceed what the printed
    // rows add up to.
    for (int32_t type = 0; type < kMemTypeCount; ++type) sum += MemTypeBytes[type].load();

    // The report text and the length the layout asks for; the text is built
    // whole and copied only as far as the caller's buffer reaches.
    std::string text;
    int64_t needed = 0;
    for (const MemTypeRow& row : kMemTypeNames) {
        const bool separator = row.type == kSeparator;
        std::string value;
        if (!separator) {
            // Read afresh for the row, so it may differ slightly from what went into sum if other
            // threads allocate meanwhile.
            value = Thousands(MemTypeBytes[row.type].load());
            if (row.type == kVideoType) {
                value.append("(").append(Thousands(Ask(g_videoPoolTotal))).append("/");
                value.append(Thousands(Ask(g_videoPoolInUse))).append(")");
            } else if (row.type == kVideoCacheType) {
                value.append("(").append(std::to_string(Ask(g_videoCacheEntries))).append(")");
            }
        }
        // Counts every column whatever the flags. For "Base" with a one-character value this is 4
        // + 2 + 1 + 5 = 12, while the full row takes 10 characters with its colon and line break.
        needed += static_cast<int64_t>(std::strlen(row.name) + std::strlen(row.filler) + value.size() + 1 + 4);
        if (labels) {
            if (!separator) text.append(row.name).append(":");
            text += values ? row.filler : "\r\n";
        }
        if (values) {
            if (!separator) text += value;
            text += "\r\n";
        }
    }

    // Asked once, so the QZGUI line and the sum use the same figure.
    const int64_t gui = Ask(g_guiAllocated);
    const std::string guiText = Thousands(gui);
    const std::string sumText = Thousands(sum + gui);
    needed += static_cast<int64_t>(std::strlen("TLS:") + std::strlen("Sum:") + 2 * 2 + 2 * sumText.size() +
                                   std::strlen("QZGUI:") + guiText.size() + 6);

    std::string tail;
    char line[256];
    if (labels && values) {
        std::snprintf(line, sizeof line, "\r\n%s%s%ld\r\n%s%s%s\r\n%s%s%s\r\n", "TLS:", "\t\t", tls, "QZGUI:",
                      "\t\t", guiText.c_str(), "Sum:", "\t\t", sumText.c_str());
        tail = line;
    } else if (labels) {
        tail = "\r\nTLS:\r\nSum:\r\n";
    } else if (values) {
        std::snprintf(line, sizeof line, "\r\n%ld\r\n%s\r\n", tls, sumText.c_str());
        tail = line;
    }
    // The layout's estimate is generous for the rows; never report less than the text needs.
    if (needed < static_cast<int64_t>(text.size() + tail.size() + 1)) {
        needed = static_cast<int64_t>(text.size() + tail.size() + 1);
    }

    if (buffer != nullptr && *length > 0) {
        const size_t room = static_cast<size_t>(*length);
        if (room >= static_cast<size_t>(needed)) text += tail;  // the summary only when it all fits
        // One byte is kept for the terminator; with a room of 1 the result is an empty string.
        const size_t n = std::min(text.size(), room - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    *length = static_cast<int32_t>(std::min<int64_t>(needed, INT32_MAX));
    return 1;
}

void ReportAllocationFailure(int32_t kind, int32_t memType, int64_t size) {
    char name[64];
    GetMemTypeName(memType, name, sizeof name);
    TraceLevelFlags(5, kLogNoTimeStamp, "Len:\t\t%lld\r\nType:\t\t%d(%s)", static_cast<long long>(size), memType,
                    name);
    if (const char* kindName = KindName(kind)) TraceLevelFlags(5, kLogNoTimeStamp, "Error: %s", kindName);

    // The report goes through the plain heap: counted memory may be what failed.
    int32_t length = 0;
    // Both calls must use the same flags, or the length would belong to another layout. If the
    // figures grow between them and need more room, the second call leaves out the summary and
    // cuts the text to the buffer.
    if (BuildMemoryReport(nullptr, &length, 3) == 0 || length <= 0) return;
    char* report = static_cast<char*>(std::malloc(static_cast<size_t>(length)));
    if (report == nullptr) return;
    if (BuildMemoryReport(report, &length, 3) != 0) {
        TraceLevelFlags(5, kLogNoTimeStamp, "\r\n");
        TraceLevelFlags(5, kLogNoTimeStamp, static_cast<const char*>(report));  // literal, never a format
    }
    std::free(report);
}

int CountFreeTlsSlots() { return 0; }

void* CountedMalloc(size_t size, const char* /*file*/, int /*line*/) {
    void* block = std::malloc(size);
    if (block != nullptr) {
        // Books the usable size, which may exceed the request. CountedFree asks for the same
        // figure, so the two cancel without the caller keeping a size. The block delta of 0 keeps
        // these blocks out of AllocationCount.
        Count(kMallocFreeType, static_cast<int64_t>(malloc_usable_size(block)), 0);
    }
    return block;
}

void CountedFree(void* block) {
    if (block == nullptr) return;
    // Must come before the free, since the size of a released block can no longer be asked.
    Count(kMallocFreeType, -static_cast<int64_t>(malloc_usable_size(block)), 0);
    std::free(block);
}

size_t CountedMemSize(const void* block) {
    return block != nullptr ? malloc_usable_size(const_cast<void*>(block)) : 0;
}

// Replaces all four sources, so a member left null puts its figure back to 0. That includes a
// function installed earlier through SetVideoCacheEntriesSource.
void SetMemoryReportSources(const MemoryReportSources& sources) {
    g_videoPoolTotal.store(sources.videoPoolTotalBytes, std::memory_order_release);
    g_videoPoolInUse.store(sources.videoPoolBytesInUse, std::memory_order_release);
    g_guiAllocated.store(sources.guiAllocatedBytes, std::memory_order_release);
    g_videoCacheEntries.store(sources.videoCacheEntries, std::memory_order_release);
}

void SetVideoCacheEntriesSource(int32_t (*videoCacheEntries)()) {
    g_videoCacheEntries.store(videoCacheEntries, std::memory_order_release);
}
