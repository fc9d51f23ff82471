#pragma once
// The program-wide playback lock: the one re-entrant lock that the audio
// output pump takes for every buffer it mixes and that undo and redo hold
// while they copy a snapshot back into a project, so that playback never
// mixes a half-restored arrangement.
//
// Lock order: the playback lock before the list-access lock. Code holding
// the list-access lock never waits for the playback lock.

#include "platform/base/lock.h"

plat::RecursiveLock& PlaybackLock();

// Enter and leave with the caller's source position (kept for hang reports).
void EnterPlaybackLock(const char* file, int line);
void LeavePlaybackLock();

// Holds the playback lock for a scope.
#define PLAYBACK_LOCK_GUARD(name) PLAT_LOCK_GUARD(name, PlaybackLock())
