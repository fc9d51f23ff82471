/*
 * Hands out zeroed elements of one size per class from free lists that are threaded through the
 * free elements themselves. Alloc takes the head of its class's list and calls Grow when the list
 * is empty; Grow gets a block from a huge-page run or the heap and chains its elements at the
 * tail, and Free links elements back. The public methods take the pool lock, while Grow,
 * CarveFromRun and AppendFree rely on their caller holding it. Blocks are given back together in
 * Release, not one by one.
 */
#include "core/memory/entry_pool.h"

#include <atomic>
#include <cstring>

#include "core/log/logger.h"
#include "core/memory/huge_pages.h"
#include "core/memory/tracked_alloc.h"
#include "core/messages/internal_error.h"
#include "platform/base/sanitizers.h"

#if VIDCRAFT_ASAN
#include <sanitizer/asan_interface.h>
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#define POOL_IS_POISONED(p) (__asan_address_is_poisoned(p) != 0)
#else
// Without the sanitizer the macros only evaluate their arguments, which keeps the parameters used
// and the calls free of effect.
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#define POOL_IS_POISONED(p) ((void)(p), false)
#endif

namespace {

constexpr int32_t kObjectClass = 1;
constexpr int32_t kObjectPoolMemType = 2;  // "PLE Pool"
constexpr int32_t kEntryPoolMemType = 4;   // "BE Pool"
// Sizes are rounded up to this, so even a 1-byte element has room for the free-list link.
constexpr int32_t kElementAlign = 16;
// Blocks from this size on are carved from huge-page runs; a run holds at
// most four of the smallest, and a block of objects (500 of them) is above it.
constexpr int64_t kRunBlockMinBytes = static_cast<int64_t>(kHugePageBytes / 4);
constexpr size_t kRunBlockAlign = 64;

size_t WholeHugePages(size_t bytes) { return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes; }

// Taking and returning a block must both go through this mapping, or the counts per memory type
// would not balance.
int32_t PoolMemType(int32_t allocClass) {
    return allocClass == kObjectClass ? kObjectPoolMemType : kEntryPoolMemType;
}

bool IsValidClass(int32_t allocClass) { return allocClass >= 0 && allocClass < kEntryPoolClasses; }

// Free elements are chained through their first pointer.
void*& NextFree(void* element) { return *static_cast<void**>(element); }

}  // namespace

EntryPool::~EntryPool() { Release(); }

// Needs the lock held and pool.elementSize already set. On failure the class keeps its blocks and
// free list as they were.
bool EntryPool::Grow(ClassPool& pool, int32_t allocClass, int32_t blockCount, const char* file, int line,
                     bool report) {
    // Widened before multiplying, because size times count can exceed 32 bits.
    const int64_t bytes = int64_t{pool.elementSize} * blockCount;
    unsigned char* block = CarveFromRun(pool, bytes);
    const bool inRun = block != nullptr;
    if (inRun) {
        // Run memory does not come from TrackedAlloc, so it is counted by hand here and uncounted
        // the same way in Release.
        CountTrackedBlock(bytes, PoolMemType(allocClass));
    } else {
        block = static_cast<unsigned char*>(TrackedAlloc(bytes, PoolMemType(allocClass)));
    }
    if (block == nullptr) {
        if (report) InternalError("Error in CreateCommonPool", file, line);
        return false;
    }
    pool.blocks.push_back({block, bytes, inRun});
    // The new elements join the free list behind the free ones, in address order.
    for (int32_t i = 0; i < blockCount; ++i) {
        void* element = block + int64_t{i} * pool.elementSize;
        NextFree(element) = nullptr;
        POOL_POISON(element, pool.elementSize);
        AppendFree(pool, element);
    }
    pool.freeCount += blockCount;
    return true;
}

// Returns null for a small block or when no run can be mapped; Grow then uses the heap. Blocks of
// 600000 bytes in a 2097152-byte run start at 0, 600000 and 1200000; a fourth would end past the
// run, so a new run is mapped.
unsigned char* EntryPool::CarveFromRun(ClassPool& pool, int64_t bytes) {
    if (bytes < kRunBlockMinBytes) return nullptr;
    const auto need = static_cast<size_t>(bytes);
    size_t offset = (pool.runUsed + kRunBlockAlign - 1) & ~(kRunBlockAlign - 1);
    // The offset is compared first because the unsigned subtraction would wrap if rounding had
    // moved it past the end.
    if (pool.run == nullptr || offset > pool.runBytes || need > pool.runBytes - offset) {
        void* run = MapHugePageRun(need);
        if (run == nullptr) return nullptr;  // ordinary heap memory instead
        // Keeps the requested size, not the rounded one, since UnmapHugePageRun rounds it again.
        pool.runs.emplace_back(run, need);
        pool.run = static_cast<unsigned char*>(run);
        pool.runBytes = WholeHugePages(need);
        offset = 0;
    }
    pool.runUsed = offset + need;
    return pool.run + offset;
}

