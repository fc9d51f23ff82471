// A lock for code that runs on user-interface threads as well as on workers:
// re-entrant for its holder, and a thread waiting for it keeps handling the
// messages other threads send it. A worker that holds the lock and sends a
// message to a window of a thread that is waiting for the same lock gets its
// answer, so neither waits for the other for ever. Posted messages and input
// stay queued while a thread waits here.
#pragma once

#include <mutex>
#include <thread>

#include "platform/base/event.h"
#include "platform/base/lock.h"
#include "platform/base/wintypes.h"

class CMsgCriticalSection {
public:
    CMsgCriticalSection() = default;
    CMsgCriticalSection(const CMsgCriticalSection&) = delete;
    CMsgCriticalSection& operator=(const CMsgCriticalSection&) = delete;

    // Blocks until the lock is the calling thread's, running sent messages
    // meanwhile; nests when the calling thread holds it already. `file` must
    // outlive the hold (a __FILE__ literal does); it and `line` only say who
    // holds the lock when a hang is looked into.
    void Lock(const char* file = nullptr, int line = 0) { Lock(INFINITE, file, line); }
    // As Lock, but waits at most timeoutMs of real time; false when it did
    // not get the lock in that time.
    bool Lock(DWORD timeoutMs, const char* file = nullptr, int line = 0);
    // Takes the lock only if that needs no waiting.
    bool TryLock(const char* file = nullptr, int line = 0);
    // Undoes one Lock. A thread that does not hold the lock changes nothing.
    void Unlock();

    bool IsHeldByCurrentThread() const;
    // The holder and where it took the lock (held false when free).
    plat::LockHolder Holder() const;

private:
    bool TryTake(const char* file, int line);

    mutable std::mutex m_;  // guards the members below
    std::thread::id owner_;
    int depth_ = 0;
    const char* file_ = nullptr;
    int line_ = 0;
    // Set from the moment the lock is free until the next holder takes it, so
    // a release between a failed try and the wait is never missed.
    plat::Event free_{true, true};
};

// Lock and unlock by pointer, with the caller's place for diagnostics; a
// null pointer does nothing.
void LockMsgCriticalSection(CMsgCriticalSection* lock, const char* file, int line);
void UnlockMsgCriticalSection(CMsgCriticalSection* lock, const char* file, int line);

// Holds a CMsgCriticalSection for a scope.
class CMsgAutoLock {
public:
    CMsgAutoLock(CMsgCriticalSection& lock, const char* file = nullptr, int line = 0) : lock_(lock) {
        lock_.Lock(file, line);
    }
    ~CMsgAutoLock() { lock_.Unlock(); }
    CMsgAutoLock(const CMsgAutoLock&) = delete;
    CMsgAutoLock& operator=(const CMsgAutoLock&) = delete;

private:
    CMsgCriticalSection& lock_;
};
