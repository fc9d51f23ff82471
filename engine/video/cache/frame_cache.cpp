/*
 * Renders output frames ahead of playback and keeps them in a list, so that showing a frame is
 * mostly a lookup. FillOutCacheAtPlayStart loads the first frames, PrepCacheFrame adds missing
 * ones while playing, and ShowCachedFrame paints one and evicts the old ones. Entries are found by
 * frame number, while a render sequence tells which frame was drawn last and which source frames
 * an evicted one leaves behind. The lists, counts and flags live in the SampleBase. Where both
 * cache locks are needed, the out lock is taken before the in lock.
 */
#include "engine/video/cache/frame_cache.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/memory/tracked_alloc.h"
#include "engine/video/cache/frame_cache_debug.h"
#include "engine/video/cache/frame_cache_services.h"
#include "engine/video/render/sequence_render.h"
#include "engine/video/render/spare_vector.h"
#include "engine/video/render/video_engine.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/records/playback_lock.h"
#include "model/records/program_settings.h"
#include "model/records/project_services.h"
#include "platform/base/clock.h"
#include "platform/base/media_subtypes.h"

namespace {

// The settings the cache reads, copied under the settings lock.
struct CacheSettings {
    // Zero turns the out cache off, and ShowCachedFrame then draws directly.
    int32_t useCache;
    // Limits the stored entries through OutCacheCap and also how far ahead PrepCacheFrame looks.
    int32_t maxFrames;
    // The frames rendered before playback starts, and the lead ResetCacheOverload asks for before
    // it clears an overload.
    int32_t preLoadFrames;
    // The most frames one PrepCacheFrame call renders.
    int32_t reLoadFrames;
    // With 1, PrepCacheFrame updates the play cursor after each frame it renders.
    int32_t cursorDrawMode;
    // Non-zero frees evicted entries at once; zero moves them to a free list for reuse.
    int32_t freeEvicted;  // NoUseDynamicFrameCacheMemoryManagement
    // Non-zero asks for a beep at the first miss of an overload.
    int32_t faultBeep;
    // Bit 0x2 limits the cache to a play unit that is started or running.
    int32_t options;
};

// Returns a copy, so the settings lock is not held while frames are rendered or cache locks are
// taken. The values are matched to the fields by position: a new field needs its value in the same
// place.
CacheSettings ReadCacheSettings() {
    ProgramSettingsAccess s;
    return {s->UseDynamicFrameCache, s->MaxFrameCaches, s->NumberOfPreLoadFrames, s->NumberOfReLoadFrames,
            s->CursorDrawMode, s->NoUseDynamicFrameCacheMemoryManagement, s->CacheFaultBeep, s->CacheOptions};
}

// Stores stop at this many entries. Eviction keeps five, so a cap of five or
// less would leave a full cache that nothing ever drains.
int32_t OutCacheCap(const CacheSettings& s) {
    // A setting of 30 stays 30; a setting of 3 becomes 6.
    return s.maxFrames > kOutCacheKeptEntries ? s.maxFrames : kOutCacheKeptEntries + 1;
}

// While set, IsOutCacheActive answers true without looking at the settings or the play state.
std::atomic<bool> g_benchmarkRunning{false};
// The out sequence ShowCachedFrame drew last. Sequences restart at -1 with
// every flush and preload, so the mark restarts too: the first frame of the
// next playback is drawn even when it carries the number drawn last before.
constexpr int32_t kNothingDrawn = INT32_MIN;
std::atomic<int32_t> g_lastDrawnSequence{kNothingDrawn};
// Counts every entry ever allocated, not those alive now; an entry reused from the free list does
// not add to it.
std::atomic<int64_t> g_entriesAllocated{0};

// The flags are a plain integer in SampleBase, so code that may run at the same time as other
// threads has to reach them through this.
std::atomic_ref<int32_t> CacheFlags(SampleBase* root) { return std::atomic_ref<int32_t>(root->sb_CacheFlags); }
std::atomic_ref<int32_t> RenderSequence(SampleBase* root) { return std::atomic_ref<int32_t>(root->sb_RenderSequence); }

// The fallbacks here and in RateOf keep the position conversions from dividing by zero when there
// is no project or its rate is unset.
double FrameRateOf(const ProjektInfo* project) {
    return project != nullptr && project->pi_FrameRate > 0.0 ? project->pi_FrameRate : 25.0;
}
double RateOf(const ProjektInfo* project) {
    return project != nullptr && project->pi_Periods > 0 ? project->pi_Periods : 44100.0;
}

// The lists link entries by their `node` member, so it must stay the first member for this cast to
// hold.
FrameCacheEntry* AsEntry(ListNode* n) { return reinterpret_cast<FrameCacheEntry*>(n); }

FrameCacheEntry* NewEntry() {
    void* block = TrackedAlloc(sizeof(FrameCacheEntry), kFrameCacheMemType);
    if (block == nullptr) return nullptr;
    g_entriesAllocated.fetch_add(1, std::memory_order_relaxed);
    // Zeroing leaves `frame` null, which tells StoreOutFrame that a new entry has no old frame to
    // release.
    std::memset(block, 0, sizeof(FrameCacheEntry));
    return static_cast<FrameCacheEntry*>(block);
}

// The entry must be unlinked already. It owns one reference to its frame, which is given up here.
void FreeEntry(FrameCacheEntry* e) {
    if (e->frame != nullptr) e->frame->Release();
    TrackedFree(e, sizeof(FrameCacheEntry), kFrameCacheMemType);
}

// Unlinks and frees every entry of a list; the caller holds its lock.
void FreeAll(NodeList* list, int32_t* count) {
    while (ListNode* n = ListRemoveHead(list, count, kListCallerLocked)) FreeEntry(AsEntry(n));
}

// Hands a frame to the drawing code outside every cache lock.
void PaintCachedFrame(ProjektInfo* project, IQZVideoFrame* frame) {
    if (frame == nullptr) return;
    // E_NOTIMPL is accepted without a trace; other failures are logged, and playback goes on.
    const HRESULT hr = FrameCacheHost().DrawCachedFrame(project, frame);
    if (FAILED(hr) && hr != E_NOTIMPL) VideoEngineTrace("ShowCachedFrame: drawing the cached frame failed (0x%08x)\n", static_cast<unsigned>(hr));
    // Gives up the reference GetOutFrameFromCache added, so the caller must not use the frame
    // after this call.
    frame->Release();
}

// Hours, minutes, seconds and frames of a position.
void FormatTimeCode(const ProjektInfo* project, int32_t position, char* out, size_t size) {
    const double fps = FrameRateOf(project);
    const int64_t frames = CachePositionToFrameTruncated(project, position);
    // The rate is rounded to whole frames: 29.97 counts as 30. A rate that rounds to 0 counts as
    // 25, which keeps the divisions below valid.
    const int64_t perSecond = static_cast<int64_t>(std::lround(fps)) > 0 ? std::lround(fps) : 25;
    const int64_t seconds = frames / perSecond;
    // At 25 frames a second, frame 90061 is 3602 seconds and 11 frames, written 01:00:02:11.
    std::snprintf(out, size, "%02lld:%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60),
                  static_cast<long long>(frames % perSecond));
}

// Counts visual objects at the position (the render's own list pass, which
// leaves every track as it is).
int32_t VisualObjectsAt(ProjektInfo* project, int32_t position) {
    return static_cast<int32_t>(ListRenderedObjects(project, position, 0, nullptr).size());
}

// Hands a rendered frame to a hardware device's buffer: every device object
// is told about the cached frame (actions 3 and 4, outside the lock, with a
// reference of its own), then the buffer gets the frame's number.
void FeedDeviceFrame(ICacheDeviceFrameBuffer& buffer, ProjektInfo* project, int32_t frame) {
    const int32_t objects = buffer.DeviceObjectCount();
    if (objects > 0) {
        CacheDeviceActionRecord record{};
        record.size = sizeof record;
        {
            // The fields are copied out because the entry may be evicted or reused once the lock
            // is left. The added reference keeps the frame alive through the device calls.
            PLAT_LOCK_GUARD(hold, OutCacheLock());
            if (FrameCacheEntry* e = FindOutFrame(project, CacheFrameToPosition(project, frame))) {
                record.project = e->project;
                record.tag = e->tag;
                record.frame = e->frame;
                record.height = e->height;
                record.frame->AddRef();
            }
        }
        if (record.frame == nullptr) {
            VideoEngineTrace("FeedDeviceFrame: frame %ld is not cached\n", static_cast<long>(frame));
        } else {
            for (int32_t i = 0; i < objects; ++i)
                for (int32_t action : {kCacheDeviceActionSelect, kCacheDeviceActionFrame})
                    if (FAILED(buffer.DoDeviceAction(i, action, &record)))
                        VideoEngineTrace("%s(%ld): DoDeviceAction failed\n", __FILE__, static_cast<long>(__LINE__));
            record.frame->Release();
        }
    }
    // The buffer gets the number even when there are no device objects or the frame was not found.
    buffer.PutFrame(frame);
}

// The frames at the positions into the out cache, in order, as
// RenderFrameIntoCache puts each: rendered several at once where the drawing
// code can, else one at a time. `before(i)` runs before frame i is rendered
// or stored, `after(i)` once it is in. A set `stop` (read between frames)
// leaves the rest unrendered.
template <class Before, class After>
void RenderFramesIntoCache(ProjektInfo* project, const std::vector<int32_t>& positions, Before&& before,
                           After&& after, const std::atomic<bool>* stop = nullptr) {
    SampleBase* root = GetSampleBase();
    const auto stopped = [stop] { return stop != nullptr && stop->load(std::memory_order_acquire); };
    // Takes the frames of a host's run and does for each what RenderFrameIntoCache does for one:
    // advance the sequence, store, release marked source frames. It holds references to the
    // caller's list and callbacks, so it must not outlive this call.
    class Store final : public ICacheFrameSink {
    public:
        Store(ProjektInfo* p, SampleBase* r, const std::vector<int32_t>& at, Before& b, After& a,
              const std::atomic<bool>* s)
            : project_(p), root_(r), at_(at), before_(b), after_(a), stop_(s) {}
        bool StopRequested() override { return stop_ != nullptr && stop_->load(std::memory_order_acquire); }
        void TakeFrame(int32_t index, IQZVideoFrame* frame) override {
            before_(index);
            // The sequence moves before the store, because StoreOutFrame stamps the entry with its
            // current value. It also moves for a failed frame, as on the single path.
            RenderSequence(root_).fetch_add(1);
            if (frame != nullptr) {
                StoreOutFrame(project_, frame, at_[static_cast<size_t>(index)]);
                // The sink owns the reference it is handed; the cache has added its own if it
                // stored the frame.
                frame->Release();
            }
            IFrameCachePlayback& playback = FrameCachePlayback();
            if (playback.IsPlaying()) ReleaseMarkedInFrames(project_, playback.PlayStartPosition(project_));
            after_(index);
        }

    private:
        ProjektInfo* project_;
        SampleBase* root_;
        const std::vector<int32_t>& at_;
        Before& before_;
        After& after_;
        const std::atomic<bool>* stop_;
    };
    if (positions.empty() || root == nullptr || stopped()) return;
    Store store(project, root, positions, before, after, stop);
    // A host may answer false only if no frame has reached the sink yet, since the loop below then
    // renders the whole list from the start.
    if (FrameCacheHost().RenderFrameRun(project, positions.data(), static_cast<int32_t>(positions.size()), store))
        return;
    for (size_t i = 0; i < positions.size(); ++i) {
        // The first frame needs no check here, as the stop was read before the run was tried.
        if (i > 0 && stopped()) return;
        before(static_cast<int32_t>(i));
        RenderFrameIntoCache(project, positions[i]);
        after(static_cast<int32_t>(i));
    }
}

}  // namespace

