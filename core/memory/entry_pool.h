#pragma once
// The common entry pool: small model records (objects, block entries,
// envelope points, cursor and range entries ...) come from here instead of the
// general allocator. Each allocation class (0..56) hands out elements of one
// size, grows by blocks of 500 elements, keeps freed elements for reuse and
// returns every element zero-filled. Blocks of 512 KB and more (the objects')
// lie in huge-page runs where the kernel offers transparent huge pages. Pool blocks are counted memory (type 2
// "PLE Pool" for class 1, the objects; type 4 "BE Pool" for every other class).
//
// One lock guards a pool; any thread may allocate and free. Under
// AddressSanitizer freed elements are poisoned, so a use after FreeElement is
// caught as it would be with the general allocator.

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

inline constexpr int32_t kEntryPoolClasses = 57;        // classes 0..56
inline constexpr int32_t kEntryPoolBlockElements = 500;

// AllocElement and CreateCommonPool flags.
// Bit 0: a class that already has a block is not grown again by
// CreateCommonPool, and a failed growth of such a class is not reported.
inline constexpr int32_t kPoolOnlyFirstBlock = 0x1;
// Bit 1: the caller may run beside others without the pool's lock order
// (a taker never takes the last free element, so AllocElement answers null
// while fewer than two are free); FreeElement puts the element at the tail.
inline constexpr int32_t kPoolKeepLastFree = 0x2;

struct EntryPoolStats {
    int32_t elementSize;     // 0 until the class was first used
    int32_t blocks;
    int32_t elementsInUse;
    int32_t elementsFree;
};

class EntryPool {
public:
    EntryPool() = default;
    ~EntryPool();  // releases every block (see Release)
    EntryPool(const EntryPool&) = delete;
    EntryPool& operator=(const EntryPool&) = delete;

    void* Alloc(int32_t allocClass, int32_t elementSize, const char* file, int line, int32_t blockCount,
                int32_t flags = 0);
    void Free(void* element, int32_t allocClass, int32_t flags = 0);
    // Adds a block of `count` elements to the class, in address order behind
    // its free elements. False for a bad class, size or count, with
    // kPoolOnlyFirstBlock when the class has a block, and without memory.
    bool CreatePool(int32_t allocClass, int32_t elementSize, int32_t count, int32_t flags);
    EntryPoolStats Stats(int32_t allocClass) const;
    // Returns every block to counted memory. Elements still handed out become
    // invalid; their number is logged. Returns that number.
    int32_t Release();

private:
    struct Block {
        unsigned char* start;
        int64_t bytes;
        bool inRun;  // carved from a huge-page run, not from the heap
    };
    struct ClassPool {
        int32_t elementSize = 0;
        std::vector<Block> blocks;
        // Large blocks are carved one after the other from 2 MB-aligned
        // huge-page runs (where the kernel offers them); the runs go back at Release.
        std::vector<std::pair<void*, size_t>> runs;
        unsigned char* run = nullptr;
        size_t runBytes = 0;
        size_t runUsed = 0;
        void* freeHead = nullptr;
        void* freeTail = nullptr;
        int32_t inUse = 0;
        int32_t freeCount = 0;
    };
    static void AppendFree(ClassPool& pool, void* element);
    static unsigned char* CarveFromRun(ClassPool& pool, int64_t bytes);
    bool Grow(ClassPool& pool, int32_t allocClass, int32_t blockCount, const char* file, int line, bool report);

    mutable std::mutex m_poolLock;  // guards m_classes
    ClassPool m_classes[kEntryPoolClasses];
};

// The program-wide pool.
EntryPool* CommonEntryPool();

// One zero-filled element of the class; the first call of a class fixes its
// element size. Null (and "List error in AllocElement" / "Error in
// CreateCommonPool" with the caller's file and line) on a bad class, a size
// above the class's size, or no memory.
void* AllocElement(EntryPool* pool, int32_t allocClass, int32_t elementSize, const char* file, int line,
                   int32_t blockCount = kEntryPoolBlockElements, int32_t flags = 0);
// Tests only: after `successes` more allocations of the class succeed, the
// next one of that class fails once (null, as a pool without memory would
// answer, with the caller's report); then allocation works again. A negative
// count disarms. Lets a test show how a copy or a duplicate behaves when an
// object or a point cannot be made.
void FailPoolAllocationAfter(int32_t allocClass, int32_t successes);
// Returns an element for reuse (at the head of the free list, at its tail
// with kPoolKeepLastFree); a null element or a class outside 0..56 is ignored.
void FreeElement(EntryPool* pool, void* element, int32_t allocClass, int32_t flags = 0);
// Adds a block of `count` elements of `elementSize` to a class (see EntryPool::CreatePool).
bool CreateCommonPool(EntryPool* pool, int32_t allocClass, int32_t elementSize, int32_t count, int32_t flags = 0);
