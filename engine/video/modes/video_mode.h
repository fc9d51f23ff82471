#pragma once
// The video modes: objects through which every window that shows video
// draws its frames. This header holds what all of them share: the kinds,
// the interface family with its identifiers, the 144-byte parameter record
// that describes a mode, the info query, the output device record and the
// mode lock's interface.

#include <cstddef>
#include <cstdint>

#include "platform/base/guid.h"
#include "platform/base/media_subtypes.h"
#include "platform/com/unknown.h"
#include "platform/ui/ui_types.h"

struct IQZVideoFrame;
struct VideoFrameFormat;

// Kinds of the video mode table. -1 is no kind, -2 the program's default kind.
inline constexpr int32_t kVideoModeNone = -1;
inline constexpr int32_t kVideoModeDefault = -2;
inline constexpr int32_t kVideoModeVfW = 0;
inline constexpr int32_t kVideoModeVMR9 = 3;
inline constexpr int32_t kVideoModeOverlay = 4;
inline constexpr int32_t kVideoModeRenderer = 5;
inline constexpr int32_t kVideoModeHardware = 6;

// Graph kinds and usages of a parameter record.
inline constexpr int32_t kGraphKindDirect = 1;
inline constexpr int32_t kGraphKindPlayback = 2;
inline constexpr int32_t kUsageCapture = 1;
inline constexpr int32_t kUsagePlayback = 2;

// Field mask bits of VideoModeParams.
inline constexpr uint32_t VMP_DEINTERLACE_MODE = 0x1;
inline constexpr uint32_t VMP_PITCH = 0x2;
inline constexpr uint32_t VMP_WINDOW_RECT = 0x4;
inline constexpr uint32_t VMP_TARGET_RECT = 0x8;
inline constexpr uint32_t VMP_VIDEO_RECT = 0x10;
inline constexpr uint32_t VMP_SUBTYPE = 0x20;
inline constexpr uint32_t VMP_ASPECT = 0x40;
inline constexpr uint32_t VMP_WINDOW = 0x80;
inline constexpr uint32_t VMP_KIND = 0x200;
inline constexpr uint32_t VMP_GRAPH_KIND = 0x400;
inline constexpr uint32_t VMP_INTERLACE = 0x800;
inline constexpr uint32_t VMP_FRAME_RATE = 0x1000;
inline constexpr uint32_t VMP_PROPERTIES = 0x2000;
inline constexpr uint32_t VMP_PASS1 = 0x8000;
inline constexpr uint32_t VMP_PASS2 = 0x10000;
inline constexpr uint32_t VMP_USAGE = 0x20000;
inline constexpr uint32_t VMP_ALL = 0x3BEFF;

// Property flags of a parameter record.
inline constexpr uint32_t kVideoPropertyPersistMask = 0xFFFFF;
inline constexpr uint32_t kVideoPropertyAspectFixed = 0x100000;
inline constexpr uint32_t kVideoPropertyHidden = 0x200000;
inline constexpr uint32_t kVideoPropertyHideCursor = 0x400000;
inline constexpr uint32_t kVideoPropertyShowCursor = 0x800000;

inline constexpr uint32_t kInterlaceProgressive = 128;
inline constexpr uint32_t kInterlaceDefault = 129;

// A window handle as the fixed records hold it: the window layer's handles
// are 32-bit values.
inline uint32_t WindowToRecord(HWND window) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
}
inline HWND WindowFromRecord(uint32_t value) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }

#pragma pack(push, 4)
// The 144-byte description of a mode. The mask says which fields a call
// carries: getters fill the masked fields, setters apply them.
struct VideoModeParams {
    uint32_t size;
    uint32_t mask;
    GUID deinterlaceMode;
    int32_t pitch;
    RECT windowRect;
    RECT targetRect;
    RECT videoRect;
    GUID subtype;
    uint32_t unused;
    double aspectRatio;
    uint32_t window;  // HWND, see WindowToRecord
    uint32_t properties;
    double frameRate;
    uint32_t interlaceFlags;
    int32_t kind;
    int32_t graphKind;
    int32_t pass1;
    int32_t pass2;
    int32_t usage;

