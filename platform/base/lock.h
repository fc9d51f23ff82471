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
    // `file` must outlive the hold (a __FILE__ literal does). A nested entry
    // is a load, a compare and a store, in place.
    void Enter(const char* file, int line) {
        if (!TryNest()) EnterUnheld(file, line);
    }
    // Takes the lock only if that needs no waiting.
    bool TryEnter(const char* file, int line);
    // Waits at most timeoutMs (real time; INFINITE waits forever); false on timeout.
    bool Enter(DWORD timeoutMs, const char* file, int line);
    // Undoes one Enter. Leaving a lock the caller does not hold is a programming
    // error: it is ignored (and asserts in debug builds) rather than corrupting
    // the owner's state.
    void Leave() {
        if (!TryUnnest()) LeaveOutermost();
    }

    // One more entry by the thread that holds the lock: true when the
    // calling thread held it (and now holds it once more), false (nothing
    // done) when it must be entered the ordinary way.
    bool TryNest() {
        if (!OwnedHere()) return false;
        Nest();
        return true;
    }
    // Undoes a nested entry: true when the calling thread held the lock more
    // than once, false (nothing done) when this would be the last leave.
    bool TryUnnest() {
        const int depth = depth_.load(std::memory_order_relaxed);
        if (depth <= 1 || !OwnedHere()) return false;
        depth_.store(depth - 1, std::memory_order_relaxed);
        return true;
    }

    // The two halves of Enter and Leave for a caller that has asked TryNest
    // or TryUnnest already and been told no: the lock is taken (the calling
    // thread does not hold it), or given up (the calling thread holds it
    // once; a leave it does not hold is ignored, as with Leave).
    void EnterUnheld(const char* file, int line) {
        held_.lock();
        Took(file, line);
    }
    void LeaveLast() { LeaveOutermost(); }

    bool IsHeldByCurrentThread() const { return OwnedHere() && depth_.load(std::memory_order_relaxed) > 0; }
    int Depth() const { return depth_.load(std::memory_order_relaxed); }  // of the current holder, 0 when free
    LockHolder Holder() const;

private:
    // Names the calling thread in ownerTag_: the address of a variable each
    // thread has its own of (cheaper to ask for than the thread's id).
    static inline thread_local const char threadTag_ = 0;

    // Only this thread ever stores its own tag, so a relaxed read that finds
    // it is exact.
    bool OwnedHere() const { return ownerTag_.load(std::memory_order_relaxed) == &threadTag_; }
    // Only the holder changes the depth: a plain load and store, no locked instruction.
    void Nest() { depth_.store(depth_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
    void LeaveOutermost();  // the last leave of a hold (or a wrong one)
    // held_ just taken by this thread.
    void Took(const char* file, int line) {
        file_.store(file, std::memory_order_relaxed);
        line_.store(line, std::memory_order_relaxed);
        depth_.store(1, std::memory_order_relaxed);
        owner_.store(std::this_thread::get_id(), std::memory_order_release);
        ownerTag_.store(&threadTag_, std::memory_order_relaxed);
    }

    // held_ is locked for as long as the lock is owned. Only the owner writes
    // ownerTag_, owner_, depth_, file_ and line_, so a thread that reads its
    // own tag from ownerTag_ holds the lock and nests without touching the
    // mutex or any shared cache line; the other threads read these fields
    // only to report on the holder.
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
