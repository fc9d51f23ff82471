#pragma once
// The program's capture graph builder: a wrapper of the system's builder
// that forwards the standard operations to it and renders a capture stream
// into a video mode (the mode's input filter first, its renderer second).
//
// This system has no capture graph builder class yet (the capture
// subsystem brings the graph layer): CreateCaptureGraphBuilder answers the
// class table's "class not registered" and hands out nothing, and an
// object without its inner builder answers every forwarded operation with
// its "no builder" error.

#include <cstdint>

#include "engine/video/modes/dshow_video_mode.h"

// {BF87B6E0-8C27-11D0-B3F0-00AA003761C5}: the system's builder.
inline constexpr CLSID CLSID_CaptureGraphBuilder = {
    0xBF87B6E0, 0x8C27, 0x11D0, {0xB3, 0xF0, 0x00, 0xAA, 0x00, 0x37, 0x61, 0xC5}};
// {BF87B6E1-8C27-11D0-B3F0-00AA003761C5}
inline constexpr IID IID_ICaptureGraphBuilder = {
    0xBF87B6E1, 0x8C27, 0x11D0, {0xB3, 0xF0, 0x00, 0xAA, 0x00, 0x37, 0x61, 0xC5}};
// {401793DD-4D35-48EF-8D5B-E97842804960}
inline constexpr IID IID_IQzCaptureGraphBuilder = {
    0x401793DD, 0x4D35, 0x48EF, {0x8D, 0x5B, 0xE9, 0x78, 0x42, 0x80, 0x49, 0x60}};

struct ICaptureGraphBuilder : IUnknown {
    virtual HRESULT SetFiltergraph(IQzFilterGraph* graph) = 0;
    virtual HRESULT GetFiltergraph(IQzFilterGraph** graph) = 0;
    virtual HRESULT SetOutputFileName(const GUID* type, const char* file, IUnknown** multiplexer,
                                      IUnknown** sink) = 0;
    virtual HRESULT FindInterface(const GUID* category, IUnknown* filter, REFIID iid, void** out) = 0;
    virtual HRESULT RenderStream(const GUID* category, IUnknown* source, IUnknown* intermediate,
                                 IUnknown* sink) = 0;
    virtual HRESULT ControlStream(const GUID* category, IUnknown* filter, const int64_t* start,
                                  const int64_t* stop, uint16_t startCookie, uint16_t stopCookie) = 0;
    virtual HRESULT AllocCapFile(const char* file, uint64_t bytes) = 0;
    virtual HRESULT CopyCaptureFile(const char* from, const char* to, int32_t allowAbort, IUnknown* callback) = 0;

protected:
    ~ICaptureGraphBuilder() = default;
};

struct IQzCaptureGraphBuilder : ICaptureGraphBuilder {
    // Releases the inner builder and makes a new one; that answer.
    virtual HRESULT CreateInnerBuilder() = 0;
    // The stream into the mode's input filter, else into its renderer;
    // E_NOINTERFACE for an object that is no graph-based mode.
    virtual HRESULT RenderStreamToVideoMode(const GUID* category, IUnknown* source, IUnknown* intermediate,
                                            IUnknown* mode) = 0;
    // E_FAIL when there is no inner builder.
    virtual HRESULT ReleaseInnerBuilder() = 0;

protected:
    ~IQzCaptureGraphBuilder() = default;
};

// E_POINTER for no out; the builder with its inner builder and the caller
// holding the only reference, or the failure of making the inner builder
// (nothing handed out). No second form is offered: `second`, when given, is
// cleared.
HRESULT CreateCaptureGraphBuilder(IQzCaptureGraphBuilder** out, void** second);
