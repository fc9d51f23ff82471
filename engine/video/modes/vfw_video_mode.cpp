/*
 * Draws playback frames with DrawDib into child windows, one per output device, and paints only
 * the active device. A painted frame becomes the device's last source, is cropped and scaled into
 * its cache, and the cache is then drawn and presented; the erase message draws the same cache
 * again. A change of size or of fixed aspect renews the cache and scales the last source into it
 * anew. Calls that touch devices take the mode lock first and a device's cache lock second, while
 * the erase path takes the cache lock alone. Initialize has to come before painting, as it makes
 * and activates a device.
 */
#include "engine/video/modes/vfw_video_mode.h"

#include "engine/video/modes/mode_helpers.h"

#include <cmath>
#include <mutex>

#include "engine/video/counters/performance_counters.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/geometry/object_geometry.h"
#include "engine/video/modes/video_mode_lock.h"
#include "engine/video/modes/video_mode_trace.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "platform/desktop/present.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/timers.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

using video_modes::Height;
using video_modes::Query;
using video_modes::Width;

namespace {

constexpr const char* kDeviceWindowClass = "QzVideoModeWindow";
// The row is looked up at compile time, so a negative result stops the build and never reaches
// PerformanceCounterTableHandle in PaintFrame.
constexpr int kResizeRow = PerformanceCounterRow("QzVideoMode Resize");
static_assert(kResizeRow >= 0);


// The child windows' class, registered once with the default procedure and
// double-click messages; each window's procedure is replaced by the mode's.
void RegisterDeviceWindowClass() {
    static std::once_flag once;
    std::call_once(once, [] { plat::ui::RegisterWindowClass(kDeviceWindowClass, CS_DBLCLKS, &DefWindowProc); });
}

bool IsNearlyEqual(double a, double b, double tolerance) { return std::fabs(a - b) < tolerance; }

// Halves go up, towards positive infinity: 2.5 gives 3 and -2.5 gives -2, where a plain cast would
// cut both towards zero.
int32_t RoundHalf(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

// The bytes of a packed 24-bit frame: header and rows of four-byte multiples.
int64_t PackedSize(const BitmapInfoHeader* h) {
    // Bits are rounded up to whole 32-bit words, then counted in bytes. A row 5 pixels wide at 24
    // bits has 120 bits; (120 + 31) / 32 is 4 words, so 16 bytes for 15 bytes of pixels. The
    // 64-bit arithmetic keeps large sizes from overflowing.
    const int64_t row = (int64_t(h->biWidth) * h->biBitCount + 31) / 32 * 4;
    // The height is negative in a top-down bitmap, so only its magnitude counts rows.
    return h->biSize + row * std::llabs(int64_t(h->biHeight));
}

}  // namespace

// A virtual call in a constructor reaches this class's own override, so params_ starts with the
// playback values and not just the base defaults.
CQzVfWVideoMode::CQzVfWVideoMode() { InitDefaultParams(&params_); }

CQzVfWVideoMode::~CQzVfWVideoMode() {
    // FreeDevice deletes the object but leaves the map's pointer in place, so the map must be
    // cleared straight after.
    for (auto& [id, device] : devices_) FreeDevice(device);
    devices_.clear();
}

HRESULT CQzVfWVideoMode::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    // Each interface is a base of its own with its own address inside the object; the casts below
    // pick the right one, and the added reference belongs to the caller.
    if (iid == IID_IQzPlaybackVideoMode) {
        *out = static_cast<IQzPlaybackVideoMode*>(this);
        AddRef();
        return S_OK;
    }
    if (iid == IID_IQzVideoModeOutputDevice) {
        *out = static_cast<IQzVideoModeOutputDevice*>(this);
        AddRef();
        return S_OK;
    }
    return CQzVideoModeBase::QueryInterface(iid, out);
}

