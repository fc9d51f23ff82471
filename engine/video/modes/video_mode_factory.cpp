/*
 * Creates video modes for playback, capture and an existing filter graph, and answers which kinds
 * can be used. Playback requests are turned into a parameter record by BuildPlaybackParameters,
 * capture requests fill their own, and both go through CreateVideoModeObject, which picks a
 * creation helper by kind and then selects an output device and registers the listener. The table
 * leads back into the same path, as its creators call CreatePlaybackVideoMode with a fixed kind.
 * Availability answers and a hardware module failure are remembered between calls until
 * ResetVideoModeRunState clears them.
 */
#include "engine/video/modes/video_mode_factory.h"

#include "engine/video/modes/mode_helpers.h"

#include <atomic>
#include <cmath>
#include <mutex>

#include "engine/video/geometry/media_properties.h"
#include "engine/video/geometry/object_geometry.h"
#include "engine/video/modes/dshow_video_mode.h"
#include "engine/video/modes/video_mode_owner.h"
#include "engine/video/modes/video_mode_settings.h"
#include "engine/video/modes/video_mode_table.h"
#include "engine/video/modes/video_mode_trace.h"
#include "engine/video/modes/vfw_video_mode.h"
#include "engine/video/output/output_services.h"
#include "engine/video/export/module_pool.h"
#include "model/arrangement/project_info.h"
#include "model/records/ntsc_country.h"
#include "model/records/program_settings.h"

using video_modes::Height;
using video_modes::Query;
using video_modes::Width;

