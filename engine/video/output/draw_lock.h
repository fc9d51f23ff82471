#pragma once
// The program's one draw lock. Every draw into an output device (the preview
// entries, the threaded drawer, the frame-cache callback) runs under it. It is
// a message-dispatching lock: re-entrant, and a thread waiting for it handles
// the messages other threads send it meanwhile, so a drawing worker that sends
// the user-interface thread a message while the user-interface thread waits
// here cannot deadlock.

#include "platform/ui/msg_critical_section.h"

class DrawLock {
public:
    DrawLock() = default;
    DrawLock(const DrawLock&) = delete;
    DrawLock& operator=(const DrawLock&) = delete;

    // Blocks (handling sent messages) until the lock is ours; nests. The
    // place is kept for diagnostics only.
    void Enter(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        LockMsgCriticalSection(&section_, file, line);
    }
    // Undoes one Enter; ignored when the caller does not hold the lock.
    void Leave() { UnlockMsgCriticalSection(&section_, nullptr, 0); }
    bool IsHeldByCurrentThread() const { return section_.IsHeldByCurrentThread(); }
    // The lock itself, for code that locks it by pointer.
    CMsgCriticalSection& Section() { return section_; }

private:
    CMsgCriticalSection section_;
};

DrawLock& GetDrawLock();

class DrawLockHold {
public:
    DrawLockHold(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        GetDrawLock().Enter(file, line);
    }
    ~DrawLockHold() { GetDrawLock().Leave(); }
    DrawLockHold(const DrawLockHold&) = delete;
    DrawLockHold& operator=(const DrawLockHold&) = delete;
};