HRESULT CQzVfWVideoMode::InitDefaultParams(VideoModeParams* params) {
    // The base fills the whole record first; only the three fields that mark this mode are then
    // overwritten, so the order matters.
    const HRESULT hr = CQzVideoModeBase::InitDefaultParams(params);
    if (FAILED(hr)) return hr;
    params->kind = kVideoModeVfW;
    params->graphKind = kGraphKindPlayback;
    params->usage = kUsagePlayback;
    return S_OK;
}

HRESULT CQzVfWVideoMode::Initialize(const VideoModeParams* params, void* reserved, IQzVideoModeLock* lock) {
    // The caller's lock is held around the base call, and lock_ is taken only after it. Should
    // both be the same object, the second hold is harmless because the lock is re-entrant for its
    // holder.
    VideoModeLockHold hold(lock);
    const HRESULT hr = CQzVideoModeBase::Initialize(params, reserved, lock);
    if (FAILED(hr)) return hr;
    OutputDeviceRecord record = NewOutputDeviceRecord();
    record.primary = 1;
    // Copies the video and window rectangles, the aspect and the window. The crop stays the whole
    // frame, as NewOutputDeviceRecord set it.
    ParamsToDeviceRecord(*params, &record);
    VideoModeLockHold own(lock_);
    Device* device = CreateDevice(record);
    // CreateDevice gives only null for a failure, so a missing window or cache is reported as out
    // of memory here too; kDeviceAdd reports the same null as E_FAIL.
    if (device == nullptr) return E_OUTOFMEMORY;
    initialized_ = true;
    ActivateDevice(device);
    return hr;
}

HRESULT CQzVfWVideoMode::Close(uint32_t flags) {
    VideoModeLockHold hold(lock_);
    // Without the device bit only the ready flag falls: windows, caches and the active device
    // stay. kCloseAll (31) contains bit 8 and so frees them as well.
    initialized_ = false;
    if ((flags & kCloseDevices) != 0) {
        for (auto& [id, device] : devices_) FreeDevice(device);
        devices_.clear();
    }
    return S_OK;
}

HRESULT CQzVfWVideoMode::Refresh(uint32_t flags) {
    if ((flags & 1) != 0 && playState_ == kModeStopped) RefreshVideo(flags);
    return E_NOTIMPL;
}

HRESULT CQzVfWVideoMode::GetInfo(VideoModeInfoQuery* query) {
    // 0x1C contains kCapsPlayback (0x4) but not kCapsCapturePreview (0x2).
    return AnswerInfoQuery(query, 0x1C, MEDIASUBTYPE_RGB24);
}

HRESULT CQzVfWVideoMode::ConvertFrame(IQZVideoFrame** out, IQZVideoFrame* frame) {
    if (out == nullptr || frame == nullptr) return E_POINTER;
    // Nothing is converted: the caller gets the same frame with one more reference and has to
    // release it.
    frame->AddRef();
    *out = frame;
    return S_OK;
}

HRESULT CQzVfWVideoMode::RefreshVideo(uint32_t) { return S_OK; }

// ---------------------------------------------------------------------------
// Devices

