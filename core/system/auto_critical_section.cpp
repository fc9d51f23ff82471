/*
 * Pairs each Enter of the attached lock with one Leave, using a flag that turns repeated Lock or
 * Unlock calls into no-ops.
 */
#include "core/system/auto_critical_section.h"

CAutoCriticalSection::CAutoCriticalSection(plat::RecursiveLock* lock, bool enterNow, const char* file, int line)
    : lock_(lock) {
    if (enterNow) Lock(file, line);
}

CAutoCriticalSection::~CAutoCriticalSection() { Unlock(); }

void CAutoCriticalSection::Attach(plat::RecursiveLock* lock, bool enter, const char* file, int line) {
    // Must come before lock_ changes, or the old lock would stay entered.
    Unlock();
    lock_ = lock;
    if (enter) Lock(file, line);
}

void CAutoCriticalSection::Lock(const char* file, int line) {
    if (held_ || lock_ == nullptr) return;
    lock_->Enter(file, line);
    held_ = true;
}

void CAutoCriticalSection::Unlock() {
    if (!held_) return;
    held_ = false;
    lock_->Leave();
}
