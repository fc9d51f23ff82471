#pragma once
// The graph-based modes that either show a capture source another part of
// the program connects (Capture graph kind) or push the program's own
// frames into a source filter of the graph (Playback graph kind): their
// common base, the overlay mixer mode (kind 4) and the VMR9 mode (kind 3).
//
// Neither the overlay mixer nor the VMR9 renderer exists on this system:
// the factory never makes these kinds (their availability tests say so).
// The classes run against any graph the class table and the graph
// connections provide, which in this program's tests is an in-process fake.

#include <vector>

#include "engine/video/modes/dshow_video_mode.h"
#include "engine/video/modes/graph_filters.h"

// {C1A5E0B7-6F2D-4E8A-9B3C-7D4E2A1F0C58}: told when the source filter asks
// for its picture again.
inline constexpr IID IID_IQzPlaybackVideoModeCallback = {
    0xC1A5E0B7, 0x6F2D, 0x4E8A, {0x9B, 0x3C, 0x7D, 0x4E, 0x2A, 0x1F, 0x0C, 0x58}};
struct IQzPlaybackVideoModeCallback : IUnknown {
    virtual HRESULT RequestRepaint(IUnknown* mode) = 0;

protected:
    ~IQzPlaybackVideoModeCallback() = default;
};

struct IQzPlaybackVideoModeNotify : IUnknown {
    // The device identifier routes the call in a mode with several devices.
    virtual HRESULT SetCallback(const GUID& device, IQzPlaybackVideoModeCallback* callback) = 0;

protected:
    ~IQzPlaybackVideoModeNotify() = default;
};

// RefreshVideo flags.
inline constexpr uint32_t kRefreshFirstFrame = 0x20;
inline constexpr uint32_t kRefreshAlways = 0x8000;
// Property flag: the connector offers no media type of its own.
inline constexpr uint32_t kVideoPropertyConnectorAnyType = 0x2000000;
// The graph kind of a capture preview.
inline constexpr int32_t kGraphKindCapture = 1;

class CQzDShowPlaybackCaptureVideoModeBase : public CQzDShowVideoModeBase,
                                             public CQzPlaybackVideoModeHandler,
                                             public IQzPlaybackVideoModeNotify,
                                             public IQzPlaybackVideoMode {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return CQzDShowVideoModeBase::AddRef(); }
    ULONG Release() override { return CQzDShowVideoModeBase::Release(); }

    // The base's graph and window, then the filters of the graph kind (1
    // Capture, 2 Playback; any other kind or none: E_FAIL).
    HRESULT Initialize(const VideoModeParams* params, void* reserved, IQzVideoModeLock* lock) override;
    // Bit 0 while stopped: the handler's refresh.
    HRESULT Refresh(uint32_t flags) override;
    // Connects the filters of the graph kind; with bit 0 the graph runs.
    HRESULT PrepareConnection(int32_t flags) override;
    // The filters' connections taken down and made again, the graph run.
    HRESULT Reconnect();
    // Which candidates the mode can show: each tried on an unused mode.
    HRESULT ProbeSubtypes(const std::vector<GUID>* candidates, std::vector<GUID>* out);

    HRESULT PaintFrame(IQZVideoFrame* frame, uint32_t flags) override;
    HRESULT GetFrameFormat(VideoFrameFormat* format) override;
    HRESULT SetRenderDescription(const VideoFrameFormat* format, uint32_t flags) override;
    HRESULT SetPlayState(int32_t state) override;
    HRESULT SetCallback(const GUID& device, IQzPlaybackVideoModeCallback* callback) override;

    HRESULT Handle_DoPaintVideo(IQZVideoFrame* frame, uint32_t flags) override;
    HRESULT RefreshVideo(uint32_t flags) override;
    VideoModeParams* GetParamsPtr() override { return &params_; }
    IQzVideoModeLock* GetParamsLock() override { return lock_; }

    bool SendFailed() const { return sendFailed_; }
    IUnknown* SourceFilter() const { return source_; }
    IUnknown* ConnectorFilter() const { return connector_; }