namespace {

// ---------------------------------------------------------------------------
// The table

// The renderers behind kinds 3 and 4 do not exist on this system; the test
// runs once a run, and its first answer is logged.
std::atomic<int> g_overlayAnswer{-1};
std::atomic<int> g_vmr9Answer{-1};

// The answer is -1 while nobody has asked, 0 for no and 1 for yes. The first question stores 0 and
// logs, so later ones return false without another log line.
bool RendererAvailable(std::atomic<int>& answer, const char* renderer) {
    int known = answer.load();
    if (known < 0) {
        known = 0;
        answer.store(known);
        VideoModeTrace("%s(%ld): INFO: the %s is not available on this system; its video mode is not used\n",
                       kVideoModeSource, static_cast<long>(__LINE__), renderer);
    }
    return known == 1;
}

bool OverlayAvailable() { return RendererAvailable(g_overlayAnswer, "Overlay Mixer"); }
bool VMR9Available() { return RendererAvailable(g_vmr9Answer, "Video Mixing Renderer 9"); }
// Fills the availability column for kinds without a test, so IsVideoModeAvailable can call the
// pointer without checking it for null.
bool Always() { return true; }

// Rows are found by comparing the kind, so a row's position need not equal its kind. A new kind
// needs a row here and also a case in CreateVideoModeObject, which does not create through the
// table.
const VideoModeTableRow kTable[kVideoModeTableRows] = {
    {kVideoModeVfW, 3764, &CreateVfWPlaybackMode, &Always, "VfW"},
    {kVideoModeHardware, 7468, &CreateHardwarePlaybackMode, &Always, "D3dDraw"},
    {kVideoModeOverlay, 5197, &CreateOverlayPlaybackMode, &OverlayAvailable, "DShowOverlay"},
    {kVideoModeVMR9, 3767, &CreateVMR9PlaybackMode, &VMR9Available, "DShowVMR9"},
    {kVideoModeRenderer, 5276, &CreateRendererPlaybackMode, &Always, "DShowDefaultRenderer"},
};

// The hardware mixer module's lookup, kept for the run after its first failure.
std::mutex g_hardwareLock;
// Both values are guarded by g_hardwareLock and are meant to be read together: the failure code
// counts only once a lookup has taken place.
bool g_hardwareLooked = false;
HRESULT g_hardwareFailure = S_OK;

HRESULT CreateHardwareModeObject(IQZVideoMode** out) {
    // Held during the module call as well, so a second thread waits and then gets the remembered
    // failure instead of trying the module again.
    std::lock_guard hold(g_hardwareLock);
    // Only failures are remembered. After a success g_hardwareFailure is still S_OK, so the next
    // call goes on to create a new object.
    if (g_hardwareLooked && FAILED(g_hardwareFailure)) return g_hardwareFailure;
    void* object = nullptr;
    const HRESULT hr =
        CreateModuleObject(kHardwareMixerModule, CLSID_QzHardwareMixerMode, IID_IQZVideoMode, &object, 0, nullptr);
    if (FAILED(hr) || object == nullptr) {
        g_hardwareLooked = true;
        // A call that succeeds but delivers no object is stored as E_FAIL; its own success code
        // would let the test at the top pass and report success to the caller.
        g_hardwareFailure = FAILED(hr) ? hr : E_FAIL;
        VideoModeTrace("%s(%ld): INFO: the hardware mixer module %s is not available (0x%X); its video mode is not "
                       "used in this run\n",
                       kVideoModeSource, static_cast<long>(__LINE__), kHardwareMixerModule,
                       static_cast<unsigned>(g_hardwareFailure));
        return g_hardwareFailure;
    }
    g_hardwareLooked = true;
    *out = static_cast<IQZVideoMode*>(object);
    return S_OK;
}

// The creation helpers branch on these two fields, so their mask bits must be set. The other
// fields may be absent, as in the short record for object-only creation.
bool RecordUsable(const VideoModeParams* params) {
    return params != nullptr && params->size == sizeof(VideoModeParams) && (params->mask & VMP_KIND) != 0 &&
           (params->mask & VMP_GRAPH_KIND) != 0;
}

HRESULT CreateVfWOrHardware(const VideoModeParams* params, IQZVideoMode** out, IQzVideoModeLock* lock,
                            uint32_t flags) {
    if (params == nullptr || out == nullptr) return E_POINTER;
    IQZVideoMode* mode = nullptr;
    if (params->kind == kVideoModeVfW) {
        mode = new CQzVfWVideoMode();
    } else if (params->kind == kVideoModeHardware) {
        const HRESULT hr = CreateHardwareModeObject(&mode);
        if (FAILED(hr)) return hr;
    } else {
        return E_FAIL;
    }
    if (mode == nullptr) return E_FAIL;
    if ((flags & kCreateObjectOnly) == 0) {
        const HRESULT hr = mode->Initialize(params, nullptr, lock);
        if (FAILED(hr)) {
            // Gives up the only reference, so a mode that failed to initialise doesn't leak. The
            // caller's pointer is not written on this path.
            mode->Release();
            return hr;
        }
    }
    *out = mode;
    return S_OK;
}

HRESULT CreateDirectShow(const VideoModeParams* params, const VideoModeGraphRecord* graph, IQZVideoMode** out,
                         IQzVideoModeLock* lock, uint32_t flags) {
    if (params == nullptr || out == nullptr) return E_POINTER;
    // Checked again although CreateVideoModeObject has done so, because CreateGraphRendererMode
    // comes here directly.
    if (!RecordUsable(params)) return E_FAIL;
    if (!IsVideoModeAvailable(params->kind)) return E_FAIL;
    // The overlay mixer and VMR9 renderers are not on this system: their
    // availability test says so (and logs it) once a run.
    if (params->kind != kVideoModeRenderer) return E_FAIL;
    auto* mode = new CQzDShowRendererVideoMode();
    // Returns the bare object before any graph or parameters are attached, so the caller has to do
    // that work itself.
    if ((flags & kCreateObjectOnly) != 0) {
        *out = mode;
        return S_OK;
    }
    HRESULT hr = S_OK;
    // The graph is handed over before Initialize, and a connection is prepared only after both
    // have succeeded. Direct graph kinds, which capture and CreateGraphRendererMode use, skip that
    // last step.
    if (graph != nullptr) hr = mode->SetGraph(graph);
    if (SUCCEEDED(hr)) hr = mode->Initialize(params, nullptr, lock);
    if (SUCCEEDED(hr) && params->graphKind != kGraphKindDirect) hr = mode->PrepareConnection(1);
    if (FAILED(hr)) {
        mode->Release();
        return hr;
    }
    *out = mode;
    return S_OK;
}

HRESULT RowCreator(int32_t kind, IQZVideoMode** out, HWND window, const RECT* rect, ProjektInfo* project,
                   uint32_t flags) {
    // Passes no lock, so a mode built on CQzVideoModeBase creates its own during Initialize.
    return CreatePlaybackVideoMode(out, window, rect, kind, project, nullptr, flags);
}


std::atomic<bool> g_fallbacksEnabled{true};

}  // namespace

const VideoModeTableRow* VideoModeTable() { return kTable; }

const VideoModeTableRow* FindVideoModeRow(int32_t kind) {
    for (const VideoModeTableRow& row : kTable)
        if (row.kind == kind) return &row;
    return nullptr;
}

// Gives a printable name for an unknown kind too, so the result can go straight into a log format.
const char* VideoModeKindName(int32_t kind) {
    const VideoModeTableRow* row = FindVideoModeRow(kind);
    return row != nullptr ? row->name : "unknown";
}

