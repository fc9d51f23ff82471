/*
 * Reads one picture through whichever interface a reader offers and hands it back as a video
 * frame. GetFrameSteps tries a hardware frame getter when asked to, then a wrapper's safe buffer,
 * then the bare video stream, whose picture the borrowed frame pool wraps; 32-bit pictures are
 * then split unless the flags forbid it. VideoReader_GetFrame_internal returns that result as it
 * stands, while VideoReader_GetFrame goes on to keep, share, lend or copy it. The remaining entry
 * points fill in defaults and end there. The state shared between calls is the pool's free list,
 * which has its own lock.
 */
#include "engine/video/readers/reader_frames.h"

#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "engine/video/bitmaps/bitmap_conversions.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_pool.h"
#include "engine/video/readers/reader_wrapper.h"
#include "model/arrangement/project_info.h"

namespace {

// Widened before the sign is turned: the magnitude of the lowest 32-bit value, 2147483648, does
// not fit in an int32_t.
int64_t AbsHeight(int32_t h) { return h < 0 ? -int64_t{h} : h; }

// Frames over a bare reader's picture. A frame's last release brings it back
// here and the next read wraps its picture in it: a steady run of reads makes
// no new frame. The pool lives as long as the program (frames may come back
// from any thread until its end).
class BorrowedFramePool {
public:
    // The static pointer is set once even when threads race for it. The object behind it is not
    // deleted, so no destructor empties the list while frames are still on their way back.
    static BorrowedFramePool& Instance() {
        static auto* pool = new BorrowedFramePool();
        return *pool;
    }

    // One reference, or null without memory.
    IQZVideoFrame* Wrap(void* colour, double aspect) {
        VideoFrameFormat format;
        format.FromBitmapInfo(static_cast<const BitmapInfoHeader*>(colour), aspect, 0);
        CQZVideoFrame* frame = nullptr;
        {
            // The lock covers only the pop. Once off the list the frame belongs to this thread
            // alone, so rebinding it needs no lock.
            std::lock_guard hold(lock_);
            if (!free_.empty()) {
                frame = free_.back();
                free_.pop_back();
            }
        }
        // A recycled frame may have held a picture of another size or format, so it is rebound to
        // the new one before it is revived. If the rebind fails, the frame is destroyed and a new
        // one takes its place.
        if (frame != nullptr && frame->RebindBorrowed(colour, nullptr, format)) {
            frame->Revive();
            return frame;
        }
        if (frame != nullptr) frame->Destroy();
        frame = new (std::nothrow) CQZVideoFrame(colour, nullptr, format, false, kVideoMemType);
        // Set once, when the frame is made. The reuse path above does not set it again and relies
        // on the frame keeping it.
        if (frame != nullptr) frame->SetRecycler(&Recycle);
        return frame;
    }

private:
    static constexpr size_t kKept = 32;

    // Room for all the kept frames is taken up front, so the push_back in Recycle, which runs only
    // below that size, does not allocate during a frame's release.
    BorrowedFramePool() { free_.reserve(kKept); }

    static void Recycle(CQZVideoFrame* frame) {
        BorrowedFramePool& pool = Instance();
        {
            std::lock_guard hold(pool.lock_);
            if (pool.free_.size() < kKept) {
                pool.free_.push_back(frame);
                return;
            }
        }
        // Reached when 32 frames are already idle. The lock is let go first, so other threads do
        // not wait for the frame to be torn down.
        frame->Destroy();
    }

    std::mutex lock_;
    std::vector<CQZVideoFrame*> free_;
};

// A bare reader's picture inside a frame that does not own it.
HRESULT ReadBare(IUnknown* reader, int32_t stream, int64_t* position, int64_t* second, IQZVideoFrame** frame,
                 int32_t value, uint32_t flags, const GUID& subtype, int32_t rowLength) {
    // The format is asked for before the read, and the answer is not looked at. A reader that
    // refuses it is still read, and GetFrameSteps later goes by the format the frame itself
    // reports.
    if (auto* format = QueryFace<IQZColorFormatSupport>(reader, IID_IQZColorFormatSupport)) {
        format->IsColorFormatSupported(subtype, rowLength, rowLength <= 0 ? 1 : 9);
        format->Release();
    }
    auto* video = QueryFace<IQZVideoStream>(reader, IID_IQZVideoStream);
    if (video == nullptr) return E_NOINTERFACE;
    BitmapInfoHeader* bitmap = nullptr;
    HRESULT hr = video->ReadFrame(stream, position, second, &bitmap, value, flags);
    if (SUCCEEDED(hr)) {
        StreamInfo info{};
        info.cbSize = sizeof info;
        // Without stream info, or with a ratio of zero or less, the aspect is -1.
        const double aspect = SUCCEEDED(video->GetStreamInfo(&info)) && info.aspectRatio > 0 ? info.aspectRatio : -1;
        *frame = bitmap != nullptr ? BorrowedFramePool::Instance().Wrap(bitmap, aspect) : nullptr;
        // A read can succeed without a picture: hr then stays a success with a null frame, which
        // GetFrameSteps turns into E_UNEXPECTED. Only a picture that could not be wrapped fails
        // here.
        if (bitmap != nullptr && *frame == nullptr) hr = E_FAIL;
        ReaderTrace("%s(%d): WARNING VideoReader_GetFrame cannot get a threadsafe video frame\n", __FILE__, __LINE__);
    }
    video->Release();
    return hr;
}

}  // namespace

