/*
 * Takes and releases a re-entrant lock whose waiters go on answering sent messages. The mutex m_
 * guards the owner, the depth and the place of taking, and is held only for short steps, not while
 * a thread waits. Waiting is done on the event free_, which is set while depth_ is 0. Lock repeats
 * TryTake until it succeeds or the time is used up, and the outermost Unlock sets the event again.
 */
#include "platform/ui/msg_critical_section.h"

#include <chrono>

#include "platform/ui/message_queue.h"

bool CMsgCriticalSection::TryTake(const char* file, int line) {
    std::lock_guard hold(m_);
    const std::thread::id me = std::this_thread::get_id();
    if (depth_ > 0 && owner_ != me) return false;
    // Only the outermost take records owner and place: a nested one raises depth_ from 1 to 2 and
    // leaves file_ and line_ alone.
    if (depth_++ == 0) {
        owner_ = me;
        file_ = file;
        line_ = line;
        free_.Reset();
    }
    return true;
}

bool CMsgCriticalSection::TryLock(const char* file, int line) { return TryTake(file, line); }

bool CMsgCriticalSection::Lock(DWORD timeoutMs, const char* file, int line) {
    const auto start = std::chrono::steady_clock::now();
    while (!TryTake(file, line)) {
        DWORD left = INFINITE;
        if (timeoutMs != INFINITE) {
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            // The limit covers the whole call: of 100 ms with 30 spent, the next wait gets 70.
            // Returning here first keeps the subtraction from wrapping.
            if (spent.count() >= timeoutMs) return false;
            left = timeoutMs - static_cast<DWORD>(spent.count());
        }
        // Woken by a release (or a sent message, which the wait runs) and tries
        // again: another waiter may have taken the lock first.
        plat::ui::WaitDispatchingMessages(free_, left);
    }
    return true;
}

void CMsgCriticalSection::Unlock() {
    std::lock_guard hold(m_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id()) return;
    if (--depth_ == 0) {
        owner_ = std::thread::id();
        file_ = nullptr;
        line_ = 0;
        free_.Set();
    }
}

bool CMsgCriticalSection::IsHeldByCurrentThread() const {
    std::lock_guard hold(m_);
    return depth_ > 0 && owner_ == std::this_thread::get_id();
}

plat::LockHolder CMsgCriticalSection::Holder() const {
    std::lock_guard hold(m_);
    plat::LockHolder h;
    h.held = depth_ > 0;
    h.thread = owner_;
    h.file = file_;
    h.line = line_;
    h.depth = depth_;
    return h;
}

void LockMsgCriticalSection(CMsgCriticalSection* lock, const char* file, int line) {
    if (lock) lock->Lock(file, line);
}

void UnlockMsgCriticalSection(CMsgCriticalSection* lock, const char*, int) {
    if (lock) lock->Unlock();
}
