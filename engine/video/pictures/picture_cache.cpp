/*
 * Keeps rendered frames of pictures in memory, one BMProject per picture with several versions
 * told apart by key bits, and holds their total size under a process-wide limit. A load inserts
 * its frame, registers the cache and then lets EnforceBitmapCacheLimit drop base frames from the
 * oldest caches nobody else is using. Walks over a cache work on a counted snapshot from
 * TakeEntries, so lock_ is held just for list changes and not while frames are released. The
 * registry lock is taken before a cache's lock_, so code holding lock_ must not enter the
 * registry. A cache has to leave the registry before it is deleted.
 */
#include "engine/video/pictures/picture_cache.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>

#include "core/events/program_listener.h"
#include "core/memory/tracked_alloc.h"
#include "engine/video/bitmaps/picture_files.h"
#include "engine/video/pictures/counted_object.h"
#include "engine/video/frames/trace_sink.h"
#include "model/thumbnails/thumbnails_picture.h"

namespace {

TraceSink g_trace;

std::mutex g_clockLock;
std::function<uint32_t()>* g_clock = nullptr;  // leaked on purpose: used until exit

// Zero means not worked out yet; GetBitmapCacheLimit then fills in the default.
std::atomic<uint64_t> g_limit{0};
std::atomic<int32_t> g_liftDepth{0};
uint64_t g_savedLimit = 0;         // written by the outermost scope only
// The cache the outermost scope spares when the limit comes back.
const BMProject* g_liftCache = nullptr;

std::mutex g_registryLock;
// Callers hold g_registryLock. The vector is never destroyed, so caches that go during static
// destruction can still unregister.
std::vector<BMProject*>& Registry() {
    static auto* caches = new std::vector<BMProject*>();
    return *caches;
}

IPictureCacheServices g_defaultServices;
std::atomic<IPictureCacheServices*> g_services{nullptr};

// One twelfth of the physical memory: 12 GiB gives a limit of 1 GiB. The floor also keeps the
// result from being 0, which g_limit reads as unset.
uint64_t PhysicalLimit() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    const uint64_t total = pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
    return std::max<uint64_t>(total / 12, 40);
}

}  // namespace

void SetPictureCacheTraceSink(std::function<void(const std::string&)> sink) { g_trace.Set(std::move(sink)); }

void PictureCacheTrace(const char* format, ...) {
    va_list args;
    va_start(args, format);
    g_trace.Print(format, args);
    va_end(args);
}

