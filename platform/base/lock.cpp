#include "platform/base/lock.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <chrono>
#include <ctime>

namespace plat {

namespace {

static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free,
              "the lock word is waited on as a plain int");

// Sleeps while *word still holds `expected`, at most `timeout` when given (a
// wake, a signal or a changed word end the sleep early: callers look again).
void FutexWait(std::atomic<int>& word, int expected, const timespec* timeout) {
    syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAIT_PRIVATE, expected, timeout, nullptr, 0);
}

void FutexWakeOne(std::atomic<int>& word) {
    syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

}  // namespace

// A waiter marks the word contended before it sleeps, and takes the lock by
// the same exchange that finds it free: a leave that finds the mark wakes one
// sleeper, which then holds it marked (at worst one wake too many later).
void RecursiveLock::WaitAndTake() {
    while (state_.exchange(kContended, std::memory_order_acquire) != kFree) FutexWait(state_, kContended, nullptr);
}

bool RecursiveLock::WaitAndTakeFor(DWORD timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (state_.exchange(kContended, std::memory_order_acquire) != kFree) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;  // the mark stays: the holder's leave wakes nobody or another waiter
        const timespec wait{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
        FutexWait(state_, kContended, &wait);
    }
    return true;
}

bool RecursiveLock::TryEnter(const char* file, int line) {
    if (OwnedHere()) {
        Nest();
        return true;
    }
    if (!TakeIfFree()) return false;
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
    if (!TakeIfFree() && !WaitAndTakeFor(timeoutMs)) return false;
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
    if (state_.exchange(kFree, std::memory_order_release) == kContended) FutexWakeOne(state_);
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
