#pragma once
// The program mutex: one process-wide mutex, unowned at start, that the video
// engine's draw entry and the video effect plug-in host take around their
// work. A thread waiting for it goes on answering the messages other threads
// send to it, so a user-interface thread waiting here cannot deadlock with a
// worker that is sending to it while holding the mutex.

#include "platform/base/event.h"
#include "platform/base/lock.h"

class ProgramMutex {
public:
    ProgramMutex();
    ProgramMutex(const ProgramMutex&) = delete;
    ProgramMutex& operator=(const ProgramMutex&) = delete;

    // Waits without time limit, handling messages sent to the calling thread
    // meanwhile. Re-entrant: the holder may take it again (and releases it as
    // often).
    void Acquire(const char* file, int line);
    // Takes it only when that needs no waiting.
    bool TryAcquire(const char* file, int line);
    // Undoes one Acquire; false when the calling thread does not hold it.
    bool Release();
    bool IsHeldByCurrentThread() const;

private:
    plat::RecursiveLock lock_;
    // Set by every last release; a waiter takes the signal and tries again.
    plat::Event released_;
};

// The one program mutex. It lives until the process ends (it is never
// destroyed, so threads still running at exit may use it).
ProgramMutex& GetProgramMutex();
