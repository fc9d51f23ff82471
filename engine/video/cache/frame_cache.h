#pragma once
// The dynamic frame cache. During playback the user-interface thread renders
// frames of the arrangement ahead of the play position (a few per 20 ms
// timer tick) into the out cache; the playback engine's high-priority timer
// thread shows each frame from memory when it is due and evicts the frames
// that were shown. A frame the timer does not find marks the cache
// overloaded (one beep per overload) and the newest cached frame is shown
// instead. The in cache of source frames has its lookup and store switched
// off, so it never holds an entry.
//
// Locks: the out-cache lock guards the out lists, the in-cache lock the in
// lists; where both are needed the out-cache lock comes first. Painting
// never happens under either: a frame is taken with its own reference, the
// lock is left, then the frame is painted (the drawing code takes the draw
// and bitmap locks, which the user-interface thread holds while it stores).
// Order: playback lock -> out-cache -> in-cache.
//
// Memory: entries come from counted memory (type 47). With cache memory
// management on (`NoUseDynamicFrameCacheMemoryManagement` 0) an evicted
// entry keeps its frame and waits in the free list for the next store,
// which releases that frame and reuses the entry: steady playback allocates
// no entries. Stores keep the out list at `MaxFrameCaches` entries or fewer.

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/memory/node_list.h"
#include "platform/base/lock.h"

struct IQZVideoFrame;
struct ProjektInfo;
struct ProgramSettings;

inline constexpr int32_t kFrameCacheMemType = 47;
// Eviction leaves at least this many entries in the out list.
inline constexpr int32_t kOutCacheKeptEntries = 5;
// Bits of sb_CacheFlags.
inline constexpr int32_t kCachePreloadStarted = 0x1;
inline constexpr int32_t kCachePreloadRunning = 0x2;
inline constexpr int32_t kCacheOverloaded = 0x10;
// The main frame's beep request and the progress text of the preload.
inline constexpr uint32_t kCacheFaultBeepMessage = 1200;
inline constexpr uint32_t kCacheFaultBeepHertz = 1000;
inline constexpr uint32_t kCacheFaultBeepMillis = 100;
inline constexpr int32_t kPreloadProgressString = 1586;  // "Preloading..."
// The settings flag word's bit for the playback engine's raised priority.
inline constexpr int32_t FLAG_AVI_PRIO = 0x400000;

// One cached frame; the same record serves both caches.
struct FrameCacheEntry {
    ListNode node;
    ProjektInfo* project;   // the arrangement (out) or media project (in)
    int32_t tag;            // 1 in the out cache
    IQZVideoFrame* frame;   // one reference
    int32_t height;
    int32_t width;
    int32_t frameNumber;
    uint32_t lastAccess;    // tick of the last store or hit
    int32_t hits;
    int32_t objectFrame;    // in cache: the arrangement frame the source frame was read for
    uint8_t shown;          // out cache: handed out last; never evicted
    uint8_t releasable;     // in cache: may be dropped
    int32_t outSequence;
    int32_t inSequence;
};

plat::RecursiveLock& OutCacheLock();
plat::RecursiveLock& InCacheLock();

// Frame numbers at the project's frame rate (25 when it has none).
int32_t CachePositionToFrameRounded(const ProjektInfo* project, int64_t position);
int32_t CachePositionToFrameTruncated(const ProjektInfo* project, int64_t position);
int32_t CacheFrameToPosition(const ProjektInfo* project, int32_t frame);

// Out cache on: the setting, and a usable hardware mixer where the video mode has one.
bool IsOutCacheEnabled();
// Enabled and (when CacheOptions bit 0x2) the project's play unit started or
// running; always while the render benchmark runs.
bool IsOutCacheActive(ProjektInfo* project);
// The render benchmark treats the out cache as active.
void SetFrameCacheBenchmarkRunning(bool running);