CQzVfWVideoMode::Device* CQzVfWVideoMode::CreateDevice(const OutputDeviceRecord& record) {
    // Builds the device completely before it enters the map, so a failure at any step can be
    // undone without touching the other devices. The caller holds the mode lock.
    auto* device = new Device();
    device->record = record;
    device->drawDib = DrawDibOpen();
    device->repaintDrawDib = DrawDibOpen();
    if (device->drawDib == nullptr || device->repaintDrawDib == nullptr) {
        if (device->drawDib != nullptr) DrawDibClose(device->drawDib);
        if (device->repaintDrawDib != nullptr) DrawDibClose(device->repaintDrawDib);
        VideoModeTrace("%s(%ld) CQzVfWVideoMode::Create ERROR: can't get draw handle\n", kVideoModeSource,
                       static_cast<long>(__LINE__));
        delete device;
        return nullptr;
    }
    RegisterDeviceWindowClass();
    const RECT& r = record.windowRect;
    device->window = CreateWindowEx(0, kDeviceWindowClass, "VfW", WS_CHILD | WS_VISIBLE, r.left, r.top, Width(r),
                                    Height(r), record.Parent(), nullptr, nullptr, nullptr);
    bool ok = device->window != nullptr;
    if (ok) {
        // The mode pointer goes in before the procedure is swapped, because DeviceWindowProc finds
        // its object through it. The old procedure is kept for FreeDevice to put back.
        SetWindowLongPtr(device->window, GWLP_USERDATA, reinterpret_cast<intptr_t>(this));
        device->previousProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(device->window, GWLP_WNDPROC, reinterpret_cast<intptr_t>(&DeviceWindowProc)));
        // Makes the first, black cache. An empty window rectangle makes this fail, and the device
        // with it.
        ok = SUCCEEDED(RenewCache(*device));
    }
    initialized_ = true;
    if (!ok) {
        FreeDevice(device);
        return nullptr;
    }
    // The id is always made here; one already in the caller's record is replaced, and kDeviceAdd
    // hands the new one back.
    device->record.deviceId = plat::NewGuid();
    // At most one device is primary. The new one is not in the map yet, so this loop leaves its
    // own flag alone.
    if (device->record.primary == 1)
        for (auto& [id, other] : devices_) other->record.primary = 0;
    // The device enters the map inactive. Initialize activates it, whereas after kDeviceAdd
    // painting stays on the earlier device until kDeviceActivate.
    devices_[device->record.deviceId] = device;
    return device;
}

void CQzVfWVideoMode::FreeDevice(Device* device) {
    // Accepts a half-built device, hence the test before each release. Taking the device out of
    // the map is the caller's task.
    if (device == nullptr) return;
    if (device->drawDib != nullptr) DrawDibClose(device->drawDib);
    if (device->repaintDrawDib != nullptr) DrawDibClose(device->repaintDrawDib);
    if (device->window != nullptr) {
        // Procedure and mode pointer are reset before the window is destroyed, so messages sent
        // during its destruction no longer reach this object.
        if (device->previousProc != nullptr)
            SetWindowLongPtr(device->window, GWLP_WNDPROC, reinterpret_cast<intptr_t>(device->previousProc));
        SetWindowLongPtr(device->window, GWLP_USERDATA, 0);
        DestroyWindow(device->window);
    }
    // Cache and last source each hold a reference of their own, even when both point to the same
    // frame, so both are released.
    if (device->cache != nullptr) device->cache->Release();
    if (device->lastSource != nullptr) device->lastSource->Release();
    delete device;
}

CQzVfWVideoMode::Device* CQzVfWVideoMode::ActiveDevice() {
    // The caller must hold the mode lock. Null is a normal answer, for example after the last
    // device was removed.
    for (auto& [id, device] : devices_)
        if (device->active) return device;
    return nullptr;
}

CQzVfWVideoMode::Device* CQzVfWVideoMode::FindDevice(const GUID& id) {
    auto it = devices_.find(id);
    return it != devices_.end() ? it->second : nullptr;
}

void CQzVfWVideoMode::ActivateDevice(Device* device) {
    // Sets one flag and clears the others in a single pass, so two devices are never left active.
    for (auto& [id, other] : devices_) other->active = other == device;
}

HWND CQzVfWVideoMode::DeviceWindow(const GUID& id) {
    VideoModeLockHold hold(lock_);
    Device* device = FindDevice(id);
    return device != nullptr ? device->window : nullptr;
}

HWND CQzVfWVideoMode::ActiveDeviceWindow() {
    VideoModeLockHold hold(lock_);
    Device* device = ActiveDevice();
    return device != nullptr ? device->window : nullptr;
}