// False for a kind without a row. The question itself may write the log line of RendererAvailable.
bool IsVideoModeAvailable(int32_t kind) {
    const VideoModeTableRow* row = FindVideoModeRow(kind);
    return row != nullptr && row->available();
}

// Makes the next request test and log again. The two atomics need no lock, but the hardware pair
// is changed under its mutex so that no creation sees half of the reset.
void ResetVideoModeRunState() {
    g_overlayAnswer.store(-1);
    g_vmr9Answer.store(-1);
    std::lock_guard hold(g_hardwareLock);
    g_hardwareLooked = false;
    g_hardwareFailure = S_OK;
}

// ---------------------------------------------------------------------------
// The factory

HRESULT CreateVideoModeObject(const VideoModeParams* params, const VideoModeGraphRecord* graph, IQZVideoMode** out,
                              IQzVideoModeLock* lock, uint32_t flags) {
    if (!RecordUsable(params)) return E_FAIL;
    HRESULT hr = E_FAIL;
    switch (params->kind) {
    case kVideoModeVfW:
    case kVideoModeHardware:
        hr = CreateVfWOrHardware(params, out, lock, flags);
        break;
    case kVideoModeVMR9:
    case kVideoModeOverlay:
    case kVideoModeRenderer:
        hr = CreateDirectShow(params, graph, out, lock, flags);
        break;
    default:
        VideoModeTrace("%s(%ld): ERROR: unknown video mode kind %ld (%s)\n", kVideoModeSource,
                       static_cast<long>(__LINE__), static_cast<long>(params->kind), VideoModeKindName(params->kind));
        return E_FAIL;
    }
    // Only an initialised mode gets a device and a listener; an object-only mode has no parameters
    // yet. The result of the device selection is not passed on, so the mode counts as created even
    // if no device could be selected.
    if (SUCCEEDED(hr) && out != nullptr && *out != nullptr && (flags & kCreateObjectOnly) == 0) {
        SelectOutputDevice(*out, nullptr);
        RegisterVideoModeListener(*out);
    }
    return hr;
}

HRESULT CreatePlaybackVideoMode(IQZVideoMode** out, HWND window, const RECT* rect, int32_t kind, ProjektInfo* project,
                                IQzVideoModeLock* lock, uint32_t flags) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    VideoModeParams params;
    // An object without Initialize needs only its kind: the full record would
    // ask the kind's settings, which ask a temporary object of the kind.
    const HRESULT hr = BuildPlaybackParameters(&params, window, rect, kind, project, flags & kCreateObjectOnly,
                                               kUsagePlayback);
    if (FAILED(hr)) return hr;
    return CreateVideoModeObject(&params, nullptr, out, lock, flags);
}

// Builds the record from the caller's values, and from the settings bound to this kind for
// capture. The mask stays as InitVideoModeParams leaves it, and RecordUsable later requires the
// kind and graph kind bits in it.
HRESULT CreateCaptureVideoMode(IQZVideoMode** out, IQzFilterGraph* graph, const RECT* videoRect, double frameRate,
                               double aspect, const GUID* subtype, int32_t kind, IQzVideoModeLock* lock,
                               uint32_t flags) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    CQzVideoModeSettings settings;
    settings.Bind(kind, kUsageCapture, false);
    VideoModeParams p;
    InitVideoModeParams(&p);
    const bool ntsc = IsNtscCountry();
    // Zero, negative, NaN and oversized rates fail the range test and give way to the country's
    // standard: a rate of 0 becomes about 29.97 for NTSC and 25 otherwise. The aspect ratio below
    // is treated the same way, with 4:3 as its fallback.
    p.frameRate = frameRate >= 0.001 && frameRate <= 1000 ? frameRate : (ntsc ? 30000.0 / 1001.0 : 25.0);
    p.aspectRatio = aspect >= 0.1 && aspect <= 10 ? aspect : 4.0 / 3.0;
    // The fixed aspect flag is added whatever the settings say, unlike in playback, where it is
    // forced only by the monitor option.
    p.properties = settings.GetPropertyFlags() | kVideoPropertyAspectFixed | ((flags & 2) != 0 ? 0x2000000u : 0u);
    p.interlaceFlags = settings.GetDeinterlaceFlags();
    p.deinterlaceMode = settings.GetDeinterlaceMode();
    p.kind = kind;
    p.graphKind = kGraphKindDirect;
    p.usage = kUsageCapture;
    p.subtype = subtype != nullptr ? *subtype : MEDIASUBTYPE_YUY2;
    p.videoRect = videoRect != nullptr ? *videoRect : RECT{0, 0, 720, ntsc ? 480 : 576};
    // Both rectangles start equal, which FitParamsToFrame takes as no zoom.
    p.targetRect = p.videoRect;
    p.windowRect = RECT{};
    p.window = 0;
    VideoModeGraphRecord record{0, 1, graph};
    return CreateVideoModeObject(&p, &record, out, lock, flags);
}