// Recursive because ShowCachedFrame holds it while calling FindOutFrame and GetOutFrameFromCache,
// which take it again.
plat::RecursiveLock& OutCacheLock() {
    static plat::RecursiveLock lock;
    return lock;
}
// EvictOutFrames takes this lock while holding the out lock. Code holding this one must not ask
// for the out lock, or two threads could wait for each other.
plat::RecursiveLock& InCacheLock() {
    static plat::RecursiveLock lock;
    return lock;
}

// Out-cache entries are stored and looked up with this rounding. At 44100 and 29.97, frame 1 lies
// at position 1471, which is frame 0.9997: rounding gives 1 again, truncating would give 0.
int32_t CachePositionToFrameRounded(const ProjektInfo* project, int64_t position) {
    return static_cast<int32_t>(std::floor(static_cast<double>(position) * FrameRateOf(project) / RateOf(project) + 0.5));
}
// Gives the frame that contains the position. At 44100 and 25 a frame is 1764 long, so position
// 1000 is frame 0 here but frame 1 when rounded.
int32_t CachePositionToFrameTruncated(const ProjektInfo* project, int64_t position) {
    return static_cast<int32_t>(static_cast<double>(position) * FrameRateOf(project) / RateOf(project));
}
int32_t CacheFrameToPosition(const ProjektInfo* project, int32_t frame) {
    return static_cast<int32_t>(std::llround(static_cast<double>(frame) * RateOf(project) / FrameRateOf(project)));
}

