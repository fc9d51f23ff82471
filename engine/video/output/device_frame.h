#pragma once
// Device frames: one picture per monitor area of an output device (multicam
// shows two windows at once). A device frame is an ordinary video frame whose
// every call answers for the picture of its first area; the device addon
// hands out the picture of any area by its 16-byte key.

#include <atomic>
#include <vector>

#include "engine/video/frames/video_frame.h"

// {23FBDA04-00B3-471A-9998-023C33EC5B7B}
inline constexpr IID IID_IQZVideoFrameDeviceAddon = {
    0x23FBDA04, 0x00B3, 0x471A, {0x99, 0x98, 0x02, 0x3C, 0x33, 0xEC, 0x5B, 0x7B}};

struct IQZVideoFrameDeviceAddon : IUnknown {
    // E_POINTER for null arguments; E_FAIL without a picture of that key;
    // else the area's picture replaces *frame (reference added, old released).
    virtual HRESULT GetFrameForArea(const GUID* area, IQZVideoFrame** frame) = 0;

protected:
    ~IQZVideoFrameDeviceAddon() = default;
};

class CQZDeviceVideoFrame final : public IQZVideoFrame, public IQZVideoFrameDeviceAddon {
public:
    CQZDeviceVideoFrame() = default;
    CQZDeviceVideoFrame(const CQZDeviceVideoFrame&) = delete;
    CQZDeviceVideoFrame& operator=(const CQZDeviceVideoFrame&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    BitmapInfoHeader* GetBitmapInfoHeader() override;
    uint8_t* GetBits() override;
    BitmapInfoHeader* GetAlphaBitmapInfoHeader() override;
    uint8_t* GetAlphaBits() override;
    int64_t GetSize() override;
    HRESULT GetFormat(VideoFrameFormat* out) override;
    void GetDimensions(int32_t* widthHeight) override;
    double GetAspectRatio() override;
    int32_t GetRowLength() override;
    void GetValidRect(DibRect* out) override;
    uint32_t GetFlags() override;
    HRESULT SetValidRect(const DibRect* rect) override;
    HRESULT SetFlags(uint32_t flags) override;
    HRESULT GetFrameForArea(const GUID* area, IQZVideoFrame** frame) override;

    // Adds a picture (one reference taken) at the head or the tail.
    void AddArea(const GUID& area, IQZVideoFrame* frame, bool atHead);
    size_t AreaCount() const { return areas_.size(); }

private:
    ~CQZDeviceVideoFrame();
    IQZVideoFrame* First() const { return areas_.empty() ? nullptr : areas_.front().frame; }

    struct Area {
        IQZVideoFrame* frame;
        GUID key;
    };
    std::vector<Area> areas_;
    std::atomic<int32_t> refs_{1};
};

// A device frame with one area (one reference); null without a frame.
IQZVideoFrame* CreateDeviceVideoFrame(const GUID& area, IQZVideoFrame* frame);
// An empty *deviceFrame gets a new device frame; a device frame gets the
// picture at the head or the tail; any other frame: E_FAIL. E_POINTER for
// null arguments.
HRESULT AddDeviceFrame(IQZVideoFrame** deviceFrame, const GUID& area, IQZVideoFrame* frame, bool atHead);
// The picture of the area from a device frame (see the addon); E_FAIL when
// *frame is not a device frame.
HRESULT GetFrameForArea(const GUID* area, IQZVideoFrame** frame);
