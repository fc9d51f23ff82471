/*
 * Checks the entry pool, which hands out zero-filled elements by class number from blocks, and the
 * huge-page runs that can back large blocks. Most tests use a pool of their own, take elements
 * with AllocElement, return them with FreeElement under the same class and read the effect from
 * Stats. The memory counters are shared by the whole process, so tests note them first and compare
 * differences. Other tests cover refused requests, sharing between threads, the order of reuse
 * and, in address sanitizer builds, access to a returned element.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "core/memory/entry_pool.h"
#include "core/memory/huge_pages.h"
#include "core/memory/tracked_alloc.h"
#include "platform/base/sanitizers.h"

namespace {

struct Record {
    void* links[2];
    int32_t values[10];
};

bool AllZero(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i] != 0) return false;
    return true;
}

TEST(EntryPool, ElementsComeZeroFilledAlsoWhenReused) {
    EntryPool pool;
    auto* r = static_cast<Record*>(AllocElement(&pool, 27, sizeof(Record), __FILE__, __LINE__));
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(AllZero(r, sizeof(Record)));
    // Dirties the whole element, so that reuse without clearing would show in the zero check
    // below.
    std::memset(r, 0xFF, sizeof(Record));
    FreeElement(&pool, r, 27);
    auto* again = static_cast<Record*>(AllocElement(&pool, 27, sizeof(Record), __FILE__, __LINE__));
    EXPECT_EQ(again, r);  // freed elements are kept for reuse
    EXPECT_TRUE(AllZero(again, sizeof(Record)));
    FreeElement(&pool, again, 27);
}

// The test hook fails exactly one allocation of its class, the one after
// the given number of successes; other classes are not touched.
TEST(EntryPool, TheFailureHookFailsOneAllocationOfItsClass) {
    EntryPool pool;
    // The hook takes no pool, only a class, so its setting is not tied to this test's pool. Two
    // allocations of class 27 succeed, the one of class 28 does not count, the third of class 27
    // gives null and the fourth succeeds again.
    FailPoolAllocationAfter(27, 2);
    std::vector<void*> made;
    for (int i = 0; i < 2; ++i) made.push_back(AllocElement(&pool, 27, sizeof(Record), __FILE__, __LINE__));
    void* other = AllocElement(&pool, 28, sizeof(Record), __FILE__, __LINE__);
    EXPECT_NE(other, nullptr);
    EXPECT_EQ(AllocElement(&pool, 27, sizeof(Record), __FILE__, __LINE__), nullptr);
    void* after = AllocElement(&pool, 27, sizeof(Record), __FILE__, __LINE__);
    EXPECT_NE(after, nullptr);
    for (void* p : made) EXPECT_NE(p, nullptr);
    // Disarmed before it fires: nothing fails.
    FailPoolAllocationAfter(27, 0);
    FailPoolAllocationAfter(27, -1);
    void* free = AllocElement(&pool, 27, sizeof(Record), __FILE__, __LINE__);
    EXPECT_NE(free, nullptr);
    for (void* p : made) FreeElement(&pool, p, 27);
    for (void* p : {after, free}) FreeElement(&pool, p, 27);
    FreeElement(&pool, other, 28);
}

TEST(EntryPool, GrowsInBlocksOf500AndCountsThePoolMemory) {
    const int64_t objectPool = MemTypeBytes[2].load();
    const int64_t entryPool = MemTypeBytes[4].load();
    {
        EntryPool pool;
        std::vector<void*> objects;
        // One element more than a block holds forces a second block: 1000 elements, 501 in use and
        // 499 free.
        for (int i = 0; i < 501; ++i) objects.push_back(AllocElement(&pool, 1, 40, __FILE__, __LINE__));
        std::set<void*> distinct(objects.begin(), objects.end());
        EXPECT_EQ(distinct.size(), 501u);
        EXPECT_EQ(distinct.count(nullptr), 0u);
        const EntryPoolStats s = pool.Stats(1);
        EXPECT_EQ(s.blocks, 2);
        EXPECT_EQ(s.elementsInUse, 501);
        EXPECT_EQ(s.elementsFree, 499);
        EXPECT_EQ(s.elementSize, 48);  // rounded to 16 bytes
        // Whole blocks are counted, not the elements in use: 2 * 500 * 48 = 48000 bytes.
        EXPECT_EQ(MemTypeBytes[2].load(), objectPool + 2 * 500 * 48);  // class 1: "PLE Pool"

        void* entry = AllocElement(&pool, 3, 24, __FILE__, __LINE__);
        // 24 bytes round up to 32, and a single element already costs a full block of 500.
        EXPECT_EQ(MemTypeBytes[4].load(), entryPool + 500 * 32);  // other classes: "BE Pool"
        FreeElement(&pool, entry, 3);
        for (void* o : objects) FreeElement(&pool, o, 1);
        EXPECT_EQ(pool.Stats(1).elementsInUse, 0);
        // Returned elements stay in the pool, so both blocks are still held. The scope then ends
        // to destroy the pool before the counters are compared.
        EXPECT_EQ(pool.Stats(1).elementsFree, 1000);
    }
    // Releasing the pool gives its blocks back.
    EXPECT_EQ(MemTypeBytes[2].load(), objectPool);
    EXPECT_EQ(MemTypeBytes[4].load(), entryPool);
}

TEST(EntryPool, BadRequestsGiveNullAndChangeNothing) {
    EntryPool pool;
    EXPECT_EQ(AllocElement(&pool, -1, 16, __FILE__, __LINE__), nullptr);
    // Valid classes are 0 to 56, so 57 is the first one refused.
    EXPECT_EQ(AllocElement(&pool, 57, 16, __FILE__, __LINE__), nullptr);
    EXPECT_EQ(AllocElement(&pool, 5, 0, __FILE__, __LINE__), nullptr);
    EXPECT_EQ(AllocElement(nullptr, 5, 16, __FILE__, __LINE__), nullptr);
    // One size per class: a larger record would overrun its neighbour.
    void* small = AllocElement(&pool, 35, 16, __FILE__, __LINE__);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(AllocElement(&pool, 35, 64, __FILE__, __LINE__), nullptr);
    // The first allocation fixed the class at 16 bytes; a request for 8 fits into such an element,
    // while 64 does not.
    void* smaller = AllocElement(&pool, 35, 8, __FILE__, __LINE__);
    EXPECT_NE(smaller, nullptr);
    EXPECT_EQ(pool.Stats(35).elementsInUse, 2);
    // Ignored: null element, class outside 0..56, unused class.
    FreeElement(&pool, nullptr, 35);
    // The element is real but the class is wrong. The count for class 35 has to stay at 2, and the
    // element can still be returned properly afterwards.
    FreeElement(&pool, small, 57);
    FreeElement(&pool, small, -3);
    FreeElement(&pool, small, 12);
    EXPECT_EQ(pool.Stats(35).elementsInUse, 2);
    FreeElement(&pool, small, 35);
    FreeElement(&pool, smaller, 35);
}

TEST(EntryPool, ReleaseReportsElementsStillInUse) {
    EntryPool pool;
    AllocElement(&pool, 46, 16, __FILE__, __LINE__);
    void* freed = AllocElement(&pool, 46, 16, __FILE__, __LINE__);
    FreeElement(&pool, freed, 46);
    // Two elements were taken and one returned, so one is reported. The blocks go all the same,
    // which leaves nothing for the second call to report.
    EXPECT_EQ(pool.Release(), 1);
    EXPECT_EQ(pool.Stats(46).blocks, 0);
    EXPECT_EQ(pool.Release(), 0);
}

TEST(EntryPool, ThreadsShareOnePool) {
    EntryPool pool;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&pool, t] {
            std::vector<Record*> mine;
            for (int i = 0; i < 3000; ++i) {
                auto* r = static_cast<Record*>(AllocElement(&pool, 51, sizeof(Record), __FILE__, __LINE__));
                // A failed ASSERT returns from this lambda only, so the other threads run on and
                // are still joined.
                ASSERT_NE(r, nullptr);
                ASSERT_TRUE(AllZero(r, sizeof(Record)));
                // Marks the element with its owner. Had another thread been given the same
                // element, its zero check or the final comparison of the mark could catch it.
                r->values[0] = t;
                mine.push_back(r);
                // Each second round returns the oldest element, so taking and returning interleave
                // across the threads. After 3000 rounds 1500 elements are left, and these are
                // checked below.
                if (i % 2 == 1) {
                    FreeElement(&pool, mine.front(), 51);
                    mine.erase(mine.begin());
                }
            }
            for (Record* r : mine) {
                ASSERT_EQ(r->values[0], t);  // nobody else was handed this element
                FreeElement(&pool, r, 51);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(pool.Stats(51).elementsInUse, 0);
}

TEST(EntryPool, KeepLastFreeNeverTakesTheLastElement) {
    EntryPool pool;
    // The pool starts with exactly two elements, so the first take leaves one.
    ASSERT_TRUE(CreateCommonPool(&pool, 30, sizeof(Record), 2));
    void* first = AllocElement(&pool, 30, sizeof(Record), __FILE__, __LINE__, 500, kPoolKeepLastFree);
    ASSERT_NE(first, nullptr);
    // Exactly one element left: an interlocked taker gets nothing, a plain one gets it.
    EXPECT_EQ(AllocElement(&pool, 30, sizeof(Record), __FILE__, __LINE__, 500, kPoolKeepLastFree), nullptr);
    void* last = AllocElement(&pool, 30, sizeof(Record), __FILE__, __LINE__);
    ASSERT_NE(last, nullptr);
    // The refused request did not make the pool grow, and the plain one used up the existing
    // block.
    EXPECT_EQ(pool.Stats(30).blocks, 1);
    // Freed at the tail: the element freed first comes back first.
    FreeElement(&pool, first, 30, kPoolKeepLastFree);
    FreeElement(&pool, last, 30, kPoolKeepLastFree);
    // Without the flag a returned element is the next one handed out, as the reuse test above
    // shows; with it the elements queue up, so first comes before last.
    EXPECT_EQ(AllocElement(&pool, 30, sizeof(Record), __FILE__, __LINE__), first);
    EXPECT_EQ(AllocElement(&pool, 30, sizeof(Record), __FILE__, __LINE__), last);
    FreeElement(&pool, first, 30);
    FreeElement(&pool, last, 30);
}

TEST(EntryPool, CreateCommonPoolRefusesBadRequests) {
    EntryPool pool;
    // Class numbers start at 0, so the number of classes is itself one past the last valid class.
    EXPECT_FALSE(CreateCommonPool(&pool, kEntryPoolClasses, sizeof(Record), 10));
    EXPECT_FALSE(CreateCommonPool(&pool, 31, sizeof(Record), 0));
    EXPECT_FALSE(CreateCommonPool(&pool, 31, sizeof(Record), -5));
    EXPECT_FALSE(CreateCommonPool(nullptr, 31, sizeof(Record), 10));
    ASSERT_TRUE(CreateCommonPool(&pool, 31, sizeof(Record), 3));
    // With this flag the call fails once the class has a block. Without it the next call adds a
    // second block of three, which makes six free elements.
    EXPECT_FALSE(CreateCommonPool(&pool, 31, sizeof(Record), 3, kPoolOnlyFirstBlock));
    EXPECT_TRUE(CreateCommonPool(&pool, 31, sizeof(Record), 3));
    EXPECT_EQ(pool.Stats(31).blocks, 2);
    EXPECT_EQ(pool.Stats(31).elementsFree, 6);
    // Elements are handed out in address order across the blocks' free list.
    std::vector<void*> taken;
    for (int i = 0; i < 6; ++i) taken.push_back(AllocElement(&pool, 31, sizeof(Record), __FILE__, __LINE__));
    // Only the first three, one block's worth, are compared, since separate blocks have no fixed
    // order in memory.
    EXPECT_LT(taken[0], taken[1]);
    EXPECT_LT(taken[1], taken[2]);
    EXPECT_EQ(pool.Stats(31).blocks, 2);
    for (void* e : taken) FreeElement(&pool, e, 31);
}

// Blocks of objects (1.8 KB records, 900 KB a block) lie in 2 MB-aligned
// huge-page runs where the kernel offers them, two to a run; they are counted
// by their own bytes as heap blocks are, and every element is usable,
// zero-filled and distinct. Without huge pages they come from the heap alike.
TEST(EntryPool, LargeBlocksShareHugePageRunsAndCountAsTheirBytes) {
    // 1808 is a multiple of 16, so rounding adds nothing, and a block takes 1808 * 500 = 904000
    // bytes.
    constexpr int32_t kRecord = 1808;
    constexpr int64_t kBlock = int64_t{kRecord} * kEntryPoolBlockElements;
    const int64_t objectPool = MemTypeBytes[2].load();
    const int64_t blocksBefore = AllocationCount.load();
    {
        EntryPool pool;
        std::vector<unsigned char*> objects;
        for (int i = 0; i < 3 * kEntryPoolBlockElements; ++i) {
            auto* o = static_cast<unsigned char*>(AllocElement(&pool, 1, kRecord, __FILE__, __LINE__));
            ASSERT_NE(o, nullptr);
            ASSERT_TRUE(AllZero(o, kRecord)) << i;
            // The fill also exposes overlaps: an element sharing bytes with an earlier one would
            // fail its zero check.
            std::memset(o, 0xA5, kRecord);  // every byte of every element is writable
            objects.push_back(o);
        }
        EXPECT_EQ(std::set<unsigned char*>(objects.begin(), objects.end()).size(), objects.size());
        EXPECT_EQ(pool.Stats(1).blocks, 3);
        EXPECT_EQ(MemTypeBytes[2].load(), objectPool + 3 * kBlock);
        // The count rises once per block, not once per run, so it is the same with and without
        // huge pages.
        EXPECT_EQ(AllocationCount.load(), blocksBefore + 3);
        const auto first = reinterpret_cast<uintptr_t>(objects.front());
        const auto second = reinterpret_cast<uintptr_t>(objects[kEntryPoolBlockElements]);
        if (HugePagesAvailable()) {
            EXPECT_EQ(first % kHugePageBytes, 0u);
            // 904000 is already a multiple of 64, so the second block starts 904000 bytes into the
            // run. Two blocks need 1808000 of the 2097152 bytes; a third does not fit and opens a
            // new run.
            EXPECT_EQ(second - first, static_cast<uintptr_t>((kBlock + 63) / 64 * 64));  // same run
            EXPECT_EQ(reinterpret_cast<uintptr_t>(objects[2 * kEntryPoolBlockElements]) % kHugePageBytes, 0u);
        }
        for (unsigned char* o : objects) FreeElement(&pool, o, 1);
        auto* again = static_cast<unsigned char*>(AllocElement(&pool, 1, kRecord, __FILE__, __LINE__));
        EXPECT_TRUE(AllZero(again, kRecord));  // reused and cleared
        FreeElement(&pool, again, 1);
    }
    EXPECT_EQ(MemTypeBytes[2].load(), objectPool);
    EXPECT_EQ(AllocationCount.load(), blocksBefore);
    // A pool made after the release works on the same addresses again.
    EntryPool next;
    void* o = AllocElement(&next, 1, kRecord, __FILE__, __LINE__);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(AllZero(o, kRecord));
    FreeElement(&next, o, 1);
}

TEST(HugePages, OfferedOnlyWhenTheChosenModeAsksForThem) {
    // The chosen mode is the one in brackets. A bare "madvise" names no choice, and a bracket that
    // is never closed does not count either.
    const struct {
        const char* text;
        bool offered;
    } cases[] = {
        {"always [madvise] never\n", true}, {"[always] madvise never\n", true},
        {"always madvise [never]\n", false}, {"", false}, {"madvise", false}, {"[madvise", false},
    };
    for (const auto& c : cases) EXPECT_EQ(HugePagesOffered(c.text), c.offered) << c.text;
}

TEST(HugePages, RunsAreAlignedZeroFilledAndWhole) {
    if (!HugePagesAvailable()) {
        EXPECT_EQ(MapHugePageRun(1000), nullptr);  // the caller falls back to the heap
        return;
    }
    // One byte and exactly one huge page both take a single page, while one byte more takes two.
    for (const size_t bytes : {size_t{1}, kHugePageBytes, kHugePageBytes + 1}) {
        auto* run = static_cast<unsigned char*>(MapHugePageRun(bytes));
        ASSERT_NE(run, nullptr) << bytes;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(run) % kHugePageBytes, 0u);
        const size_t whole = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
        EXPECT_TRUE(AllZero(run, whole));
        // Writes up to the rounded end, which shows that the whole run is usable and not just the
        // bytes asked for.
        std::memset(run, 1, whole);
        // The run is given back with the size originally requested, not the rounded one.
        UnmapHugePageRun(run, bytes);
    }
    EXPECT_EQ(MapHugePageRun(0), nullptr);
}

TEST(EntryPool, CommonPoolIsOneObject) {
    EXPECT_EQ(CommonEntryPool(), CommonEntryPool());
    // This pool outlives the test, so the element has to be returned.
    void* e = AllocElement(CommonEntryPool(), 54, 64, __FILE__, __LINE__);
    ASSERT_NE(e, nullptr);
    FreeElement(CommonEntryPool(), e, 54);
}

#if VIDCRAFT_ASAN
// A record used after it went back to the pool is caught like a use after free.
TEST(EntryPoolDeathTest, UseAfterFreeElementIsCaught) {
    // This style runs the death test in a freshly started process, which suits a program that may
    // already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child process, so the bad write never touches this one. The volatile
    // access keeps the compiler from dropping a write whose value nobody reads.
    EXPECT_DEATH(
        {
            EntryPool pool;
            auto* r = static_cast<Record*>(AllocElement(&pool, 27, sizeof(Record), __FILE__, __LINE__));
            FreeElement(&pool, r, 27);
            *static_cast<volatile int32_t*>(&r->values[3]) = 1;
        },
        "use-after-poison");
}
#endif

}  // namespace