bool IsOutCacheEnabled() {
    if (ReadCacheSettings().useCache == 0) return false;
    IFrameCacheHost& host = FrameCacheHost();
    // With a hardware mixer present, the cache is enabled only while that mixer is usable.
    return !host.HasHardwareMixer() || host.HardwareMixerUsable();
}

// Enabled says the cache may be used at all; active says whether it is used at this moment.
// Without option 0x2 the two agree unless a benchmark runs.
bool IsOutCacheActive(ProjektInfo* project) {
    if (g_benchmarkRunning.load(std::memory_order_acquire)) return true;
    if (!IsOutCacheEnabled()) return false;
    if ((ReadCacheSettings().options & 0x2) == 0) return true;
    const int32_t state = FrameCachePlayback().PlayUnitState(project);
    return state == kPlayUnitStarted || state == kPlayUnitRunning;
}

void SetFrameCacheBenchmarkRunning(bool running) { g_benchmarkRunning.store(running, std::memory_order_release); }

// The entry stays in the list only as long as nobody evicts it, so a caller that reads it must
// hold OutCacheLock around the call and the use. Comparing the result with null needs no lock.
FrameCacheEntry* FindOutFrame(ProjektInfo* project, int32_t position) {
    SampleBase* root = GetSampleBase();
    if (project == nullptr || root == nullptr) return nullptr;
    const int32_t frame = CachePositionToFrameRounded(project, position);
    PLAT_LOCK_GUARD(hold, OutCacheLock());
    for (ListNode* n = ListFirst(&root->sb_OutCacheList); n != nullptr; n = ListNext(n))
        if (AsEntry(n)->frameNumber == frame) return AsEntry(n);
    return nullptr;
}

// Returns the frame with a reference the caller must release, or null on a miss or while the cache
// is off or inactive.
IQZVideoFrame* GetOutFrameFromCache(ProjektInfo* project, int32_t position) {
    SampleBase* root = GetSampleBase();
    if (project == nullptr || root == nullptr) return nullptr;
    if (!IsOutCacheEnabled() || !IsOutCacheActive(project)) return nullptr;
    const int32_t frameNumber = CachePositionToFrameRounded(project, position);
    IQZVideoFrame* frame = nullptr;
    {
        PLAT_LOCK_GUARD(hold, OutCacheLock());
        FrameCacheEntry* hit = nullptr;
        for (ListNode* n = ListFirst(&root->sb_OutCacheList); n != nullptr && hit == nullptr; n = ListNext(n))
            if (AsEntry(n)->frameNumber == frameNumber) hit = AsEntry(n);
        if (hit != nullptr) {
            // At most one entry carries the mark. EvictOutFrames stops at it, so the frame on
            // display and those behind it in the list stay.
            for (ListNode* n = ListFirst(&root->sb_OutCacheList); n != nullptr; n = ListNext(n)) AsEntry(n)->shown = 0;
            hit->lastAccess = plat::clock::TickCount();
            ++hit->hits;
            hit->shown = 1;
            frame = hit->frame;
            // The reference is taken under the lock: an eviction right after
            // leaving it cannot free the frame under the caller.
            frame->AddRef();
        }
    }
    if (frame == nullptr && FrameCachePlayback().IsPlaying())
        VideoEngineTrace("GetOutFrameFromCache == 0 for Frame %4ld\n", static_cast<long>(frameNumber));
    return frame;
}

