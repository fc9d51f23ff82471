#include "core/system/program_lock.h"

#include <atomic>
#include <mutex>

namespace {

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

// The calling thread's record once made, and null again once it is gone: a
// variable of constant initial value, so reaching it needs no check for a
// first use on every entry (tNesting itself is made on first use).
thread_local ThreadNesting* tRecord = nullptr;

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
    tRecord = nullptr;
}

thread_local ThreadNesting tNesting;

// The first entry of a thread, or one while its records are torn down.
[[gnu::noinline]] void AddNestingSlow(int step) {
    ThreadNesting& own = tNesting;
    if (own.gone) {
        g_retired.fetch_add(step, std::memory_order_relaxed);
        return;
    }
    tRecord = &own;
    own.count.store(own.count.load(std::memory_order_relaxed) + step, std::memory_order_relaxed);
}

inline void AddNesting(int step) {
    if (ThreadNesting* const own = tRecord) {  // never a record that is gone
        own->count.store(own->count.load(std::memory_order_relaxed) + step, std::memory_order_relaxed);
        return;
    }
    AddNestingSlow(step);
}

}  // namespace

void EnterLock(plat::RecursiveLock* lock, const char* file, int line) {
    if (lock == nullptr) return;
    lock->Enter(file, line);
    AddNesting(1);
}

void LeaveLock(plat::RecursiveLock* lock) {
    if (lock == nullptr || !lock->IsHeldByCurrentThread()) return;
    AddNesting(-1);
    lock->Leave();
}

void LeaveLock(plat::RecursiveLock* lock, const char*, int) { LeaveLock(lock); }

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