HRESULT CreateGraphRendererMode(IQzFilterGraph* graph, IQZVideoMode** out) {
    if (graph == nullptr || out == nullptr) return E_POINTER;
    *out = nullptr;
    VideoModeParams p;
    InitVideoModeParams(&p);
    // Narrows the mask to the three fields set here, so a StoreParams that follows the mask leaves
    // the other fields at the mode's own defaults.
    p.mask = VMP_KIND | VMP_GRAPH_KIND | VMP_USAGE;
    p.kind = kVideoModeRenderer;
    p.graphKind = kGraphKindDirect;
    p.usage = kUsageCapture;
    VideoModeGraphRecord record{0, 1, graph};
    // Skips CreateVideoModeObject, so no output device is selected and no listener is registered
    // for this mode.
    return CreateDirectShow(&p, &record, out, nullptr, 0);
}

// This creator and the four below give every kind the signature that the table's function pointers
// need.
HRESULT CreateVfWPlaybackMode(IQZVideoMode** out, HWND w, const RECT* r, ProjektInfo* p, uint32_t f) {
    return RowCreator(kVideoModeVfW, out, w, r, p, f);
}
HRESULT CreateHardwarePlaybackMode(IQZVideoMode** out, HWND w, const RECT* r, ProjektInfo* p, uint32_t f) {
    return RowCreator(kVideoModeHardware, out, w, r, p, f);
}
HRESULT CreateOverlayPlaybackMode(IQZVideoMode** out, HWND w, const RECT* r, ProjektInfo* p, uint32_t f) {
    return RowCreator(kVideoModeOverlay, out, w, r, p, f);
}
HRESULT CreateVMR9PlaybackMode(IQZVideoMode** out, HWND w, const RECT* r, ProjektInfo* p, uint32_t f) {
    return RowCreator(kVideoModeVMR9, out, w, r, p, f);
}
HRESULT CreateRendererPlaybackMode(IQZVideoMode** out, HWND w, const RECT* r, ProjektInfo* p, uint32_t f) {
    return RowCreator(kVideoModeRenderer, out, w, r, p, f);
}

// ---------------------------------------------------------------------------
// Helpers

int32_t GetDefaultVideoModeKind() {
    ProgramSettingsAccess settings;
    return settings->VideoOptimizationMode;
}

// Affects modes created later with kVideoModeDefault; BuildPlaybackParameters reads the value at
// that moment, and existing modes keep their kind.
void SetDefaultVideoModeKind(int32_t kind) {
    ProgramSettingsAccess settings;
    settings->VideoOptimizationMode = kind;
}

HRESULT BuildPlaybackParameters(VideoModeParams* p, HWND window, const RECT* windowRect, int32_t kind,
                                ProjektInfo* project, uint32_t flags, int32_t usage) {
    if (p == nullptr) return E_POINTER;
    // Resolved first, because the settings below are bound to the real kind and the record must
    // carry it as well.
    if (kind == kVideoModeDefault) kind = GetDefaultVideoModeKind();
    InitVideoModeParams(p);
    // The short form stops before the settings are touched and names its two valid fields in the
    // mask.
    if ((flags & 1) != 0) {
        p->mask = VMP_KIND | VMP_GRAPH_KIND;
        p->kind = kind;
        p->graphKind = kGraphKindPlayback;
        return S_OK;
    }
    p->mask = VMP_ALL;
    p->graphKind = kGraphKindPlayback;
    p->kind = kind;
    p->usage = usage;
    // Without a project, or with a rate that isn't positive, the rate from InitVideoModeParams
    // stays.
    if (project != nullptr && project->pi_FrameRate > 0) p->frameRate = project->pi_FrameRate;
    CQzVideoModeSettings settings;
    settings.Bind(kind, usage, false);
    const bool keepAspect = OutputSettings().keepAspectForMonitor.load() != 0;
    p->properties = settings.GetPropertyFlags() | (keepAspect ? kVideoPropertyAspectFixed : 0u);
    p->interlaceFlags = settings.GetDeinterlaceFlags();
    p->deinterlaceMode = settings.GetDeinterlaceMode();
    const GUID subtype = settings.GetConnectionSubtype();
    // GUID_NULL means the settings have no preference, so the initial subtype is kept.
    if (subtype != GUID_NULL) p->subtype = subtype;
    if (windowRect != nullptr) {
        p->SetWindow(window);
        p->windowRect = *windowRect;
    }
    if (project != nullptr) {
        const FrameSize size = GetProjectFrameSize(project);
        if (size.width > 0 && size.height > 0) p->videoRect = p->targetRect = RECT{0, 0, size.width, size.height};
    }
    // With the monitor option on, the project decides the shape; otherwise the window does, so a
    // 1920 by 1080 window gives about 1.78. If the window rectangle is absent or empty, -1.0 marks
    // the ratio as unknown.
    if (keepAspect && project != nullptr) {
        p->aspectRatio = GetAspectRatio(project);
    } else {
        const RECT r = windowRect != nullptr ? *windowRect : RECT{};
        p->aspectRatio = Width(r) > 0 && Height(r) > 0 ? double(Width(r)) / Height(r) : -1.0;
    }
    return S_OK;
}

