// The intrusive node list against std::list on 1,000,000 nodes: building
// (add at the tail), walking, and draining from the head. The intrusive list
// links records that already exist; std::list allocates a node per element.
#include <benchmark/benchmark.h>

#include <list>
#include <mutex>
#include <vector>

#include "core/memory/list_access.h"
#include "core/memory/node_list.h"

namespace {

constexpr int kNodes = 1000000;

struct Record {
    // The node has to stay the first member: BM_NodeListWalk casts a ListNode pointer straight
    // back to a Record, which works only while both share one address.
    ListNode node;
    int value;
};

// Built once on the first call and then shared by every intrusive-list benchmark here. A record
// has a single node, so it can be in one list at a time; each benchmark starts from ListInit and
// links the records anew.
std::vector<Record>& Records() {
    static std::vector<Record> records = [] {
        std::vector<Record> r(kNodes);
        for (int i = 0; i < kNodes; ++i) r[i].value = i;
        return r;
    }();
    return records;
}

// Add every node at the tail, then drain from the head, with the given lock
// mode; the second argument 1 holds the list lock around the whole batch.
void BM_NodeListAddRemove(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const bool held = state.range(1) != 0;
    std::vector<Record>& records = Records();
    NodeList list;
    int32_t count = 0;
    for (auto _ : state) {
        if (held) CListAccess::Lock().lock();
        ListInit(&list, &count);
        for (Record& r : records) ListAddTail(&list, &r.node, &count, mode);
        while (ListNode* n = ListRemoveHead(&list, &count, mode)) benchmark::DoNotOptimize(n);
        if (held) CListAccess::Lock().unlock();
    }
    // An item is one node added and removed again, so the time per item covers both operations.
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_NodeListAddRemove)
    ->Args({kListCallerLocked, 0})
    ->Args({kListCountAtomic, 0})
    ->Args({kListLockGlobal, 0})
    ->Args({kListLockGlobal, 1})
    ->Unit(benchmark::kMillisecond);

void BM_StdListAddRemove(benchmark::State& state) {
    for (auto _ : state) {
        std::list<int> list;
        for (int i = 0; i < kNodes; ++i) list.push_back(i);
        while (!list.empty()) {
            // The value is used before pop_front, which destroys the element the reference points
            // to.
            benchmark::DoNotOptimize(list.front());
            list.pop_front();
        }
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_StdListAddRemove)->Unit(benchmark::kMillisecond);

// The same synchronisation as lock mode 0: one recursive mutex per change.
void BM_StdListAddRemoveLocked(benchmark::State& state) {
    // Local to a single-threaded benchmark, so nobody competes for it: the row shows the bare cost
    // of locking and unlocking.
    std::recursive_mutex lock;
    for (auto _ : state) {
        std::list<int> list;
        for (int i = 0; i < kNodes; ++i) {
            std::lock_guard<std::recursive_mutex> hold(lock);
            list.push_back(i);
        }
        // The empty test and the pop share one hold of the lock. The drain therefore locks once
        // more than there are nodes, making 2,000,001 locks per iteration with the 1,000,000 for
        // adding.
        for (;;) {
            std::lock_guard<std::recursive_mutex> hold(lock);
            if (list.empty()) break;
            benchmark::DoNotOptimize(list.front());
            list.pop_front();
        }
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_StdListAddRemoveLocked)->Unit(benchmark::kMillisecond);

void BM_NodeListWalk(benchmark::State& state) {
    std::vector<Record>& records = Records();
    NodeList list;
    int32_t count = 0;
    ListInit(&list, &count);
    // Linking happens once, before the timed loop, because walking leaves the list unchanged.
    for (Record& r : records) ListAddTail(&list, &r.node, &count, kListCallerLocked);
    for (auto _ : state) {
        // The values 0 to 999,999 add up to 499,999,500,000, too much for 32 bits.
        int64_t sum = 0;
        for (ListNode* n = ListFirst(&list); n != nullptr; n = ListNext(n)) sum += reinterpret_cast<Record*>(n)->value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_NodeListWalk)->Unit(benchmark::kMillisecond);

void BM_StdListWalk(benchmark::State& state) {
    std::list<int> list;
    for (int i = 0; i < kNodes; ++i) list.push_back(i);
    for (auto _ : state) {
        int64_t sum = 0;
        for (int v : list) sum += v;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_StdListWalk)->Unit(benchmark::kMillisecond);

// Unlinking nodes from the middle: every second node, found by walking.
void BM_NodeListRemoveEverySecond(benchmark::State& state) {
    std::vector<Record>& records = Records();
    NodeList list;
    int32_t count = 0;
    for (auto _ : state) {
        // Each pass takes nodes out, so the full list is linked again with the clock stopped.
        state.PauseTiming();
        ListInit(&list, &count);
        for (Record& r : records) ListAddTail(&list, &r.node, &count, kListCallerLocked);
        state.ResumeTiming();
        // Starts false, so the first node stays and those with values 1, 3, 5 and so on go,
        // leaving 500,000.
        bool drop = false;
        for (ListNode* n = ListFirst(&list); n != nullptr;) {
            // The successor is fetched while n is still linked; after ListRemove its links can no
            // longer be relied on for the walk.
            ListNode* next = ListNext(n);
            if (drop) ListRemove(n, &count, kListLockGlobal);
            drop = !drop;
            n = next;
        }
        benchmark::DoNotOptimize(count);
    }
    // Counts the nodes walked, twice the number unlinked.
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_NodeListRemoveEverySecond)->Unit(benchmark::kMillisecond);

void BM_StdListRemoveEverySecond(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::list<int> list;
        for (int i = 0; i < kNodes; ++i) list.push_back(i);
        state.ResumeTiming();
        bool drop = false;
        for (auto it = list.begin(); it != list.end();) {
            // erase returns the element after the erased one, so only the other branch advances.
            // It also frees the node, and that is part of the time measured.
            if (drop) it = list.erase(it);
            else ++it;
            drop = !drop;
        }
        benchmark::DoNotOptimize(list.size());
        // The 500,000 nodes left are freed off the clock; otherwise the list's destructor would
        // free them inside the timing.
        state.PauseTiming();
        list.clear();
        // The clock must run again before the body ends, since the next pass begins by pausing it.
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_StdListRemoveEverySecond)->Unit(benchmark::kMillisecond);

}  // namespace