// Returns 1 if the frame went in and 0 if not, for example when the cache is full. The cache adds
// its own reference, so the caller still releases its own in both cases.
int32_t StoreOutFrame(ProjektInfo* project, IQZVideoFrame* frame, int32_t position) {
    SampleBase* root = GetSampleBase();
    if (project == nullptr || frame == nullptr || root == nullptr) return 0;
    if (!IsOutCacheEnabled() || !IsOutCacheActive(project)) return 0;
    BitmapInfoHeader* header = frame->GetBitmapInfoHeader();
    if (header == nullptr || frame->GetBits() == nullptr) return 0;
    const CacheSettings settings = ReadCacheSettings();
    FrameCacheEntry* entry = nullptr;
    {
        PLAT_LOCK_GUARD(hold, OutCacheLock());
        if (root->sb_OutCacheCount >= OutCacheCap(settings)) return 0;
        // The entry is now in neither list, so it can be filled without the lock; it is linked in
        // only when complete. A null here means that the free list is empty.
        entry = AsEntry(ListRemoveHead(&root->sb_OutCacheFreeList, &root->sb_OutCacheFreeCount, kListCallerLocked));
    }
    if (entry == nullptr && (entry = NewEntry()) == nullptr) return 0;
    // An emptied entry still holds the frame it had when it was evicted.
    if (entry->frame != nullptr) entry->frame->Release();
    frame->AddRef();
    entry->frame = frame;
    entry->height = header->biHeight;
    entry->width = header->biWidth;
    entry->project = project;
    entry->tag = 1;
    // Must use the same rounding as FindOutFrame, or the frame could not be found at its own
    // position.
    entry->frameNumber = CachePositionToFrameRounded(project, position);
    entry->lastAccess = plat::clock::TickCount();
    entry->hits = 0;
    entry->shown = 0;
    entry->releasable = 0;
    // The number the renderer set just before this store. ShowCachedFrame compares it to avoid
    // painting the same render twice.
    entry->outSequence = RenderSequence(root).load();
    PLAT_LOCK_GUARD(hold, OutCacheLock());
    ListAddTail(&root->sb_OutCacheList, &entry->node, &root->sb_OutCacheCount, kListCallerLocked);
    return 1;
}

// The return value is 0 whether or not a frame was stored; callers that need to know have to look
// the frame up.
int32_t RenderFrameIntoCache(ProjektInfo* project, int32_t position) {
    SampleBase* root = GetSampleBase();
    if (project == nullptr || root == nullptr) return 0;
    // Advanced before drawing, since the host's default drawing stores the frame and stamps it
    // with this number.
    RenderSequence(root).fetch_add(1);
    FrameCacheHost().DrawRealTimeBMPandAvi(project, position, 0);
    IFrameCachePlayback& playback = FrameCachePlayback();
    if (playback.IsPlaying()) ReleaseMarkedInFrames(project, playback.PlayStartPosition(project));
    return 0;
}

// Returns how many frames it went through. It does nothing unless playback runs, the play frame is
// known and the cache has room.
int32_t PrepCacheFrame(ProjektInfo* project, const std::atomic<bool>* stop) {
    SampleBase* root = GetSampleBase();
    IFrameCachePlayback& playback = FrameCachePlayback();
    if (project == nullptr || root == nullptr || !playback.IsPlaying() || !IsOutCacheEnabled()) return 0;
    const CacheSettings settings = ReadCacheSettings();
    const int32_t cap = OutCacheCap(settings);
    const int32_t playFrame = playback.CurrentPlayFrame(project);
    if (playFrame < 0) return 0;
    int32_t room = 0;
    {
        PLAT_LOCK_GUARD(hold, OutCacheLock());
        room = cap - root->sb_OutCacheCount;
    }
    if (room <= 0) return 0;
    int32_t loopStart = 0, loopEnd = 0;
    const bool loops = playback.LoopRange(project, &loopStart, &loopEnd);
    const int32_t loopStartFrame = CachePositionToFrameRounded(project, loopStart);
    const int32_t loopEndFrame = CachePositionToFrameRounded(project, loopEnd);
    IFrameCacheHost& host = FrameCacheHost();
    // The frames this tick renders, chosen first so that they render at
    // once: the missing ones ahead of the play frame while the cache has
    // room, at most `NumberOfReLoadFrames`; an overloaded cache stops after
    // a frame that mixes several objects.
    // Both lists are the thread's spares: a warm tick allocates nothing.
    struct TickFrames;
    // The two tag types make the lists two different SpareVector types.
    struct TickPositions;
    SpareVector<int32_t, TickFrames> frameList;
    SpareVector<int32_t, TickPositions> positionList;
    std::vector<int32_t>& frames = *frameList;
    std::vector<int32_t>& positions = *positionList;
    // `room` is above 0 here, as clamp needs its upper limit to be no less than the lower.
    frames.reserve(static_cast<size_t>(std::clamp(settings.reLoadFrames, 0, room)));
    positions.reserve(frames.capacity());
    // With 30 frames to look at and 2 to reload, play frame 100 and 100 to 104 cached, this picks
    // 105 and 106.
    for (int32_t i = 0; i < settings.maxFrames && static_cast<int32_t>(frames.size()) < settings.reLoadFrames; ++i) {
        int32_t frame = playFrame + i;
        // Frames past the loop's end continue at its start: in a loop from 10 to 20, frame 23
        // becomes 10 + 3 = 13.
        if (loops && loopEndFrame > loopStartFrame && frame >= loopEndFrame)
            frame = loopStartFrame + (frame - loopEndFrame) % (loopEndFrame - loopStartFrame);
        const int32_t position = CacheFrameToPosition(project, frame);
        if (FindOutFrame(project, position) != nullptr) continue;
        if (std::find(frames.begin(), frames.end(), frame) != frames.end()) continue;  // a short loop comes round
        // Checked after the lookups, so cached frames do not count against the room.
        if (static_cast<int32_t>(frames.size()) >= room) break;
        frames.push_back(frame);
        positions.push_back(position);
        // The check follows the push, so even an overloaded tick still renders one frame.
        if (IsCacheOverloaded(project) && VisualObjectsAt(project, position) > 1 && !host.IsNumPadMinusDown()) break;
    }
    int32_t rendered = 0;
    RenderFramesIntoCache(
        project, positions, [](int32_t) {},
        [&](int32_t i) {
            ++rendered;
            // A device buffer is fed only after the store, because FeedDeviceFrame reads the frame
            // from the cache.
            if (ICacheDeviceFrameBuffer* buffer = host.DeviceFrameBuffer(project))
                FeedDeviceFrame(*buffer, project, frames[static_cast<size_t>(i)]);
            if (settings.cursorDrawMode == 1) host.UpdatePlayCursor(project);
        },
        stop);
    return rendered;
}