// The caller must already have nulled the element's link, poisoned the element and taken care of
// freeCount.
void EntryPool::AppendFree(ClassPool& pool, void* element) {
    if (pool.freeTail == nullptr) {
        pool.freeHead = element;
    } else {
        // The tail is poisoned while free: open its link word for the write.
        POOL_UNPOISON(pool.freeTail, sizeof(void*));
        NextFree(pool.freeTail) = element;
        POOL_POISON(pool.freeTail, sizeof(void*));
    }
    pool.freeTail = element;
}

void* EntryPool::Alloc(int32_t allocClass, int32_t elementSize, const char* file, int line, int32_t blockCount,
                       int32_t flags) {
    if (!IsValidClass(allocClass) || elementSize <= 0) {
        InternalError("List error in AllocElement", file, line);
        return nullptr;
    }
    if (blockCount <= 0) blockCount = kEntryPoolBlockElements;
    std::unique_lock<std::mutex> hold(m_poolLock);
    ClassPool& pool = m_classes[allocClass];
    // A first request of 20 bytes fixes the class at 32, so later requests up to 32 bytes still
    // fit.
    const int32_t rounded = (elementSize + kElementAlign - 1) / kElementAlign * kElementAlign;
    if (pool.elementSize == 0) {
        pool.elementSize = rounded;
    } else if (elementSize > pool.elementSize) {
        // One size per class: a larger record would overrun its neighbour.
        InternalError("List error in AllocElement", file, line);
        return nullptr;
    }
    // With kPoolOnlyFirstBlock, running out of memory is reported only while the class has no
    // block yet.
    const bool report = (flags & kPoolOnlyFirstBlock) == 0 || pool.blocks.empty();
    if (pool.freeHead == nullptr && !Grow(pool, allocClass, blockCount, file, line, report)) return nullptr;
    // Growth happens only on an empty list, so with exactly one free element this answers null
    // without adding a block.
    if ((flags & kPoolKeepLastFree) != 0 && pool.freeCount < 2) return nullptr;
    void* element = pool.freeHead;
    // The link lies inside the poisoned element, so it must be opened before the next line reads
    // it.
    POOL_UNPOISON(element, pool.elementSize);
    pool.freeHead = NextFree(element);
    // A stale tail would make AppendFree write its link into an element that a caller now owns.
    if (pool.freeHead == nullptr) pool.freeTail = nullptr;
    --pool.freeCount;
    ++pool.inUse;
    // Read while the lock is still held, because the pool's fields may not be touched after the
    // unlock.
    const auto bytes = static_cast<size_t>(pool.elementSize);
    // The element is the caller's now: it is cleared outside the lock.
    hold.unlock();
    // Clears the whole rounded size, which also wipes the old free-list link.
    std::memset(element, 0, bytes);
    return element;
}

void EntryPool::Free(void* element, int32_t allocClass, int32_t flags) {
    if (element == nullptr || !IsValidClass(allocClass)) return;
    std::lock_guard<std::mutex> hold(m_poolLock);
    ClassPool& pool = m_classes[allocClass];
    // A class without a size has never handed anything out, so the element cannot belong to it.
    if (pool.elementSize == 0) return;
    // Free elements stay poisoned, so a poisoned address is already in the list; linking it again
    // would corrupt the chain. Without AddressSanitizer this test is always false.
    if (POOL_IS_POISONED(element)) {
        TraceLevel(5, "FreeElement: element %p of class %d freed twice\n", element, allocClass);
        return;
    }
    if ((flags & kPoolKeepLastFree) != 0) {
        NextFree(element) = nullptr;
        POOL_POISON(element, pool.elementSize);
        AppendFree(pool, element);
    } else {
        // The link is written before poisoning, as a write afterwards would trip the sanitizer.
        // Going to the head makes this element the next one Alloc hands out.
        NextFree(element) = pool.freeHead;
        POOL_POISON(element, pool.elementSize);
        pool.freeHead = element;
        if (pool.freeTail == nullptr) pool.freeTail = element;
    }
    ++pool.freeCount;
    --pool.inUse;
}

