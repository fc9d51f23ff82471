#include "engine/video/output/draw_lock.h"

#include "platform/ui/message_queue.h"

bool DrawLock::TryTake() {
    std::lock_guard hold(m_);
    const std::thread::id me = std::this_thread::get_id();
    if (depth_ > 0 && owner_ != me) return false;
    owner_ = me;
    if (depth_++ == 0) free_.Reset();
    return true;
}

void DrawLock::Enter() {
    // The event stays set while the lock is free, so a release between the
    // failed try and the wait is never missed.
    while (!TryTake()) plat::ui::WaitDispatchingMessages(free_);
}

void DrawLock::Leave() {
    std::lock_guard hold(m_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id()) return;
    if (--depth_ == 0) {
        owner_ = std::thread::id();
        free_.Set();
    }
}

bool DrawLock::IsHeldByCurrentThread() const {
    std::lock_guard hold(m_);
    return depth_ > 0 && owner_ == std::this_thread::get_id();
}

DrawLock& GetDrawLock() {
    static DrawLock* lock = new DrawLock();  // lives to the end: draws may run during exit
    return *lock;
}