    HWND Window() const { return WindowFromRecord(window); }
    void SetWindow(HWND w) { window = WindowToRecord(w); }
};
#pragma pack(pop)
static_assert(sizeof(VideoModeParams) == 144);
static_assert(offsetof(VideoModeParams, deinterlaceMode) == 8);
static_assert(offsetof(VideoModeParams, pitch) == 24);
static_assert(offsetof(VideoModeParams, windowRect) == 28);
static_assert(offsetof(VideoModeParams, targetRect) == 44);
static_assert(offsetof(VideoModeParams, videoRect) == 60);
static_assert(offsetof(VideoModeParams, subtype) == 76);
static_assert(offsetof(VideoModeParams, aspectRatio) == 96);
static_assert(offsetof(VideoModeParams, window) == 104);
static_assert(offsetof(VideoModeParams, properties) == 108);
static_assert(offsetof(VideoModeParams, frameRate) == 112);
static_assert(offsetof(VideoModeParams, interlaceFlags) == 120);
static_assert(offsetof(VideoModeParams, kind) == 124);
static_assert(offsetof(VideoModeParams, graphKind) == 128);
static_assert(offsetof(VideoModeParams, pass1) == 132);
static_assert(offsetof(VideoModeParams, pass2) == 136);
static_assert(offsetof(VideoModeParams, usage) == 140);

// The defaults every mode starts from: size 144, the full mask, a 720-pixel
// frame of 480 or 576 lines (NTSC country or not), YUY2, 4:3, 29.97 or 25
// frames per second, interlace flags 129, no kind.
void InitVideoModeParams(VideoModeParams* params);
VideoModeParams DefaultVideoModeParams();

// GetInfo questions and capability bits.
inline constexpr uint32_t kInfoSubtypes = 0x1;
inline constexpr uint32_t kInfoCaps = 0x2;
inline constexpr uint32_t kInfoDeinterlaceModes = 0x4;
inline constexpr uint32_t kCapsCapturePreview = 0x2;
inline constexpr uint32_t kCapsPlayback = 0x4;

#pragma pack(push, 4)
// The GetInfo query. Field order as the modes have always read it; the GUID
// array is a pointer of this build's width, so the record is 24 bytes here
// (the count follows the pointer).
struct VideoModeInfoQuery {
    uint32_t size;
    uint32_t question;
    uint32_t caps;
    GUID* guids;
    uint32_t count;
};
#pragma pack(pop)
static_assert(offsetof(VideoModeInfoQuery, question) == 4);
static_assert(offsetof(VideoModeInfoQuery, caps) == 8);
static_assert(offsetof(VideoModeInfoQuery, guids) == 12);
static_assert(offsetof(VideoModeInfoQuery, count) == 20);
static_assert(sizeof(VideoModeInfoQuery) == 24);
inline constexpr uint32_t kVideoModeInfoQuerySize = sizeof(VideoModeInfoQuery);

// The answer of a mode with the capabilities, one connection subtype and no
// de-interlace modes: E_UNEXPECTED for a query of another size, E_INVALIDARG
// for an array of another count, E_FAIL when nothing was asked that it knows.
HRESULT AnswerInfoQuery(VideoModeInfoQuery* query, uint32_t caps, const GUID& subtype);

#pragma pack(push, 4)
// One output of a mode that shows in several windows (104 bytes).
struct OutputDeviceRecord {
    uint32_t size;
    uint32_t reserved;
    RECT videoRect;
    double cropLeft;
    double cropTop;
    double cropRight;
    double cropBottom;
    double aspectRatio;
    RECT windowRect;
    uint32_t parent;  // HWND, see WindowToRecord
    GUID deviceId;
    int32_t primary;

    HWND Parent() const { return WindowFromRecord(parent); }
    void SetParent(HWND w) { parent = WindowToRecord(w); }
};
#pragma pack(pop)
static_assert(sizeof(OutputDeviceRecord) == 104);
static_assert(offsetof(OutputDeviceRecord, videoRect) == 8);
static_assert(offsetof(OutputDeviceRecord, cropLeft) == 24);
static_assert(offsetof(OutputDeviceRecord, cropBottom) == 48);
static_assert(offsetof(OutputDeviceRecord, aspectRatio) == 56);
static_assert(offsetof(OutputDeviceRecord, windowRect) == 64);
static_assert(offsetof(OutputDeviceRecord, parent) == 80);
static_assert(offsetof(OutputDeviceRecord, deviceId) == 84);
static_assert(offsetof(OutputDeviceRecord, primary) == 100);

// A device record with size 104 and the whole frame as crop.
OutputDeviceRecord NewOutputDeviceRecord();
// The parameter record's video rectangle, aspect ratio, window and window
// rectangle into a device record (the rest stays).
void ParamsToDeviceRecord(const VideoModeParams& params, OutputDeviceRecord* record);
// The device record into a parameter record: the video rectangle into the
// target and video rectangles, aspect, window, window rectangle; their mask
// bits are set.
void DeviceRecordToParams(const OutputDeviceRecord& record, VideoModeParams* params);

// Device actions.
inline constexpr int32_t kDeviceAdd = 0;
inline constexpr int32_t kDeviceUpdate = 1;
inline constexpr int32_t kDeviceRemove = 2;
inline constexpr int32_t kDeviceGet = 3;
inline constexpr int32_t kDeviceActivate = 4;
inline constexpr int32_t kDeviceGetActive = 5;
inline constexpr int32_t kDevicePlayStart = 8;
inline constexpr int32_t kDevicePlayStop = 9;
inline constexpr int32_t kDeviceMakeCurrent = 10;