double CQzVfWVideoMode::EffectiveAspect(const Device& device) const {
    const OutputDeviceRecord& r = device.record;
    // The ratio of the cropped part. A 4:3 frame with the full width and the crop from 0.125 to
    // 0.875 in height gives 1.333 * 1 / 0.75 = 1.778, which is 16:9. A crop without height divides
    // by 1 instead of zero.
    const double height = r.cropBottom - r.cropTop;
    return r.aspectRatio * (r.cropRight - r.cropLeft) / (height != 0 ? height : 1.0);
}

HRESULT CQzVfWVideoMode::RenewCache(Device& device) {
    // The cache lock is not re-entrant: code that already holds it, such as PaintFrame and
    // ScaleIntoCache, must call RenewCacheLocked.
    std::lock_guard hold(device.cacheLock);
    return RenewCacheLocked(device);
}

HRESULT CQzVfWVideoMode::RenewCacheLocked(Device& device) {
    const LONG w = Width(device.record.windowRect), h = Height(device.record.windowRect);
    const bool fixed = (params_.properties & kVideoPropertyAspectFixed) != 0;
    const double aspect = EffectiveAspect(device);
    // A cache of the right shape stays, the painted frame itself included: the
    // engine describes its frames before each paint, and nothing may be made then.
    if (device.cache != nullptr) {
        VideoFrameFormat have;
        have.Clear();
        device.cache->GetFormat(&have);
        // Only a fixed aspect is drawn into the cache; otherwise the frame fills it.
        const bool sameAspect = !fixed || IsNearlyEqual(device.cache->GetAspectRatio(), aspect, 0.01);
        // 1 means the cache was kept. It passes SUCCEEDED like S_OK, so callers need not tell the
        // two apart.
        if (have.width == w && have.height == h && sameAspect) return 1;
    }
    if (w <= 0 || h <= 0) return E_FAIL;
    plat::ComPtr<IQZVideoAllocator> pool = plat::ComPtr<IQZVideoAllocator>::Adopt(GetDefaultVideoAllocator());
    if (!pool) return E_FAIL;
    VideoFrameFormat format;
    format.Clear();
    format.Set(MEDIASUBTYPE_RGB24, w, h, fixed ? aspect : -1.0, 0);
    IQZVideoFrame* frame = nullptr;
    // The new frame starts black, which is what a repaint shows before the first picture and what
    // surrounds a fitted one.
    if (FAILED(pool->AllocateFrame(&frame, &format, VA_FLAG_BLACK, __FILE__, __LINE__)) || frame == nullptr)
        return E_FAIL;
    // The old cache goes only once the new frame exists, so a failed allocation leaves the last
    // picture in place.
    if (device.cache != nullptr) device.cache->Release();
    device.cache = frame;
    device.cacheBorrowed = false;
    // Brings the last picture back at the new size. The cache is new and not borrowed at this
    // point, so ScaleIntoCache does not call back into this method. If scaling fails the cache
    // remains black and the renewal still counts as done.
    if (device.lastSource != nullptr) ScaleIntoCache(device, device.lastSource);
    return S_OK;
}

