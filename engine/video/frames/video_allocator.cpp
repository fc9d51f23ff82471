#include "engine/video/frames/video_allocator.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <list>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>
#include <strings.h>

#include "engine/video/frames/engine_traces.h"

namespace {

std::atomic<int64_t> g_totalBytes{0};
std::atomic<int64_t> g_allocatedBytes{0};

class AllocatedFrame;

// One more reference unless the count already reached 0 (the object is
// being destroyed by whoever gave back its last reference).
bool AddReferenceIfAlive(std::atomic<int32_t>& refs) {
    int32_t n = refs.load(std::memory_order_relaxed);
    while (n > 0)
        if (refs.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel)) return true;
    return false;
}

// What a pool and its handed-out frames share. The pool's end sets `open`
// false under the lock; a frame released later then frees its picture itself.
struct PoolCore {
    std::recursive_mutex lock;
    bool open = true;
    struct FreeFrame {
        CQZVideoFrame* frame;  // owns one reference
        uint64_t stamp;
    };
    // Vectors that keep their capacity, and wrappers kept for reuse: once a
    // pool has handed out its most frames at once it allocates nothing more.
    std::vector<FreeFrame> free;           // oldest first
    std::vector<AllocatedFrame*> used;     // handed out, not owning
    std::vector<AllocatedFrame*> spare;    // wrappers given back, owned
    uint64_t clock = 0;                    // stamps in allocation order
    int64_t newFrames = 0;
    // Room for the frames a render has out at once (its workers, its queue
    // and the sink's), so that handing frames out and back allocates nothing
    // once they are made; a busier pool grows past it.
    static constexpr size_t kRoom = 32;
    PoolCore() {
        free.reserve(kRoom);
        used.reserve(kRoom);
        spare.reserve(kRoom);
    }
};

// Releases a frame the pool owned; when that was its last reference its
// bytes leave the counters given.
void DropFrame(IQZVideoFrame* frame, bool countAllocated) {
    const int64_t bytes = frame->GetSize();
    if (frame->Release() == 0) {
        g_totalBytes -= bytes;
        if (countAllocated) g_allocatedBytes -= bytes;
    }
}

class AllocatedFrame final : public IQZVideoFrame {
public:
    AllocatedFrame(CQZVideoFrame* inner, std::shared_ptr<PoolCore> core, bool reusable)
        : inner_(inner), core_(std::move(core)), reusable_(reusable) {}
    // A spare wrapper made the frame's again (the core's lock is held).
    void Reuse(CQZVideoFrame* inner, const std::shared_ptr<PoolCore>& core, bool reusable) {
        inner_ = inner;
        core_ = core;
        reusable_ = reusable;
        refs_.store(1, std::memory_order_relaxed);
    }
    static void Destroy(AllocatedFrame* frame) { delete frame; }

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IQZVideoFrame) return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IQZVideoFrame*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(refs_.fetch_add(1, std::memory_order_relaxed) + 1); }
    ULONG Release() override {
        const int32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left != 0) return static_cast<ULONG>(left);
        // The wrapper lets go of the core (a spare one must not keep it alive);
        // this reference keeps it until the end of the call.
        const std::shared_ptr<PoolCore> core = std::move(core_);
        CQZVideoFrame* drop = std::exchange(inner_, nullptr);
        bool kept = false;
        {
            std::lock_guard<std::recursive_mutex> hold(core->lock);
            if (core->open) {
                auto it = std::find(core->used.begin(), core->used.end(), this);
                if (it != core->used.end()) {
                    *it = core->used.back();
                    core->used.pop_back();
                    if (reusable_ && drop != nullptr) {
                        g_allocatedBytes -= drop->GetSize();
                        drop->SetFlags(drop->GetFlags() & ~FRAME_FLAG_ALPHA_HIDDEN);
                        drop->ChangeMemoryType(kVideoMemType);
                        core->free.push_back({drop, ++core->clock});
                        drop = nullptr;
                    }
                }
                core->spare.push_back(this);
                kept = true;
            }
        }
        if (drop != nullptr) DropFrame(drop, true);
        if (!kept) delete this;
        return 0;
    }
    BitmapInfoHeader* GetBitmapInfoHeader() override { return inner_->GetBitmapInfoHeader(); }
    uint8_t* GetBits() override { return inner_->GetBits(); }
    BitmapInfoHeader* GetAlphaBitmapInfoHeader() override { return inner_->GetAlphaBitmapInfoHeader(); }
    uint8_t* GetAlphaBits() override { return inner_->GetAlphaBits(); }
    int64_t GetSize() override { return inner_->GetSize(); }
    HRESULT GetFormat(VideoFrameFormat* out) override { return inner_->GetFormat(out); }
    void GetDimensions(int32_t* widthHeight) override { inner_->GetDimensions(widthHeight); }
    double GetAspectRatio() override { return inner_->GetAspectRatio(); }
    int32_t GetRowLength() override { return inner_->GetRowLength(); }
    void GetValidRect(DibRect* out) override { inner_->GetValidRect(out); }
    uint32_t GetFlags() override { return inner_->GetFlags(); }
    HRESULT SetValidRect(const DibRect* rect) override { return inner_->SetValidRect(rect); }
    HRESULT SetFlags(uint32_t flags) override { return inner_->SetFlags(flags); }

    bool Reusable() const { return reusable_; }
    bool TryAddRef() { return AddReferenceIfAlive(refs_); }