// Milliseconds cut to 32 bits, which wrap after about 49.7 days, so stamps must be compared by
// their signed difference and not by size.
uint32_t BitmapCacheNow() {
    {
        // The replacement clock runs with g_clockLock held, and during PickVictim with the
        // registry lock too. It must not call back into the clock or registry functions.
        std::lock_guard hold(g_clockLock);
        if (g_clock != nullptr && *g_clock) return (*g_clock)();
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// An empty function brings the steady clock back.
void SetBitmapCacheClock(std::function<uint32_t()> clock) {
    std::lock_guard hold(g_clockLock);
    if (g_clock == nullptr) g_clock = new std::function<uint32_t()>();
    *g_clock = std::move(clock);
}

IPictureCacheServices& PictureCacheServices() {
    IPictureCacheServices* s = g_services.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaultServices;
}
// The pointer is stored without ownership, so the services must outlive their use here; null
// selects the defaults.
void SetPictureCacheServices(IPictureCacheServices* services) { g_services.store(services, std::memory_order_release); }

// Looks at the low byte and lets the highest level win: 0x05 has bits of levels 1 and 2 and gives
// 2, 0x41 gives 5. The bits 0x20 and 0x80 alone count as level 0.
int32_t CacheKeyLevel(uint32_t key) {
    key &= 0xFF;
    if ((key & 0x40) != 0) return 5;
    if ((key & 0x10) != 0) return 4;
    if ((key & 0x08) != 0) return 3;
    if ((key & 0x04) != 0) return 2;
    if ((key & 0x03) != 0) return 1;
    return 0;
}

// Levels 3 and 4 share a mask and so are flushed together. Levels without a mask of their own give
// 0, which FlushKeys takes as everything.
uint32_t CacheLevelMask(int32_t level) {
    switch (level) {
    case 2: return 0x04;
    case 3:
    case 4: return 0x18;
    case 5: return 0x40;
    default: return 0;
    }
}

// 1 and 5 are compared as whole keys: with a further bit set, such a key is a base key only
// through BMKEY_QUALITY1.
bool IsBaseCacheKey(uint32_t key) { return key == 1 || key == 5 || (key & BMKEY_QUALITY1) != 0; }

// Gives back one use, held by the list or by a snapshot. The last one out releases the frame and
// deletes the entry, so the entry must not be touched after this call.
void ReleaseCacheEntry(BMCacheEntry* entry) {
    if (entry == nullptr) return;
    if (entry->uses.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    if (entry->frame != nullptr) entry->frame->Release();
    delete entry;
}

BMProject::BMProject(const std::string& fileName, int32_t width, int32_t height, uint32_t flags, int32_t level)
    : fileName_(fileName), width_(width), height_(height), flags_(flags), level_(level) {}

BMProject::~BMProject() { RemoveAll(); }

// Each entry gets an extra use under the lock, so it stays alive even if another thread unlinks it
// meanwhile. Its links may change at any time, so walk the vector and not next. The result must go
// to ReleaseEntries, or the entries leak.
std::vector<BMCacheEntry*> BMProject::TakeEntries() const {
    std::vector<BMCacheEntry*> entries;
    std::lock_guard hold(lock_);
    if (count_ <= 0) return entries;
    entries.reserve(static_cast<size_t>(count_));
    for (BMCacheEntry* e = head_; e != nullptr; e = e->next) {
        e->uses.fetch_add(1, std::memory_order_acq_rel);
        entries.push_back(e);
    }
    return entries;
}

void BMProject::ReleaseEntries(const std::vector<BMCacheEntry*>& entries) {
    for (BMCacheEntry* e : entries) ReleaseCacheEntry(e);
}

int32_t BMProject::EntryCount() const {
    std::lock_guard hold(lock_);
    return count_;
}

// The cache takes its own reference and the caller keeps the one it has. A null frame or a frozen
// cache is refused.
bool BMProject::InsertFrame(IQZVideoFrame* frame, uint32_t key, int32_t width, int32_t height, double aspect,
                            int32_t renderPosition, uint32_t disabledFx) {
    if (frame == nullptr || IsFrozen()) return false;
    // Moves the frame to the memory type whose total OverLimit compares with the limit.
    if (auto* own = dynamic_cast<CQZVideoFrame*>(frame); own != nullptr) own->ChangeMemoryType(kBitmapCacheMemType);
    auto* entry = new BMCacheEntry();
    frame->AddRef();
    entry->frame = frame;
    entry->key = key;
    entry->width = width;
    entry->height = height;
    entry->aspect = aspect;
    entry->renderPosition = renderPosition;
    entry->disabledFx = disabledFx;
    entry->stamp = BitmapCacheNow();
    if (AddEntry(entry)) return true;
    // AddEntry did not take the entry over, so this drops it together with the frame reference
    // taken above.
    ReleaseCacheEntry(entry);
    return false;
}

bool BMProject::ReplaceAndInsert(IQZVideoFrame* frame, uint32_t key, int32_t width, int32_t height, double aspect,
                                 int32_t renderPosition, uint32_t disabledFx) {
    if (frame == nullptr || IsFrozen()) return false;
    // The removal must come before the insert: an entry with the same key counts as superseded, so
    // the new one would be thrown out at once.
    RemoveWhere([&](const BMCacheEntry& e) { return IsEntrySuperseded(key, &e); });
    return InsertFrame(frame, key, width, height, aspect, renderPosition, disabledFx);
}

// Takes over the caller's use of the entry on success; on false it stays with the caller. The list
// runs from the largest frame to the smallest, and equal sizes keep their order of arrival. With
// sizes 900, 400 in the list, 500 goes between them and another 400 to the end.
bool BMProject::AddEntry(BMCacheEntry* entry) {
    if (entry == nullptr || entry->frame == nullptr || IsFrozen()) return false;
    const int64_t size = entry->frame->GetSize();
    std::lock_guard hold(lock_);
    BMCacheEntry* before = head_;
    while (before != nullptr && !(before->frame != nullptr && before->frame->GetSize() < size)) before = before->next;
    entry->next = before;
    entry->prev = before != nullptr ? before->prev : tail_;
    if (entry->prev != nullptr) entry->prev->next = entry;
    else head_ = entry;
    if (before != nullptr) before->prev = entry;
    else tail_ = entry;
    entry->linked = true;
    ++count_;
    return true;
}

// Decides whether a new frame with key k makes an existing entry needless. Entries whose variant
// bits differ never replace each other. Otherwise an entry mostly gives way to a key of the same
// kind at the same or a higher level: with equal variant bits, 0x42 (level 5) replaces 0x0A (level
// 3) through the shared 0x002, but not the other way round.
bool BMProject::IsEntrySuperseded(uint32_t k, const BMCacheEntry* entry) const {
    if (entry == nullptr) return false;
    const uint32_t e = entry->key;
    const int32_t a = CacheKeyLevel(k);
    const int32_t b = CacheKeyLevel(e);
    if (((k ^ e) & BMKEY_VARIANT) != 0) return false;
    if (k == e) {
        PictureCacheTrace("%s(%ld) WARNING bitmap cache recalculated a frame it has already cached!\n", "bm_project",
                          long{__LINE__});
        return true;
    }
    if ((e & 0x802) != 0) {
        if ((k & e & 0x002) != 0 && b <= a) return true;
        if ((k & e & 0x800) != 0 && b <= a) return true;
        return false;
    }
    if ((e & 0x001) == 0) return false;
    // A new key 5 (level 2) replaces an entry with key 1 (level 1).
    if ((k & 0x001) != 0 && b == 1 && a == 2) return true;
    // An entry with 0x001 but neither 0x400 nor 0x800 goes when the new key brings one kind and
    // the list already holds the other. Below cache level 4 it stays.
    if ((e & 0xC00) == 0) {
        if (CacheLevel() < 4) return false;
        bool any802 = false, any400 = false;
        // This takes lock_ for its snapshot, which works because RemoveWhere calls its predicate
        // before locking.
        for (BMCacheEntry* other : TakeEntries()) {
            any802 = any802 || (other->key & 0x802) != 0;
            any400 = any400 || (other->key & 0x400) != 0;
            ReleaseCacheEntry(other);
        }
        if ((k & 0x400) != 0 && any802) return true;
        if ((k & 0x800) != 0 && any400) return true;
    }
    return (k & e & 0x400) != 0 && b <= a;
}

// The caller holds lock_ and must afterwards release the list's use. The linked flag makes a
// second call harmless to the links and the count.
void BMProject::Unlink(BMCacheEntry* entry) {
    if (!entry->linked) return;
    if (entry->prev != nullptr) entry->prev->next = entry->next;
    else head_ = entry->next;
    if (entry->next != nullptr) entry->next->prev = entry->prev;
    else tail_ = entry->prev;
    entry->next = entry->prev = nullptr;
    entry->linked = false;
    --count_;
}

void BMProject::RemoveEntry(BMCacheEntry* entry) {
    if (entry == nullptr || IsFrozen()) return;
    bool dropped = false;
    {
        std::lock_guard hold(lock_);
        if (entry->linked) {
            Unlink(entry);
            dropped = true;
        }
    }
    // Released after the lock is gone, as the last use also releases the frame. The dropped flag
    // makes sure that the list's use is given back once only, even if two threads remove the same
    // entry.
    if (dropped) ReleaseCacheEntry(entry);
}

// A frozen cache is left alone unless evenFrozen is set, which RemoveAll uses so that the
// destructor can empty any cache.
void BMProject::RemoveWhere(const std::function<bool(const BMCacheEntry&)>& match, bool evenFrozen) {
    if (!evenFrozen && IsFrozen()) return;
    const std::vector<BMCacheEntry*> entries = TakeEntries();
    std::vector<BMCacheEntry*> dropped;
    for (BMCacheEntry* e : entries) {
        if (!match(*e)) continue;
        std::lock_guard hold(lock_);
        // Another thread may have unlinked the entry since the snapshot. Whoever unlinks it gives
        // back the list's use, so it must not be dropped twice.
        if (e->linked) {
            Unlink(e);
            dropped.push_back(e);
        }
    }
    ReleaseEntries(dropped);  // the list's uses
    ReleaseEntries(entries);  // the walk's
}

void BMProject::RemoveFrame(IQZVideoFrame* frame) {
    if (frame == nullptr) return;
    RemoveWhere([frame](const BMCacheEntry& e) { return e.frame == frame; });
}

// A mask of 0 removes every entry, not none.
void BMProject::FlushKeys(uint32_t mask) {
    RemoveWhere([mask](const BMCacheEntry& e) { return mask == 0 || (e.key & mask) != 0; });
}

void BMProject::FlushBase() {
    RemoveWhere([](const BMCacheEntry& e) { return IsBaseCacheKey(e.key); });
}

void BMProject::RemoveAll() {
    RemoveWhere([](const BMCacheEntry&) { return true; }, true);
}

bool BMProject::FlushLevel(int32_t level) {
    if (level == 4) level = 3;
    FlushKeys(level == 1 ? 0 : CacheLevelMask(level));
    return true;
}

// Level 2 is stored as 3. Going from 5 to 4 flushes the level 5 keys, and leaving 3 upwards
// flushes the keys of levels 3 and 4. Returns the level before the call.
int32_t BMProject::SetCacheLevel(int32_t level) {
    if (level == 2) level = 3;
    const int32_t previous = level_.load();
    if (previous == 3 && level > previous) FlushLevel(3);
    if (level < previous) FlushLevel(level + 1);
    level_.store(level);
    return previous;
}

// Mode 0 wants the exact key, other modes any shared bit. The first match wins, which is the
// largest frame as the list is sorted by size. The caller must release the frame returned.
IQZVideoFrame* BMProject::FindEntryByKey(uint32_t key, int mode) const {
    IQZVideoFrame* found = nullptr;
    const std::vector<BMCacheEntry*> entries = TakeEntries();
    for (BMCacheEntry* e : entries) {
        const bool match = mode == 0 ? e->key == key : (e->key & key) != 0;
        if (match && e->frame != nullptr) {
            found = e->frame;
            found->AddRef();
            break;
        }
    }
    ReleaseEntries(entries);
    return found;
}

// Returns the largest base frame with a reference the caller must release, or null.
IQZVideoFrame* BMProject::GetBaseFrame() const {
    IQZVideoFrame* found = nullptr;
    const std::vector<BMCacheEntry*> entries = TakeEntries();
    for (BMCacheEntry* e : entries) {
        if (IsBaseCacheKey(e->key) && e->frame != nullptr) {
            found = e->frame;
            found->AddRef();
            break;
        }
    }
    ReleaseEntries(entries);
    return found;
}

bool BMProject::ContainsFrame(IQZVideoFrame* frame) const {
    if (frame == nullptr) return false;
    const std::vector<BMCacheEntry*> entries = TakeEntries();
    const bool found = std::any_of(entries.begin(), entries.end(), [frame](auto* e) { return e->frame == frame; });
    ReleaseEntries(entries);
    return found;
}

// Reads the stamp of the first entry that has a frame, which is the largest one; 0 when there is
// none.
uint32_t BMProject::GetOldestStamp() const {
    uint32_t stamp = 0;
    const std::vector<BMCacheEntry*> entries = TakeEntries();
    for (BMCacheEntry* e : entries) {
        if (e->frame != nullptr) {
            stamp = e->stamp;
            break;
        }
    }
    ReleaseEntries(entries);
    return stamp;
}

bool BMProject::IsEvictable() const {
    if (IsFrozen()) return false;
    IQZVideoFrame* base = GetBaseFrame();
    if (base == nullptr) return false;
    // The cache's reference, ours, and the one we now take to read the count.
    base->AddRef();
    // Release returns what is left after our extra AddRef: 2 when just the entry and
    // GetBaseFrame's reference remain, 3 or more when somebody else holds the frame, such as a
    // cache made by Clone.
    const ULONG refs = base->Release();
    base->Release();
    return refs <= 2;
}

// Frames are told apart by byte size alone: one whose size is already present is skipped, whatever
// its key. Sizes copied are added to the list, so duplicates within the source are skipped too.
// True does not mean that something was copied.
bool BMProject::CopyEntriesFrom(const std::vector<BMCacheEntry*>* entries) {
    if (entries == nullptr || IsFrozen()) return false;
    const std::vector<BMCacheEntry*> mine = TakeEntries();
    std::vector<int64_t> sizes;
    for (BMCacheEntry* e : mine)
        if (e->frame != nullptr) sizes.push_back(e->frame->GetSize());
    ReleaseEntries(mine);
    for (const BMCacheEntry* e : *entries) {
        if (e == nullptr || e->frame == nullptr) continue;
        const int64_t size = e->frame->GetSize();
        if (std::find(sizes.begin(), sizes.end(), size) != sizes.end()) continue;
        if (InsertFrame(e->frame, e->key, e->width, e->height, e->aspect, e->renderPosition, e->disabledFx))
            sizes.push_back(size);
    }
    return true;
}

// The copy shares the frames and holds its own reference to each, so these base frames are not
// evictable while both caches keep them. The copy is not registered here.
BMProject* BMProject::Clone() const {
    auto* copy = new BMProject(fileName_, SourceWidth(), SourceHeight(), Flags(), CacheLevel());
    const std::vector<BMCacheEntry*> entries = TakeEntries();
    std::lock_guard hold(copy->lock_);
    for (const BMCacheEntry* e : entries) {
        auto* c = new BMCacheEntry();
        c->key = e->key;
        c->width = e->width;
        c->height = e->height;
        c->aspect = e->aspect;
        c->stamp = static_cast<uint32_t>(-1);
        if (e->frame != nullptr && e->frame->AddRef() > 1) {
            c->frame = e->frame;
            c->stamp = BitmapCacheNow();
        } else if (e->frame != nullptr) {
            e->frame->Release();
        }
        // Appended in the source's order, which is already by size.
        c->prev = copy->tail_;
        if (copy->tail_ != nullptr) copy->tail_->next = c;
        else copy->head_ = c;
        copy->tail_ = c;
        c->linked = true;
        ++copy->count_;
    }
    ReleaseEntries(entries);
    return copy;
}

BMProject* CreateBMProjectFromFile(const std::string& path, uint32_t loaderFlags) {
    uint32_t flags = loaderFlags;
    IQZVideoFrame* frame = vidcraft::video::LoadPictureAsVideoFrame(path, &flags);
    if (frame == nullptr) return nullptr;
    // The loader gets the flags by pointer, so whether a preview came back is read from them
    // afterwards. Asked for but not delivered sets BMFLAG_NO_PREVIEW below.
    const bool preview = (flags & LOADPIC_THUMBNAIL) != 0;
    uint32_t cacheFlags = 0;
    if ((flags & 2) != 0) cacheFlags |= BMFLAG_FROZEN_LOAD;
    if ((loaderFlags & LOADPIC_THUMBNAIL) != 0 && !preview) cacheFlags |= BMFLAG_NO_PREVIEW;
    int32_t wh[2] = {0, 0};
    if (!preview) {
        frame->GetDimensions(wh);
        if (frame->GetAlphaBitmapInfoHeader() != nullptr) cacheFlags |= BMFLAG_ALPHA;
    }
    // Created without flags, which follow after the insert, so that they cannot influence
    // InsertFrame's frozen check.
    auto* cache = new BMProject(path, 0, 0, 0, 5);
    if (cache->InsertFrame(frame, preview ? BMKEY_PREVIEW : BMKEY_BASE, 0, 0, -1.0, -1, 0)) {
        cache->SetFlags(cacheFlags);
        if (!preview) cache->SetSourceSize(wh[0], wh[1]);
    }
    RegisterBitmapCache(cache);
    // The new cache is passed as the one to spare, or the picture just loaded could be dropped
    // again.
    if (!preview) EnforceBitmapCacheLimit(cache);
    frame->Release();
    return cache;
}

// The registry does not own the caches; whoever deletes one must unregister it first.
void RegisterBitmapCache(BMProject* cache) {
    if (cache == nullptr) return;
    std::lock_guard hold(g_registryLock);
    Registry().push_back(cache);
}

void UnregisterBitmapCache(BMProject* cache) {
    std::lock_guard hold(g_registryLock);
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), cache), r.end());
}

