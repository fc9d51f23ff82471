#pragma once
// Counted memory: the model's records and most engine buffers come from
// TrackedAlloc/TrackedFree, which count the bytes in use per memory type
// (0..55). The counts feed the memory report that allocation failures write
// to the log. Every thread allocates, so the counting is thread-safe.

#include <atomic>
#include <cstddef>
#include <cstdint>

inline constexpr int kMemTypeCount = 56;

// Failure kinds (bit values); their names follow "Error: " in the log.
enum AllocationErrorKind : int32_t {
    ALLOCATION_ERROR_BAD_MEMTYPE = 1,   // type outside 0..55
    ALLOCATION_ERROR_NULL_POINTER = 2,  // heap gave null, or null block freed
    ALLOCATION_ERROR_ZERO_SIZE = 4,
    ALLOCATION_ERROR_NEGATIVE_SIZE = 8,
};

// The counters. Every thread counts into its own set (no shared cache line
// to fight over); a read sums the sets of all threads, those that ended
// included. Read them as MemTypeBytes[type].load() and AllocationCount.load().
class MemTypeByteCount {
public:
    explicit constexpr MemTypeByteCount(int32_t type) : type_(type) {}
    int64_t load() const;  // bytes currently allocated under the type; 0 for a bad type

private:
    int32_t type_;
};
struct MemTypeByteCounts {
    constexpr MemTypeByteCount operator[](int32_t type) const { return MemTypeByteCount(type); }
};
struct AllocationCounter {
    int64_t load() const;  // live blocks taken through TrackedAlloc (also blocks with a bad type)
};
inline constexpr MemTypeByteCounts MemTypeBytes{};
inline constexpr AllocationCounter AllocationCount{};

// Kind of the last reported failure; never cleared.
extern std::atomic<int32_t> LastAllocationError;

// Allocates size bytes, counts them under memType and zero-fills the
// zero-filled types (0, 5, 7, 8, 9, 10, 16, 33, 37, 39). Size 0 or negative:
// null and a failure report. A bad type still allocates (counted in
// AllocationCount only) and is reported.
void* TrackedAlloc(int64_t size, int32_t memType);
// Releases a block with the size and type it was allocated with. A zero or
// negative size leaks the block rather than uncount a wrong size; a null
// block or bad type is reported.
void TrackedFree(void* block, int64_t size, int32_t memType);

// Counts a block the caller carved from memory of its own (a pool block in
// a huge-page run) as TrackedAlloc counts one, and its return as TrackedFree
// does. Nothing for a size of 0 or less or a type outside 0..55.
void CountTrackedBlock(int64_t size, int32_t memType);
void UncountTrackedBlock(int64_t size, int32_t memType);

// Books bytes of live blocks under another type (a frame handed from the
// video pool to a cache); each side only when its type is in 0..55.
void MoveTrackedBytes(int64_t bytes, int32_t fromType, int32_t toType);
// The type's name, or "name n.a."; nothing when buffer is null or shorter than 64 bytes.
void GetMemTypeName(int32_t memType, char* buffer, int32_t bufferLength);
// Flags: bit 0 labels, bit 1 values (the program passes 3). length: in the
// buffer size, out the size needed; with a null buffer only the length is
// computed. 0 when length is null, else 1.
int BuildMemoryReport(char* buffer, int32_t* length, int flags);
// Writes the failure block (length, type, kind, memory report) to the log.
void ReportAllocationFailure(int32_t kind, int32_t memType, int64_t size);
// Thread-local slots still obtainable: not probed on this system (probing
// would exhaust another thread's slots for a moment); reported as 0.
int CountFreeTlsSlots();

// Plain heap allocation counted under type 36 ("malloc/free") by its heap size.
void* CountedMalloc(size_t size, const char* file, int line);
void CountedFree(void* block);
size_t CountedMemSize(const void* block);

// Figures of other subsystems shown in the report; each defaults to 0 until
// the owner installs its function (video frame pool, GUI allocator, the root
// record's video file cache list).
struct MemoryReportSources {
    int64_t (*videoPoolTotalBytes)() = nullptr;
    int64_t (*videoPoolBytesInUse)() = nullptr;
    int64_t (*guiAllocatedBytes)() = nullptr;
    int32_t (*videoCacheEntries)() = nullptr;
};
void SetMemoryReportSources(const MemoryReportSources& sources);
// Replaces only the video file cache count (the model installs it with its root record).
void SetVideoCacheEntriesSource(int32_t (*videoCacheEntries)());