private:
    ~AllocatedFrame() = default;

    CQZVideoFrame* inner_;  // owns one reference until it goes back to the pool
    std::shared_ptr<PoolCore> core_;
    bool reusable_;
    std::atomic<int32_t> refs_{1};
};

struct Registry {
    std::mutex lock;
    std::list<std::pair<IQZVideoAllocator*, std::string>> pools;
};
Registry& Pools() {
    static auto* registry = new Registry;  // outlives pools destroyed at exit
    return *registry;
}

bool HasAlpha(CQZVideoFrame* frame) { return frame->KeptAlphaHeader() != nullptr; }

constexpr int kSpareWrappers = 8;

class CQZVideoAllocator final : public IQZVideoAllocator {
public:
    explicit CQZVideoAllocator(const char* name) : core_(std::make_shared<PoolCore>()) {
        // Wrappers for the first frames out at once, made here rather than
        // in the middle of a render that first needs one more.
        for (int i = 0; i < kSpareWrappers; ++i) core_->spare.push_back(new AllocatedFrame(nullptr, nullptr, false));
        Registry& r = Pools();
        std::lock_guard<std::mutex> hold(r.lock);
        const std::string text = name != nullptr ? name : "";
        if (strcasecmp(text.c_str(), "Default") == 0)
            r.pools.emplace_front(this, text);
        else
            r.pools.emplace_back(this, text);
    }

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IQZVideoAllocator) return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IQZVideoAllocator*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(refs_.fetch_add(1, std::memory_order_relaxed) + 1); }
    ULONG Release() override {
        const int32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT AllocateFrame(IQZVideoFrame** out, const VideoFrameFormat* format, uint32_t flags, const char* file,
                          int line) override {
        if (out == nullptr || format == nullptr) return E_INVALIDARG;
        *out = nullptr;
        VideoFrameFormat wanted = *format;
        if (!wanted.IsValid()) return E_INVALIDARG;
        const bool alpha = (flags & (VA_FLAG_ALPHA | VA_FLAG_OPAQUE_ALPHA)) != 0;
        wanted.flags &= ~3u;
        if (alpha) wanted.flags &= ~FRAME_FLAG_ALPHA_HIDDEN;

        std::lock_guard<std::recursive_mutex> hold(core_->lock);
        CQZVideoFrame* frame = nullptr;
        for (auto it = core_->free.begin(); it != core_->free.end(); ++it) {
            if (HasAlpha(it->frame) != alpha || it->frame->ReplaceFormat(wanted) != S_OK) continue;
            frame = it->frame;
            core_->free.erase(it);
            break;
        }
        const bool fresh = frame == nullptr;
        if (fresh) {
            const int32_t memType = (flags & VA_FLAG_CACHE_MEMORY) != 0 ? kBitmapCacheMemType : kVideoMemType;
            frame = static_cast<CQZVideoFrame*>(CreateVideoFrame(&wanted, flags & 7u, memType, file, line));
            if (frame == nullptr) {
                GarbageCollect();
                return E_FAIL;
            }
            ++core_->newFrames;
        }
        const bool reusable = (flags & VA_FLAG_REUSABLE) != 0;
        AllocatedFrame* wrapper = nullptr;
        if (!core_->spare.empty()) {
            wrapper = core_->spare.back();
            core_->spare.pop_back();
            wrapper->Reuse(frame, core_, reusable);
        } else {
            wrapper = new AllocatedFrame(frame, core_, reusable);
        }
        if (!fresh) Prepare(frame, flags);
        core_->used.push_back(wrapper);
        if (fresh) g_totalBytes += frame->GetSize();
        g_allocatedBytes += frame->GetSize();
        GarbageCollect();
        *out = wrapper;
        return S_OK;
    }

    int32_t CountReusable() {
        std::lock_guard<std::recursive_mutex> hold(core_->lock);
        int32_t n = static_cast<int32_t>(core_->free.size());
        for (AllocatedFrame* f : core_->used) n += f->Reusable() ? 1 : 0;
        return n;
    }
    int64_t NewFrames() {
        std::lock_guard<std::recursive_mutex> hold(core_->lock);
        return core_->newFrames;
    }
    bool TryAddRef() { return AddReferenceIfAlive(refs_); }
    void TakeFrames(VideoAllocatorFrames& out) {
        std::lock_guard<std::recursive_mutex> hold(core_->lock);
        for (AllocatedFrame* f : core_->used)
            if (f->TryAddRef()) out.used.push_back(f);
        for (const PoolCore::FreeFrame& f : core_->free) {
            f.frame->AddRef();  // the pool owns one reference: the frame lives
            out.free.push_back(f.frame);
        }
    }

private:
    ~CQZVideoAllocator() {
        {
            Registry& r = Pools();
            std::lock_guard<std::mutex> hold(r.lock);
            r.pools.remove_if([this](const auto& entry) { return entry.first == this; });
        }
        std::vector<PoolCore::FreeFrame> free;
        std::vector<AllocatedFrame*> spare;
        {
            std::lock_guard<std::recursive_mutex> hold(core_->lock);
            core_->open = false;  // handed-out frames now free their pictures themselves
            core_->used.clear();
            free.swap(core_->free);
            spare.swap(core_->spare);
        }
        for (auto& entry : free) DropFrame(entry.frame, false);
        for (AllocatedFrame* wrapper : spare) AllocatedFrame::Destroy(wrapper);
    }

    // A reused frame is made as a new one would be: black, alpha opaque.
    static void Prepare(CQZVideoFrame* frame, uint32_t flags) {
        if ((flags & (VA_FLAG_BLACK | VA_FLAG_OPAQUE_ALPHA)) == 0) return;
        const bool hidden = (frame->GetFlags() & FRAME_FLAG_ALPHA_HIDDEN) != 0;
        if ((flags & VA_FLAG_BLACK) != 0) {
            if ((flags & VA_FLAG_OPAQUE_ALPHA) != 0 && HasAlpha(frame)) SetVideoFrameAlphaHidden(frame, true);
            SetBlack(frame);
        }
        if ((flags & VA_FLAG_OPAQUE_ALPHA) != 0 && HasAlpha(frame)) {
            SetVideoFrameAlphaHidden(frame, false);
            FillDIBRectWithByte(frame->GetAlphaBitmapInfoHeader(), frame->GetAlphaBits(), 255, nullptr);
        }
        if (HasAlpha(frame)) SetVideoFrameAlphaHidden(frame, hidden);
    }

    // Keeps at most five reusable frames while free ones can be dropped, oldest first.
    void GarbageCollect() {
        if (core_->free.empty()) return;
        int32_t count = CountReusable();
        while (!core_->free.empty() && count > kMaxReusableFrames) {
            auto oldest = std::min_element(core_->free.begin(), core_->free.end(),
                                           [](const auto& a, const auto& b) { return a.stamp < b.stamp; });
            CQZVideoFrame* frame = oldest->frame;
            core_->free.erase(oldest);
            DropFrame(frame, false);
            --count;
        }
        if (count > kMaxReusableFrames)
            ReaderTrace("%s(%d) CQZVideoAllocator::DoGarbageCollection WARNING: could not limit number of reuseable "
                        "frames to %d. %d reusable frame allocated\n",
                        __FILE__, __LINE__, kMaxReusableFrames, count);
    }

    std::shared_ptr<PoolCore> core_;
    std::atomic<int32_t> refs_{1};
};

}  // namespace