// Runs to the end before it returns, so playback can begin with frames ready. The plot is cleared
// even when nothing is preloaded.
void FillOutCacheAtPlayStart(ProjektInfo* project, int32_t position) {
    SampleBase* root = GetSampleBase();
    IFrameCachePlayback& playback = FrameCachePlayback();
    ClearCachePlot();
    if (project == nullptr || root == nullptr || !IsOutCacheEnabled() ||
        playback.PlayUnitState(project) == kPlayUnitNone)
        return;
    // Storing instead of or-ing drops the flags left by the playback before. The running flag is
    // added for the length of the preload and removed at its end.
    CacheFlags(root).store(kCachePreloadStarted);
    CacheFlags(root).fetch_or(kCachePreloadRunning);
    // The first render advances this to 0.
    RenderSequence(root).store(-1);
    g_lastDrawnSequence.store(kNothingDrawn);
    const int32_t start = CachePositionToFrameTruncated(project, position);
    const int32_t preLoad = ReadCacheSettings().preLoadFrames;
    int32_t count = preLoad;
    IFrameCacheHost& host = FrameCacheHost();
    // A hardware device plays from its own buffer: as many frames as it holds.
    ICacheDeviceFrameBuffer* buffer = host.DeviceFrameBuffer(project);
    if (buffer != nullptr) {
        buffer->Reset();
        int32_t capacity = 0, state = 0;
        buffer->GetCapacity(&capacity, &state);
        // For a preload of 10, a capacity of 8 gives 8 and a capacity of 12 gives 10; state 2
        // gives 10 whatever the capacity.
        count = capacity > preLoad || state == 2 ? preLoad : capacity;
    }
    host.OpenProgress(kPreloadProgressString, count);
    // The frames to render (every one for a device's buffer, else those the
    // cache lacks) render at once; each frame of the preload still advances
    // the progress, the plot and the last frame number in order, a frame the
    // cache holds in its place among them.
    std::vector<int32_t> rendered, positions;
    // A negative count would turn into a huge size, so it is raised to 0.
    rendered.reserve(static_cast<size_t>(std::max(count, 0)));
    positions.reserve(rendered.capacity());
    for (int32_t i = 0; i < count; ++i) {
        const int32_t at = CacheFrameToPosition(project, start + i);
        // A device's buffer starts empty after the reset, so its frames are all rendered, cached
        // or not.
        if (buffer != nullptr || FindOutFrame(project, at) == nullptr) {
            rendered.push_back(start + i);
            positions.push_back(at);
        }
    }
    int32_t next = start;  // the preload's next frame
    const auto begin = [&](int32_t frame) {
        host.AdvanceProgress(1);
        PlotFrameCache(frame);
    };
    // Reports the cached frames that lie before the next rendered one. With frames 100 to 104 and
    // 101 and 102 cached, the run renders 100, 103 and 104; 101 and 102 are reported just before
    // 103.
    const auto passCachedUpTo = [&](int32_t end) {
        for (; next < end; ++next) {
            begin(next);
            playback.SetLastFrameNumber(next, false);
        }
    };
    RenderFramesIntoCache(
        project, positions,
        [&](int32_t i) {
            const int32_t frame = rendered[static_cast<size_t>(i)];
            passCachedUpTo(frame);
            begin(frame);
        },
        [&](int32_t i) {
            const int32_t frame = rendered[static_cast<size_t>(i)];
            playback.SetLastFrameNumber(frame, false);
            if (buffer != nullptr) FeedDeviceFrame(*buffer, project, frame);
            // Moves past the rendered frame, so the next pass does not report it a second time.
            next = frame + 1;
        });
    // Cached frames after the last rendered one are still due, or all of them if nothing had to be
    // rendered.
    passCachedUpTo(start + count);
    playback.SetLastFrameNumber(-1, true);
    playback.ResetTimerLastDrawnFrame();
    CacheFlags(root).fetch_and(~kCachePreloadRunning);
    host.CloseProgress();
}

