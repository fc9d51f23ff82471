#include "platform/base/lock.h"

#include <cassert>
#include <chrono>

namespace plat {

namespace {

bool IsOwner(const std::atomic<std::thread::id>& owner) {
    // Only this thread ever stores its own id, so a relaxed read that finds it is exact.
    return owner.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

}  // namespace

void RecursiveLock::Took(const char* file, int line) {
    file_.store(file, std::memory_order_relaxed);
    line_.store(line, std::memory_order_relaxed);
    depth_.store(1, std::memory_order_relaxed);
    owner_.store(std::this_thread::get_id(), std::memory_order_release);
}

void RecursiveLock::Enter(const char* file, int line) {
    if (IsOwner(owner_)) {
        depth_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    held_.lock();
    Took(file, line);
}

bool RecursiveLock::TryEnter(const char* file, int line) {
    if (IsOwner(owner_)) {
        depth_.fetch_add(1, std::memory_order_relaxed);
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
    if (IsOwner(owner_)) {
        depth_.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    if (!held_.try_lock_for(std::chrono::milliseconds(timeoutMs))) return false;
    Took(file, line);
    return true;
}

void RecursiveLock::Leave() {
    if (!IsOwner(owner_) || depth_.load(std::memory_order_relaxed) == 0) {
        assert(!"RecursiveLock::Leave by a thread that does not hold the lock");
        return;
    }
    if (depth_.fetch_sub(1, std::memory_order_relaxed) > 1) return;
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    file_.store(nullptr, std::memory_order_relaxed);
    line_.store(0, std::memory_order_relaxed);
    held_.unlock();
}

bool RecursiveLock::IsHeldByCurrentThread() const {
    return IsOwner(owner_) && depth_.load(std::memory_order_relaxed) > 0;
}

int RecursiveLock::Depth() const { return depth_.load(std::memory_order_relaxed); }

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