bool EntryPool::CreatePool(int32_t allocClass, int32_t elementSize, int32_t count, int32_t flags) {
    if (!IsValidClass(allocClass) || elementSize <= 0 || count <= 0) return false;
    std::lock_guard<std::mutex> hold(m_poolLock);
    ClassPool& pool = m_classes[allocClass];
    if ((flags & kPoolOnlyFirstBlock) != 0 && !pool.blocks.empty()) return false;
    const int32_t rounded = (elementSize + kElementAlign - 1) / kElementAlign * kElementAlign;
    // An unused class takes its size here and keeps it even if the growth below fails.
    if (pool.elementSize == 0) pool.elementSize = rounded;
    if (elementSize > pool.elementSize) return false;
    return Grow(pool, allocClass, count, __FILE__, __LINE__, false);
}

EntryPoolStats EntryPool::Stats(int32_t allocClass) const {
    if (!IsValidClass(allocClass)) return {};
    std::lock_guard<std::mutex> hold(m_poolLock);
    const ClassPool& pool = m_classes[allocClass];
    return {pool.elementSize, static_cast<int32_t>(pool.blocks.size()), pool.inUse, pool.freeCount};
}

int32_t EntryPool::Release() {
    std::lock_guard<std::mutex> hold(m_poolLock);
    int32_t stillInUse = 0;
    for (int32_t c = 0; c < kEntryPoolClasses; ++c) {
        ClassPool& pool = m_classes[c];
        stillInUse += pool.inUse;
        for (const Block& b : pool.blocks) {
            // Free elements are still poisoned; the memory must be opened before the heap or the
            // kernel can reuse its addresses.
            POOL_UNPOISON(b.start, static_cast<size_t>(b.bytes));
            // A carved block is only uncounted here, since its memory goes back with its whole run
            // below.
            if (b.inRun) UncountTrackedBlock(b.bytes, PoolMemType(c));
            else TrackedFree(b.start, b.bytes, PoolMemType(c));
        }
        for (const auto& [run, bytes] : pool.runs) UnmapHugePageRun(run, bytes);
        // Also forgets the element size, so the class can start again with a different one.
        pool = ClassPool{};
    }
    if (stillInUse > 0) TraceLevel(5, "EntryPool: %d elements still in use at release\n", stillInUse);
    return stillInUse;
}

EntryPool* CommonEntryPool() {
    // Never destroyed by static destruction: the model frees its records (and
    // may release the pool) in its own clean-up at exit.
    static EntryPool* const pool = new EntryPool;
    return pool;
}

namespace {
// The armed test failure: its class (-1 none) and the allocations still to succeed.
std::atomic<int32_t> g_failClass{-1};
std::atomic<int32_t> g_failAfter{0};

// fetch_sub returns the count before the decrement: armed with 2, two calls see 2 and 1 and pass,
// and the third sees 0 and fails. The exchange disarms the failure, so when several threads get
// this far only one of them fails.
bool TakeTestFailure(int32_t allocClass) {
    if (g_failClass.load(std::memory_order_relaxed) != allocClass) return false;
    if (g_failAfter.fetch_sub(1, std::memory_order_relaxed) > 0) return false;
    int32_t armed = allocClass;
    return g_failClass.compare_exchange_strong(armed, -1);
}
}  // namespace

void FailPoolAllocationAfter(int32_t allocClass, int32_t successes) {
    // Disarmed first and armed last, so the count is not changed under a class that is still
    // armed.
    g_failClass.store(-1);
    if (successes < 0 || allocClass < 0 || allocClass >= kEntryPoolClasses) return;
    g_failAfter.store(successes);
    g_failClass.store(allocClass);
}

void* AllocElement(EntryPool* pool, int32_t allocClass, int32_t elementSize, const char* file, int line,
                   int32_t blockCount, int32_t flags) {
    if (TakeTestFailure(allocClass)) return nullptr;
    if (pool == nullptr) {
        InternalError("List error in AllocElement", file, line);
        return nullptr;
    }
    return pool->Alloc(allocClass, elementSize, file, line, blockCount, flags);
}

void FreeElement(EntryPool* pool, void* element, int32_t allocClass, int32_t flags) {
    if (pool == nullptr) return;
    pool->Free(element, allocClass, flags);
}

bool CreateCommonPool(EntryPool* pool, int32_t allocClass, int32_t elementSize, int32_t count, int32_t flags) {
    return pool != nullptr && pool->CreatePool(allocClass, elementSize, count, flags);
}