// Paints the frame at the position, or on a miss the newest one in the cache, so that the picture
// still moves on. Afterwards it evicts what is no longer needed. The result is 0 in every case.
int32_t ShowCachedFrame(ProjektInfo* project, int32_t position) {
    SampleBase* root = GetSampleBase();
    if (project == nullptr || root == nullptr) return 0;
    if (!IsOutCacheEnabled()) {
        FrameCacheHost().DrawRealTimeBMPandAvi(project, position, 0);
    } else {
        IQZVideoFrame* toPaint = nullptr;
        bool fault = false;
        char timeCode[32] = "";
        {
            // Held from the lookup to the last use of the entry, so `hit` and `newest` cannot be
            // evicted in between.
            PLAT_LOCK_GUARD(hold, OutCacheLock());
            const int32_t last = g_lastDrawnSequence.load();
            if (FrameCacheEntry* hit = FindOutFrame(project, position)) {
                // An entry with the sequence drawn last is on display already and is not painted
                // again.
                if (hit->outSequence != last) {
                    // Looks the frame up once more because this call also moves the shown mark and
                    // adds the reference that PaintCachedFrame releases.
                    toPaint = GetOutFrameFromCache(project, position);
                    g_lastDrawnSequence.store(hit->outSequence);
                }
            } else {
                // The filled text doubles as the sign of a miss further down.
                FormatTimeCode(project, position, timeCode, sizeof timeCode);
                // fetch_or returns the flags as they were, so `fault` is true only for the miss
                // that starts an overload. Later misses stay silent until the flag is cleared.
                fault = (CacheFlags(root).fetch_or(kCacheOverloaded) & kCacheOverloaded) == 0;
                if (ListNode* n = ListLast(&root->sb_OutCacheList); n != nullptr && AsEntry(n)->outSequence != last) {
                    FrameCacheEntry* newest = AsEntry(n);
                    toPaint = GetOutFrameFromCache(project, CacheFrameToPosition(project, newest->frameNumber));
                    g_lastDrawnSequence.store(newest->outSequence);
                }
            }
        }
        // The beep, the trace and the painting wait until the lock is left.
        if (timeCode[0] != '\0') {
            if (fault && ReadCacheSettings().faultBeep != 0 &&
                !FrameCacheHost().PostCacheFaultBeep(kCacheFaultBeepHertz, kCacheFaultBeepMillis))
                VideoEngineTrace("ShowCachedFrame: no main frame for the cache fault beep\n");
            VideoEngineTrace("OverLoad %s not fou nd---------\n", timeCode);
        }
        PaintCachedFrame(project, toPaint);
    }
    // Repeats until a call finds nothing more to evict.
    while (EvictOutFrames(project)) {
    }
    PlotFrameCache(CachePositionToFrameRounded(project, position));
    return 0;
}

// Removes the oldest entries until kOutCacheKeptEntries are left or the shown one is at the head.
// With eight entries and the third one shown, two go and six stay. Returns whether any went.
bool EvictOutFrames(ProjektInfo* project) {
    SampleBase* root = GetSampleBase();
    if (project == nullptr || root == nullptr) return false;
    const bool freeEvicted = ReadCacheSettings().freeEvicted != 0;
    bool evicted = false;
    PLAT_LOCK_GUARD(hold, OutCacheLock());
    while (root->sb_OutCacheCount > kOutCacheKeptEntries) {
        FrameCacheEntry* head = AsEntry(ListFirst(&root->sb_OutCacheList));
        if (head == nullptr || head->shown != 0) break;
        {
            PLAT_LOCK_GUARD(inHold, InCacheLock());
            // Source frames with a sequence below that of the evicted frame are only marked here;
            // ReleaseMarkedInFrames takes them out later.
            for (ListNode* n = ListFirst(&root->sb_InCacheList); n != nullptr; n = ListNext(n))
                if (AsEntry(n)->inSequence < head->outSequence) AsEntry(n)->releasable = 1;
        }
        ListRemove(&head->node, &root->sb_OutCacheCount, kListCallerLocked);
        if (freeEvicted) {
            FreeEntry(head);
        } else {
            // The entry keeps its frame and the reference to it until StoreOutFrame reuses the
            // entry or a flush frees it.
            ListAddTail(&root->sb_OutCacheFreeList, &head->node, &root->sb_OutCacheFreeCount, kListCallerLocked);
        }
        evicted = true;
    }
    return evicted;
}

bool IsCacheOverloaded(ProjektInfo* project) {
    SampleBase* root = GetSampleBase();
    return project != nullptr && root != nullptr && (CacheFlags(root).load() & kCacheOverloaded) != 0;
}

// Ends an overload once enough frames lie ahead of the position. With 10 preload frames it takes
// 11 cached ones past the current frame. Without an overload it returns before any lock is taken.
void ResetCacheOverload(ProjektInfo* project, int32_t position) {
    SampleBase* root = GetSampleBase();
    if (project == nullptr || root == nullptr || (CacheFlags(root).load() & kCacheOverloaded) == 0) return;
    const int32_t frame = CachePositionToFrameTruncated(project, position);
    int32_t ahead = 0;
    {
        PLAT_LOCK_GUARD(hold, OutCacheLock());
        for (ListNode* n = ListFirst(&root->sb_OutCacheList); n != nullptr; n = ListNext(n))
            ahead += AsEntry(n)->frameNumber > frame;
    }
    if (ahead > ReadCacheSettings().preLoadFrames) CacheFlags(root).fetch_and(~kCacheOverloaded);
}

