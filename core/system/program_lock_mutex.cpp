#include "core/system/program_lock_mutex.h"

#include "platform/ui/message_queue.h"

ProgramMutex::ProgramMutex() : released_(false, false) {}

void ProgramMutex::Acquire(const char* file, int line) {
    // Every release that frees the mutex sets the event, so a waiter that
    // failed to take it either sees that signal or finds the mutex free.
    while (!lock_.TryEnter(file, line)) plat::ui::WaitDispatchingMessages(released_, INFINITE);
}

bool ProgramMutex::TryAcquire(const char* file, int line) { return lock_.TryEnter(file, line); }

bool ProgramMutex::Release() {
    if (!lock_.IsHeldByCurrentThread()) return false;
    const bool last = lock_.Depth() == 1;
    lock_.Leave();
    if (last) released_.Set();
    return true;
}

bool ProgramMutex::IsHeldByCurrentThread() const { return lock_.IsHeldByCurrentThread(); }

ProgramMutex& GetProgramMutex() {
    static ProgramMutex* const mutex = new ProgramMutex;
    return *mutex;
}
