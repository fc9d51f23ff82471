/*
 * Hands out video frames and takes released ones back for reuse. AllocVideoFrame looks in a pool
 * keyed by shape and makes a new frame only when no idle one fits; each new frame gets Recycle as
 * its recycler, which files it under the same kind of key. CopyFrameToAllocator builds on that,
 * while the aspect and claim functions change a frame's format in place through ReplaceFormat. One
 * lock guards the pool and is not held while pixels are filled or frames are made or destroyed.
 */
#include "engine/video/frames/frame_allocator.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace {

// Frames of one shape: subtype, row length, height and whether an alpha plane is there.
using Shape = std::tuple<GUID, int32_t, int32_t, bool>;

// Every access to idle needs the lock. The lists hold only frames that are not handed out.
struct FramePool {
    std::mutex lock;
    std::map<Shape, std::vector<CQZVideoFrame*>> idle;
};

// Never destroyed: frames may come back during static destruction.
std::atomic<int64_t> g_framesMade{0};

FramePool& Pool() {
    // The first call makes the pool; C++ guards that step against several threads arriving at
    // once.
    static auto* pool = new FramePool;
    return *pool;
}

// Must build the same key as the lookup in AllocVideoFrame, or returned frames are never found
// again. The key has the row length and not the width, so a reused frame still needs the wanted
// format written to it.
Shape ShapeOf(CQZVideoFrame* frame) {
    VideoFrameFormat format;
    frame->GetFormat(&format);
    return {format.subtype, format.RowLength(), format.height, frame->KeptAlphaHeader() != nullptr};
}

void Recycle(CQZVideoFrame* frame) {
    FramePool& pool = Pool();
    std::lock_guard<std::mutex> hold(pool.lock);
    std::vector<CQZVideoFrame*>& idle = pool.idle[ShapeOf(frame)];
    // Room for the pictures of several readers at once: giving a picture
    // back allocates nothing once a shape has been seen.
    if (idle.capacity() == 0) idle.reserve(32);
    idle.push_back(frame);
}

}  // namespace

bool IsValidVideoSubtype(const GUID& subtype) {
    return subtype == MEDIASUBTYPE_RGB24 || subtype == MEDIASUBTYPE_RGB8 || subtype == MEDIASUBTYPE_RGB32 ||
           subtype == MEDIASUBTYPE_YUY2 || subtype == MEDIASUBTYPE_YV12;
}

IQZVideoFrame* AllocVideoFrame(const VideoFrameFormat& format, uint32_t createFlags, const char* site) {
    if (!IsValidVideoSubtype(format.subtype)) return nullptr;
    const bool alpha = (createFlags & (VIDEOFRAME_CREATE_ALPHA | VIDEOFRAME_CREATE_OPAQUE_ALPHA)) != 0;
    CQZVideoFrame* frame = nullptr;
    {
        FramePool& pool = Pool();
        std::lock_guard<std::mutex> hold(pool.lock);
        auto found = pool.idle.find(Shape{format.subtype, format.RowLength(), format.height, alpha});
        if (found != pool.idle.end() && !found->second.empty()) {
            // The frame returned last goes out first.
            frame = found->second.back();
            found->second.pop_back();
        }
    }
    if (frame != nullptr) {
        frame->Revive();
        VideoFrameFormat fresh = format;
        // Flags that came along in `format` are not passed on to the reused frame.
        fresh.flags = 0;
        frame->ReplaceFormat(fresh);
        // Without the black flag a reused frame may still show its previous picture, so the caller
        // has to fill it.
        if ((createFlags & VIDEOFRAME_CREATE_BLACK) != 0) SetBlack(frame);
        // The key tells only whether an alpha plane exists, not what it holds, so the plane is
        // filled again on each reuse: 255 for opaque, otherwise 0.
        if (BitmapInfoHeader* a = frame->GetAlphaBitmapInfoHeader())
            FillDIBRectWithByte(a, frame->GetAlphaBits(),
                                (createFlags & VIDEOFRAME_CREATE_OPAQUE_ALPHA) != 0 ? 255 : 0, nullptr);
        return frame;
    }
    IQZVideoFrame* made = CreateVideoFrame(&format, createFlags, kVideoMemType, site, 0);
    // A failed creation stays null through the cast and is returned as it is. Reused frames skip
    // this step, since they got their recycler when they were made.
    if (auto* plain = static_cast<CQZVideoFrame*>(made)) {
        plain->SetRecycler(Recycle);
        g_framesMade.fetch_add(1, std::memory_order_relaxed);
    }
    return made;
}

bool SetAllocatorFrameAspect(IQZVideoFrame* frame, double aspect) {
    VideoFrameFormat format;
    // The cast gives null for a null frame as well as for other frame classes, and it is tested
    // before `frame` is used.
    auto* plain = dynamic_cast<CQZVideoFrame*>(frame);
    if (plain == nullptr || aspect == -1 || FAILED(frame->GetFormat(&format))) return false;
    format.SetAspectRatio(aspect);
    return SUCCEEDED(plain->ReplaceFormat(format));
}