// Empties both the live and the free list. A frame that is being painted survives, because the
// painter holds a reference of its own.
void FlushOutCache() {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return;
    FrameCachePlayback().SetLastFrameNumber(0, false);
    PLAT_LOCK_GUARD(hold, OutCacheLock());
    FreeAll(&root->sb_OutCacheList, &root->sb_OutCacheCount);
    // Reset under the same lock as the lists, together with the drawn mark, so ShowCachedFrame
    // does not compare old numbers with new ones.
    RenderSequence(root).store(-1);
    g_lastDrawnSequence.store(kNothingDrawn);
    FreeAll(&root->sb_OutCacheFreeList, &root->sb_OutCacheFreeCount);
}

void FlushInCache() {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return;
    PLAT_LOCK_GUARD(hold, InCacheLock());
    FreeAll(&root->sb_InCacheList, &root->sb_InCacheCount);
    FreeAll(&root->sb_InCacheFreeList, &root->sb_InCacheFreeCount);
}

void FlushAllFrameCaches(ProjektInfo* project) {
    if (project == nullptr) return;
    // The playback lock comes first and is held across both flushes; the cache locks are taken
    // inside it, one after the other.
    PLAYBACK_LOCK_GUARD(hold);
    FlushOutCache();
    FlushInCache();
    ClearCachePlot();
}

void FlushProjectFrameCaches(ProjektInfo* project) {
    if (project == nullptr) return;
    FrameCacheWorkers().RemoveProjectPictures(project, 0x3);
    // For other project types only the workers' pictures of the project are removed; the shared
    // caches stay as they are.
    if (project->pi_Type == PI_TYPE_VIRTUAL) {
        FlushOutCache();
        FlushInCache();
    }
}

namespace {
// The source-frame cache's lookup and store are switched off.
constexpr bool InCacheInUse() { return false; }
}  // namespace

// Source frames match by media project and truncated frame number, unlike out frames, which are
// rounded. An entry may be read only while the caller holds InCacheLock.
FrameCacheEntry* FindInFrame(ProjektInfo* mediaProject, void* /*object*/, int64_t mediaPosition) {
    SampleBase* root = GetSampleBase();
    if (mediaProject == nullptr || root == nullptr) return nullptr;
    const int32_t frame = CachePositionToFrameTruncated(mediaProject, mediaPosition);
    PLAT_LOCK_GUARD(hold, InCacheLock());
    for (ListNode* n = ListFirst(&root->sb_InCacheList); n != nullptr; n = ListNext(n))
        if (AsEntry(n)->project == mediaProject && AsEntry(n)->frameNumber == frame) return AsEntry(n);
    return nullptr;
}

IQZVideoFrame* GetInFrameFromCache(ProjektInfo* /*project*/, ProjektInfo* /*mediaProject*/, int64_t /*mediaPosition*/) {
    if (!InCacheInUse()) return nullptr;
    return nullptr;
}

IQZVideoFrame* PutInFrame(ProjektInfo* /*project*/, ProjektInfo* /*mediaProject*/, IQZVideoFrame* /*frame*/,
                          int64_t /*mediaPosition*/, int32_t /*objectPosition*/, int32_t /*tag*/) {
    if (!InCacheInUse()) return nullptr;
    return nullptr;
}

// Second half of the eviction: takes out the source frames that EvictOutFrames marked. It runs
// after each rendered frame while playback is on.
void ReleaseMarkedInFrames(ProjektInfo* project, int32_t /*position*/) {
    SampleBase* root = GetSampleBase();
    if (project == nullptr || root == nullptr) return;
    const bool freeEvicted = ReadCacheSettings().freeEvicted != 0;
    PLAT_LOCK_GUARD(hold, InCacheLock());
    ListNode* n = ListFirst(&root->sb_InCacheList);
    while (n != nullptr) {
        // Read before the entry is unlinked, since its links are gone or changed after that.
        ListNode* next = ListNext(n);
        if (AsEntry(n)->releasable != 0) {
            ListRemove(n, &root->sb_InCacheCount, kListCallerLocked);
            if (freeEvicted)
                FreeEntry(AsEntry(n));
            else
                ListAddTail(&root->sb_InCacheFreeList, n, &root->sb_InCacheFreeCount, kListCallerLocked);
        }
        n = next;
    }
}

// Level 1 turns on the out cache, level 2 the source-frame cache as well, and other levels turn
// both off. A known clock below 1000000 kHz lowers level 2 to 1: at 800000 the result is level 1,
// at 0 it stays 2.
void ApplyFrameCacheLevel(ProgramSettings& s, int32_t level, int64_t processorClockKHz) {
    // An unknown clock (0) is not taken as a slow processor.
    if (level == 2 && processorClockKHz > 0 && processorClockKHz < 1000000) level = 1;
    s.UseDynamicFrameCache = 0;
    s.MaxFrameCaches = 30;
    s.NumberOfPreLoadFrames = 10;
    s.NumberOfReLoadFrames = 2;
    s.UseDynamicInFrameCache = 0;
    s.InFrameBlockSize = 11;
    if (level == 1 || level == 2) s.UseDynamicFrameCache = 1;
    if (level == 2) s.UseDynamicInFrameCache = 1;
    // The timer and the priority flag follow the out cache, so they go off again with it.
    s.UseHiPrioTimer = s.UseDynamicFrameCache;
    if (s.UseDynamicFrameCache != 0)
        s.Flags |= FLAG_AVI_PRIO;
    else
        s.Flags &= ~FLAG_AVI_PRIO;
    // Saves the level after any lowering, not the one asked for.
    s.DynamicFrameCacheSize = level;
}

