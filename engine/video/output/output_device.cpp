/*
 * Decides where the next draw paints and in what format its frames are made. The create call asks
 * the output window services for the active video mode and tries the possible windows in a fixed
 * order. The device it returns goes back through the release call, which gives up an owned DC and
 * then puts the object into a pool for a later draw, so a device must not be touched after its
 * release. The pool is shared between threads and guards its list with its own lock.
 */
#include "engine/video/output/output_device.h"

#include <mutex>

#include "engine/video/geometry/object_geometry.h"
#include "engine/video/geometry/media_properties.h"
#include "engine/video/render/video_engine.h"
#include "model/arrangement/project_info.h"
#include "platform/ui/window_tree.h"

namespace {

// Devices handed back, kept for the next draw: a draw takes one made before
// instead of a new one (a steady play draws many frames a second). The pool
// lives as long as the program: a device may come back from any thread.
class DevicePool {
public:
    static DevicePool& Instance() {
        static auto* pool = new DevicePool();
        return *pool;
    }
    // A device with every field cleared (its area list keeps its memory).
    VideoOutputDevice* Take() {
        {
            std::lock_guard hold(lock_);
            if (!free_.empty()) {
                VideoOutputDevice* device = free_.back();
                free_.pop_back();
                return device;
            }
        }
        // Allocated outside the lock, so an empty pool does not make other threads wait for the
        // heap.
        return new VideoOutputDevice();
    }
    void Give(VideoOutputDevice* device) {
        // The list is moved out and put back around the reset, which would otherwise drop its
        // buffer. Clearing at this point lets Take hand the object out as it is.
        std::vector<GUID> areas = std::move(device->areas);
        areas.clear();
        *device = VideoOutputDevice();
        device->areas = std::move(areas);
        {
            std::lock_guard hold(lock_);
            // Up to eight devices are kept; a ninth is deleted after the lock is gone. The
            // constructor reserved the slots, so push_back does not reallocate under the lock.
            if (free_.size() < kKept) {
                free_.push_back(device);
                return;
            }
        }
        delete device;
    }

private:
    static constexpr size_t kKept = 8;
    DevicePool() { free_.reserve(kKept); }
    std::mutex lock_;
    std::vector<VideoOutputDevice*> free_;
};

void TraceNoDevice() {
    VideoEngineTrace("%s(%ld): CreateVideoOutputDevicePtr: ERROR: no VideoOutputDevice pointer available - "
                     "drawing will fail\n",
                     __FILE__, static_cast<long>(__LINE__));
}

// A device on the mode's own window (its description fills window, rectangle, kind).
VideoOutputDevice* DeviceFromMode(IPreviewVideoMode* mode) {
    VideoOutputDevice* device = DevicePool::Instance().Take();
    device->videoMode = mode;
    int32_t typeId = 0;
    mode->Describe(&device->hwnd, &device->rect, &device->modeKind, &typeId);
    // The device takes a DC of its own and the flag makes the release hand it back, so a caller
    // that fetched one for the same window releases that first.
    device->hdc = GetDC(device->hwnd);
    device->flags = kDeviceOwnsDC;
    device->deviceType = kDeviceVideoMode;
    return device;
}

VideoOutputDevice* DeviceOnDC(int32_t type, HWND window, HDC dc, const RECT& rect, bool ownsDC) {
    VideoOutputDevice* device = DevicePool::Instance().Take();
    device->hwnd = window;
    device->hdc = dc;
    device->rect = rect;
    device->deviceType = type;
    // A borrowed DC leaves the flags at 0 and the release does not touch it; the disc and main
    // previews pass theirs this way.
    device->flags = ownsDC ? kDeviceOwnsDC : 0;
    return device;
}

VideoOutputDevice* StyleWizardDevice(IOutputWindowServices& s, IPreviewVideoMode* mode) {
    HWND window = nullptr;
    RECT rect{};
    if (!s.GetStyleWizardPreview(&window, &rect)) return nullptr;
    // The window must yield a DC even when a mode is active, otherwise the result is null. With a
    // mode this DC was only the test.
    HDC dc = window != nullptr ? GetDC(window) : nullptr;
    if (dc == nullptr) return nullptr;
    if (mode == nullptr) return DeviceOnDC(kDeviceStyleWizard, window, dc, rect, true);
    ReleaseDC(window, dc);
    return DeviceFromMode(mode);
}

VideoOutputDevice* GraphicsWindowDevice(IOutputWindowServices& s, ProjektInfo* project, IPreviewVideoMode* mode) {
    HWND window = s.GetPreviewGraphicsWindow(project);
    if (window == nullptr) return nullptr;
    HDC dc = GetDC(window);
    RECT rect{};
    GetClientRect(window, &rect);
    VideoOutputDevice* device = nullptr;
    if (mode == nullptr) {
        VideoEngineTrace("%s(%ld): WARNING! We didn't get the active video mode - was it destroyed by anyone?\n",
                         __FILE__, static_cast<long>(__LINE__));
        // The type is that of a video mode but videoMode stays null, which sends the paint code to
        // the DC.
        device = DeviceOnDC(kDeviceVideoMode, window, dc, rect, true);
    } else {
        ReleaseDC(window, dc);
        device = DeviceFromMode(mode);
    }
    GUID first{}, second{};
    if (project != nullptr && (project->pi_Flags2 & PI_FLAG2_MULTICAM) != 0 && s.GetMulticamAreaKeys(&first, &second))
        device->areas.assign({first, second});
    return device;
}

}  // namespace

