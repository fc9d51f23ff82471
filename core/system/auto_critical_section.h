#pragma once
// Scoped holder of a re-entrant lock that can be attached, released and taken
// again within its scope; it leaves the lock on destruction when it holds it.
// The lock remembers the caller's file and line for hang reports.

#include "platform/base/lock.h"

class CAutoCriticalSection {
public:
    // Attaches the lock (may be null) and enters it when enterNow is set.
    explicit CAutoCriticalSection(plat::RecursiveLock* lock, bool enterNow = true,
                                  const char* file = __builtin_FILE(), int line = __builtin_LINE());
    virtual ~CAutoCriticalSection();
    CAutoCriticalSection(const CAutoCriticalSection&) = delete;
    CAutoCriticalSection& operator=(const CAutoCriticalSection&) = delete;

    // Leaves the lock held, attaches the new one and enters it when enter is set.
    void Attach(plat::RecursiveLock* lock, bool enter, const char* file = __builtin_FILE(),
                int line = __builtin_LINE());
    // Enters unless already held by this object.
    void Lock(const char* file = __builtin_FILE(), int line = __builtin_LINE());
    // Leaves when held by this object.
    void Unlock();
    bool IsHeld() const { return held_; }

private:
    plat::RecursiveLock* lock_ = nullptr;
    bool held_ = false;
};