void ConfigureFrameCache(int32_t level) {
    ProjektInfo* current = ProjectServices().GetCurrentPI();
    IFrameCachePlayback& playback = FrameCachePlayback();
    // Playback stops before the settings change, so that it does not run on while the caches are
    // switched and flushed.
    if (current != nullptr && playback.IsPlaying()) playback.StopPlaybackForEdit();
    const int64_t clock = FrameCacheHost().ProcessorClockKHz();
    {
        // The block ends the settings access before the flush, which takes the playback lock and
        // the cache locks.
        ProgramSettingsAccess s;
        ApplyFrameCacheLevel(*s, level, clock);
    }
    if (current != nullptr) FlushAllFrameCaches(current);
}

OutCacheUsage GetOutCacheUsage() {
    OutCacheUsage u;
    // Filled in before the root is checked, so the count is reported even when there are no lists.
    u.entriesAllocated = g_entriesAllocated.load(std::memory_order_relaxed);
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return u;
    PLAT_LOCK_GUARD(hold, OutCacheLock());
    // Free entries are measured too, as they may still hold the frame they were evicted with.
    for (NodeList* list : {&root->sb_OutCacheList, &root->sb_OutCacheFreeList})
        for (ListNode* n = ListFirst(list); n != nullptr; n = ListNext(n)) {
            u.entryBytes += static_cast<int64_t>(sizeof(FrameCacheEntry));
            if (AsEntry(n)->frame != nullptr) u.frameBytes += AsEntry(n)->frame->GetSize();
        }
    u.entries = root->sb_OutCacheCount;
    u.freeEntries = root->sb_OutCacheFreeCount;
    return u;
}

// The lists are read one after the other, each under its own lock, so they may show slightly
// different moments. Earlier contents of both vectors are dropped, even when there is no root.
void ListCachedFrames(std::vector<CachedFrameMark>& inFrames, std::vector<CachedFrameMark>& outFrames) {
    inFrames.clear();
    outFrames.clear();
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return;
    {
        PLAT_LOCK_GUARD(hold, OutCacheLock());
        for (ListNode* n = ListFirst(&root->sb_OutCacheList); n != nullptr; n = ListNext(n))
            outFrames.push_back({AsEntry(n)->frameNumber, AsEntry(n)->outSequence});
    }
    PLAT_LOCK_GUARD(hold, InCacheLock());
    // Source frames are marked with their object frame, where the out frames above carry their
    // sequence.
    for (ListNode* n = ListFirst(&root->sb_InCacheList); n != nullptr; n = ListNext(n))
        inFrames.push_back({AsEntry(n)->frameNumber, AsEntry(n)->objectFrame});
}

// The host's default drawing: render through the engine and keep the frame
// in the out cache (declared with the host in frame_cache_services.h).
HRESULT IFrameCacheHost::DrawRealTimeBMPandAvi(ProjektInfo* project, int32_t position, uint32_t flags) {
    if (project == nullptr) return E_INVALIDARG;
    // No output device to paint on: the frame can only go into the cache.
    if (!IsOutCacheActive(project)) return E_NOTIMPL;
    VideoFrameFormat format;
    format.Set(MEDIASUBTYPE_RGB24, project->pi_Res[0], project->pi_Res[1], project->pi_AspectRatio);
    IQZVideoFrame* frame = GetFrameForOutput(project, position, &format, flags | VE_REQUEST_READ_ONLY_OK, nullptr, nullptr);
    if (frame == nullptr) return E_FAIL;
    const int32_t stored = StoreOutFrame(project, frame, position);
    // The cache holds its own reference if it stored the frame; this one came from the render.
    frame->Release();
    // S_OK means the frame is in the cache, E_NOTIMPL that it was rendered but not taken, for
    // example because the cache was full.
    return stored == 1 ? S_OK : E_NOTIMPL;
}

// Renders several positions at once and hands the frames to the sink in the order of the list.
// False is returned only before the first frame is handed over, which lets RenderFramesIntoCache
// start again one by one.
bool IFrameCacheHost::RenderFrameRun(ProjektInfo* project, const int32_t* positions, int32_t count,
                                     ICacheFrameSink& sink) {
    // One frame gains nothing from workers; a multicam project keeps to the
    // single path, frame by frame, as before (its cuts are made while it plays).
    if (project == nullptr || positions == nullptr || count < 2 || (project->pi_Flags2 & PI_FLAG2_MULTICAM) != 0 ||
        !IsOutCacheActive(project))
        return false;
    VideoFrameFormat format;
    format.Set(MEDIASUBTYPE_RGB24, project->pi_Res[0], project->pi_Res[1], project->pi_AspectRatio);
    SequenceRender run(project, format, nullptr, positions, static_cast<size_t>(count));
    if (!run.Started()) return false;
    int32_t index = 0;
    IQZVideoFrame* frame = nullptr;
    for (; index < count && run.Next(&frame); ++index) {
        sink.TakeFrame(index, frame);
        // Asked after each frame is handed over, so a stop still leaves that frame stored. The
        // remaining indexes do not reach the sink.
        if (sink.StopRequested()) {
            run.Cancel();
            return true;  // the sink wants none of the rest
        }
    }
    // A run gives every frame unless cancelled; whatever it did not give failed.
    for (; index < count; ++index) sink.TakeFrame(index, nullptr);
    return true;
}
