#include "platform/base/lock.h"

#include <cassert>
#include <chrono>

#include "platform/base/sanitizers.h"

namespace plat {

namespace {

// A wait of at most timeoutMs for the mutex. ThreadSanitizer does not see
// the steady-clock wait the library uses (pthread_mutex_clocklock), and would
// then take the later unlock for one by a thread that never locked: under it
// the wait runs against the system clock, which it does see.
bool LockWithin(std::timed_mutex& mutex, DWORD timeoutMs) {
#if VIDCRAFT_TSAN
    return mutex.try_lock_until(std::chrono::system_clock::now() + std::chrono::milliseconds(timeoutMs));
#else
    return mutex.try_lock_for(std::chrono::milliseconds(timeoutMs));
#endif
}

}  // namespace

bool RecursiveLock::TryEnter(const char* file, int line) {
    if (OwnedHere()) {
        Nest();
        return true;
    }
    if (!held_.try_lock()) return false;
    Took(file, line);
    return true;
}

bool RecursiveLock::Enter(DWORD timeoutMs, const char* file, int line) {
    if (timeoutMs == INFINITE) {
        Enter(file, line);
        return true;
    }
    if (OwnedHere()) {
        Nest();
        return true;
    }
    if (!LockWithin(held_, timeoutMs)) return false;
    Took(file, line);
    return true;
}

void RecursiveLock::LeaveOutermost() {
    const int depth = depth_.load(std::memory_order_relaxed);
    if (!OwnedHere() || depth == 0) {
        assert(!"RecursiveLock::Leave by a thread that does not hold the lock");
        return;
    }
    depth_.store(depth - 1, std::memory_order_relaxed);
    if (depth > 1) return;
    ownerTag_.store(nullptr, std::memory_order_relaxed);
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    file_.store(nullptr, std::memory_order_relaxed);
    line_.store(0, std::memory_order_relaxed);
    held_.unlock();
}

LockHolder RecursiveLock::Holder() const {
    // A report on another thread's hold: read until the holder stays the same
    // around the reads, so file and line belong to the thread named.
    for (;;) {
        const std::thread::id before = owner_.load(std::memory_order_acquire);
        LockHolder h;
        h.depth = depth_.load(std::memory_order_acquire);
        h.file = file_.load(std::memory_order_acquire);
        h.line = line_.load(std::memory_order_acquire);
        if (owner_.load(std::memory_order_acquire) != before) continue;
        h.held = before != std::thread::id() && h.depth > 0;
        if (!h.held) return LockHolder{};
        h.thread = before;
        return h;
    }
}

}  // namespace plat
