#include "platform/base/lock.h"

#include <cassert>
#include <chrono>

namespace plat {

namespace {

// Names the calling thread for ownerTag_.
thread_local const char tThreadTag = 0;

bool IsOwner(const std::atomic<const void*>& tag) {
    // Only this thread ever stores its own tag, so a relaxed read that finds it is exact.
    return tag.load(std::memory_order_relaxed) == &tThreadTag;
}

// Only the holder changes the depth: a plain load and store, no locked instruction.
void Nest(std::atomic<int>& depth) { depth.store(depth.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

}  // namespace

void RecursiveLock::Took(const char* file, int line) {
    file_.store(file, std::memory_order_relaxed);
    line_.store(line, std::memory_order_relaxed);
    depth_.store(1, std::memory_order_relaxed);
    owner_.store(std::this_thread::get_id(), std::memory_order_release);
    ownerTag_.store(&tThreadTag, std::memory_order_relaxed);
}

void RecursiveLock::Enter(const char* file, int line) {
    if (IsOwner(ownerTag_)) {
        Nest(depth_);
        return;
    }
    held_.lock();
    Took(file, line);
}

bool RecursiveLock::TryEnter(const char* file, int line) {
    if (IsOwner(ownerTag_)) {
        Nest(depth_);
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
    if (IsOwner(ownerTag_)) {
        Nest(depth_);
        return true;
    }
    if (!held_.try_lock_for(std::chrono::milliseconds(timeoutMs))) return false;
    Took(file, line);
    return true;
}

void RecursiveLock::Leave() {
    const int depth = depth_.load(std::memory_order_relaxed);
    if (!IsOwner(ownerTag_) || depth == 0) {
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

bool RecursiveLock::IsHeldByCurrentThread() const {
    return IsOwner(ownerTag_) && depth_.load(std::memory_order_relaxed) > 0;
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
