#pragma once
// The entry points every critical section of the program goes through. They
// pass the caller's source file and line to the lock, so that a hang can be
// reported with where the holder took it, and keep a program-wide count of
// entries not yet left (for diagnostics). They add nothing else: re-entry by
// the holding thread is allowed, and every enter needs its leave.

#include <cstdint>

#include "platform/base/lock.h"

// Enters the lock (a null lock does nothing); `file` must outlive the hold
// (a __FILE__ literal does).
void EnterLock(plat::RecursiveLock* lock, const char* file, int line);
// Leaves it. Leaving a lock the calling thread does not hold does nothing.
void LeaveLock(plat::RecursiveLock* lock);
// The same; the source file and line of the leaving caller are not needed.
void LeaveLock(plat::RecursiveLock* lock, const char* file, int line);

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
