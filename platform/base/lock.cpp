#include "platform/base/lock.h"

#include <cassert>
#include <chrono>

namespace plat {

bool RecursiveLock::TakeLocked(const char* file, int line) {
    const auto me = std::this_thread::get_id();
    if (depth_ > 0 && owner_ == me) {
        ++depth_;
        return true;
    }
    if (depth_ > 0) return false;
    owner_ = me;
    depth_ = 1;
    file_ = file;
    line_ = line;
    return true;
}

void RecursiveLock::Enter(const char* file, int line) {
    std::unique_lock lk(m_);
    freed_.wait(lk, [&] { return TakeLocked(file, line); });
}

bool RecursiveLock::TryEnter(const char* file, int line) {
    std::lock_guard lk(m_);
    return TakeLocked(file, line);
}

bool RecursiveLock::Enter(DWORD timeoutMs, const char* file, int line) {
    if (timeoutMs == INFINITE) {
        Enter(file, line);
        return true;
    }
    std::unique_lock lk(m_);
    return freed_.wait_for(lk, std::chrono::milliseconds(timeoutMs),
                           [&] { return TakeLocked(file, line); });
}

void RecursiveLock::Leave() {
    std::unique_lock lk(m_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id()) {
        assert(!"RecursiveLock::Leave by a thread that does not hold the lock");
        return;
    }
    if (--depth_ > 0) return;
    owner_ = std::thread::id();
    file_ = nullptr;
    line_ = 0;
    lk.unlock();
    freed_.notify_one();
}

bool RecursiveLock::IsHeldByCurrentThread() const {
    std::lock_guard lk(m_);
    return depth_ > 0 && owner_ == std::this_thread::get_id();
}

int RecursiveLock::Depth() const {
    std::lock_guard lk(m_);
    return depth_;
}

LockHolder RecursiveLock::Holder() const {
    std::lock_guard lk(m_);
    LockHolder h;
    h.held = depth_ > 0;
    if (h.held) {
        h.thread = owner_;
        h.file = file_;
        h.line = line_;
        h.depth = depth_;
    }
    return h;
}

}  // namespace plat
