#pragma once
// The mode lock: a reference-counted object over a CMsgCriticalSection. An
// owner makes one before it creates a mode and hands it to the mode, which
// takes it around its record and its graph; the owner holds it around the
// release of its mode, so a thread that paints never meets a released mode.

#include "engine/video/modes/video_mode.h"

class CMsgCriticalSection;

// A new lock with one reference (the caller's).
IQzVideoModeLock* CreateVideoModeLock();
// The critical section inside one of our locks; null for another object.
CMsgCriticalSection* VideoModeLockSection(IQzVideoModeLock* lock);

// Holds a lock (or nothing, for null) for a scope.
class VideoModeLockHold {
public:
    explicit VideoModeLockHold(IQzVideoModeLock* lock) : lock_(lock) {
        if (lock_ != nullptr) lock_->Lock();
    }
    ~VideoModeLockHold() {
        if (lock_ != nullptr) lock_->Unlock();
    }
    VideoModeLockHold(const VideoModeLockHold&) = delete;
    VideoModeLockHold& operator=(const VideoModeLockHold&) = delete;

private:
    IQzVideoModeLock* lock_;
};
