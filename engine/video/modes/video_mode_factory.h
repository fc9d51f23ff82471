#pragma once
// The factory of video modes and the helpers that fill its records: kinds 0
// (the DIB drawer), 5 (the renderer of capture previews) and 6 (the hardware
// mixer module, which does not exist here: its lookup fails once a run and
// is remembered); kinds 3 and 4 are refused because their renderers are not
// available on this system.

#include <cstdint>

#include "engine/video/modes/video_mode.h"

struct ProjektInfo;
struct IQzFilterGraph;

#pragma pack(push, 4)
// Names the capture graph into which a direct mode puts its renderer.
struct VideoModeGraphRecord {
    uint32_t unused;
    uint32_t flags;  // bit 0: graph is set
    IQzFilterGraph* graph;
};
#pragma pack(pop)

// Flags of CreateVideoModeObject: bit 0 makes the object only (no
// Initialize, no device selection).
inline constexpr uint32_t kCreateObjectOnly = 1;

// E_FAIL for a record that is not 144 bytes or lacks the kind and graph-kind
// bits, and for kinds outside the table.
HRESULT CreateVideoModeObject(const VideoModeParams* params, const VideoModeGraphRecord* graph, IQZVideoMode** out,
                              IQzVideoModeLock* lock, uint32_t flags);
// A playback mode for a window: the playback record with usage 2, then the factory.
HRESULT CreatePlaybackVideoMode(IQZVideoMode** out, HWND window, const RECT* rect, int32_t kind, ProjektInfo* project,
                                IQzVideoModeLock* lock, uint32_t flags);
// A capture preview mode in the capture graph, with the settings of (kind,
// "Capture") and the given or default rate, aspect, subtype and size.
HRESULT CreateCaptureVideoMode(IQZVideoMode** out, IQzFilterGraph* graph, const RECT* videoRect, double frameRate,
                               double aspect, const GUID* subtype, int32_t kind, IQzVideoModeLock* lock,
                               uint32_t flags);
// The renderer mode (kind 5) of a capture graph, with its own lock.
HRESULT CreateGraphRendererMode(IQzFilterGraph* graph, IQZVideoMode** out);

// The creators of the table rows.
HRESULT CreateVfWPlaybackMode(IQZVideoMode** out, HWND window, const RECT* rect, ProjektInfo* project, uint32_t flags);
HRESULT CreateHardwarePlaybackMode(IQZVideoMode** out, HWND window, const RECT* rect, ProjektInfo* project,
                                   uint32_t flags);
HRESULT CreateOverlayPlaybackMode(IQZVideoMode** out, HWND window, const RECT* rect, ProjektInfo* project,
                                  uint32_t flags);
HRESULT CreateVMR9PlaybackMode(IQZVideoMode** out, HWND window, const RECT* rect, ProjektInfo* project,
                               uint32_t flags);
HRESULT CreateRendererPlaybackMode(IQZVideoMode** out, HWND window, const RECT* rect, ProjektInfo* project,
                                   uint32_t flags);

// ---------------------------------------------------------------------------
// Helpers of the factory's callers

// The program-wide default kind ("Video"/"VideoOptimizationMode" of the
// program settings, 6 unless set).
int32_t GetDefaultVideoModeKind();
void SetDefaultVideoModeKind(int32_t kind);

// Fills a playback record for a window: with flags bit 0 only kind and graph
// kind; otherwise every field from the project (or the program's defaults)
// and the settings of (kind, usage).
HRESULT BuildPlaybackParameters(VideoModeParams* params, HWND window, const RECT* windowRect, int32_t kind,
                                ProjektInfo* project, uint32_t flags, int32_t usage);
// Makes the mode's device of the id (null or all zero: its active device)
// the current one; without devices or on failure the mode's Refresh(1).
HRESULT SelectOutputDevice(IQZVideoMode* mode, const GUID* deviceId);
// Asks for the fallback of the kind unless fallbacks are off; E_FAIL.
HRESULT VideoModeFallbackGate(int32_t kind, bool switchNow);
void SetVideoModeFallbacksEnabled(bool enabled);
// 24, 16, 12 or 9 bits; E_FAIL (through *ok false) for other subtypes.
int32_t GetSubtypeBitsPerPixel(const GUID& subtype, bool* ok);
uint32_t GetSubtypeCompression(const GUID& subtype);
// The mode answers the hardware mixer interface (false for null).
bool SupportsHardwareMixer(IUnknown* mode);