HRESULT CQzVfWVideoMode::ScaleIntoCache(Device& device, IQZVideoFrame* source) {
    if (source == nullptr) return E_POINTER;
    const BitmapInfoHeader* sh = source->GetBitmapInfoHeader();
    // Compression 0 is plain RGB; other frames cannot be stretched here and are refused.
    if (sh == nullptr || source->GetBits() == nullptr || sh->biCompression != 0) return E_FAIL;
    const OutputDeviceRecord& r = device.record;
    const LONG w = Width(r.windowRect), h = Height(r.windowRect);
    const bool wholeCrop = r.cropRight - r.cropLeft == 1.0 && r.cropBottom - r.cropTop == 1.0;
    // A frame that already has the window's size and is not cropped is shared, not copied: a 720
    // by 480 frame in a 720 by 480 window costs only a reference.
    if (sh->biWidth == w && std::abs(sh->biHeight) == h && wholeCrop) {
        // The reference is added before the old cache is released, since the source may already be
        // the cache.
        source->AddRef();
        if (device.cache != nullptr) device.cache->Release();
        device.cache = source;
        device.cacheBorrowed = true;
        return S_OK;
    }
    // A painted frame may be shared with its reader: never scale into it.
    if (device.cache == nullptr || device.cacheBorrowed) {
        if (device.cache != nullptr) device.cache->Release();
        // With the borrowed frame still in place, the renewal could find its size right and keep
        // it; null forces a new allocation.
        device.cache = nullptr;
        device.cacheBorrowed = false;
        IQZVideoFrame* keep = device.lastSource;
        device.lastSource = nullptr;  // renewal must not recurse into this scale
        const HRESULT renewed = RenewCacheLocked(device);
        // Restored before the result is tested, so a failed renewal does not lose the reference
        // held by lastSource.
        device.lastSource = keep;
        if (FAILED(renewed) || device.cache == nullptr) return E_FAIL;
    }
    BitmapInfoHeader* th = device.cache->GetBitmapInfoHeader();
    uint8_t* tbits = device.cache->GetBits();
    if (th == nullptr || tbits == nullptr) return E_FAIL;
    const int32_t cw = th->biWidth, ch = std::abs(th->biHeight);
    DibRect target{0, 0, cw, ch};
    // The ratio fitted is the cache's, which has the crop worked in; the source's own is only
    // tested for zero, and zero fills the whole cache.
    if (source->GetAspectRatio() != 0 && (params_.properties & kVideoPropertyAspectFixed) != 0) {
        target = FitRectToAspect(target, device.cache->GetAspectRatio(), kFitInside);
        // The stretch writes only the target rectangle, so without clearing, pixels of the
        // previous picture would remain around it.
        if (target.right - target.left != cw || target.bottom - target.top != ch) ClearDIBRect(th, tbits, nullptr);
    }
    const int32_t sw = sh->biWidth, shh = std::abs(sh->biHeight);
    // Crop edges are fractions of the source, each rounded to a pixel by itself. For 720 columns,
    // 0.125 to 0.875 becomes 90 to 630, which is 540 columns.
    const DibRect from{RoundHalf(r.cropLeft * sw), RoundHalf(r.cropTop * shh), RoundHalf(r.cropRight * sw),
                       RoundHalf(r.cropBottom * shh)};
    if (!StretchCopyDIBRect(sh, PackedSize(sh), from, th, PackedSize(th), target)) return E_FAIL;
    return S_OK;
}