protected:
    CQzDShowPlaybackCaptureVideoModeBase();
    ~CQzDShowPlaybackCaptureVideoModeBase() override;

    virtual HRESULT CreateCaptureFilters() = 0;
    virtual HRESULT CreatePlaybackFilters() = 0;
    virtual HRESULT ConnectCaptureFilters() = 0;
    virtual HRESULT ConnectPlaybackFilters() = 0;
    // The media type the source or connector offers: the parameters' video
    // size, subtype, aspect and pitch.
    VideoFrameFormat BuildMediaType() const;
    // Adds the source filter of the Playback graph kind.
    HRESULT AddSourceFilter();
    // Sets the media type and pitch on the source filter; connects it to `to`
    // between (a failure resets the connection subtype).
    HRESULT ConnectSource(IUnknown* to);
    // The connector's media type (none with kVideoPropertyConnectorAnyType),
    // the connection to `to`, the pitch.
    HRESULT ConnectConnector(IUnknown* to);
    void ReleaseFilter(IUnknown** filter);
    static void LogStep(HRESULT hr, long line);

    IUnknown* source_ = nullptr;
    IUnknown* connector_ = nullptr;
    IQzPlaybackVideoModeCallback* callback_ = nullptr;
    bool firstFramePending_ = true;
    bool sendFailed_ = false;
};

// {7A68FEBA-91B2-47EA-B3C2-2734F7EE2758}: the overlay mode's one de-interlace mode.
inline constexpr GUID kOverlayDeinterlaceMode = {
    0x7A68FEBA, 0x91B2, 0x47EA, {0xB3, 0xC2, 0x27, 0x34, 0xF7, 0xEE, 0x27, 0x58}};
// {7249B9CE-2B21-4757-ABD7-02F1947C13F8}: the VMR9 mode's automatic entry.
inline constexpr GUID kVmr9AutomaticDeinterlace = {
    0x7249B9CE, 0x2B21, 0x4757, {0xAB, 0xD7, 0x02, 0xF1, 0x94, 0x7C, 0x13, 0xF8}};

class CQzDShowOverlayVideoMode final : public CQzDShowPlaybackCaptureVideoModeBase {
public:
    CQzDShowOverlayVideoMode();
    HRESULT InitDefaultParams(VideoModeParams* params) override;
    bool IsReady() override;
    HRESULT GetInputFilter(IUnknown** filter) override;
    // Capabilities 111, the probed subtypes (RGB24, YUY2), one de-interlace mode.
    HRESULT GetInfo(VideoModeInfoQuery* query) override;
    HRESULT GetDeinterlaceModeName(const GUID& mode, char* buffer, uint32_t size) override;
    HRESULT CloseStages(uint32_t flags) override;

protected:
    ~CQzDShowOverlayVideoMode() override;
    HRESULT CreateCaptureFilters() override;
    HRESULT CreatePlaybackFilters() override;
    HRESULT ConnectCaptureFilters() override;
    HRESULT ConnectPlaybackFilters() override;

private:
    IUnknown* mixer_ = nullptr;
};

class CQzDShowVMR9VideoMode final : public CQzDShowPlaybackCaptureVideoModeBase {
public:
    CQzDShowVMR9VideoMode();
    HRESULT InitDefaultParams(VideoModeParams* params) override;
    bool IsReady() override;
    HRESULT GetInputFilter(IUnknown** filter) override;
    // Capabilities 79, the probed subtypes (YUY2, YV12), the renderer's
    // de-interlace modes behind the automatic entry.
    HRESULT GetInfo(VideoModeInfoQuery* query) override;
    HRESULT GetDeinterlaceModeName(const GUID& mode, char* buffer, uint32_t size) override;
    HRESULT CloseStages(uint32_t flags) override;
    // The automatic entry and the renderer's modes; a mode without a graph
    // is opened for the question and closed again.
    HRESULT EnumDeinterlaceModes(std::vector<GUID>* out);

protected:
    ~CQzDShowVMR9VideoMode() override = default;
    HRESULT CreateCaptureFilters() override;
    HRESULT CreatePlaybackFilters() override;
    HRESULT ConnectCaptureFilters() override;
    HRESULT ConnectPlaybackFilters() override;

private:
    void ApplyDeinterlaceMode();
    // The de-interlace list all VMR9 modes share, enumerated on first need.
    std::vector<GUID> DeinterlaceList();
    // A mode without graph, renderer and source is initialised for one
    // question (`opened`); it is closed again by the caller.
    HRESULT OpenForQuestion(bool* opened);
};

// The de-interlace description the VMR9 questions use (720 pixels, the
// country's lines and rate, two fields a sample, the lower one first).
VMR9VideoDescription Vmr9DeinterlaceDescription(const GUID& subtype);
// Forgets the subtype lists and de-interlace names kept for all modes (tests).
void ResetGraphModeCaches();
