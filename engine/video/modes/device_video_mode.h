#pragma once
// The mode that shows the same frames on several output devices (a preview
// window and a second screen): each device is an inner overlay or VMR9 mode
// with its own graph. Painting, starting, closing and the parameters go to
// the active device; describing the mode goes to the default device (the
// primary one, or the only one). Owners add, update, remove, read and
// activate devices through IQzVideoModeOutputDevice.
//
// Only the primary device keeps the overlay mixer; the others of an overlay
// device mode show through VMR9. Devices are kept in the order they were
// made, so "the first device" is the oldest one left.

#include <atomic>
#include <memory>
#include <vector>

#include "engine/video/modes/dshow_playback_modes.h"

class CQzDShowDeviceVideoMode final : public IQZVideoMode,
                                      public IQzDShowVideoMode,
                                      public IQzPlaybackVideoModeNotify,
                                      public IQzPlaybackVideoMode,
                                      public IQzVideoModeOutputDevice {
public:
    // Kind 3 or 4: one primary, active device whose inner mode exists but
    // is not initialised.
    explicit CQzDShowDeviceVideoMode(int32_t kind);
    CQzDShowDeviceVideoMode(const CQzDShowDeviceVideoMode&) = delete;
    CQzDShowDeviceVideoMode& operator=(const CQzDShowDeviceVideoMode&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT Initialize(const VideoModeParams* params, void* reserved, IQzVideoModeLock* lock) override;
    HRESULT Close(uint32_t flags) override;
    HRESULT Refresh(uint32_t flags) override;
    HRESULT GetInfo(VideoModeInfoQuery* query) override;
    HRESULT GetParams(VideoModeParams* params) override;
    HRESULT SetParams(const VideoModeParams* params) override;
    HRESULT GetDeinterlaceModeName(const GUID& mode, char* buffer, uint32_t size) override;

    HRESULT GetGraph(VideoModeGraphRecord* record) override;
    HRESULT SetGraph(const VideoModeGraphRecord* record) override;
    HRESULT GetInputFilter(IUnknown** filter) override;
    HRESULT GetRendererFilter(IUnknown** filter) override;
    HRESULT PrepareConnection(int32_t flags) override;

    HRESULT SetCallback(const GUID& device, IQzPlaybackVideoModeCallback* callback) override;

    HRESULT PaintFrame(IQZVideoFrame* frame, uint32_t flags) override;
    HRESULT GetFrameFormat(VideoFrameFormat* format) override;
    HRESULT SetRenderDescription(const VideoFrameFormat* format, uint32_t flags) override;
    HRESULT SetPlayState(int32_t state) override;

    HRESULT DoDeviceAction(OutputDeviceRecord* record, int32_t action) override;

    size_t DeviceCount() const { return devices_.size(); }
    // The kind of the device's inner mode (-1 for an unknown device or none).
    int32_t InnerKindOf(const GUID& device);

private:
    ~CQzDShowDeviceVideoMode();

    struct Device {
        OutputDeviceRecord record{};
        IQZVideoMode* mode = nullptr;
        bool active = false;
        ~Device();
    };
    Device* Find(const GUID& id);
    Device* Active();
    Device* Default();
    void Activate(const GUID& id);
    // The kind for a device: VMR9 for a device other than the primary of an
    // overlay device mode.
    void ApplyKindRule(VideoModeParams* params, bool primary) const;
    HRESULT CreateInnerMode(Device* device, const VideoModeParams& params, uint32_t flags);
    HRESULT CreateDevice(const OutputDeviceRecord& record, const VideoModeParams& params, uint32_t flags,
                         bool start, Device** made);
    void Remove(Device* device);

    std::atomic<ULONG> refs_{1};
    int32_t kind_;
    std::vector<std::unique_ptr<Device>> devices_;
};