namespace {
// *own: the frame is already the caller's own (made by the 32-bit split).
HRESULT GetFrameSteps(IUnknown* reader, int32_t stream, int64_t* position, int64_t* second, IQZVideoFrame** frame,
                      int32_t value, uint32_t flags, const GUID* subtype, int32_t rowLength, bool* own) {
    *own = false;
    // On E_POINTER nothing is written to *frame. Past this check it is null until a reader fills
    // it, which the cleanup in VideoReader_GetFrame relies on.
    if (reader == nullptr || position == nullptr || frame == nullptr) return E_POINTER;
    *frame = nullptr;
    const GUID wanted = subtype != nullptr ? *subtype : MEDIASUBTYPE_RGB24;
    const bool keep32 = (flags & kGetFrameKeep32) != 0;
    // This bit steers only the split below, so it is taken off before the flags reach a reader.
    flags &= ~kGetFrameKeep32;

    if ((flags & kGetFrameHardware) != 0) {
        if (auto* getter = QueryFace<IQZVideoStreamFrameGetter>(reader, IID_IQZVideoStreamFrameGetter)) {
            // Returning from here passes over both the header check and the 32-bit split, so the
            // caller gets whatever kind of frame the getter made, with or without kGetFrameKeep32.
            const HRESULT hr = getter->GetFrame(stream, position, second, frame, value, flags);
            getter->Release();
            return hr;  // the hardware reader's answer, unchanged
        }
        flags &= ~kGetFrameHardware;
    }

    HRESULT hr = E_FAIL;
    if (auto* safe = QueryFace<IQZVideoStreamWrapperSafeBuffer>(reader, IID_IQZVideoStreamWrapperSafeBuffer)) {
        hr = safe->GetVideoFrame(stream, position, second, frame, value, &wanted, rowLength, flags);
        safe->Release();
    } else {
        hr = ReadBare(reader, stream, position, second, frame, value, flags, wanted, rowLength);
    }
    if (FAILED(hr)) return hr;
    // The header belongs to *frame and is valid only while that frame is held, so every use of h
    // below comes before the release.
    BitmapInfoHeader* h = *frame != nullptr ? (*frame)->GetBitmapInfoHeader() : nullptr;
    // A negative height is accepted, since it marks top-down rows; only zero is refused.
    if (h == nullptr || h->biWidth < 1 || h->biHeight == 0) {
        if (*frame != nullptr) (*frame)->Release();
        *frame = nullptr;
        return E_UNEXPECTED;
    }

    if (keep32) return hr;
    VideoFrameFormat format;
    format.Clear();
    (*frame)->GetFormat(&format);
    if (format.subtype == GUID_NULL)
        ReaderTrace("%s(%d): got an unknown color subtype from reader\n", __FILE__, __LINE__);
    // Either sign of 32 bits leads to the split, so a frame of unknown subtype with 32 bits a
    // pixel is split too. Anything else goes back as the reader gave it.
    if (format.subtype != MEDIASUBTYPE_RGB32 && h->biBitCount != 32) return hr;

    // One pass over the pixels into a colour plane and an alpha plane of the caller's own.
    VideoFrameFormat split;
    // The planes are made with a positive height: a source of 1920 by -1080 gets planes of 1920 by
    // 1080.
    split.Set(MEDIASUBTYPE_RGB24, h->biWidth, static_cast<int32_t>(AbsHeight(h->biHeight)), -1);
    IQZVideoFrame* separate = AllocVideoFrame(split, VIDEOFRAME_CREATE_ALPHA, "ImportInterfaces");
    const bool ok = separate != nullptr && separate->GetBits() != nullptr && separate->GetAlphaBits() != nullptr &&
                    SplitRGBA32(h, (*frame)->GetBits(), separate->GetBits(), separate->GetAlphaBits());
    // Only the sign in the two new headers changes, and no pixel moves. For a source height of
    // -1080 the headers go from 1080 to -1080, which describes the rows as the split wrote them.
    if (ok && h->biHeight < 0) {
        // Top-down source rows: the new bitmaps are bottom-up, so their rows turn round.
        separate->GetBitmapInfoHeader()->biHeight = -separate->GetBitmapInfoHeader()->biHeight;
        separate->GetAlphaBitmapInfoHeader()->biHeight = -separate->GetAlphaBitmapInfoHeader()->biHeight;
    }
    (*frame)->Release();
    *frame = nullptr;
    // The source frame is already released whether or not the split worked, so a failure leaves
    // the caller with a null frame and nothing to release.
    if (!ok) {
        if (separate != nullptr) separate->Release();
        return E_FAIL;
    }
    *frame = separate;
    *own = true;
    return hr;
}
}  // namespace

