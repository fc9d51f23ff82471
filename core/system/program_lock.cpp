#include "core/system/program_lock.h"

#include <atomic>

namespace {

std::atomic<int> g_lockNesting{0};

}  // namespace

void EnterLock(plat::RecursiveLock* lock, const char* file, int line) {
    if (lock == nullptr) return;
    lock->Enter(file, line);
    g_lockNesting.fetch_add(1, std::memory_order_relaxed);
}

void LeaveLock(plat::RecursiveLock* lock) {
    if (lock == nullptr || !lock->IsHeldByCurrentThread()) return;
    g_lockNesting.fetch_sub(1, std::memory_order_relaxed);
    lock->Leave();
}

void LeaveLock(plat::RecursiveLock* lock, const char*, int) { LeaveLock(lock); }

int GetLockNestingCount() { return g_lockNesting.load(std::memory_order_relaxed); }

LockHolder::LockHolder(plat::RecursiveLock* lock, const char* file, int line, intptr_t value)
    : lock_(lock), file_(file), line_(line), value_(value) {
    EnterLock(lock_, file_, line_);
}

LockHolder::~LockHolder() { LeaveLock(lock_); }
