#pragma once
// The video mode of kind 0 ("VfW"): it draws the program's frames with the
// DIB drawer into one child window per output device. Each device keeps a
// cache frame of its window's size into which the painted frame is scaled
// and cropped, so that a repaint draws the last picture again; before the
// first frame a repaint shows black. It needs no video hardware and is the
// mode every preview ends on when no other can be made.

#include <map>
#include <mutex>

#include "engine/video/modes/video_mode_base.h"
#include "platform/gdi/drawdib.h"

class CQzVfWVideoMode final : public CQzVideoModeBase,
                              public CQzPlaybackVideoModeHandler,
                              public IQzPlaybackVideoMode,
                              public IQzVideoModeOutputDevice {
public:
    CQzVfWVideoMode();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return CQzVideoModeBase::AddRef(); }
    ULONG Release() override { return CQzVideoModeBase::Release(); }

    HRESULT InitDefaultParams(VideoModeParams* params) override;
    // Every call adds one device (the new one active) over the record's window.
    HRESULT Initialize(const VideoModeParams* params, void* reserved, IQzVideoModeLock* lock) override;
    // Bit 8 drops every device.
    HRESULT Close(uint32_t flags) override;
    HRESULT Refresh(uint32_t flags) override;
    HRESULT GetInfo(VideoModeInfoQuery* query) override;
    HRESULT ApplyParams(const VideoModeParams* params) override;
    bool IsReady() override { return initialized_; }

    // IQzPlaybackVideoMode
    HRESULT PaintFrame(IQZVideoFrame* frame, uint32_t flags) override;
    HRESULT GetFrameFormat(VideoFrameFormat* format) override;
    HRESULT SetRenderDescription(const VideoFrameFormat* format, uint32_t flags) override;
    HRESULT SetPlayState(int32_t state) override;

    // IQzVideoModeOutputDevice
    HRESULT DoDeviceAction(OutputDeviceRecord* record, int32_t action) override;

    // The handler's parts.
    HRESULT ConvertFrame(IQZVideoFrame** out, IQZVideoFrame* frame) override;
    HRESULT RefreshVideo(uint32_t flags) override;
    HRESULT Handle_DoPaintVideo(IQZVideoFrame* frame, uint32_t flags) override;
    VideoModeParams* GetParamsPtr() override { return &params_; }
    IQzVideoModeLock* GetParamsLock() override { return lock_; }

    // The child windows' messages: black or the cache frame on erase, mouse
    // messages mapped to the parent.
    virtual LRESULT OnDeviceWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // The child window of a device (null when not found); for tests and the adapter.
    HWND DeviceWindow(const GUID& id);
    HWND ActiveDeviceWindow();
    int32_t PlayState() const { return playState_; }

private:
    // The mode lock guards the map and the records; a painting thread holds
    // it while it draws. The window's own repaint runs with the window's
    // pixels already locked, so it must not wait for the mode lock (the
    // painter takes the two the other way round): the cache has a lock of
    // its own, never held while a context is fetched, and the repaint draws
    // with a drawer handle of its own.
    struct Device {
        OutputDeviceRecord record{};
        std::mutex cacheLock;  // guards cache, cacheBorrowed, lastSource and the cache's pixels
        IQZVideoFrame* cache = nullptr;
        bool cacheBorrowed = false;  // the cache is a painted frame itself: never written
        IQZVideoFrame* lastSource = nullptr;
        HDRAWDIB drawDib = nullptr;
        HDRAWDIB repaintDrawDib = nullptr;
        WNDPROC previousProc = nullptr;
        bool active = false;
        HWND window = nullptr;
    };

    ~CQzVfWVideoMode() override;
    Device* CreateDevice(const OutputDeviceRecord& record);
    void FreeDevice(Device* device);
    Device* ActiveDevice();
    Device* FindDevice(const GUID& id);
    void ActivateDevice(Device* device);
    double EffectiveAspect(const Device& device) const;
    HRESULT RenewCache(Device& device);
    HRESULT RenewCacheLocked(Device& device);
    HRESULT ScaleIntoCache(Device& device, IQZVideoFrame* source);
    HRESULT DrawFrame(const Device& device, HDRAWDIB drawDib, IQZVideoFrame* frame, HDC dc);
    static LRESULT DeviceWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    bool initialized_ = false;
    int32_t playState_ = kModeStopped;
    std::map<GUID, Device*> devices_;
};
