#include "core/system/program_lock.h"

#include <atomic>
#include <mutex>

namespace program_lock_detail {
constinit thread_local std::atomic<int>* tOwnEntries = nullptr;
}  // namespace program_lock_detail

namespace {

using program_lock_detail::tOwnEntries;

// The count of entries not yet left is kept per thread, so that entering and
// leaving write only the calling thread's own cache line; asking for the
// program-wide count (diagnostics) adds up the threads.
struct ThreadNesting {
    ThreadNesting();
    ~ThreadNesting();
    std::atomic<int> count{0};  // written by its own thread only
    ThreadNesting* next = nullptr;
    bool gone = false;  // this thread's record left the list: count into g_retired
};

std::mutex g_threadsLock;  // guards g_threads and each record's next
ThreadNesting* g_threads = nullptr;
// Entries of threads whose record is gone (a thread that ended holding a
// lock, or entering or leaving one while its thread-local records are torn down).
std::atomic<int> g_retired{0};

ThreadNesting::ThreadNesting() {
    std::lock_guard<std::mutex> hold(g_threadsLock);
    next = g_threads;
    g_threads = this;
}

ThreadNesting::~ThreadNesting() {
    std::lock_guard<std::mutex> hold(g_threadsLock);
    for (ThreadNesting** at = &g_threads; *at != nullptr; at = &(*at)->next) {
        if (*at == this) {
            *at = next;
            break;
        }
    }
    g_retired.fetch_add(count.load(std::memory_order_relaxed), std::memory_order_relaxed);
    gone = true;
    tOwnEntries = nullptr;
}

// Made on a thread's first entry (tOwnEntries, a variable of constant
// initial value, then points at its count: reaching it needs no check for a
// first use on every entry).
thread_local ThreadNesting tNesting;

}  // namespace

namespace program_lock_detail {

// The first entry of a thread, or one while its records are torn down.
void CountEntrySlow(int step) {
    ThreadNesting& own = tNesting;
    if (own.gone) {
        g_retired.fetch_add(step, std::memory_order_relaxed);
        return;
    }
    tOwnEntries = &own.count;
    own.count.store(own.count.load(std::memory_order_relaxed) + step, std::memory_order_relaxed);
}

// EnterLock found the lock not held by this thread (only this thread could
// have made it so since): it is taken.
void EnterOutermost(plat::RecursiveLock* lock, const char* file, int line) {
    if (lock == nullptr) return;
    lock->EnterUnheld(file, line);
    CountEntry(1);
}

// LeaveLock found the lock not held more than once by this thread: held
// once, it is given up; not held, nothing is done.
void LeaveOutermost(plat::RecursiveLock* lock) {
    if (lock == nullptr || !lock->IsHeldByCurrentThread()) return;
    CountEntry(-1);
    lock->LeaveLast();
}

}  // namespace program_lock_detail

int GetLockNestingCount() {
    std::lock_guard<std::mutex> hold(g_threadsLock);
    int total = g_retired.load(std::memory_order_relaxed);
    for (const ThreadNesting* t = g_threads; t != nullptr; t = t->next) total += t->count.load(std::memory_order_relaxed);
    return total;
}

LockHolder::LockHolder(plat::RecursiveLock* lock, const char* file, int line, intptr_t value)
    : lock_(lock), file_(file), line_(line), value_(value) {
    EnterLock(lock_, file_, line_);
}

LockHolder::~LockHolder() { LeaveLock(lock_); }
