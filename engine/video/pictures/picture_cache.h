#pragma once
// The picture cache of a still picture's or a title's media project: the
// picture as video frames in several stages of preparation, so that the
// engine decodes and processes a picture once per state instead of once per
// rendered frame. Entries are ordered by frame size, largest first; all
// caches together stay under one memory limit, trimmed by dropping the base
// picture of the oldest cache (never with fewer than three pictures cached).
//
// Threads: the user-interface thread, the preview worker and the frame-cache
// worker share caches. The list is changed under the cache's lock; a walker
// raises an entry's use count before it looks at it, and whoever lowers it
// to 0 releases the frame, so an entry removed during a walk stays valid
// until the walker lets go. Cached frames are read-only for everyone.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/video/frames/video_frame.h"

// Stage bits of a cache key, in pipeline order.
inline constexpr uint32_t BMKEY_BASE = 0x001;       // the picture as decoded (or the title rendered)
inline constexpr uint32_t BMKEY_PREVIEW = 0x002;    // the file's embedded thumbnail
inline constexpr uint32_t BMKEY_SOURCE = 0x004;     // the render entry's source step
inline constexpr uint32_t BMKEY_CROPPED = 0x008;    // cut to the object's source rectangle, turned
inline constexpr uint32_t BMKEY_GEOMETRY = 0x010;   // full object geometry
inline constexpr uint32_t BMKEY_SIZED = 0x020;      // scaled to the requested size
inline constexpr uint32_t BMKEY_EFFECTS = 0x040;    // single effects
inline constexpr uint32_t BMKEY_OPACITY = 0x080;    // opacity applied
inline constexpr uint32_t BMKEY_OUTPUT = 0x100;     // scaled to the requested output size
inline constexpr uint32_t BMKEY_VARIANT = 0x200;    // made under a variant of the object's settings
inline constexpr uint32_t BMKEY_QUALITY1 = 0x400;   // request quality bits, copied from the request
inline constexpr uint32_t BMKEY_QUALITY2 = 0x800;

// Cache flags.
inline constexpr uint32_t BMFLAG_ALPHA = 0x01;       // the picture has an alpha plane
inline constexpr uint32_t BMFLAG_NO_PREVIEW = 0x02;  // the file has no embedded thumbnail
inline constexpr uint32_t BMFLAG_FROZEN_LOAD = 0x04; // the loader's caller mark (bit 1 of its flags)
inline constexpr uint32_t BMFLAG_FROZEN = 0x08;
inline constexpr uint32_t BMFLAG_TITLE = 0x10;       // base frame rendered from a title
inline constexpr uint32_t BMFLAG_PRELOADED = 0x20;   // preloaded entries not yet consumed
inline constexpr uint32_t BMFLAG_FROZEN_MASK = BMFLAG_FROZEN_LOAD | BMFLAG_FROZEN | BMFLAG_PRELOADED;

struct BMCacheEntry {
    IQZVideoFrame* frame = nullptr;  // one reference, or null
    uint32_t key = 0;
    int32_t width = 0;   // source state the frame was made for (titles: render size)
    int32_t height = 0;
    double aspect = -1.0;
    int32_t renderPosition = -1;
    uint32_t disabledFx = 0;
    uint32_t stamp = 0;
    std::atomic<int32_t> uses{1};  // 1 for the list, one per walker
    BMCacheEntry* next = nullptr;
    BMCacheEntry* prev = nullptr;
    bool linked = false;
};

// Lowers the use count; the last user releases the frame and frees the entry.
void ReleaseCacheEntry(BMCacheEntry* entry);

// The level of a key: 5 with 0x40, else 4 for 0x10, 3 for 0x08, 2 for 0x04,
// 1 for 0x01 or 0x02, else 0 (only the low byte counts).
int32_t CacheKeyLevel(uint32_t key);
// The keys a level's flush removes; 0 means every entry.
uint32_t CacheLevelMask(int32_t level);

class BMProject {
public:
    BMProject(const std::string& fileName, int32_t width, int32_t height, uint32_t flags, int32_t level);
    ~BMProject();  // empties the list
    BMProject(const BMProject&) = delete;
    BMProject& operator=(const BMProject&) = delete;

    // The entries, each with one more use (ReleaseCacheEntry each when done):
    // a walk that another thread's removals cannot pull from under it.
    std::vector<BMCacheEntry*> TakeEntries() const;
    static void ReleaseEntries(const std::vector<BMCacheEntry*>& entries);
    int32_t EntryCount() const;

    bool IsFrozen() const { return (Flags() & BMFLAG_FROZEN_MASK) != 0; }
    uint32_t Flags() const { return flags_.load(std::memory_order_acquire); }
    void SetFlags(uint32_t bits) { flags_.fetch_or(bits, std::memory_order_acq_rel); }
    void ClearFlags(uint32_t bits) { flags_.fetch_and(~bits, std::memory_order_acq_rel); }
    const std::string& FileName() const { return fileName_; }
    int32_t SourceWidth() const { return width_.load(); }
    int32_t SourceHeight() const { return height_.load(); }
    void SetSourceSize(int32_t width, int32_t height) {
        width_.store(width);
        height_.store(height);
    }
    int32_t CacheLevel() const { return level_.load(); }