IQZVideoAllocator* CreateVideoAllocator(const char* name) { return new CQZVideoAllocator(name); }

IQZVideoAllocator* GetDefaultVideoAllocator() {
    // Kept for the whole run: frames handed out at exit stay valid.
    static IQZVideoAllocator* pool = CreateVideoAllocator("Default");
    pool->AddRef();
    return pool;
}

int64_t GetVideoAllocatorTotalBytes() { return g_totalBytes.load(); }
int64_t GetVideoAllocatorAllocatedBytes() { return g_allocatedBytes.load(); }

int64_t GetVideoAllocatorNewFrames(IQZVideoAllocator* pool) {
    return pool != nullptr ? static_cast<CQZVideoAllocator*>(pool)->NewFrames() : 0;
}

int32_t CountReusableFrames(IQZVideoAllocator* pool) {
    return pool != nullptr ? static_cast<CQZVideoAllocator*>(pool)->CountReusable() : 0;
}

std::vector<std::string> GetVideoAllocatorNames() {
    Registry& r = Pools();
    std::lock_guard<std::mutex> hold(r.lock);
    std::vector<std::string> names;
    for (const auto& entry : r.pools) names.push_back(entry.second);
    return names;
}

std::vector<VideoAllocatorFrames> TakeVideoAllocatorFrames() {
    std::vector<std::pair<CQZVideoAllocator*, std::string>> pools;
    {
        Registry& r = Pools();
        std::lock_guard<std::mutex> hold(r.lock);
        for (const auto& [pool, name] : r.pools) {
            auto* p = static_cast<CQZVideoAllocator*>(pool);
            if (p->TryAddRef()) pools.emplace_back(p, name);
        }
    }
    std::vector<VideoAllocatorFrames> out;
    for (auto& [pool, name] : pools) {
        VideoAllocatorFrames frames;
        frames.name = name;
        pool->TakeFrames(frames);
        pool->Release();
        out.push_back(std::move(frames));
    }
    return out;
}

void ReleaseVideoAllocatorFrames(std::vector<VideoAllocatorFrames>& pools) {
    for (VideoAllocatorFrames& pool : pools) {
        for (IQZVideoFrame* f : pool.used) f->Release();
        for (IQZVideoFrame* f : pool.free) f->Release();
        pool.used.clear();
        pool.free.clear();
    }
}
