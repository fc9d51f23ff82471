#include "model/records/playback_lock.h"

plat::RecursiveLock& PlaybackLock() {
    // Made on first use and never destroyed: the audio thread may still take it during exit.
    static plat::RecursiveLock* const lock = new plat::RecursiveLock;
    return *lock;
}

void EnterPlaybackLock(const char* file, int line) { PlaybackLock().Enter(file, line); }

void LeavePlaybackLock() { PlaybackLock().Leave(); }