HRESULT VideoReader_GetFrame_internal(IUnknown* reader, int32_t stream, int64_t* position, int64_t* second,
                                      IQZVideoFrame** frame, int32_t value, uint32_t flags, const GUID* subtype,
                                      int32_t rowLength, const char* /*file*/, int /*line*/) {
    // Whether the frame is private is not passed on, so the caller has to treat it as possibly
    // still the reader's.
    bool own = false;
    return GetFrameSteps(reader, stream, position, second, frame, value, flags, subtype, rowLength, &own);
}

HRESULT VideoReader_GetFrame(IUnknown* reader, int32_t stream, int64_t* position, int64_t* second,
                             IQZVideoFrame** frame, int32_t value, uint32_t flags, const GUID* subtype,
                             int32_t rowLength, const char* file, int line, double aspect) {
    if (reader == nullptr || position == nullptr || frame == nullptr) return E_POINTER;
    // Kept for the traces, because the read gets a pointer to the position and may change it.
    const int64_t asked = *position;
    const bool lend = (flags & kGetFrameLend) != 0;
    const bool share = (flags & kGetFrameShare) != 0;
    // Both bits are settled in this function, after the read, and are kept from the reader.
    flags &= ~(kGetFrameLend | kGetFrameShare);
    bool own = false;
    HRESULT hr = GetFrameSteps(reader, stream, position, second, frame, value, flags, subtype, rowLength, &own);
    if (FAILED(hr)) {
        // A reader may fail and still leave a frame behind. Releasing it here means that a failure
        // gives the caller null.
        if (*frame != nullptr) (*frame)->Release();
        *frame = nullptr;
        ReaderTrace("%s(%d): ERROR: VideoReader_GetFrame_internal failed (hr=0x%08X), pos %lld \n",
                    file != nullptr ? file : "?", line, static_cast<unsigned>(hr), static_cast<long long>(asked));
        return hr;
    }
    // A copy of the caller's own unless the split made one already: the frame
    // may still be the reader's picture (and hold its wrapper's lock).
    (*frame)->SetFlags(FRAME_FLAG_CACHED | FRAME_FLAG_READER);
    // A split frame is private to this call, so the aspect can be written straight onto it and no
    // copy is needed.
    if (own) {
        SetAllocatorFrameAspect(*frame, aspect);
        return hr;
    }
    // Sharing is tried first for both flags, but only with an aspect of -1. If nothing can be
    // shared, a lend returns the reader's own frame and a plain share falls through to the copy.
    if (lend || share) {
        // The reader's picture in a frame of its own: no copy, and no wrapper
        // lock held (a shared frame keeps its own aspect: none is asked here).
        if (IQZVideoFrame* shared = aspect == -1 ? ShareWrapperPicture(reader, *frame) : nullptr) {
            (*frame)->Release();
            *frame = shared;
            return hr;
        }
        if (lend) return hr;
    }
    // The copy reads the pixels of the reader's frame, so that frame is released only afterwards.
    // Without memory *frame becomes null and nothing stays held.
    IQZVideoFrame* copy = CopyFrameToAllocator(*frame, aspect, "ImportInterfaces");
    (*frame)->Release();
    *frame = copy;
    if (copy == nullptr) {
        ReaderTrace("%s(%d): ERROR: no memory for the copy of the frame, pos %lld \n", file != nullptr ? file : "?",
                    line, static_cast<long long>(asked));
        return E_OUTOFMEMORY;
    }
    return hr;
}

HRESULT VideoReader_GetFrameEx(IUnknown* reader, int32_t stream, int64_t* position, int64_t* second,
                               IQZVideoFrame** frame, int32_t value, uint32_t flags, const GUID* subtype,
                               int32_t rowLength, const char* file, int line) {
    // An aspect of -1 asks for no change of aspect, and so lets kGetFrameShare and kGetFrameLend
    // use a shared picture.
    return VideoReader_GetFrame(reader, stream, position, second, frame, value, flags, subtype, rowLength, file, line,
                                -1);
}

HRESULT VideoReader_GetFrameRGB24(IUnknown* reader, int64_t* position, IQZVideoFrame** frame, uint32_t flags,
                                  const char* file, int line) {
    if (reader == nullptr) return E_POINTER;
    int64_t second = 0;
    // The second position goes into a local and is dropped. A null position or frame is caught
    // further down, in VideoReader_GetFrame.
    return VideoReader_GetFrameEx(reader, 2, position, &second, frame, 0, flags, &MEDIASUBTYPE_RGB24, 0, file, line);
}

HRESULT GetProjektVideoFrameRGB24(ProjektInfo* project, int64_t* position, IQZVideoFrame** frame, uint32_t flags,
                                  const char* file, int line) {
    if (project == nullptr) return E_POINTER;
    // Cleared before the reader is looked up, so a project without one also leaves null behind. A
    // null frame pointer gets past this line and is refused later with E_POINTER.
    if (frame != nullptr) *frame = nullptr;
    IUnknown* reader = GetProjektReader(project);
    if (reader == nullptr) return E_INVALIDARG;
    return VideoReader_GetFrameRGB24(reader, position, frame, flags, file, line);
}
