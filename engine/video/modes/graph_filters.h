#pragma once
// What the graph-based playback modes ask of a filter graph beyond adding
// and removing filters: connecting two filters, asking whether they are
// connected and taking a filter's connections down. This system has no
// filter graph with pins yet (the capture subsystem brings one), so until
// connections are installed each answers "not available" (E_NOTIMPL, false)
// with one log line; tests install an in-process fake graph.
//
// Also here: the interfaces of the filters the modes drive (the frame
// source of the Playback graph kind, the capture connector, the VMR9
// renderer's de-interlace control) and their class identifiers.

#include <cstdint>

#include "engine/video/modes/dshow_video_mode.h"

struct IQZVideoFrame;
struct VideoFrameFormat;

class IQzGraphConnections {
public:
    virtual ~IQzGraphConnections() = default;
    virtual HRESULT ConnectFilterPair(IQzFilterGraph* graph, IUnknown* from, IUnknown* to) = 0;
    virtual bool AreFiltersConnected(IUnknown* from, IUnknown* to) = 0;
    virtual HRESULT DisconnectFilterPins(IUnknown* filter) = 0;
};

// The installed connections (null: none, every answer "not available").
void SetGraphConnections(IQzGraphConnections* connections);
HRESULT ConnectFilterPair(IQzFilterGraph* graph, IUnknown* from, IUnknown* to);
bool AreFiltersConnected(IUnknown* from, IUnknown* to);
HRESULT DisconnectFilterPins(IUnknown* filter);

// Makes the class (the program's class table) and adds it to the graph
// under the name; the filter comes back with one reference. The class
// table's answer when the class is not there (REGDB_E_CLASSNOTREG).
HRESULT CreateAndAddFilter(IQzFilterGraph* graph, REFCLSID clsid, const char* name, IUnknown** filter);
// Removes the filter from the graph when both exist.
HRESULT RemoveFilterFromGraph(IQzFilterGraph* graph, IUnknown* filter);

// {B0F14E3B-048E-4C29-B2E2-49BF07BDBCA5}: the frame source of the Playback graph kind.
inline constexpr CLSID CLSID_JXVideoSource = {
    0xB0F14E3B, 0x048E, 0x4C29, {0xB2, 0xE2, 0x49, 0xBF, 0x07, 0xBD, 0xBC, 0xA5}};
// {D72140FD-BE79-4586-9834-963965E8FE4D}
inline constexpr IID IID_IJXVideoSource2 = {
    0xD72140FD, 0xBE79, 0x4586, {0x98, 0x34, 0x96, 0x39, 0x65, 0xE8, 0xFE, 0x4D}};
struct IJXVideoSource2 : IUnknown {
    virtual HRESULT SetPitch(int32_t pixels) = 0;
    virtual HRESULT SendFrame(IQZVideoFrame* frame, uint32_t flags) = 0;
    virtual HRESULT SetMediaType(const VideoFrameFormat* format) = 0;

protected:
    ~IJXVideoSource2() = default;
};

// {CA96B3CB-BADB-4FA2-B690-E24BE5865C3F}: the connector of the Capture graph kind.
inline constexpr CLSID CLSID_VMR9Connector = {
    0xCA96B3CB, 0xBADB, 0x4FA2, {0xB6, 0x90, 0xE2, 0x4B, 0xE5, 0x86, 0x5C, 0x3F}};
// {2E400DF8-E320-4BFD-BEE5-D5906CDEDADD}
inline constexpr IID IID_IQzConnectorControl = {
    0x2E400DF8, 0xE320, 0x4BFD, {0xBE, 0xE5, 0xD5, 0x90, 0x6C, 0xDE, 0xDA, 0xDD}};
struct IQzConnectorControl : IUnknown {
    // Null: the connector offers no type of its own.
    virtual HRESULT SetMediaType(const VideoFrameFormat* format) = 0;
    virtual HRESULT SetPitch(int32_t pixels, int32_t reserved) = 0;

protected:
    ~IQzConnectorControl() = default;
};

// {CD8743A1-3736-11D0-9E69-00C04FD7C15B}
inline constexpr CLSID CLSID_OverlayMixer = {
    0xCD8743A1, 0x3736, 0x11D0, {0x9E, 0x69, 0x00, 0xC0, 0x4F, 0xD7, 0xC1, 0x5B}};
// {51B4ABF3-748F-4E3B-A276-C828330E926A}
inline constexpr CLSID CLSID_VideoMixingRenderer9 = {
    0x51B4ABF3, 0x748F, 0x4E3B, {0xA2, 0x76, 0xC8, 0x28, 0x33, 0x0E, 0x92, 0x6A}};
// {E436EB7F-524F-11CE-9F53-0020AF0BA770}
inline constexpr GUID MEDIASUBTYPE_Overlay = {
    0xE436EB7F, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

// The VMR9 renderer's de-interlace questions, for a 720-pixel frame of the
// country's lines and rate.
struct VMR9VideoDescription {
    uint32_t size;  // 36
    uint32_t sampleWidth;
    uint32_t sampleHeight;
    uint32_t sampleFormat;
    uint32_t fourcc;
    uint32_t inputNumerator;
    uint32_t inputDenominator;
    uint32_t outputNumerator;
    uint32_t outputDenominator;
};
static_assert(sizeof(VMR9VideoDescription) == 36);
struct VMR9DeinterlaceCaps {
    uint32_t size;  // 20
    uint32_t backwardSamples;
    uint32_t forwardSamples;
    uint32_t technique;
    uint32_t reserved;
};
static_assert(sizeof(VMR9DeinterlaceCaps) == 20);
// {A215FB8D-13C2-4F7F-993C-003D6271A459}
inline constexpr IID IID_IVMRDeinterlaceControl9 = {
    0xA215FB8D, 0x13C2, 0x4F7F, {0x99, 0x3C, 0x00, 0x3D, 0x62, 0x71, 0xA4, 0x59}};
struct IVMRDeinterlaceControl9 : IUnknown {
    // Without an array: the count; with one of *count entries: the modes.
    virtual HRESULT GetNumberOfDeinterlaceModes(const VMR9VideoDescription* description, uint32_t* count,
                                                GUID* modes) = 0;
    virtual HRESULT GetDeinterlaceModeCaps(const GUID& mode, const VMR9VideoDescription* description,
                                           VMR9DeinterlaceCaps* caps) = 0;
    virtual HRESULT SetDeinterlaceMode(uint32_t stream, const GUID& mode) = 0;

protected:
    ~IVMRDeinterlaceControl9() = default;
};