// The first entry with the position's frame number (any project), or null.
// Take the out-cache lock around the call and the use of the entry.
FrameCacheEntry* FindOutFrame(ProjektInfo* project, int32_t position);
// The cached frame with one reference for the caller, marked shown; null on a miss.
IQZVideoFrame* GetOutFrameFromCache(ProjektInfo* project, int32_t position);
// 1 stored (the entry holds its own reference), 0 not stored.
int32_t StoreOutFrame(ProjektInfo* project, IQZVideoFrame* frame, int32_t position);
// Renders the frame through the drawing code, which stores it. 0.
int32_t RenderFrameIntoCache(ProjektInfo* project, int32_t position);
// The main frame's timer tick while playing: renders the missing frames
// ahead of the play frame, at most `NumberOfReLoadFrames` (a hardware output
// device's buffer gets each of them too), chosen first and rendered at once
// through the drawing code's run (IFrameCacheHost::RenderFrameRun), stored
// in order. The number rendered. `stop`, when given, is read between two
// frames: once set (by another thread) the rest is left unrendered.
int32_t PrepCacheFrame(ProjektInfo* project, const std::atomic<bool>* stop = nullptr);
// The preload when a play unit starts: `NumberOfPreLoadFrames` frames from
// the position; for a hardware output device as many as its buffer holds
// (at most that), each handed to the device. The frames it renders render
// at once, as the tick's do.
void FillOutCacheAtPlayStart(ProjektInfo* project, int32_t position);
// The high-priority timer path: shows the frame due at the position. 0.
int32_t ShowCachedFrame(ProjektInfo* project, int32_t position);
// Drops the oldest entries while more than five remain and the oldest is not
// the shown one; true when at least one went.
bool EvictOutFrames(ProjektInfo* project);
bool IsCacheOverloaded(ProjektInfo* project);
// Clears the overload once more than `NumberOfPreLoadFrames` frames lie ahead.
void ResetCacheOverload(ProjektInfo* project, int32_t position);

void FlushOutCache();
void FlushInCache();
// Under the playback lock: both caches and the debug plot. The playback
// engine calls it when a play unit stops.
void FlushAllFrameCaches(ProjektInfo* project);
// The project's pictures of kinds 0 and 1; for an arrangement both caches.
void FlushProjectFrameCaches(ProjektInfo* project);

// The source-frame cache (lookup and store switched off).
FrameCacheEntry* FindInFrame(ProjektInfo* mediaProject, void* object, int64_t mediaPosition);
IQZVideoFrame* GetInFrameFromCache(ProjektInfo* project, ProjektInfo* mediaProject, int64_t mediaPosition);
IQZVideoFrame* PutInFrame(ProjektInfo* project, ProjektInfo* mediaProject, IQZVideoFrame* frame,
                          int64_t mediaPosition, int32_t objectPosition, int32_t tag);
void ReleaseMarkedInFrames(ProjektInfo* project, int32_t position);

// Sets the cache settings of a level (0 off, 1 out cache, 2 out and in
// cache; 2 becomes 1 below 1,000,000 kHz) and stores the level taken in
// `DynamicFrameCacheSize`. Pure: no playback or flush.
void ApplyFrameCacheLevel(ProgramSettings& settings, int32_t level, int64_t processorClockKHz);
// The whole configuration: stops playback of the current project, applies
// the level to the program settings, flushes the current project's caches.
void ConfigureFrameCache(int32_t level);

// What the out cache holds, for the memory report and the benchmarks.
struct OutCacheUsage {
    int32_t entries = 0;
    int32_t freeEntries = 0;
    int64_t entryBytes = 0;   // entries of both lists
    int64_t frameBytes = 0;   // frames the entries hold (a frame held twice counts twice)
    int64_t entriesAllocated = 0;  // entries ever allocated (both caches)
};
OutCacheUsage GetOutCacheUsage();

// What the debug window's frame map shows, in list order: the frame numbers
// of the in-cache entries (sequence: the arrangement frame they were read
// for) and of the out-cache entries (sequence: their out sequence). Each list
// is read under its own lock; the vectors keep their capacity between calls.
struct CachedFrameMark {
    int32_t frameNumber;
    int32_t sequence;
};
void ListCachedFrames(std::vector<CachedFrameMark>& inFrames, std::vector<CachedFrameMark>& outFrames);