// {9FE69927-1EF7-4700-BFF2-16EB23886AF4}
inline constexpr IID IID_IQzVideoModeLock = {
    0x9FE69927, 0x1EF7, 0x4700, {0xBF, 0xF2, 0x16, 0xEB, 0x23, 0x88, 0x6A, 0xF4}};
// The lock of a mode and its owner: re-entrant for its holder; a waiting
// thread keeps answering the messages other threads send it.
struct IQzVideoModeLock : IUnknown {
    virtual HRESULT Lock() = 0;
    virtual HRESULT Unlock() = 0;

protected:
    ~IQzVideoModeLock() = default;
};

// {B2E7C064-DC67-4CD8-BB59-49CDF8B715D3}
inline constexpr IID IID_IQZVideoMode = {
    0xB2E7C064, 0xDC67, 0x4CD8, {0xBB, 0x59, 0x49, 0xCD, 0xF8, 0xB7, 0x15, 0xD3}};
struct IQZVideoMode : IUnknown {
    virtual HRESULT Initialize(const VideoModeParams* params, void* reserved, IQzVideoModeLock* lock) = 0;
    virtual HRESULT Close(uint32_t flags) = 0;
    virtual HRESULT Refresh(uint32_t flags) = 0;
    virtual HRESULT GetInfo(VideoModeInfoQuery* query) = 0;
    virtual HRESULT GetParams(VideoModeParams* params) = 0;
    virtual HRESULT SetParams(const VideoModeParams* params) = 0;
    virtual HRESULT GetDeinterlaceModeName(const GUID& mode, char* buffer, uint32_t size) = 0;

protected:
    ~IQZVideoMode() = default;
};

// Play states of SetPlayState.
inline constexpr int32_t kModePlaying = 0;
inline constexpr int32_t kModeStopped = 1;

// {A75E072E-4AB0-4837-A4C6-259A301404D9}
inline constexpr IID IID_IQzPlaybackVideoMode = {
    0xA75E072E, 0x4AB0, 0x4837, {0xA4, 0xC6, 0x25, 0x9A, 0x30, 0x14, 0x04, 0xD9}};
struct IQzPlaybackVideoMode : IUnknown {
    virtual HRESULT PaintFrame(IQZVideoFrame* frame, uint32_t flags) = 0;
    virtual HRESULT GetFrameFormat(VideoFrameFormat* format) = 0;
    // 0 accepted, 1 accepted after adapting the mode (flags bit 0), else a failure.
    virtual HRESULT SetRenderDescription(const VideoFrameFormat* format, uint32_t flags) = 0;
    virtual HRESULT SetPlayState(int32_t state) = 0;

protected:
    ~IQzPlaybackVideoMode() = default;
};

// {CE89FC25-E0C7-43E0-9ADD-60EF72412804}
inline constexpr IID IID_IQzVideoModeOutputDevice = {
    0xCE89FC25, 0xE0C7, 0x43E0, {0x9A, 0xDD, 0x60, 0xEF, 0x72, 0x41, 0x28, 0x04}};
struct IQzVideoModeOutputDevice : IUnknown {
    virtual HRESULT DoDeviceAction(OutputDeviceRecord* record, int32_t action) = 0;

protected:
    ~IQzVideoModeOutputDevice() = default;
};

// {E9F42C46-DEED-4C59-A5F3-B1B612549F34}
inline constexpr IID IID_IQzPlaybackVideoModeNotify = {
    0xE9F42C46, 0xDEED, 0x4C59, {0xA5, 0xF3, 0xB1, 0xB6, 0x12, 0x54, 0x9F, 0x34}};

// The hardware mixer interface {F88D55CF-9BEE-4D70-90FD-36DDEABC6B8B}: only
// a mode made by the outside hardware mixer module answers it.
inline constexpr IID IID_IQzHardwareMixer = {
    0xF88D55CF, 0x9BEE, 0x4D70, {0x90, 0xFD, 0x36, 0xDD, 0xEA, 0xBC, 0x6B, 0x8B}};
// The hardware mixer module's class {24AA2E6D-D377-40E9-9DC1-FA1867890034}.
inline constexpr CLSID CLSID_QzHardwareMixerMode = {
    0x24AA2E6D, 0xD377, 0x40E9, {0x9D, 0xC1, 0xFA, 0x18, 0x67, 0x89, 0x00, 0x34}};
inline constexpr const char* kHardwareMixerModule = "Qz3d_HardwareMixer.dll";

// Close flags of the modes.
inline constexpr uint32_t kCloseAll = 31;
inline constexpr uint32_t kCloseDevices = 8;
