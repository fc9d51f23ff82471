#pragma once
// The program's one draw lock. Every draw into an output device (the preview
// entries, the threaded drawer, the frame-cache callback) runs under it. It is
// re-entrant, and a thread waiting for it handles the messages other threads
// send it meanwhile: a drawing worker that sends the user-interface thread a
// message while the user-interface thread waits here cannot deadlock.

#include <mutex>
#include <thread>

#include "platform/base/event.h"

class DrawLock {
public:
    DrawLock() = default;
    DrawLock(const DrawLock&) = delete;
    DrawLock& operator=(const DrawLock&) = delete;

    // Blocks (handling sent messages) until the lock is ours; nests.
    void Enter();
    // Undoes one Enter; ignored when the caller does not hold the lock.
    void Leave();
    bool IsHeldByCurrentThread() const;

private:
    bool TryTake();

    mutable std::mutex m_;
    std::thread::id owner_;
    int depth_ = 0;
    // Signalled from the moment the lock is free until the next holder takes it.
    plat::Event free_{true, true};
};

DrawLock& GetDrawLock();

class DrawLockHold {
public:
    DrawLockHold() { GetDrawLock().Enter(); }
    ~DrawLockHold() { GetDrawLock().Leave(); }
    DrawLockHold(const DrawLockHold&) = delete;
    DrawLockHold& operator=(const DrawLockHold&) = delete;
};
