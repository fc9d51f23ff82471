/*
 * Supplies the two halves that concrete video modes are built from: a reference-counted holder of
 * the parameter record and a painter that checks frames against such a record. Records enter
 * through Initialize or SetParams and are merged under their mask into params_; the settings then
 * receive the de-interlace and property values. On the painting side, PaintVideo runs the size
 * check, the aspect check, the colour conversion and the paint step in that order, and stops at
 * the first failure. The halves don't know each other: the painter reaches its record and lock
 * only through GetParamsPtr and GetParamsLock, which the concrete mode implements.
 */
#include "engine/video/modes/video_mode_base.h"

#include "engine/video/modes/mode_helpers.h"

#include <cmath>
#include <cstring>

#include "engine/video/counters/performance_counters.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/kernels/colour_conversion.h"
#include "engine/video/modes/video_mode_lock.h"
#include "engine/video/modes/video_mode_trace.h"

using video_modes::Height;
using video_modes::Query;
using video_modes::Width;

namespace kern = vidcraft::video::kernels;

namespace {


PerformanceCounterHandle* Counter(int row) { return PerformanceCounterTableHandle(row); }
constexpr int kColorConvRow = PerformanceCounterRow("QzVideoMode ColorConv");
constexpr int kShowFrameRow = PerformanceCounterRow("QzVideoMode ShowFrame");
// A negative row stops the build here, so Counter is not handed a bad index at run time.
static_assert(kColorConvRow >= 0 && kShowFrameRow >= 0);

}  // namespace

// ---------------------------------------------------------------------------
// CQzVideoModeBase

CQzVideoModeBase::CQzVideoModeBase() { InitVideoModeParams(&params_); }

// lock_ is still null when the mode was created without a call to Initialize, hence the test.
CQzVideoModeBase::~CQzVideoModeBase() {
    if (lock_ != nullptr) lock_->Release();
}