bool SetAllocatorFrameAspectOf(IQZVideoFrame* frame, const VideoFrameFormat& wanted) {
    VideoFrameFormat format;
    if (frame == nullptr || FAILED(frame->GetFormat(&format))) return false;
    // The pairs are compared as written, so 4:3 and 8:6 count as different. A match is a success
    // even for a frame whose format cannot be replaced.
    if (format.aspectNumerator == wanted.aspectNumerator && format.aspectDenominator == wanted.aspectDenominator)
        return true;
    auto* plain = dynamic_cast<CQZVideoFrame*>(frame);
    if (plain == nullptr) return false;
    format.aspectNumerator = wanted.aspectNumerator;
    format.aspectDenominator = wanted.aspectDenominator;
    return SUCCEEDED(plain->ReplaceFormat(format));
}

IQZVideoFrame* CopyFrameToAllocator(IQZVideoFrame* source, double aspect, const char* site) {
    if (source == nullptr) return nullptr;
    VideoFrameFormat format;
    BitmapInfoHeader* h = source->GetBitmapInfoHeader();
    if (h == nullptr || source->GetBits() == nullptr || FAILED(source->GetFormat(&format))) return nullptr;
    const bool alpha = source->GetAlphaBitmapInfoHeader() != nullptr;
    format.flags = 0;
    IQZVideoFrame* copy = nullptr;
    if (IsValidVideoSubtype(format.subtype) && (h->biCompression == kBiRgb || h->biBitCount == 32))
        copy = AllocVideoFrame(format, alpha ? VIDEOFRAME_CREATE_ALPHA : 0, site);
    const BitmapInfoHeader* made = copy != nullptr ? copy->GetBitmapInfoHeader() : nullptr;
    // The raw copies below are right only for equal layouts. biHeight is compared with its sign,
    // so a top-down and a bottom-up picture do not pass as the same.
    const bool sameLayout = made != nullptr && copy->GetSize() == source->GetSize() &&
                            made->biHeight == h->biHeight && made->biBitCount == h->biBitCount;
    if (!sameLayout) {
        // A bitmap the allocator's format code does not make as it is: a real clone.
        if (copy != nullptr) copy->Release();
        copy = CopyVideoFrame(source, kVideoMemType, true, false);
        if (copy == nullptr) return nullptr;
    } else {
        BitmapInfoHeader* ch = copy->GetBitmapInfoHeader();
        // The packed size includes header and palette; the distance from the header to the pixels
        // takes them off again.
        const int64_t colourBytes = GetPackedDIBSize(ch) - (copy->GetBits() - reinterpret_cast<const uint8_t*>(ch));
        std::memcpy(copy->GetBits(), source->GetBits(), static_cast<size_t>(colourBytes));
        if (alpha) {
            BitmapInfoHeader* ah = copy->GetAlphaBitmapInfoHeader();
            const int64_t alphaBytes = GetPackedDIBSize(ah) - (copy->GetAlphaBits() - reinterpret_cast<const uint8_t*>(ah));
            std::memcpy(copy->GetAlphaBits(), source->GetAlphaBits(), static_cast<size_t>(alphaBytes));
        }
    }
    // The result is ignored on purpose of the -1 case: the copy then keeps the aspect it already
    // has.
    SetAllocatorFrameAspect(copy, aspect);
    return copy;
}

bool ClaimSharedPicture(IQZVideoFrame* frame) {
    if (frame == nullptr || (frame->GetFlags() & FRAME_FLAG_SHARED_PICTURE) == 0) return false;
    // The caller's reference and the one taken here: nobody else can take
    // another, since nobody else holds the frame to take it from.
    const ULONG refs = frame->AddRef();
    frame->Release();
    // A reader that still holds the picture makes the count 3, and the picture stays shared.
    if (refs != 2) return false;
    auto* own = static_cast<CQZVideoFrame*>(frame);  // only allocator frames carry the flag
    VideoFrameFormat format;
    own->GetFormat(&format);
    format.flags = 0;
    return SUCCEEDED(own->ReplaceFormat(format));
}

int64_t FramesMadeByAllocator() { return g_framesMade.load(std::memory_order_relaxed); }

void TrimFrameAllocator() {
    FramePool& pool = Pool();
    std::vector<CQZVideoFrame*> frames;
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        // Frames are gathered under the lock and destroyed after it is released, so other threads
        // can allocate meanwhile. Clearing also drops the reserved lists, so the next frame
        // returned for a shape reserves again.
        for (auto& [shape, list] : pool.idle) frames.insert(frames.end(), list.begin(), list.end());
        pool.idle.clear();
    }
    for (CQZVideoFrame* frame : frames) frame->Destroy();
}