void ClearPreloadedMarks() {
    std::lock_guard hold(g_registryLock);
    for (BMProject* cache : Registry()) cache->ClearFlags(BMFLAG_PRELOADED);
}

// One listener for the whole process: a stop clears the preloaded marks of all registered caches,
// whichever project it was for.
IPlayStateListener& PictureCachePlaybackListener() {
    struct Listener : IPlayStateListener {
        void OnPlaybackStopped(ProjektInfo*) override { ClearPreloadedMarks(); }
    };
    static Listener listener;
    return listener;
}

uint64_t GetBitmapCacheLimit() {
    uint64_t limit = g_limit.load();
    if (limit == 0) {
        uint64_t expected = 0;
        // Stores the default only if the limit is still 0, so a value set by another thread in the
        // meantime is kept.
        g_limit.compare_exchange_strong(expected, PhysicalLimit());
        limit = g_limit.load();
    }
    return limit;
}

uint64_t SetBitmapCacheLimit(uint64_t bytes) {
    const uint64_t previous = GetBitmapCacheLimit();
    g_limit.store(bytes);
    return previous;
}

namespace {

bool OverLimit() { return static_cast<uint64_t>(MemTypeBytes[kBitmapCacheMemType].load()) > GetBitmapCacheLimit(); }

// The oldest evictable cache other than the spared one; the registry lock
// keeps the caches alive while this runs (they unregister before they go).
BMProject* PickVictim(const BMProject* spare) {
    // Caches with a base frame that are not frozen, the spared one included. With fewer than 3
    // there is no victim: of three such caches one may lose its base, then eviction stops and two
    // keep theirs.
    int withBase = 0;
    BMProject* victim = nullptr;
    // Starting from now means that a cache stamped in this very millisecond is not yet old enough.
    uint32_t best = BitmapCacheNow();
    for (BMProject* cache : Registry()) {
        IQZVideoFrame* base = cache->GetBaseFrame();
        if (base == nullptr) continue;
        base->Release();
        if (!cache->IsFrozen()) ++withBase;
        if (cache == spare || !cache->IsEvictable()) continue;
        const uint32_t stamp = cache->GetOldestStamp();
        // Wrap-safe "strictly older than the best so far".
        if (static_cast<int32_t>(stamp - best) < 0) {
            best = stamp;
            victim = cache;
        }
    }
    return withBase < 3 ? nullptr : victim;
}

}  // namespace

