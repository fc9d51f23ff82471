#pragma once
// The video modes that show through a filter graph, and kind 5
// ("DShowDefaultRenderer"), the plain renderer mode of capture previews.
// The graph and the renderer are made through the program's class table;
// no system graph exists on this platform, so a mode without a capture graph
// of its own fails to initialise with the class table's "class not
// registered" (tests register an in-process graph and renderer there).
//
// Each mode owns a message-only window on the thread that initialised it;
// Close sends its work there, so the graph is taken down on the thread that
// built it. One off-screen helper window parks renderer windows while they
// change owner.

#include "engine/video/modes/video_mode_base.h"
#include "engine/video/modes/video_mode_factory.h"

// Graph states.
inline constexpr int32_t kGraphStopped = 0;
inline constexpr int32_t kGraphPaused = 1;
inline constexpr int32_t kGraphRunning = 2;

// {6A8D9F02-5E1C-4B7A-9C3E-2F4D8B1A7E60}: the graph shape the modes use.
inline constexpr IID IID_IQzFilterGraph = {
    0x6A8D9F02, 0x5E1C, 0x4B7A, {0x9C, 0x3E, 0x2F, 0x4D, 0x8B, 0x1A, 0x7E, 0x60}};
struct IQzFilterGraph : IUnknown {
    virtual HRESULT AddFilter(IUnknown* filter, const char* name) = 0;
    virtual HRESULT RemoveFilter(IUnknown* filter) = 0;
    // S_OK: the graph runs; S_FALSE: it is on its way.
    virtual HRESULT Run() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetState(uint32_t timeoutMs, int32_t* state) = 0;

protected:
    ~IQzFilterGraph() = default;
};

// {E436EBB3-524F-11CE-9F53-0020AF0BA770}
inline constexpr CLSID CLSID_FilterGraph = {
    0xE436EBB3, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
// {70E102B0-5556-11CE-97C0-00AA0055595A}
inline constexpr CLSID CLSID_VideoRenderer = {
    0x70E102B0, 0x5556, 0x11CE, {0x97, 0xC0, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};

// {2277246E-FB3D-452F-8A7D-5A1315258411}
inline constexpr IID IID_IQzDShowVideoMode = {
    0x2277246E, 0xFB3D, 0x452F, {0x8A, 0x7D, 0x5A, 0x13, 0x15, 0x25, 0x84, 0x11}};
struct IQzDShowVideoMode : IUnknown {
    virtual HRESULT GetGraph(VideoModeGraphRecord* record) = 0;
    virtual HRESULT SetGraph(const VideoModeGraphRecord* record) = 0;
    virtual HRESULT GetInputFilter(IUnknown** filter) = 0;
    virtual HRESULT GetRendererFilter(IUnknown** filter) = 0;
    virtual HRESULT PrepareConnection(int32_t flag) = 0;

protected:
    ~IQzDShowVideoMode() = default;
};

// Close stages.
inline constexpr uint32_t kCloseRemoveRenderer = 0x1;
inline constexpr uint32_t kCloseDisconnect = 0x2;
inline constexpr uint32_t kCloseReleaseGraph = 0x4;
inline constexpr uint32_t kCloseMessageWindow = 0x8;
inline constexpr uint32_t kCloseDetachWindow = 0x10;

class CQzDShowVideoModeBase : public CQzVideoModeBase, public IQzDShowVideoMode {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return CQzVideoModeBase::AddRef(); }
    ULONG Release() override { return CQzVideoModeBase::Release(); }

    HRESULT Initialize(const VideoModeParams* params, void* reserved, IQzVideoModeLock* lock) override;
    // Runs the stages on the message window's thread.
    HRESULT Close(uint32_t flags) override;
    HRESULT Refresh(uint32_t flags) override;

    HRESULT GetGraph(VideoModeGraphRecord* record) override;
    HRESULT SetGraph(const VideoModeGraphRecord* record) override;
    HRESULT GetInputFilter(IUnknown** filter) override;
    HRESULT GetRendererFilter(IUnknown** filter) override;
    HRESULT PrepareConnection(int32_t flag) override;

    // Needs flags bit 0 and a graph; S_OK when the graph runs at once or
    // reaches running within 100 ms.
    HRESULT RunGraph(uint32_t flags);
    HRESULT StopGraph();
    // E_UNEXPECTED for no flags.
    virtual HRESULT CloseStages(uint32_t flags);
    virtual LRESULT OnModeWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Left and top at least 30000 (and beyond the virtual screen), no size.
    static RECT GetHelperWindowRect();

    HWND MessageWindow() const { return messageWindow_; }
    IQzFilterGraph* Graph() const { return graph_; }

protected:
    ~CQzDShowVideoModeBase() override;
    static LRESULT MessageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    IUnknown* renderer_ = nullptr;
    IQzFilterGraph* graph_ = nullptr;
    VideoModeGraphRecord graphRecord_{};
    HWND messageWindow_ = nullptr;
};

// Its renderer is the class table's; when none is registered it is the
// in-process software renderer (software_renderer.h), which draws the frames
// handed to the mode into the record's window the way kind 0 does. A renderer
// that is not the in-process one takes no frames from here: painting answers
// E_FAIL and the owner shows black.
class CQzDShowRendererVideoMode final : public CQzDShowVideoModeBase,
                                        public CQzPlaybackVideoModeHandler,
                                        public IQzPlaybackVideoMode {
public:
    CQzDShowRendererVideoMode();
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return CQzDShowVideoModeBase::AddRef(); }
    ULONG Release() override { return CQzDShowVideoModeBase::Release(); }

    HRESULT InitDefaultParams(VideoModeParams* params) override;
    HRESULT Initialize(const VideoModeParams* params, void* reserved, IQzVideoModeLock* lock) override;
    // Capture preview only (capability 2), one subtype: RGB24.
    HRESULT GetInfo(VideoModeInfoQuery* query) override;
    HRESULT CloseStages(uint32_t flags) override;
    HRESULT ApplyParams(const VideoModeParams* params) override;
    bool IsReady() override { return graph_ != nullptr && renderer_ != nullptr; }

    // IQzPlaybackVideoMode: frames go to the renderer.
    HRESULT PaintFrame(IQZVideoFrame* frame, uint32_t flags) override;
    HRESULT GetFrameFormat(VideoFrameFormat* format) override;
    HRESULT SetRenderDescription(const VideoFrameFormat* format, uint32_t flags) override;
    HRESULT SetPlayState(int32_t state) override;

    // The handler's parts.
    HRESULT Handle_DoPaintVideo(IQZVideoFrame* frame, uint32_t flags) override;
    VideoModeParams* GetParamsPtr() override { return &params_; }
    IQzVideoModeLock* GetParamsLock() override { return lock_; }

    // The window the renderer draws into (null without the in-process renderer).
    HWND RendererWindow();

private:
    // The in-process renderer's input, with a reference (null when the
    // renderer is another one or gone); call with the mode lock held.
    struct IQzVideoRendererInput* RendererInput();
    int32_t playState_ = kModeStopped;
};

// The off-screen parking window (made by the first mode that initialises);
// the main frame destroys it when it closes.
HWND VideoModeHelperWindow();
void DestroyVideoModeHelperWindow();
