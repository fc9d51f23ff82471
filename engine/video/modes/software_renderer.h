#pragma once
// The in-process video renderer of the renderer mode (kind 5). It is the
// filter the mode adds to its graph: the frames it receives are drawn into
// the mode's window through the same software path as the DIB drawer mode
// (a kind-0 drawer of its own: scale into a cache of the window's size,
// DrawDib into the window's context, present). Before the first frame its
// window shows black. The renderer is guarded by the mode lock it is given:
// the mode holds that lock around every call.

#include "engine/video/modes/video_mode.h"

struct VideoFrameFormat;

// {4F1C7B2E-93A6-4D58-B0E1-6C2A9D7F3B45}
inline constexpr IID IID_IQzVideoRendererInput = {
    0x4F1C7B2E, 0x93A6, 0x4D58, {0xB0, 0xE1, 0x6C, 0x2A, 0x9D, 0x7F, 0x3B, 0x45}};
struct IQzVideoRendererInput : IUnknown {
    // Draws into the record's window at its window rectangle from now on
    // (E_INVALIDARG without a window; a second call replaces the first).
    virtual HRESULT Connect(const VideoModeParams* params, IQzVideoModeLock* lock) = 0;
    // Window, rectangle and aspect changes of the mode's record.
    virtual HRESULT ApplyOutput(const VideoModeParams* params) = 0;
    // E_FAIL when not connected.
    virtual HRESULT ReceiveFrame(IQZVideoFrame* frame) = 0;
    virtual HRESULT SetFormat(const VideoFrameFormat* format, uint32_t flags) = 0;
    virtual HRESULT GetFormat(VideoFrameFormat* format) = 0;
    // Drops the drawer and its window; frames are refused afterwards.
    virtual void Disconnect() = 0;
    virtual bool IsConnected() = 0;
    // The window the frames are drawn into (null when not connected).
    virtual HWND OutputWindow() = 0;

protected:
    ~IQzVideoRendererInput() = default;
};

// A class-table creator: the renderer the mode uses when no other renderer
// class is registered.
HRESULT CreateSoftwareVideoRenderer(IUnknown* outer, REFIID iid, void** out);