void EnforceBitmapCacheLimit(const BMProject* spare) {
    if (!OverLimit()) return;
    // Preloading stops before frames are dropped, so it does not refill the caches meanwhile. It
    // resumes only if the total came back under the limit.
    PictureCacheServices().PausePreloading();
    {
        std::lock_guard hold(g_registryLock);
        while (OverLimit()) {
            BMProject* victim = PickVictim(spare);
            if (victim == nullptr) break;
            IQZVideoFrame* base = victim->GetBaseFrame();
            if (base == nullptr) break;
            victim->RemoveFrame(base);
            // Our reference kept the frame alive through RemoveFrame; its memory can go only now,
            // before the loop measures the total again.
            base->Release();
        }
    }
    if (!OverLimit()) PictureCacheServices().ResumePreloading();
}

// Only the outermost scope saves and lifts the limit. Nested ones just count, and their cache
// argument is not used.
BitmapCacheLimitLift::BitmapCacheLimitLift(const BMProject* cache)
    : outermost_(g_liftDepth.fetch_add(1, std::memory_order_acq_rel) == 0) {
    if (!outermost_) return;
    g_savedLimit = SetBitmapCacheLimit(UINT64_MAX);
    g_liftCache = cache;
}

BitmapCacheLimitLift::~BitmapCacheLimitLift() {
    if (!outermost_) {
        g_liftDepth.fetch_sub(1, std::memory_order_acq_rel);
        return;
    }
    // Read before the depth falls to 0, because from then on a new outermost scope may overwrite
    // it. The limit is restored before that as well, or such a scope would save UINT64_MAX as the
    // limit to return to.
    const BMProject* cache = g_liftCache;
    SetBitmapCacheLimit(g_savedLimit);
    g_liftDepth.fetch_sub(1, std::memory_order_acq_rel);
    // Catches up on whatever the caches gained while the limit was lifted.
    EnforceBitmapCacheLimit(cache);
}

namespace {

// Owns a cache through a reference count. GetBMProject lends the bare pointer, which is valid only
// while somebody holds the holder.
class CBMProjectHolder final : public CountedObject<IBMProject, IID_IBMProject> {
public:
    explicit CBMProjectHolder(BMProject* cache) : cache_(cache) {}
    HRESULT GetBMProject(BMProject** out) override {
        if (out == nullptr) return E_POINTER;
        *out = cache_;
        return cache_ != nullptr ? S_OK : E_FAIL;
    }

private:
    ~CBMProjectHolder() override {
        if (cache_ == nullptr) return;
        // Unregistering waits for the registry lock, so an eviction that is looking at this cache
        // finishes before the delete.
        UnregisterBitmapCache(cache_);
        delete cache_;
    }
    BMProject* cache_;
};

}  // namespace

// Takes ownership of the cache and returns the holder with its first reference, which the caller
// must release. With a null cache, GetBMProject answers E_FAIL.
IBMProject* CreateBMProjectHolder(BMProject* cache) { return new CBMProjectHolder(cache); }