// Knows just the two basic interfaces. A mode with more of them overrides this and is then found
// by the queries made elsewhere, such as the output device query in GetParams. The reference added
// on success belongs to the caller.
HRESULT CQzVideoModeBase::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IQZVideoMode) {
        *out = static_cast<IQZVideoMode*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CQzVideoModeBase::AddRef() { return ++refs_; }

// Close has to run before the delete: it is virtual, and once the destructor of this base class
// runs, a call would no longer reach the derived mode's version. The count is kept in a local
// because refs_ is gone after the delete.
ULONG CQzVideoModeBase::Release() {
    const ULONG left = --refs_;
    if (left == 0) {
        Close(kCloseAll);
        delete this;
    }
    return left;
}

HRESULT CQzVideoModeBase::Initialize(const VideoModeParams* params, void* /*reserved*/, IQzVideoModeLock* lock) {
    // The new lock gets its reference before the old one is released, so passing the lock the mode
    // already holds can't destroy it in between. Either way lock_ ends up owning one reference,
    // which the destructor gives back.
    IQzVideoModeLock* kept = lock;
    if (kept != nullptr)
        kept->AddRef();
    else
        kept = CreateVideoModeLock();
    if (lock_ != nullptr) lock_->Release();
    lock_ = kept;
    // Must follow the assignment of lock_, since StoreParams takes that lock, and must precede
    // Bind, which reads the stored kind and usage. If the record is refused, the new lock stays
    // but the settings are not bound.
    const HRESULT hr = StoreParams(params);
    if (FAILED(hr)) return hr;
    VideoModeLockHold hold(lock_);
    settings_.Bind(params_.kind, params_.usage, true);
    RememberInSettings();
    return hr;
}

void CQzVideoModeBase::RememberInSettings() {
    settings_.SetDeinterlaceMode(params_.deinterlaceMode);
    // Progressive is what StoreParams forces when de-interlacing is switched off. Skipping it
    // keeps the last real interlace flags in the settings instead of overwriting them.
    if (params_.interlaceFlags != kInterlaceProgressive) settings_.SetDeinterlaceFlags(params_.interlaceFlags);
    settings_.SetPropertyFlags(params_.properties);
}

// Defaults for modes with nothing to add. Close and ApplyParams succeed, so Release and SetParams
// work without an override, while the other three report E_NOTIMPL.
HRESULT CQzVideoModeBase::Close(uint32_t) { return S_OK; }
HRESULT CQzVideoModeBase::Refresh(uint32_t) { return E_NOTIMPL; }
HRESULT CQzVideoModeBase::GetInfo(VideoModeInfoQuery*) { return E_NOTIMPL; }
HRESULT CQzVideoModeBase::GetDeinterlaceModeName(const GUID&, char*, uint32_t) { return E_NOTIMPL; }
HRESULT CQzVideoModeBase::ApplyParams(const VideoModeParams*) { return S_OK; }

HRESULT CQzVideoModeBase::ValidateParams(const VideoModeParams* params) {
    if (params == nullptr) return E_POINTER;
    // The size must match exactly, so callers have to initialise a record before passing it, even
    // to GetParams, which only fills it.
    return params->size == sizeof(VideoModeParams) ? S_OK : E_UNEXPECTED;
}

HRESULT CQzVideoModeBase::InitDefaultParams(VideoModeParams* params) {
    if (params == nullptr) return E_POINTER;
    InitVideoModeParams(params);
    return S_OK;
}

// Merges rather than replaces: a field whose mask bit is clear keeps its stored value. The stored
// record itself is then marked complete with VMP_ALL, whatever the incoming mask was.
HRESULT CQzVideoModeBase::StoreParams(const VideoModeParams* p) {
    const HRESULT valid = ValidateParams(p);
    if (FAILED(valid)) return valid;
    VideoModeLockHold hold(lock_);
    const uint32_t m = p->mask;
    VideoModeParams& s = params_;
    if (m & VMP_DEINTERLACE_MODE) {
        s.deinterlaceMode = p->deinterlaceMode;
        // Without a de-interlace mode the stored flags can only be progressive. This holds even if
        // the caller changes the mode alone and leaves VMP_INTERLACE out.
        if (s.deinterlaceMode == GUID_NULL) s.interlaceFlags = kInterlaceProgressive;
    }
    if (m & VMP_WINDOW) s.window = p->window;
    if (m & VMP_WINDOW_RECT) s.windowRect = p->windowRect;
    if (m & VMP_KIND) s.kind = p->kind;
    if (m & VMP_USAGE) s.usage = p->usage;
    if (m & VMP_TARGET_RECT) s.targetRect = p->targetRect;
    if (m & VMP_VIDEO_RECT) s.videoRect = p->videoRect;
    if (m & VMP_SUBTYPE) s.subtype = p->subtype;
    if (m & VMP_GRAPH_KIND) s.graphKind = p->graphKind;
    // Tests the stored mode, which was updated above if the caller sent one, so the order of these
    // two steps matters. A record carrying GUID_NULL together with other interlace flags ends up
    // progressive.
    if (m & VMP_INTERLACE)
        s.interlaceFlags = s.deinterlaceMode == GUID_NULL ? kInterlaceProgressive : p->interlaceFlags;
    if (m & VMP_ASPECT) s.aspectRatio = p->aspectRatio;
    if (m & VMP_FRAME_RATE) s.frameRate = p->frameRate;
    if (m & VMP_PROPERTIES) s.properties = p->properties;
    if (m & VMP_PASS1) s.pass1 = p->pass1;
    if (m & VMP_PASS2) s.pass2 = p->pass2;
    s.size = sizeof(VideoModeParams);
    s.mask = VMP_ALL;
    return S_OK;
}

// The mask in the caller's record is input here: it selects which fields are filled.
HRESULT CQzVideoModeBase::GetParams(VideoModeParams* p) {
    const HRESULT valid = ValidateParams(p);
    if (FAILED(valid)) return valid;
    VideoModeLockHold hold(lock_);
    const uint32_t m = p->mask;
    bool fromDevice = false;
    // These four values depend on where the picture is shown, so an output device is asked first.
    // The base QueryInterface doesn't know that interface, so a mode without an override falls
    // through to the stored values.
    if (m & (VMP_WINDOW_RECT | VMP_VIDEO_RECT | VMP_ASPECT | VMP_WINDOW)) {
        IQzVideoModeOutputDevice* devices = nullptr;
        if (SUCCEEDED(QueryInterface(IID_IQzVideoModeOutputDevice, reinterpret_cast<void**>(&devices)))) {
            OutputDeviceRecord record = NewOutputDeviceRecord();
            if (SUCCEEDED(devices->DoDeviceAction(&record, kDeviceGetActive))) {
                DeviceRecordToParams(record, p);
                fromDevice = true;
            }
            devices->Release();
        }
    }
    const VideoModeParams& s = params_;
    if (!fromDevice) {
        if (m & VMP_WINDOW) p->window = s.window;
        if (m & VMP_WINDOW_RECT) p->windowRect = s.windowRect;
        if (m & VMP_VIDEO_RECT) p->videoRect = s.videoRect;
        if (m & VMP_ASPECT) p->aspectRatio = s.aspectRatio;
    }
    if (m & VMP_DEINTERLACE_MODE) p->deinterlaceMode = s.deinterlaceMode;
    if (m & VMP_KIND) p->kind = s.kind;
    if (m & VMP_USAGE) p->usage = s.usage;
    if (m & VMP_TARGET_RECT) p->targetRect = s.targetRect;
    // A pitch of zero means that rows are as long as the video rectangle is wide.
    if (m & VMP_PITCH) p->pitch = s.pitch != 0 ? s.pitch : Width(s.videoRect);
    if (m & VMP_SUBTYPE) p->subtype = s.subtype;
    if (m & VMP_GRAPH_KIND) p->graphKind = s.graphKind;
    if (m & VMP_INTERLACE) p->interlaceFlags = s.interlaceFlags;
    if (m & VMP_FRAME_RATE) p->frameRate = s.frameRate;
    if (m & VMP_PROPERTIES) p->properties = s.properties;
    if (m & VMP_PASS1) p->pass1 = s.pass1;
    if (m & VMP_PASS2) p->pass2 = s.pass2;
    return S_OK;
}

HRESULT CQzVideoModeBase::SetParams(const VideoModeParams* p) {
    const HRESULT valid = ValidateParams(p);
    if (FAILED(valid)) return valid;
    // Held across all three steps, so the painting thread can't see a mode that has applied the
    // new parameters while the record still has the old ones.
    VideoModeLockHold hold(lock_);
    const HRESULT applied = ApplyParams(p);
    if (FAILED(applied)) return applied;
    StoreParams(p);
    RememberInSettings();
    return applied;
}

// ---------------------------------------------------------------------------
// CQzPlaybackVideoModeHandler

CQzPlaybackVideoModeHandler::CQzPlaybackVideoModeHandler() {
    // Counters that exist already start again from zero for this mode.
    for (int row : {kColorConvRow, kShowFrameRow})
        if (ProfileTimer* timer = Counter(row)->load()) timer->Reset();
}

void CQzPlaybackVideoModeHandler::BeginSendTiming(IQZVideoFrame*, uint32_t) {
    StartPerformanceCounter(Counter(kShowFrameRow), true, false);
}
void CQzPlaybackVideoModeHandler::EndSendTiming(IQZVideoFrame*, uint32_t) {
    StopPerformanceCounter(Counter(kShowFrameRow), false);
}
void CQzPlaybackVideoModeHandler::BeginConvertTiming() { StartPerformanceCounter(Counter(kColorConvRow), true, false); }
void CQzPlaybackVideoModeHandler::EndConvertTiming() { StopPerformanceCounter(Counter(kColorConvRow), false); }
// A mode that doesn't override the paint step reports failure for every frame instead of silently
// showing nothing.
HRESULT CQzPlaybackVideoModeHandler::Handle_DoPaintVideo(IQZVideoFrame*, uint32_t) { return E_FAIL; }
HRESULT CQzPlaybackVideoModeHandler::RefreshVideo(uint32_t) { return S_OK; }

HRESULT CQzPlaybackVideoModeHandler::SetEnabled(int32_t value) {
    enabled_ = value;
    return S_OK;
}

// The 1 is a success code, so callers test FAILED first and then compare with 1. Conversion goes
// one way: an RGB24 frame suits a YUY2 mode, but a YUY2 frame for an RGB24 mode is refused.
HRESULT CQzPlaybackVideoModeHandler::CompareSubtypes(const VideoFrameFormat& format, const GUID& modeSubtype) {
    if (format.subtype == MEDIASUBTYPE_RGB24 && (modeSubtype == MEDIASUBTYPE_YUY2 || modeSubtype == MEDIASUBTYPE_YV12))
        return 1;
    return format.subtype == modeSubtype ? 0 : E_FAIL;
}

HRESULT CQzPlaybackVideoModeHandler::CheckFrameSize(const VideoModeParams& params, const VideoFrameFormat& format) {
    const HRESULT compare = CompareSubtypes(format, params.subtype);
    if (FAILED(compare)) return E_FAIL;
    const LONG width = Width(params.videoRect);
    // A frame to be converted gets new rows, so only its pixel width has to agree. An unconverted
    // frame is used as it is, so its row length must equal the mode's pitch.
    if (compare == 1) {
        if (width != format.width) return E_FAIL;
    } else {
        const LONG pitch = params.pitch != 0 ? params.pitch : width;
        if (pitch != format.RowLength()) return E_FAIL;
    }
    return Height(params.videoRect) == format.height ? S_OK : E_FAIL;
}

HRESULT CQzPlaybackVideoModeHandler::CheckAspectRatio(const VideoModeParams* params, double aspect) {
    if (params == nullptr) return E_POINTER;
    if ((params->properties & kVideoPropertyAspectFixed) == 0) return S_OK;
    // The tolerance absorbs rounding: 1.34 passes against 4:3 (difference about 0.007), whereas
    // 1.25 fails (about 0.083).
    return std::fabs(aspect - params->aspectRatio) < 0.01 ? S_OK : E_FAIL;
}

// Adapts a record to a new frame size while keeping the zoom between the video and target
// rectangles. An unsuitable subtype returns before the record is touched.
HRESULT CQzPlaybackVideoModeHandler::FitParamsToFrame(const VideoFrameFormat& format, VideoModeParams* p) {
    const HRESULT compare = CompareSubtypes(format, p->subtype);
    if (FAILED(compare)) return compare;
    const LONG w = format.width, h = format.height;
    const RECT video = p->videoRect, target = p->targetRect;
    // RECT is four LONGs without padding, so comparing bytes compares the fields. Equal rectangles
    // mean no zoom, and both simply take the frame size.
    if (std::memcmp(&video, &target, sizeof(RECT)) == 0) {
        p->videoRect = p->targetRect = RECT{0, 0, w, h};
    } else {
        const double fx = Width(target) != 0 ? double(Width(video)) / Width(target) : 1.0;
        const double fy = Height(target) != 0 ? double(Height(video)) / Height(target) : 1.0;
        p->videoRect = RECT{0, 0, w, h};
        // Centres the target. With a video width of 800, a target width of 400 and a new frame
        // width of 640, fx is 2, l is (640 - 320) / 2 = 160, and the target runs from 160 to 480,
        // again half the width. A target larger than the video gives a negative l.
        const LONG l = static_cast<LONG>((w - w / fx) / 2);
        const LONG t = static_cast<LONG>((h - h / fy) / 2);
        p->targetRect = RECT{l, t, w - l, h - t};
    }
    // -1.0 marks an aspect ratio the frame doesn't state, and avoids dividing by zero.
    p->aspectRatio = format.aspectNumerator != 0 && format.aspectDenominator != 0
                         ? double(format.aspectNumerator) / format.aspectDenominator
                         : -1.0;
    p->pitch = format.rowLength;
    return compare;
}

HRESULT CQzPlaybackVideoModeHandler::PrepareBitmap(IQZVideoFrame** out, IQZVideoFrame* frame) {
    if (out == nullptr || frame == nullptr) return E_POINTER;
    // The timer also runs when the frame passes through unconverted, and it is stopped on failure
    // too.
    BeginConvertTiming();
    const HRESULT hr = ConvertFrame(out, frame);
    EndConvertTiming();
    return hr;
}

HRESULT CQzPlaybackVideoModeHandler::ConvertFrame(IQZVideoFrame** out, IQZVideoFrame* frame) {
    if (out == nullptr || frame == nullptr) return E_POINTER;
    *out = nullptr;
    const VideoModeParams* p = GetParamsPtr();
    if (p == nullptr) return E_FAIL;
    VideoFrameFormat source;
    source.Clear();
    if (FAILED(frame->GetFormat(&source))) return E_FAIL;
    if (source.subtype == p->subtype) {
        // The extra reference makes both outcomes alike: the caller always owns one reference to
        // the result, whether it is the input frame or a pooled one.
        frame->AddRef();
        *out = frame;
        return S_OK;
    }
    if (source.subtype != MEDIASUBTYPE_RGB24 || (p->subtype != MEDIASUBTYPE_YUY2 && p->subtype != MEDIASUBTYPE_YV12))
        return E_INVALIDARG;
    const int32_t width = Width(p->videoRect), height = Height(p->videoRect);
    // The kernels don't scale, so the frame must match the video rectangle exactly.
    if (width != source.width || height != source.height || width <= 0 || height <= 0) return E_INVALIDARG;
    // The planar kernel reads rows of exactly three bytes a pixel, and both
    // kernels work on pixel pairs.
    if (p->subtype == MEDIASUBTYPE_YV12 && ((width * 3) % 4 != 0 || width % 2 != 0 || height % 2 != 0))
        return E_INVALIDARG;
    if (p->subtype == MEDIASUBTYPE_YUY2 && width % 2 != 0) return E_INVALIDARG;
    VideoFrameFormat target;
    target.Clear();
    // Uses the mode's pitch, not the source's row length, because the result has to fit the mode.
    target.Set(p->subtype, width, height, frame->GetAspectRatio(), p->pitch);
    plat::ComPtr<IQZVideoAllocator> pool = plat::ComPtr<IQZVideoAllocator>::Adopt(GetDefaultVideoAllocator());
    if (!pool) return E_FAIL;
    IQZVideoFrame* converted = nullptr;
    if (FAILED(pool->AllocateFrame(&converted, &target, VA_FLAG_REUSABLE, __FILE__, __LINE__)) || converted == nullptr)
        return E_FAIL;
    auto result = plat::ComPtr<IQZVideoFrame>::Adopt(converted);
    const uint8_t* src = frame->GetBits();
    uint8_t* dst = converted->GetBits();
    const int32_t rowLength = target.RowLength();
    int rc = 0;
    if (p->subtype == MEDIASUBTYPE_YUY2) {
        // YUY2 takes two bytes a pixel, hence the doubled row length. RGB24 source rows are padded
        // to four bytes: 722 pixels need 2166 bytes and occupy 2168.
        rc = kern::ConvertRGB24ToYUY2(dst, src, ptrdiff_t(rowLength) * 2, ((width * 3 + 3) / 4) * 4, width, height, true);
    } else {
        // YV12 stores the V plane before the U plane. With rows of 720 and a height of 576, luma
        // fills 414720 bytes, V starts there and U follows 103680 bytes later, at 518400.
        const int64_t plane = int64_t(rowLength) * height;
        rc = kern::ConvertRGB24ToYV12(dst, dst + plane + plane / 4, dst + plane, src, width, height, rowLength);
    }
    // On a kernel error the smart pointer gives the frame back; on success Detach moves its
    // reference to the caller.
    if (rc != 0) return E_FAIL;
    *out = result.Detach();
    return S_OK;
}

HRESULT CQzPlaybackVideoModeHandler::PaintVideo(IQZVideoFrame* frame, uint32_t flags) {
    if (frame == nullptr) return E_POINTER;
    // Stays held through the paint step, because p points into the live record and SetParams could
    // otherwise change it between the checks and the drawing.
    VideoModeLockHold hold(GetParamsLock());
    const VideoModeParams* p = GetParamsPtr();
    if (p == nullptr) return E_FAIL;
    VideoFrameFormat format;
    format.Clear();
    frame->GetFormat(&format);
    HRESULT hr = CheckFrameSize(*p, format);
    if (FAILED(hr)) {
        const LONG width = Width(p->videoRect);
        VideoModeTrace(
            "%s(%ld) CQzPlaybackVideoModeHandler::PaintVideo ERROR: wrong bitmap size (biWidth = %ld, biHeight = "
            "%ld, VideoModeWidth = %ld, VideoModeHeight = %ld, VideoModePitch = %ld\n",
            kVideoModeSource, static_cast<long>(__LINE__), static_cast<long>(format.width),
            static_cast<long>(format.height), static_cast<long>(width), static_cast<long>(Height(p->videoRect)),
            static_cast<long>(p->pitch != 0 ? p->pitch : width));
        return hr;
    }
    const double aspect = frame->GetAspectRatio();
    hr = CheckAspectRatio(p, aspect);
    if (FAILED(hr)) {
        VideoModeTrace(
            "%s(%ld) CQzPlaybackVideoModeHandler::PaintVideo ERROR: wrong aspect ratio (biAspectRatio = %g, "
            "VideoModeAspectRatio = %g)\n",
            kVideoModeSource, static_cast<long>(__LINE__), aspect, p->aspectRatio);
        return hr;
    }
    IQZVideoFrame* converted = nullptr;
    hr = PrepareBitmap(&converted, frame);
    if (FAILED(hr)) {
        VideoModeTrace("%s(%ld) CQzPlaybackVideoModeHandler::PaintVideo: PrepareBitmap failed!\n", kVideoModeSource,
                       static_cast<long>(__LINE__));
        return hr;
    }
    BeginSendTiming(converted, flags);
    hr = Handle_DoPaintVideo(converted, flags);
    EndSendTiming(converted, flags);
    // Drops the reference from ConvertFrame, which is right for the input frame and a pooled one
    // alike.
    converted->Release();
    return hr;
}