VideoOutputDevice* CreateVideoOutputDevicePtr(ProjektInfo* project) {
    IOutputWindowServices& s = OutputWindowServices();
    IPreviewVideoMode* mode = s.ActiveVideoMode();
    VideoOutputDevice* device = nullptr;
    HDC dc = nullptr;
    RECT rect{};
    // A later branch is reached only when the earlier ones do not apply, and the last two are
    // final: a visible style wizard without a DC gives null and the graphics window is not tried.
    if (s.IsDiscMakerWindowVisible() && mode != nullptr)
        device = DeviceFromMode(mode);
    else if (s.IsDiscMakerWindowVisible() && s.GetDiscPreview(&dc, &rect))
        device = DeviceOnDC(kDeviceDiscPreview, nullptr, dc, rect, false);
    else if (s.GetMainPreview(&dc, &rect))
        device = mode == nullptr ? DeviceOnDC(kDeviceMainPreview, nullptr, dc, rect, false) : DeviceFromMode(mode);
    else if (s.IsStyleWizardVisible())
        device = StyleWizardDevice(s, mode);
    else
        device = GraphicsWindowDevice(s, project, mode);
    if (device == nullptr) TraceNoDevice();
    return device;
}

void ReleaseVideoOutputDevice(VideoOutputDevice* device) {
    if (device == nullptr) return;
    // The DC has to go before the device enters the pool, because Give clears both handles.
    if ((device->flags & kDeviceOwnsDC) != 0 &&
        (device->hwnd == nullptr || device->hdc == nullptr || ReleaseDC(device->hwnd, device->hdc) == 0))
        VideoEngineTrace("%s(%ld) ReleaseVideoOutputDevice: failed to release DC\n", __FILE__,
                         static_cast<long>(__LINE__));
    DevicePool::Instance().Give(device);
}

const GUID* GetFirstArea(const VideoOutputDevice* device) {
    // Points into the device's own list, so it is valid only until the areas change or the device
    // is released.
    return device != nullptr && !device->areas.empty() ? &device->areas.front() : nullptr;
}

VideoFrameFormat GetOutputFormatForDevice(ProjektInfo* project, VideoOutputDevice* device) {
    VideoFrameFormat format{};
    format.Clear();
    if (project == nullptr) return format;
    const FrameSize size =
        device != nullptr ? GetProjectFrameSizeForDevice(project, device) : GetProjectFrameSize(project);
    format.Set(MEDIASUBTYPE_RGB24, size.width, size.height, GetAspectRatio(project));
    return format;
}

VideoFrameFormat* GetOutputFormatForProject(ProjektInfo* project) {
    VideoOutputDevice* device = CreateVideoOutputDevicePtr(project);
    // Both this call and the release accept a null device; the format is then the project's own.
    auto* format = new VideoFrameFormat(GetOutputFormatForDevice(project, device));
    ReleaseVideoOutputDevice(device);
    if (format->IsValid()) return format;
    delete format;
    return nullptr;
}
