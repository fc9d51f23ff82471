#pragma once
// The entry points every critical section of the program goes through. They
// pass the caller's source file and line to the lock, so that a hang can be
// reported with where the holder took it, and keep a program-wide count of
// entries not yet left (for diagnostics). They add nothing else: re-entry by
// the holding thread is allowed, and every enter needs its leave.

#include <atomic>
#include <cstdint>

#include "platform/base/lock.h"

namespace program_lock_detail {

// The calling thread's count of entries not yet left, once the thread has
// one (null before its first entry and after its records are torn down).
// Only its own thread writes it; the diagnostics add the threads' counts up.
extern constinit thread_local std::atomic<int>* tOwnEntries;
void CountEntrySlow(int step);  // makes the thread's record, or counts without it
inline void CountEntry(int step) {
    if (std::atomic<int>* own = tOwnEntries) {
        own->store(own->load(std::memory_order_relaxed) + step, std::memory_order_relaxed);
        return;
    }
    CountEntrySlow(step);
}
// The entries that take or give up the lock itself (and a null lock).
void EnterOutermost(plat::RecursiveLock* lock, const char* file, int line);
void LeaveOutermost(plat::RecursiveLock* lock);

}  // namespace program_lock_detail

// Enters the lock (a null lock does nothing); `file` must outlive the hold
// (a __FILE__ literal does). Entering a lock the thread holds already runs
// in place, without a call: the getters of an object that nest inside its
// holder's entry cost a few instructions each.
inline void EnterLock(plat::RecursiveLock* lock, const char* file, int line) {
    if (lock != nullptr && lock->TryNest()) {
        program_lock_detail::CountEntry(1);
        return;
    }
    program_lock_detail::EnterOutermost(lock, file, line);
}
// Leaves it. Leaving a lock the calling thread does not hold does nothing.
inline void LeaveLock(plat::RecursiveLock* lock) {
    if (lock != nullptr && lock->TryUnnest()) {
        program_lock_detail::CountEntry(-1);
        return;
    }
    program_lock_detail::LeaveOutermost(lock);
}
// The same; the source file and line of the leaving caller are not needed.
inline void LeaveLock(plat::RecursiveLock* lock, const char*, int) { LeaveLock(lock); }

// Entries through EnterLock, over all threads, not yet left.
int GetLockNestingCount();

// Enters a lock through EnterLock for a scope and leaves it through LeaveLock.
// The value is the caller's own (kept for diagnostics).
class LockHolder {
public:
    LockHolder(plat::RecursiveLock* lock, const char* file, int line, intptr_t value = 0);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    plat::RecursiveLock* Lock() const { return lock_; }
    const char* File() const { return file_; }
    int Line() const { return line_; }
    intptr_t Value() const { return value_; }

private:
    plat::RecursiveLock* lock_;
    const char* file_;
    int line_;
    intptr_t value_;
};

// Holds `lock` (a RecursiveLock*) for the rest of the scope, with this source line.
#define VC_LOCK_HOLDER(name, lock) LockHolder name((lock), __FILE__, __LINE__)