// Makes the given device current, or the active one when the id is null or GUID_NULL. The first
// action fills the record, and the second passes that same record back.
HRESULT SelectOutputDevice(IQZVideoMode* mode, const GUID* deviceId) {
    if (mode == nullptr) return E_POINTER;
    IQzVideoModeOutputDevice* devices = nullptr;
    HRESULT hr = E_FAIL;
    if (SUCCEEDED(mode->QueryInterface(IID_IQzVideoModeOutputDevice, reinterpret_cast<void**>(&devices)))) {
        OutputDeviceRecord record = NewOutputDeviceRecord();
        const bool active = deviceId == nullptr || *deviceId == GUID_NULL;
        if (!active) record.deviceId = *deviceId;
        hr = devices->DoDeviceAction(&record, active ? kDeviceGetActive : kDeviceGet);
        if (SUCCEEDED(hr)) hr = devices->DoDeviceAction(&record, kDeviceMakeCurrent);
        devices->Release();
        // A mode without a "current device" step already draws into its active device.
        if (hr == E_NOTIMPL) hr = S_OK;
    }
    // Reached when the mode has no output device interface or a device step failed. The caller
    // then gets the result of Refresh, and an E_NOTIMPL from it is not turned into success.
    if (FAILED(hr)) return mode->Refresh(1);
    return hr;
}

void SetVideoModeFallbacksEnabled(bool enabled) { g_fallbacksEnabled.store(enabled); }

// Returns E_FAIL whether or not a fallback was set, so a failing caller can return this result
// directly. With fallbacks disabled the call has no other effect.
HRESULT VideoModeFallbackGate(int32_t kind, bool switchNow) {
    if (g_fallbacksEnabled.load()) SetVideoOptiModeFallback(kind, switchNow, __FILE__, __LINE__);
    return E_FAIL;
}

// Averages over the whole picture, for computing buffer sizes: a 720 by 576 YV12 frame at 12 bits
// takes 622080 bytes. An unknown subtype returns 0 and clears the flag, which callers may omit by
// passing null.
int32_t GetSubtypeBitsPerPixel(const GUID& s, bool* ok) {
    if (ok != nullptr) *ok = true;
    if (s == MEDIASUBTYPE_RGB24) return 24;
    if (s == MEDIASUBTYPE_YUY2 || s == FourccSubtype(0x55595659) /*YVYU*/ || s == FourccSubtype(0x59565955) /*UYVY*/)
        return 16;
    if (s == FourccSubtype(0x31313459) /*Y411*/ || s == MEDIASUBTYPE_YV12) return 12;
    if (s == FourccSubtype(0x39555659) /*YVU9*/) return 9;
    if (ok != nullptr) *ok = false;
    return 0;
}

// A FourCC subtype carries its code in Data1, so YUY2 yields 0x32595559. The RGB24 GUID holds no
// such code there and is mapped to 0, the value of BI_RGB.
uint32_t GetSubtypeCompression(const GUID& subtype) {
    return subtype == MEDIASUBTYPE_RGB24 ? 0u : subtype.Data1;
}

bool SupportsHardwareMixer(IUnknown* mode) {
    if (mode == nullptr) return false;
    IUnknown* mixer = nullptr;
    if (FAILED(mode->QueryInterface(IID_IQzHardwareMixer, reinterpret_cast<void**>(&mixer))) || mixer == nullptr)
        return false;
    // The query was only a test, so its reference is returned at once; the caller's own reference
    // to the mode is unaffected.
    mixer->Release();
    return true;
}
