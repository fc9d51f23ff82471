#pragma once
// The reading side of a frame job and the callbacks that take its result.
// Reader parameters run their read on a frame worker and keep the picture
// they made; the callbacks run on the user-interface thread when the job's
// picture arrives there. Counts change atomically: both threads hold them.

#include <atomic>
#include <cstdint>

#include "engine/video/pictures/counted_object.h"
#include "engine/video/frames/video_frame.h"
#include "platform/com/unknown.h"

class BMProject;
struct PlayListEntry;
struct ProjektInfo;

// A counted object that deletes itself when the count reaches 0.
class CReleasable {
public:
    CReleasable() = default;
    CReleasable(const CReleasable&) = delete;
    CReleasable& operator=(const CReleasable&) = delete;
    void AddRef() { refs_.fetch_add(1, std::memory_order_relaxed); }
    void Release() {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

protected:
    virtual ~CReleasable() = default;

private:
    std::atomic<int32_t> refs_{1};
};

// {6B1D2F0E-3C47-4E8A-9A51-1F0C7D2B8E64}
inline constexpr IID IID_IThreadedGetFrameCallback = {
    0x6B1D2F0E, 0x3C47, 0x4E8A, {0x9A, 0x51, 0x1F, 0x0C, 0x7D, 0x2B, 0x8E, 0x64}};

// Called on the user-interface thread with the job's picture (a frame that
// does not own it; null when the job made none), the reader it came from and
// the position in milliseconds. 0 means the callee took the picture over.
struct IThreadedGetFrameCallback : IUnknown {
    virtual HRESULT FrameArrived(IQZVideoFrame* frame, IUnknown* reader, uint32_t positionLow,
                                 int32_t positionHigh) = 0;

protected:
    ~IThreadedGetFrameCallback() = default;
};

class CThreadedGetFrameCallback : public CountedObject<IThreadedGetFrameCallback, IID_IThreadedGetFrameCallback> {
public:
    HRESULT FrameArrived(IQZVideoFrame*, IUnknown*, uint32_t, int32_t) override { return E_NOTIMPL; }
};

// Forwards to an inner callback (one reference; may be null).
class CWrapperCallback : public CThreadedGetFrameCallback {
public:
    explicit CWrapperCallback(IThreadedGetFrameCallback* inner);
    HRESULT FrameArrived(IQZVideoFrame* frame, IUnknown* reader, uint32_t positionLow,
                         int32_t positionHigh) override;

protected:
    ~CWrapperCallback() override;
    IThreadedGetFrameCallback* inner_;
};

// Stores the picture in the picture cache under its kind for the loaded
// media project whose reader delivered it, then tells the inner callback.
// 0 when stored (the cache owns the picture), E_FAIL when not, E_POINTER for
// a missing frame or reader, E_INVALIDARG for a reader of no loaded project.
class CWrapperCallbackDynamicCache final : public CWrapperCallback {
public:
    CWrapperCallbackDynamicCache(IThreadedGetFrameCallback* inner, int32_t kind)
        : CWrapperCallback(inner), kind_(kind) {}
    HRESULT FrameArrived(IQZVideoFrame* frame, IUnknown* reader, uint32_t positionLow,
                         int32_t positionHigh) override;

private:
    int32_t kind_;
};

// The arranger's redraw of the objects whose thumbnail just arrived. Marking
// and redrawing belong to the arranger, which installs the services; without
// them the callback answers E_NOTIMPL (nothing redrawn).
class IFilmstripRedrawServices {
public:
    virtual ~IFilmstripRedrawServices() = default;
    // Marks the objects of the arrangement that show the reader at the
    // position and redraws their tracks.
    virtual HRESULT RedrawObjectsOfReader(ProjektInfo* arrangement, IUnknown* reader, int64_t positionMs) = 0;
};
void SetFilmstripRedrawServices(IFilmstripRedrawServices* services);

class CThreadeGetFramePaintStuffCB final : public CThreadedGetFrameCallback {
public:
    explicit CThreadeGetFramePaintStuffCB(ProjektInfo* arrangement) : arrangement_(arrangement) {}
    // E_POINTER without reader, E_INVALIDARG when the arrangement is no longer loaded.
    HRESULT FrameArrived(IQZVideoFrame* frame, IUnknown* reader, uint32_t positionLow,
                         int32_t positionHigh) override;

private:
    ProjektInfo* arrangement_;
};

// The requester's wanted frame format (copied when its bitmap size is not 0).
struct RequestedFormat {
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowLength = 0;
    int32_t bitmapSize = 0;
};

// What a job reads. The base reads nothing (E_NOTIMPL).
class CReaderParams : public CReleasable {
public:
    CReaderParams(IUnknown* reader, int64_t positionMs, uint32_t readFlags, uint8_t option);
    // Runs on a frame worker.
    virtual HRESULT Read() { return E_NOTIMPL; }
    // Frees the result when no callback took it.
    virtual void ReleaseResult() {}
    // A callback took the result over: it is no longer the parameters'.
    void ForgetResult() { result_ = nullptr; }

    IUnknown* reader() const { return reader_; }
    int64_t positionMs() const { return positionMs_; }
    BitmapInfoHeader* result() const { return result_; }
    RequestedFormat requested;

protected:
    ~CReaderParams() override;
    IUnknown* reader_;  // one reference
    int64_t positionMs_;
    uint32_t readFlags_;
    uint8_t option_;
    BitmapInfoHeader* result_ = nullptr;
};

// Kind 0: a thumbnail of the frame at the position (memory type 19).
class CThumbReaderParams final : public CReaderParams {
public:
    using CReaderParams::CReaderParams;
    HRESULT Read() override;
    void ReleaseResult() override;

private:
    ~CThumbReaderParams() override { ReleaseResult(); }
};

// Kind 1: a full-size copy of the frame at the position (memory type 19).
class CVideoEngineReaderParams final : public CReaderParams {
public:
    using CReaderParams::CReaderParams;
    HRESULT Read() override;
    void ReleaseResult() override;

private:
    ~CVideoEngineReaderParams() override { ReleaseResult(); }
};

// Kind 2: the picture of an arrangement object whose media is a picture or
// a title with picture data, loaded into that media's picture cache. The
// reader is a holder handing out that cache (IBMProject); the result is the
// loaded picture, which stays the cache's.
class CBitmapReaderParams final : public CReaderParams {
public:
    explicit CBitmapReaderParams(PlayListEntry* object);
    HRESULT Read() override;

private:
    ~CBitmapReaderParams() override;
    PlayListEntry* object_;
    IQZVideoFrame* loaded_ = nullptr;
};
