#include "model/records/playback_lock.h"

#include <new>

plat::RecursiveLock& PlaybackLock() {
    // Made on first use in static storage and never destroyed: the audio
    // thread may still take it during exit, and a first use on the output
    // pump allocates nothing.
    alignas(plat::RecursiveLock) static unsigned char storage[sizeof(plat::RecursiveLock)];
    static plat::RecursiveLock* const lock = new (storage) plat::RecursiveLock;
    return *lock;
}

void EnterPlaybackLock(const char* file, int line) { PlaybackLock().Enter(file, line); }

void LeavePlaybackLock() { PlaybackLock().Leave(); }