HRESULT CQzVfWVideoMode::DrawFrame(const Device& device, HDRAWDIB drawDib, IQZVideoFrame* frame, HDC dc) {
    // Takes no lock itself: the painter comes with the mode lock and a reference to the frame, the
    // erase handler with the cache lock.
    if (drawDib == nullptr || frame == nullptr || dc == nullptr) return E_FAIL;
    const BitmapInfoHeader* header = frame->GetBitmapInfoHeader();
    if (header == nullptr || frame->GetBits() == nullptr) return E_FAIL;
    // The child window's own client area starts at its top left.
    const RECT& r = device.record.windowRect;
    if (!DrawDibDraw(drawDib, dc, 0, 0, Width(r), Height(r), reinterpret_cast<const BITMAPINFOHEADER*>(header),
                     frame->GetBits(), 0, 0, -1, -1, DDF_KEEP_BUFFER)) {
        VideoModeTrace("(%s)%ld -  Help me! PaintVideo failed GetLastError returned %ld\n", kVideoModeSource,
                       static_cast<long>(__LINE__), static_cast<long>(plat::GetLastError()));
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CQzVfWVideoMode::Handle_DoPaintVideo(IQZVideoFrame*, uint32_t) {
    // Draws the active device's cache, not the frame passed in, so the cache must be up to date
    // before the call. The mode lock is re-entrant, so PaintFrame may already hold it.
    VideoModeLockHold hold(lock_);
    Device* device = ActiveDevice();
    if (device == nullptr || device->window == nullptr) return E_FAIL;
    IQZVideoFrame* cache = nullptr;
    {
        // The lock covers only fetching the pointer. The added reference keeps the frame alive
        // while it is drawn after the lock is dropped.
        std::lock_guard cacheHold(device->cacheLock);
        cache = device->cache;
        if (cache != nullptr) cache->AddRef();
    }
    if (cache == nullptr) return E_FAIL;
    HRESULT hr = E_FAIL;
    if (HDC dc = GetDC(device->window)) {
        hr = DrawFrame(*device, device->drawDib, cache, dc);
        ReleaseDC(device->window, dc);
        // Drawn outside the paint cycle: the screen shows it now, not at the next repaint.
        if (SUCCEEDED(hr)) plat::desktop::PresentWindow(device->window, nullptr);
    }
    cache->Release();
    return hr;
}

// ---------------------------------------------------------------------------
// Painting and formats

HRESULT CQzVfWVideoMode::PaintFrame(IQZVideoFrame* frame, uint32_t flags) {
    if (frame == nullptr) return E_POINTER;
    VideoModeLockHold hold(lock_);
    Device* device = ActiveDevice();
    if (device == nullptr) return E_FAIL;
    {
        std::lock_guard cacheHold(device->cacheLock);
        // Added before the old source is released, because the same frame may be painted twice in
        // a row.
        frame->AddRef();
        if (device->lastSource != nullptr) device->lastSource->Release();
        device->lastSource = frame;
        // The cache can be missing when an earlier renewal inside ScaleIntoCache failed; painting
        // then tries once more.
        if (device->cache == nullptr) {
            RenewCacheLocked(*device);
            VideoModeTrace("%s(%ld): Warning: allocate a cache video frame in CQzVfWVideoMode::PaintVideoFrame\n",
                           kVideoModeSource, static_cast<long>(__LINE__));
            if (device->cache == nullptr) return E_FAIL;
        }
        PerformanceCounterHandle* resize = PerformanceCounterTableHandle(kResizeRow);
        StartPerformanceCounter(resize, true, false);
        const HRESULT scaled = ScaleIntoCache(*device, frame);
        StopPerformanceCounter(resize, false);
        // The frame stays the last source even on failure, so a later renewal can still scale it.
        if (FAILED(scaled)) return scaled;
    }
    // The cache lock must be free by now: Handle_DoPaintVideo takes it again on this thread. The
    // mode lock stays held, which keeps other painters away from the cache.
    BeginSendTiming(frame, flags);
    const HRESULT hr = Handle_DoPaintVideo(frame, flags);
    EndSendTiming(frame, flags);
    return hr;
}

HRESULT CQzVfWVideoMode::GetFrameFormat(VideoFrameFormat* format) {
    if (format == nullptr) return E_POINTER;
    VideoModeLockHold hold(lock_);
    Device* device = ActiveDevice();
    if (device == nullptr) return E_FAIL;
    // Answers with the size of the video rectangle, which can differ from the window and cache
    // size.
    const RECT& v = device->record.videoRect;
    format->Clear();
    format->Set(MEDIASUBTYPE_RGB24, Width(v), Height(v), device->record.aspectRatio, Width(v));
    return S_OK;
}

HRESULT CQzVfWVideoMode::SetRenderDescription(const VideoFrameFormat* format, uint32_t flags) {
    if (format == nullptr) return E_POINTER;
    // The header is built only to see whether the format can be described; its contents are not
    // used further.
    BitmapInfoHeader header{};
    if (FAILED(ToBitmapInfoHeader(&header, format->subtype, format->RowLength(), format->height, format->width)))
        return E_INVALIDARG;
    VideoModeLockHold hold(lock_);
    Device* device = ActiveDevice();
    if (device != nullptr) {
        // kDeviceUpdate changes a device's record without touching params_, so the record is
        // copied over before the checks. That copy sets only its own mask bits, hence the full
        // mask after it.
        DeviceRecordToParams(device->record, &params_);
        params_.mask = VMP_ALL;
    }
    if (FAILED(CheckFrameSize(params_, *format))) {
        if ((flags & 1) == 0) return E_FAIL;
        FitParamsToFrame(*format, &params_);
        // The fitted parameters have to go back into the record, since the cache takes its size
        // from there.
        if (device != nullptr) {
            ParamsToDeviceRecord(params_, &device->record);
            RenewCache(*device);
        }
        return 1;
    }
    if (SUCCEEDED(CheckAspectRatio(&params_, format->GetAspectRatio()))) {
        if (device != nullptr) RenewCache(*device);
        return S_OK;
    }
    if ((flags & 1) == 0) return E_FAIL;
    VideoModeParams aspect = params_;
    // Only the aspect is marked, so window and rectangle are left alone; the copied properties
    // keep the fixed-aspect flag as it is.
    aspect.mask = VMP_ASPECT;
    aspect.aspectRatio = format->GetAspectRatio();
    SetParams(&aspect);
    return 1;
}

HRESULT CQzVfWVideoMode::SetPlayState(int32_t state) {
    playState_ = state;
    return S_OK;
}

HRESULT CQzVfWVideoMode::ApplyParams(const VideoModeParams* p) {
    if (p == nullptr) return E_POINTER;
    VideoModeLockHold hold(lock_);
    Device* device = ActiveDevice();
    bool changed = false;
    // The window comes first, because the rectangle test below reads the params_.window set here.
    if ((p->mask & VMP_WINDOW) != 0) {
        params_.window = p->window;
        if (device != nullptr && device->window != nullptr) {
            SetParent(device->window, p->Window());
            device->record.parent = p->window;
        }
    }
    if ((p->mask & VMP_WINDOW_RECT) != 0 && params_.window != 0 &&
        (Width(p->windowRect) != Width(params_.windowRect) || Height(p->windowRect) != Height(params_.windowRect))) {
        params_.windowRect = p->windowRect;
        if (device != nullptr) {
            device->record.windowRect = p->windowRect;
            if (device->window != nullptr)
                MoveWindow(device->window, p->windowRect.left, p->windowRect.top, Width(p->windowRect),
                           Height(p->windowRect), TRUE);
        }
        changed = true;
    }
    // The exclusive or leaves just the differing bits: 0x100001 against 0x1 gives 0x100000, so a
    // switch of the fixed flag counts even at an equal ratio. Differences in other properties
    // alone do not.
    if ((p->mask & VMP_ASPECT) != 0 &&
        (p->aspectRatio != params_.aspectRatio ||
         ((p->properties ^ params_.properties) & kVideoPropertyAspectFixed) != 0)) {
        params_.aspectRatio = p->aspectRatio;
        params_.properties = p->properties;
        if (device != nullptr) device->record.aspectRatio = p->aspectRatio;
        changed = true;
    }
    // One renewal serves both changes, so the last picture is scaled once at most.
    if (changed && device != nullptr) RenewCache(*device);
    return S_OK;
}

HRESULT CQzVfWVideoMode::DoDeviceAction(OutputDeviceRecord* record, int32_t action) {
    if (record == nullptr) return E_POINTER;
    VideoModeLockHold hold(lock_);
    switch (action) {
    case kDeviceAdd: {
        Device* device = CreateDevice(*record);
        if (device == nullptr) return E_FAIL;
        record->deviceId = device->record.deviceId;
        return S_OK;
    }
    case kDeviceUpdate: {
        Device* device = FindDevice(record->deviceId);
        if (device == nullptr) return E_INVALIDARG;
        if (device->window != nullptr && GetParent(device->window) != record->Parent())
            SetParent(device->window, record->Parent());
        // Fields are copied singly so that the device keeps its id; primary follows below, after
        // the others are cleared.
        device->record.parent = record->parent;
        device->record.windowRect = record->windowRect;
        device->record.videoRect = record->videoRect;
        device->record.cropLeft = record->cropLeft;
        device->record.cropTop = record->cropTop;
        device->record.cropRight = record->cropRight;
        device->record.cropBottom = record->cropBottom;
        device->record.aspectRatio = record->aspectRatio;
        if (device->window != nullptr) {
            const RECT& r = record->windowRect;
            MoveWindow(device->window, r.left, r.top, Width(r), Height(r), TRUE);
        }
        RenewCache(*device);
        // This loop clears the updated device as well, so its own flag must be set afterwards.
        if (record->primary == 1)
            for (auto& [id, other] : devices_) other->record.primary = 0;
        device->record.primary = record->primary;
        return S_OK;
    }
    case kDeviceRemove: {
        Device* device = FindDevice(record->deviceId);
        if (device == nullptr) return E_INVALIDARG;
        // Read now, because the device is deleted before the flag is needed.
        const bool wasActive = device->active;
        devices_.erase(record->deviceId);
        FreeDevice(device);
        if (wasActive) {
            VideoModeTrace("%s(%ld): INFO: the active output device was removed\n", kVideoModeSource,
                           static_cast<long>(__LINE__));
            // The successor is the first in the map's GUID order, not the oldest device. With none
            // left, painting returns E_FAIL.
            if (!devices_.empty()) ActivateDevice(devices_.begin()->second);
        }
        return S_OK;
    }
    case kDeviceGet: {
        Device* device = FindDevice(record->deviceId);
        if (device == nullptr) return E_INVALIDARG;
        *record = device->record;
        return S_OK;
    }
    case kDeviceActivate: {
        Device* device = FindDevice(record->deviceId);
        if (device == nullptr) return E_INVALIDARG;
        ActivateDevice(device);
        return S_OK;
    }
    case kDeviceGetActive: {
        Device* device = ActiveDevice();
        // No active device is E_FAIL, while an unknown id in the actions above is E_INVALIDARG.
        if (device == nullptr) return E_FAIL;
        *record = device->record;
        return S_OK;
    }
    default:
        // The play and make-current actions (8, 9 and 10) end here too.
        return E_NOTIMPL;
    }
}

// ---------------------------------------------------------------------------
// The child windows

LRESULT CQzVfWVideoMode::DeviceWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* mode = reinterpret_cast<CQzVfWVideoMode*>(GetWindowLongPtr(window, GWLP_USERDATA));
    // Without a mode pointer there is no object to ask, so the default procedure answers.
    if (mode == nullptr) return DefWindowProc(window, message, wParam, lParam);
    return mode->OnDeviceWindowMessage(window, message, wParam, lParam);
}

LRESULT CQzVfWVideoMode::OnDeviceWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND && wParam != 0) {
        // Runs on the windows' thread, which alone changes the map: no mode lock here.
        HDC dc = reinterpret_cast<HDC>(wParam);
        for (auto& [id, device] : devices_) {
            if (device->window != window) continue;
            std::lock_guard cacheHold(device->cacheLock);
            // Black is filled in when there is no cache and also when drawing it fails, so the
            // area is covered either way.
            if (device->cache == nullptr || FAILED(DrawFrame(*device, device->repaintDrawDib, device->cache, dc))) {
                const RECT client{0, 0, Width(device->record.windowRect), Height(device->record.windowRect)};
                FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            }
            break;
        }
        DefWindowProc(window, message, wParam, lParam);
        // Nonzero tells the window system that the background is already erased.
        return 1;
    }
    // The range covers moves, the left button with its double click, and right button down and up.
    // The right double click, the middle button and the wheel lie above it and get default
    // handling.
    if (message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP) {
        HWND parent = GetParent(window);
        if (parent == nullptr) return DefWindowProc(window, message, wParam, lParam);
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Positions are relative to the receiving window. With the child at (10, 20) in its
        // parent, a click at (5, 5) is sent on as (15, 25).
        MapWindowPoints(window, parent, &point, 1);
        return SendMessage(parent, message, wParam, MAKELPARAM(point.x, point.y));
    }
    return DefWindowProc(window, message, wParam, lParam);
}