    // Moves the frame to the cache's memory type and adds it (one more
    // reference); false for a null frame or a frozen cache.
    bool InsertFrame(IQZVideoFrame* frame, uint32_t key, int32_t width, int32_t height, double aspect,
                     int32_t renderPosition, uint32_t disabledFx);
    // Removes what the new frame supersedes, then inserts it.
    bool ReplaceAndInsert(IQZVideoFrame* frame, uint32_t key, int32_t width, int32_t height, double aspect,
                          int32_t renderPosition, uint32_t disabledFx);
    // Takes the caller's entry (its use of 1 becomes the list's); refused,
    // and left to the caller, when frozen, null or without a frame.
    bool AddEntry(BMCacheEntry* entry);
    bool IsEntrySuperseded(uint32_t newKey, const BMCacheEntry* entry) const;
    void RemoveEntry(BMCacheEntry* entry);
    void RemoveFrame(IQZVideoFrame* frame);
    void FlushKeys(uint32_t mask);
    void FlushBase();
    bool FlushLevel(int32_t level);
    int32_t SetCacheLevel(int32_t level);
    // mode 0: equal key; mode 1: a shared bit. One reference, or null.
    IQZVideoFrame* FindEntryByKey(uint32_t key, int mode) const;
    IQZVideoFrame* GetBaseFrame() const;
    bool ContainsFrame(IQZVideoFrame* frame) const;
    uint32_t GetOldestStamp() const;
    bool IsEvictable() const;
    bool CopyEntriesFrom(const std::vector<BMCacheEntry*>* entries);
    // Every entry, frozen or not (a picture object's cache cleared outright).
    void RemoveAll();
    // An independent copy: same state, entries sharing the frames.
    BMProject* Clone() const;

private:
    void Unlink(BMCacheEntry* entry);  // under the lock
    void RemoveWhere(const std::function<bool(const BMCacheEntry&)>& match, bool evenFrozen = false);

    mutable std::mutex lock_;
    BMCacheEntry* head_ = nullptr;
    BMCacheEntry* tail_ = nullptr;
    int32_t count_ = 0;
    std::string fileName_;
    std::atomic<int32_t> width_{0};
    std::atomic<int32_t> height_{0};
    std::atomic<uint32_t> flags_{0};
    std::atomic<int32_t> level_{5};
};

// Base frame: key exactly 1 or 5, or any key with 0x400.
bool IsBaseCacheKey(uint32_t key);

// A cache for the picture file, holding its base picture (or its embedded
// thumbnail when the loader flags ask for it); null when it cannot be loaded.
BMProject* CreateBMProjectFromFile(const std::string& path, uint32_t loaderFlags);

// Millisecond stamps of cache entries: the monotonic clock, or a test's clock.
uint32_t BitmapCacheNow();
void SetBitmapCacheClock(std::function<uint32_t()> clock);  // empty: the monotonic clock

// The memory all picture caches may use together (bytes of memory type 17):
// physical memory / 12 at first use. Set returns the previous value.
uint64_t GetBitmapCacheLimit();
uint64_t SetBitmapCacheLimit(uint64_t bytes);
// Drops base pictures of the oldest caches while over the limit, sparing one.
void EnforceBitmapCacheLimit(const BMProject* spare);
// While the outermost scope is open the limit is lifted; leaving it restores
// the limit and trims, sparing the cache given to the outermost scope.
class BitmapCacheLimitLift {
public:
    explicit BitmapCacheLimitLift(const BMProject* cache);
    ~BitmapCacheLimitLift();
    BitmapCacheLimitLift(const BitmapCacheLimitLift&) = delete;
    BitmapCacheLimitLift& operator=(const BitmapCacheLimitLift&) = delete;

private:
    bool outermost_;
};

// The caches that eviction looks through (every media project's cache
// registers itself when made and leaves when freed).
void RegisterBitmapCache(BMProject* cache);
void UnregisterBitmapCache(BMProject* cache);
// Clears the preloaded mark of every registered cache (playback stopped).
void ClearPreloadedMarks();
// The play-state listener that runs ClearPreloadedMarks when playback stops;
// the program adds it to the root record's listeners.
class IPlayStateListener;
IPlayStateListener& PictureCachePlaybackListener();

// {E66134AC-8F5C-4541-AA6D-F76DE3545E14}
inline constexpr IID IID_IBMProject = {
    0xE66134AC, 0x8F5C, 0x4541, {0xAA, 0x6D, 0xF7, 0x6D, 0xE3, 0x54, 0x5E, 0x14}};
// How the frame-cache worker hands a private picture cache around.
struct IBMProject : IUnknown {
    // E_POINTER for a null out pointer, E_FAIL when it holds none.
    virtual HRESULT GetBMProject(BMProject** out) = 0;

protected:
    ~IBMProject() = default;
};
// A holder with one reference that owns the cache (freed with the holder).
IBMProject* CreateBMProjectHolder(BMProject* cache);

// What eviction asks of the frame cache's preloading worker. The default
// records nothing and pauses nothing: there is no preloading worker yet.
class IPictureCacheServices {
public:
    virtual ~IPictureCacheServices() = default;
    virtual void PausePreloading() {}
    virtual void ResumePreloading() {}
};
IPictureCacheServices& PictureCacheServices();
void SetPictureCacheServices(IPictureCacheServices* services);  // null: the default

// The cache's trace lines (and their receiver in tests).
void SetPictureCacheTraceSink(std::function<void(const std::string&)> sink);
void PictureCacheTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
