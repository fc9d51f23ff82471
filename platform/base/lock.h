// Re-entrant lock that remembers where its current holder took it, so that a
// hang can be reported with the source file and line of the holder.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/base/wintypes.h"

namespace plat {

struct LockHolder {
    bool held = false;
    std::thread::id thread;
    const char* file = nullptr;  // outermost Enter of the current holder
    int line = 0;
    int depth = 0;
};

class RecursiveLock {
public:
    RecursiveLock() = default;
    RecursiveLock(const RecursiveLock&) = delete;
    RecursiveLock& operator=(const RecursiveLock&) = delete;

    // Blocks until the lock is ours; nests when the calling thread holds it.
    // `file` must outlive the hold (a __FILE__ literal does).
    void Enter(const char* file, int line);
    // Takes the lock only if that needs no waiting.
    bool TryEnter(const char* file, int line);
    // Waits at most timeoutMs (real time; INFINITE waits forever); false on timeout.
    bool Enter(DWORD timeoutMs, const char* file, int line);
    // Undoes one Enter. Leaving a lock the caller does not hold is a programming
    // error: it is ignored (and asserts in debug builds) rather than corrupting
    // the owner's state.
    void Leave();

    bool IsHeldByCurrentThread() const;
    int Depth() const;  // nesting depth of the current holder, 0 when free
    LockHolder Holder() const;

private:
    void Took(const char* file, int line);  // held_ just taken by this thread

    // held_ is locked for as long as the lock is owned. Only the owner writes
    // ownerTag_, owner_, depth_, file_ and line_, so a thread that reads its
    // own tag from ownerTag_ holds the lock and nests without touching the
    // mutex or any shared cache line; the other threads read these fields
    // only to report on the holder. ownerTag_ is the address of a variable
    // each thread has its own of (cheaper to ask for than the thread's id).
    std::timed_mutex held_;
    std::atomic<const void*> ownerTag_{nullptr};
    std::atomic<std::thread::id> owner_{};
    std::atomic<int> depth_{0};
    std::atomic<const char*> file_{nullptr};
    std::atomic<int> line_{0};
};

// Holds a RecursiveLock for a scope.
class LockGuard {
public:
    LockGuard(RecursiveLock& lock, const char* file, int line) : lock_(lock) {
        lock_.Enter(file, line);
    }
    ~LockGuard() { lock_.Leave(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    RecursiveLock& lock_;
};

}  // namespace plat

#define PLAT_LOCK_GUARD(name, lock) ::plat::LockGuard name((lock), __FILE__, __LINE__)
