/*
 * Runs a filter graph that ends in a video renderer and is fed either by a capture source, through
 * a connector or straight into the overlay mixer, or by the program's own frames, through a source
 * filter. The shared base holds the control flow, and the two final classes supply the creation
 * and connection of their filters. Initialize creates the filters of one graph kind,
 * PrepareConnection joins their pins and can start the graph, and CloseStages takes this down in
 * stages. A failed frame send is remembered until a SetRenderDescription call that may adapt
 * reconnects the filters. Finding out subtypes and de-interlace modes needs an open graph, so the
 * answers are kept in lists shared under g_cacheLock.
 */
#include "engine/video/modes/dshow_playback_modes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "core/text/round_to_int.h"
#include "core/text/text_helpers.h"
#include "engine/video/frames/video_frame.h"
#include "engine/video/frames/video_frame_format.h"
#include "engine/video/modes/mode_helpers.h"
#include "engine/video/modes/video_mode_lock.h"
#include "engine/video/modes/video_mode_trace.h"
#include "model/records/ntsc_country.h"

using video_modes::Height;
using video_modes::Query;
using video_modes::Width;

namespace {

constexpr uint32_t kOverlayCaps = 111;
constexpr uint32_t kVmr9Caps = 79;
constexpr int kStandardDeinterlaceString = 4819;
constexpr uint32_t kAllStreams = 0xFFFFFFFF;

// Subtype lists and names every mode of a kind shares; filled on first need.
std::mutex g_cacheLock;
// In these three lists empty means not known yet. A probe that finds nothing is therefore not
// remembered, and the next question runs it again.
std::vector<GUID> g_overlaySubtypes;
std::vector<GUID> g_vmr9Subtypes;
std::vector<GUID> g_vmr9Deinterlace;
std::map<std::string, std::string> g_vmr9Names;  // by the mode's GUID text

// The text has 35 characters, as the last eight bytes follow without a further dash, so it fits
// the 40 byte buffer with its terminator. It serves as a map key, not as the registry form of a
// GUID.
std::string GuidKey(const GUID& g) {
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X%02X%02X%02X%02X%02X%02X", static_cast<unsigned>(g.Data1),
                  g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                  g.Data4[7]);
    return text;
}

// Text into a caller's buffer, cut to size - 1 bytes and terminated.
void CopyName(const std::string& name, char* buffer, uint32_t size) {
    // With size 0 there is no room for the terminator, and size - 1 below would wrap round to a
    // huge length.
    if (size == 0) return;
    // A 13 character name such as "EdgeFiltering" in a buffer of 8 is cut to the 7 characters
    // "EdgeFil" and the terminator.
    const size_t n = std::min<size_t>(name.size(), size - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
}

// A list answer of GetInfo: the count without an array, the GUIDs into an
// array of the list's count; true when it answered.
bool AnswerList(VideoModeInfoQuery* query, const std::vector<GUID>& list) {
    // Callers ask twice: first without an array to learn the count, then with an array and that
    // same count.
    if (query->guids == nullptr) {
        query->count = static_cast<uint32_t>(list.size());
        return true;
    }
    // A differing count means the array was not sized for this list; nothing is written and the
    // question counts as unanswered.
    if (query->count != list.size()) return false;
    std::copy(list.begin(), list.end(), query->guids);
    return true;
}

// Matches the whole value, not single bits: 32 gives "FieldAdaptive" and 4815, while 48 (16 and 32
// together) matches no row and gives null with id 0. Callers must test the pointer, since
// "Unknown" for 0 is a real answer.
const char* TechniqueText(uint32_t technique, int* id) {
    struct Row {
        uint32_t technique;
        int id;
        const char* text;
    };
    static constexpr Row kRows[] = {{0, 4808, "Unknown"},          {1, 4810, "BOBLine Replicate"},
                                    {2, 4812, "BOBVerticalStretch"}, {4, 4813, "MedianFiltering"},
                                    {16, 4814, "EdgeFiltering"},   {32, 4815, "FieldAdaptive"},
                                    {64, 4816, "PixelAdaptive"},    {128, 4817, "MotionVectorSteered"}};
    for (const Row& r : kRows) {
        if (r.technique == technique) {
            *id = r.id;
            return r.text;
        }
    }
    *id = 0;
    return nullptr;
}

// A list every mode of a kind shares: made by `fill` on first need.
template <class Fill>
std::vector<GUID> Cached(std::vector<GUID>& list, Fill fill) {
    {
        std::lock_guard hold(g_cacheLock);
        if (!list.empty()) return list;
    }
    // The fill runs without the lock because it can come back here: probing VMR9 subtypes connects
    // filters, which asks for the de-interlace list through this same function, and a std::mutex
    // taken twice by one thread would hang. Two threads may thus both do the work on first need;
    // the later result replaces the earlier one.
    std::vector<GUID> made = fill();
    std::lock_guard hold(g_cacheLock);
    list = made;
    return made;
}

// GetInfo of the graph modes: the capabilities, the subtypes and the
// de-interlace modes asked for; 0 when any was answered.
template <class Subtypes, class Deinterlace>
HRESULT AnswerGraphModeInfo(VideoModeInfoQuery* query, uint32_t caps, Subtypes subtypes, Deinterlace deinterlace) {
    if (query == nullptr) return E_POINTER;
    // The size must match exactly; a caller built with another layout of the query is turned away
    // before a field is read or written.
    if (query->size != kVideoModeInfoQuerySize) return E_UNEXPECTED;
    bool answered = false;
    if ((query->question & kInfoCaps) != 0) {
        query->caps = caps;
        answered = true;
    }
    // AnswerList stands to the left of the ||, so it still runs when an earlier question has
    // already been answered. Swapped round, a query for capabilities and subtypes would get the
    // capabilities alone.
    if ((query->question & kInfoSubtypes) != 0) answered = AnswerList(query, subtypes()) || answered;
    if ((query->question & kInfoDeinterlaceModes) != 0) answered = AnswerList(query, deinterlace()) || answered;
    return answered ? S_OK : E_FAIL;
}

// Tries the candidates on a fresh mode, so the mode that was asked keeps its own graph and
// connections. The result code is dropped: a failed probe shows as an empty list, which Cached
// does not take as filled. The probe is reference counted with a protected destructor, so it is
// let go through Release.
template <class Mode>
std::vector<GUID> Probe(const std::vector<GUID>& candidates) {
    std::vector<GUID> found;
    Mode* probe = new Mode();
    probe->ProbeSubtypes(&candidates, &found);
    probe->Release();
    return found;
}

}  // namespace

// The next question after this probes the graph again, which matters when the filters available
// have changed in between.
void ResetGraphModeCaches() {
    std::lock_guard hold(g_cacheLock);
    g_overlaySubtypes.clear();
    g_vmr9Subtypes.clear();
    g_vmr9Deinterlace.clear();
    g_vmr9Names.clear();
}

// ---------------------------------------------------------------------------
// The base

CQzDShowPlaybackCaptureVideoModeBase::CQzDShowPlaybackCaptureVideoModeBase() { SetEnabled(kModeStopped); }

// The renderer is not released here, and the mixer belongs to the overlay class, whose destructor
// runs before this one.
CQzDShowPlaybackCaptureVideoModeBase::~CQzDShowPlaybackCaptureVideoModeBase() {
    if (callback_ != nullptr) callback_->Release();
    ReleaseFilter(&connector_);
    ReleaseFilter(&source_);
}

// Takes the address of the member so that it can be set to null. CloseStages and the destructor
// may then both call it for the same filter without a double release.
void CQzDShowPlaybackCaptureVideoModeBase::ReleaseFilter(IUnknown** filter) {
    if (*filter != nullptr) (*filter)->Release();
    *filter = nullptr;
}

void CQzDShowPlaybackCaptureVideoModeBase::LogStep(HRESULT hr, long line) {
    if (FAILED(hr))
        VideoModeTrace("QzVideoMode: Failed at file: %s, line: %ld, errorcode: 0x%X\n", kVideoModeSource, line,
                       static_cast<unsigned>(hr));
    else
        VideoModeTrace("QzVideoMode: success at file: %s, line: %ld, successcode: 0x%X\n", kVideoModeSource, line,
                       static_cast<unsigned>(hr));
}

// The class reaches IUnknown through several bases, so each cast picks the interface part the
// caller will use. The reference is counted on the object as a whole, whichever pointer was handed
// out.
HRESULT CQzDShowPlaybackCaptureVideoModeBase::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IQzPlaybackVideoMode) {
        *out = static_cast<IQzPlaybackVideoMode*>(this);
        AddRef();
        return S_OK;
    }
    if (iid == IID_IQzPlaybackVideoModeNotify) {
        *out = static_cast<IQzPlaybackVideoModeNotify*>(this);
        AddRef();
        return S_OK;
    }
    return CQzDShowVideoModeBase::QueryInterface(iid, out);
}

HRESULT CQzDShowPlaybackCaptureVideoModeBase::Initialize(const VideoModeParams* params, void* reserved,
                                                         IQzVideoModeLock* lock) {
    if (params == nullptr) return E_POINTER;
    // The caller's lock is held over the whole call, the base's step included; lock_ is taken only
    // once the base has succeeded.
    VideoModeLockHold outer(lock);
    HRESULT hr = CQzDShowVideoModeBase::Initialize(params, reserved, lock);
    if (FAILED(hr)) return hr;
    VideoModeLockHold hold(lock_);
    // Without the mask bit graphKind counts as not given, even if it holds a valid value. A
    // failure from here on leaves what was already created in place, so ProbeSubtypes and
    // OpenForQuestion follow one with Close(kCloseAll).
    if (graph_ == nullptr || (params->mask & VMP_GRAPH_KIND) == 0) return E_FAIL;
    if (params->graphKind == kGraphKindCapture) return CreateCaptureFilters();
    if (params->graphKind == kGraphKindPlayback) return CreatePlaybackFilters();
    return E_FAIL;
}

// Bit 0 alone asks for nothing, because RefreshVideo looks at its own bits: 0x21 requests the
// first picture once, 0x8001 requests a repaint on each call. The callback's result is not passed
// on.
HRESULT CQzDShowPlaybackCaptureVideoModeBase::Refresh(uint32_t flags) {
    if ((flags & 1) != 0 && IsDisabled()) RefreshVideo(flags);
    return S_OK;
}

// Works from the stored params_, so a subtype or size changed since Initialize takes effect with
// the next connection.
HRESULT CQzDShowPlaybackCaptureVideoModeBase::PrepareConnection(int32_t flags) {
    VideoModeLockHold hold(lock_);
    if (graph_ == nullptr || (params_.mask & VMP_GRAPH_KIND) == 0) return E_FAIL;
    HRESULT hr = E_FAIL;
    if (params_.graphKind == kGraphKindCapture)
        hr = ConnectCaptureFilters();
    else if (params_.graphKind == kGraphKindPlayback)
        hr = ConnectPlaybackFilters();
    if (FAILED(hr)) return hr;
    if ((flags & 1) != 0) {
        // A graph that does not start is logged but does not fail the call: success means the
        // filters are connected, not that the graph runs.
        const HRESULT run = RunGraph(static_cast<uint32_t>(flags));
        if (FAILED(run)) LogStep(run, __LINE__);
    }
    return hr;
}

// Only the pins are taken apart; the filters stay in the graph with their references held, which
// PrepareConnection needs to join them again. The lock spans all steps, so PaintFrame cannot send
// into a half connected graph. PrepareConnection takes the same lock again, so it must allow
// nested holds by one thread.
HRESULT CQzDShowPlaybackCaptureVideoModeBase::Reconnect() {
    VideoModeLockHold hold(lock_);
    StopGraph();
    CloseStages(kCloseDisconnect);
    return PrepareConnection(1);
}

// Creates the filters once, then connects and disconnects them for each candidate without running
// the graph. Matches are appended to `out`, which is not cleared first. The result tells only
// whether the mode could be initialised: success with nothing added means no candidate connected.
HRESULT CQzDShowPlaybackCaptureVideoModeBase::ProbeSubtypes(const std::vector<GUID>* candidates,
                                                            std::vector<GUID>* out) {
    if (candidates == nullptr || out == nullptr) return E_POINTER;
    // A mode already in use is refused, since the probe overwrites its subtype and ends by closing
    // everything.
    if (renderer_ != nullptr || graph_ != nullptr || source_ != nullptr) return E_FAIL;
    VideoModeParams p{};
    InitDefaultParams(&p);
    const HRESULT hr = Initialize(&p, nullptr, nullptr);
    LogStep(hr, __LINE__);
    if (SUCCEEDED(hr)) {
        for (const GUID& candidate : *candidates) {
            {
                VideoModeLockHold hold(lock_);
                params_.subtype = candidate;
            }
            if (SUCCEEDED(PrepareConnection(0))) out->push_back(candidate);
            // Frees the pins for the next candidate but keeps the filters, also after a failed
            // attempt that may have joined part of the chain.
            Close(kCloseDisconnect);
        }
    }
    Close(kCloseAll);
    return hr;
}

// A pitch of 0 stands for the width of the video rectangle: 720 wide without a pitch gives 720,
// while a set pitch of 768 is used as it is. ConnectSource, ConnectConnector and GetFrameFormat
// follow the same rule and must stay in step.
VideoFrameFormat CQzDShowPlaybackCaptureVideoModeBase::BuildMediaType() const {
    VideoFrameFormat f{};
    f.Clear();
    f.Set(params_.subtype, Width(params_.videoRect), Height(params_.videoRect), params_.aspectRatio,
          params_.pitch != 0 ? params_.pitch : Width(params_.videoRect));
    return f;
}

HRESULT CQzDShowPlaybackCaptureVideoModeBase::AddSourceFilter() {
    const HRESULT hr = CreateAndAddFilter(graph_, CLSID_JXVideoSource, "JXVideoSourceFilter", &source_);
    LogStep(hr, __LINE__);
    return hr;
}

HRESULT CQzDShowPlaybackCaptureVideoModeBase::ConnectSource(IUnknown* to) {
    auto source = Query<IJXVideoSource2>(source_, IID_IJXVideoSource2);
    if (!source) return E_NOINTERFACE;
    VideoFrameFormat type = BuildMediaType();
    // The type has to be on the source before the pins are joined, as it is what the source offers
    // in that connection.
    HRESULT hr = source->SetMediaType(&type);
    if (FAILED(hr)) {
        LogStep(hr, __LINE__);
        return hr;
    }
    hr = ConnectFilterPair(graph_, source_, to);
    if (FAILED(hr)) {
        // The settings must not go on naming a subtype for a connection that was not made.
        settings_.SetConnectionSubtype(GUID_NULL);
        LogStep(hr, __LINE__);
        return hr;
    }
    hr = source->SetPitch(params_.pitch != 0 ? params_.pitch : Width(params_.videoRect));
    if (FAILED(hr)) return hr;
    // Once the pitch is set the type is built afresh from params_ and given to the source again,
    // so both describe the same picture when frames start to arrive.
    type = BuildMediaType();
    return source->SetMediaType(&type);
}

HRESULT CQzDShowPlaybackCaptureVideoModeBase::ConnectConnector(IUnknown* to) {
    if (connector_ == nullptr) return E_FAIL;
    auto control = Query<IQzConnectorControl>(connector_, IID_IQzConnectorControl);
    if (!control) return E_NOINTERFACE;
    const VideoFrameFormat type = BuildMediaType();
    // A null type leaves the connector without a demand of its own, so the subtype in params_ does
    // not restrict this connection.
    HRESULT hr = control->SetMediaType((params_.properties & kVideoPropertyConnectorAnyType) != 0 ? nullptr : &type);
    if (FAILED(hr)) {
        LogStep(hr, __LINE__);
        return hr;
    }
    hr = ConnectFilterPair(graph_, connector_, to);
    if (FAILED(hr)) {
        settings_.SetConnectionSubtype(GUID_NULL);
        LogStep(hr, __LINE__);
        return hr;
    }
    // The pins are joined by now. A refused pitch fails the call but leaves them connected until
    // CloseStages runs with kCloseDisconnect.
    hr = control->SetPitch(params_.pitch != 0 ? params_.pitch : Width(params_.videoRect), 0);
    if (FAILED(hr)) LogStep(hr, __LINE__);
    return hr;
}

HRESULT CQzDShowPlaybackCaptureVideoModeBase::PaintFrame(IQZVideoFrame* frame, uint32_t flags) {
    if (frame == nullptr) return E_POINTER;
    VideoModeLockHold hold(lock_);
    return PaintVideo(frame, flags);
}

// Needs the source filter, which only the Playback graph kind creates; in a capture graph this
// answers E_FAIL.
HRESULT CQzDShowPlaybackCaptureVideoModeBase::Handle_DoPaintVideo(IQZVideoFrame* frame, uint32_t) {
    VideoModeLockHold hold(lock_);
    if (graph_ == nullptr || source_ == nullptr) return E_FAIL;
    IJXVideoSource2* source = nullptr;
    HRESULT hr = source_->QueryInterface(IID_IJXVideoSource2, reinterpret_cast<void**>(&source));
    if (SUCCEEDED(hr)) {
        hr = source->SendFrame(frame, 1);
        source->Release();
        // Set only when the send itself fails, not when the interface is missing. A later good
        // send does not clear it; that is left to the reconnect in SetRenderDescription.
        if (FAILED(hr)) sendFailed_ = true;
    }
    if (FAILED(hr))
        VideoModeTrace("%s(%ld) CQzDShowPlaybackCaptureVideoModeBase::Handle_DoPaintVideo: SendVideoFrame failed!\n",
                       kVideoModeSource, static_cast<long>(__LINE__));
    return hr;
}

HRESULT CQzDShowPlaybackCaptureVideoModeBase::GetFrameFormat(VideoFrameFormat* format) {
    if (format == nullptr) return E_POINTER;
    VideoModeLockHold hold(lock_);
    format->Clear();
    // Frames are described as YUY2 whatever subtype the filters are connected with; only size,
    // aspect and pitch come from the parameters.
    format->Set(MEDIASUBTYPE_YUY2, Width(params_.videoRect), Height(params_.videoRect), params_.aspectRatio,
                params_.pitch != 0 ? params_.pitch : Width(params_.videoRect));
    return S_OK;
}

// Answers S_OK when the frame fits as things are, 1 when the mode was changed to suit it, and
// E_FAIL when it does not fit and bit 0 of the flags does not allow a change. An earlier failed
// send is dealt with first, then the size, then the aspect ratio; the first two need a reconnect,
// the last only new parameters.
HRESULT CQzDShowPlaybackCaptureVideoModeBase::SetRenderDescription(const VideoFrameFormat* format, uint32_t flags) {
    if (format == nullptr) return E_POINTER;
    VideoModeLockHold hold(lock_);
    const VideoFrameFormat f = *format;
    const double aspect = f.GetAspectRatio();
    const bool adapt = (flags & 1) != 0;
    if (sendFailed_ && adapt) {
        VideoModeTrace("%s(%ld): WARNING! reconnecting filters because the last call IJXVideoSource2::SendFrame() "
                       "was failed, it may help!\n",
                       kVideoModeSource, static_cast<long>(__LINE__));
        FitParamsToFrame(f, &params_);
        Reconnect();
        // Cleared whatever Reconnect answered, so one failed send leads to one attempt and not to
        // a reconnect with each frame. Without bit 0 the flag stays set for a later call.
        sendFailed_ = false;
        return 1;
    }
    if (FAILED(CheckFrameSize(params_, f))) {
        if (!adapt) return E_FAIL;
        FitParamsToFrame(f, &params_);
        Reconnect();
        return 1;
    }
    if (SUCCEEDED(CheckAspectRatio(&params_, aspect))) return S_OK;
    if (!adapt) return E_FAIL;
    VideoModeParams p{};
    p.size = sizeof p;
    // The mask names the aspect ratio alone, so the zeroed rectangles and kinds in `p` are not
    // taken for new values.
    p.mask = VMP_ASPECT;
    p.aspectRatio = aspect;
    p.properties = params_.properties;
    SetParams(&p);
    return 1;
}

HRESULT CQzDShowPlaybackCaptureVideoModeBase::SetPlayState(int32_t state) { return SetEnabled(state); }

// A single callback is held and the device is ignored. Null is refused, so a callback can be
// replaced but not removed; the last one is released by the destructor.
HRESULT CQzDShowPlaybackCaptureVideoModeBase::SetCallback(const GUID&, IQzPlaybackVideoModeCallback* callback) {
    if (callback == nullptr) return E_POINTER;
    // The new reference is taken before the old one is dropped. When the same callback is set
    // again, the other order could destroy it in between.
    callback->AddRef();
    if (callback_ != nullptr) callback_->Release();
    callback_ = callback;
    return S_OK;
}

// The first-frame request fires at most once for a mode: 0x20 fires while firstFramePending_ is
// still true, and a second 0x20 does nothing. 0x8000 fires each time and uses up the pending first
// frame as well, even when no callback is set.
HRESULT CQzDShowPlaybackCaptureVideoModeBase::RefreshVideo(uint32_t flags) {
    const bool fire = ((flags & kRefreshFirstFrame) != 0 && firstFramePending_) || (flags & kRefreshAlways) != 0;
    if (!fire) return S_OK;
    firstFramePending_ = false;
    return callback_ != nullptr ? callback_->RequestRepaint(static_cast<IQZVideoMode*>(this)) : S_OK;
}

// ---------------------------------------------------------------------------
// Overlay mixer mode

CQzDShowOverlayVideoMode::CQzDShowOverlayVideoMode() { InitDefaultParams(&params_); }

CQzDShowOverlayVideoMode::~CQzDShowOverlayVideoMode() { ReleaseFilter(&mixer_); }

// Playback is the default kind, so a mode opened just to answer a question gets the source filter
// and no connector.
HRESULT CQzDShowOverlayVideoMode::InitDefaultParams(VideoModeParams* params) {
    const HRESULT hr = CQzVideoModeBase::InitDefaultParams(params);
    if (FAILED(hr)) return hr;
    params->kind = kVideoModeOverlay;
    params->graphKind = kGraphKindPlayback;
    params->usage = kUsagePlayback;
    return S_OK;
}

// Checks the chain from its end: mixer to renderer, then the feeding filter to the mixer, which is
// the source in a Playback graph and otherwise the connector.
bool CQzDShowOverlayVideoMode::IsReady() {
    if (graph_ == nullptr || mixer_ == nullptr || renderer_ == nullptr) return false;
    if (!AreFiltersConnected(mixer_, renderer_)) return false;
    if (params_.graphKind == kGraphKindPlayback) return source_ != nullptr && AreFiltersConnected(source_, mixer_);
    return connector_ != nullptr && AreFiltersConnected(connector_, mixer_);
}

// With the overlay subtype the capture side plugs straight into the mixer, otherwise into the
// connector. The caller owns the reference it gets and must release it.
HRESULT CQzDShowOverlayVideoMode::GetInputFilter(IUnknown** filter) {
    if (filter == nullptr) return E_POINTER;
    IUnknown* input = params_.subtype == MEDIASUBTYPE_Overlay ? mixer_ : connector_;
    if (input == nullptr) return E_FAIL;
    input->AddRef();
    *filter = input;
    return S_OK;
}

HRESULT CQzDShowOverlayVideoMode::CreateCaptureFilters() {
    HRESULT hr = CreateAndAddFilter(graph_, CLSID_VideoRenderer, "Video Renderer", &renderer_);
    LogStep(hr, __LINE__);
    if (FAILED(hr)) return hr;
    hr = CreateAndAddFilter(graph_, CLSID_OverlayMixer, "Overlay Mixer", &mixer_);
    LogStep(hr, __LINE__);
    // For the overlay subtype the mixer itself is the input, so no connector is made.
    if (FAILED(hr) || params_.subtype == MEDIASUBTYPE_Overlay) return hr;
    hr = CreateAndAddFilter(graph_, CLSID_VMR9Connector, "VMR9 Connector", &connector_);
    LogStep(hr, __LINE__);
    return hr;
}

HRESULT CQzDShowOverlayVideoMode::CreatePlaybackFilters() {
    HRESULT hr = CreateAndAddFilter(graph_, CLSID_VideoRenderer, "Video Renderer", &renderer_);
    LogStep(hr, __LINE__);
    if (FAILED(hr)) return hr;
    hr = CreateAndAddFilter(graph_, CLSID_OverlayMixer, "Overlay Mixer", &mixer_);
    LogStep(hr, __LINE__);
    if (FAILED(hr)) return hr;
    return AddSourceFilter();
}

// Joined from the renderer backwards, so the mixer already has its output when the input side is
// connected. The capture source is not connected here; it is attached to the filter GetInputFilter
// hands out.
HRESULT CQzDShowOverlayVideoMode::ConnectCaptureFilters() {
    if (mixer_ == nullptr || renderer_ == nullptr || graph_ == nullptr) return E_FAIL;
    if (params_.subtype == MEDIASUBTYPE_Overlay) return ConnectFilterPair(graph_, mixer_, renderer_);
    if (connector_ == nullptr) return E_FAIL;
    const HRESULT hr = ConnectFilterPair(graph_, mixer_, renderer_);
    if (FAILED(hr)) {
        LogStep(hr, __LINE__);
        return hr;
    }
    return ConnectConnector(mixer_);
}

HRESULT CQzDShowOverlayVideoMode::ConnectPlaybackFilters() {
    if (mixer_ == nullptr || renderer_ == nullptr || source_ == nullptr || graph_ == nullptr) return E_FAIL;
    const HRESULT hr = ConnectFilterPair(graph_, mixer_, renderer_);
    if (FAILED(hr)) {
        LogStep(hr, __LINE__);
        return hr;
    }
    return ConnectSource(mixer_);
}

HRESULT CQzDShowOverlayVideoMode::GetInfo(VideoModeInfoQuery* query) {
    return AnswerGraphModeInfo(
        query, kOverlayCaps,
        [] {
            // The list comes from a separate probe mode, so the question can be put while this
            // mode is showing video.
            return Cached(g_overlaySubtypes,
                          [] { return Probe<CQzDShowOverlayVideoMode>({MEDIASUBTYPE_RGB24, MEDIASUBTYPE_YUY2}); });
        },
        [] { return std::vector<GUID>{kOverlayDeinterlaceMode}; });
}

HRESULT CQzDShowOverlayVideoMode::GetDeinterlaceModeName(const GUID& mode, char* buffer, uint32_t size) {
    if (buffer == nullptr || size == 0) return E_POINTER;
    if (mode != kOverlayDeinterlaceMode) return E_FAIL;
    CopyName(LoadStringTempOr(kStandardDeinterlaceString, "Standard de-interlacing"), buffer, size);
    return S_OK;
}

// The flags are separate bits and the stages run in a fixed order: pins apart, filters out of the
// graph, references dropped. Any flag stops the graph first. Reversed, the earlier stages would
// find null pointers in place of the filters.
HRESULT CQzDShowOverlayVideoMode::CloseStages(uint32_t flags) {
    if (flags == 0) return E_UNEXPECTED;
    VideoModeLockHold hold(lock_);
    StopGraph();
    if ((flags & kCloseDisconnect) != 0) {
        for (IUnknown* f : {connector_, source_, mixer_}) DisconnectFilterPins(f);
        DisconnectFilterPins(renderer_);
    }
    if ((flags & kCloseRemoveRenderer) != 0)
        for (IUnknown* f : {connector_, source_, mixer_, renderer_}) RemoveFilterFromGraph(graph_, f);
    // Nulling the pointers is also part of what lets ProbeSubtypes accept the mode as unused
    // again.
    if ((flags & kCloseReleaseGraph) != 0) {
        ReleaseFilter(&connector_);
        ReleaseFilter(&source_);
        ReleaseFilter(&mixer_);
        ReleaseFilter(&renderer_);
    }
    // The base comes last because the removal above still needs graph_.
    return CQzDShowVideoModeBase::CloseStages(flags);
}

// ---------------------------------------------------------------------------
// VMR9 mode

VMR9VideoDescription Vmr9DeinterlaceDescription(const GUID& subtype) {
    const bool ntsc = IsNtscCountry();
    VMR9VideoDescription d{};
    d.size = sizeof d;
    d.sampleWidth = 720;
    d.sampleHeight = ntsc ? 480 : 576;
    d.sampleFormat = 4;  // two fields a sample, the lower one first (the default interlace flags)
    // For YUY2 and YV12 the first field of the subtype GUID is the four character code itself;
    // RGB24 has none and is described by 0.
    d.fourcc = subtype == MEDIASUBTYPE_RGB24 ? 0 : subtype.Data1;
    // The rate is rounded to whole frames before dividing: 29.97 becomes 30, giving 10000000 / 30
    // = 333333 for the input and 166666 for the output. At 25 the values are 400000 and 200000.
    // The output denominator is half the input's because each sample holds two fields and each
    // field becomes a picture.
    const auto rate = static_cast<uint32_t>(RoundToInt(ntsc ? 29.97 : 25.0, kRoundUp));
    d.inputNumerator = 10000000;
    d.inputDenominator = 10000000 / rate;
    d.outputNumerator = 10000000;
    d.outputDenominator = d.inputDenominator / 2;
    return d;
}

CQzDShowVMR9VideoMode::CQzDShowVMR9VideoMode() { InitDefaultParams(&params_); }

HRESULT CQzDShowVMR9VideoMode::InitDefaultParams(VideoModeParams* params) {
    const HRESULT hr = CQzVideoModeBase::InitDefaultParams(params);
    if (FAILED(hr)) return hr;
    params->kind = kVideoModeVMR9;
    params->graphKind = kGraphKindPlayback;
    params->usage = kUsagePlayback;
    return S_OK;
}

// There is no mixer between, so one connection decides: source to renderer for Playback, connector
// to renderer otherwise.
bool CQzDShowVMR9VideoMode::IsReady() {
    if (graph_ == nullptr || renderer_ == nullptr) return false;
    IUnknown* feed = params_.graphKind == kGraphKindPlayback ? source_ : connector_;
    return feed != nullptr && AreFiltersConnected(feed, renderer_);
}

// Only a capture graph has a connector; in a Playback graph this answers E_FAIL.
HRESULT CQzDShowVMR9VideoMode::GetInputFilter(IUnknown** filter) {
    if (filter == nullptr) return E_POINTER;
    if (connector_ == nullptr) return E_FAIL;
    connector_->AddRef();
    *filter = connector_;
    return S_OK;
}

HRESULT CQzDShowVMR9VideoMode::CreateCaptureFilters() {
    HRESULT hr = CreateAndAddFilter(graph_, CLSID_VideoMixingRenderer9, "Video Mixing Renderer9", &renderer_);
    LogStep(hr, __LINE__);
    if (FAILED(hr)) return hr;
    hr = CreateAndAddFilter(graph_, CLSID_VMR9Connector, "VMR9 Connector", &connector_);
    LogStep(hr, __LINE__);
    return hr;
}

HRESULT CQzDShowVMR9VideoMode::CreatePlaybackFilters() {
    const HRESULT hr = CreateAndAddFilter(graph_, CLSID_VideoMixingRenderer9, "Video Mixing Renderer9", &renderer_);
    LogStep(hr, __LINE__);
    if (FAILED(hr)) return hr;
    return AddSourceFilter();
}

// Asks through this mode but keeps the answer for the other VMR9 modes too. A failed enumeration
// leaves the list empty, so it is tried again at the next call.
std::vector<GUID> CQzDShowVMR9VideoMode::DeinterlaceList() {
    return Cached(g_vmr9Deinterlace, [this] {
        std::vector<GUID> list;
        EnumDeinterlaceModes(&list);
        return list;
    });
}

HRESULT CQzDShowVMR9VideoMode::OpenForQuestion(bool* opened) {
    *opened = renderer_ == nullptr && graph_ == nullptr && source_ == nullptr;
    // A mode that already has a graph or filters answers with those; `opened` stays false, so the
    // caller does not close a graph in use.
    if (!*opened) return S_OK;
    VideoModeParams p{};
    InitDefaultParams(&p);
    const HRESULT hr = Initialize(&p, nullptr, lock_);
    LogStep(hr, __LINE__);
    // Cleaned up here because callers return at once on failure and never reach their own Close.
    if (FAILED(hr)) Close(kCloseAll);
    return hr;
}

// Entry 0 is the automatic one, which is no mode of the renderer; entry 1 is the first the
// renderer reported and stands in for it. With fewer than two entries there is nothing to set.
void CQzDShowVMR9VideoMode::ApplyDeinterlaceMode() {
    const std::vector<GUID> list = DeinterlaceList();
    if (list.size() < 2) return;
    auto control = Query<IVMRDeinterlaceControl9>(renderer_, IID_IVMRDeinterlaceControl9);
    if (!control) return;
    const GUID use = params_.deinterlaceMode == kVmr9AutomaticDeinterlace ? list[1] : params_.deinterlaceMode;
    control->SetDeinterlaceMode(kAllStreams, use);  // a refusal leaves the renderer's own choice
}

HRESULT CQzDShowVMR9VideoMode::ConnectCaptureFilters() {
    if (renderer_ == nullptr || connector_ == nullptr || graph_ == nullptr) return E_FAIL;
    // The VMR9 takes up a de-interlace mode when a pin is connected, so the choice has to be made
    // before the connection.
    ApplyDeinterlaceMode();
    return ConnectConnector(renderer_);
}

HRESULT CQzDShowVMR9VideoMode::ConnectPlaybackFilters() {
    if (renderer_ == nullptr || source_ == nullptr || graph_ == nullptr) return E_FAIL;
    ApplyDeinterlaceMode();
    return ConnectSource(renderer_);
}

// Asks the renderer for the count, then for the modes. Three modes give four entries in `out`, the
// automatic one first. When the renderer reports none the call succeeds and adds nothing, not even
// the automatic entry.
HRESULT CQzDShowVMR9VideoMode::EnumDeinterlaceModes(std::vector<GUID>* out) {
    if (out == nullptr) return E_POINTER;
    bool opened = false;
    HRESULT hr = OpenForQuestion(&opened);
    if (FAILED(hr)) return hr;
    auto control = Query<IVMRDeinterlaceControl9>(renderer_, IID_IVMRDeinterlaceControl9);
    hr = E_FAIL;
    if (control) {
        const VMR9VideoDescription d = Vmr9DeinterlaceDescription(params_.subtype);
        uint32_t count = 0;
        hr = control->GetNumberOfDeinterlaceModes(&d, &count, nullptr);
        if (SUCCEEDED(hr) && count > 0) {
            std::vector<GUID> modes(count);
            hr = control->GetNumberOfDeinterlaceModes(&d, &count, modes.data());
            if (SUCCEEDED(hr)) {
                out->push_back(kVmr9AutomaticDeinterlace);
                // The second call may write back another count; the copy stays within both that
                // count and the array allocated for the first.
                out->insert(out->end(), modes.begin(), modes.begin() + std::min<size_t>(count, modes.size()));
            }
        }
    }
    if (opened) Close(kCloseAll);
    return hr;
}

HRESULT CQzDShowVMR9VideoMode::GetInfo(VideoModeInfoQuery* query) {
    return AnswerGraphModeInfo(
        query, kVmr9Caps,
        [] {
            return Cached(g_vmr9Subtypes,
                          [] { return Probe<CQzDShowVMR9VideoMode>({MEDIASUBTYPE_YUY2, MEDIASUBTYPE_YV12}); });
        },
        [this] { return DeinterlaceList(); });
}

HRESULT CQzDShowVMR9VideoMode::GetDeinterlaceModeName(const GUID& mode, char* buffer, uint32_t size) {
    if (buffer == nullptr || size == 0) return E_POINTER;
    {
        // The lock covers only the lookup and is dropped before a graph may be opened for the
        // question.
        std::lock_guard hold(g_cacheLock);
        auto it = g_vmr9Names.find(GuidKey(mode));
        if (it != g_vmr9Names.end()) {
            CopyName(it->second, buffer, size);
            return S_OK;
        }
    }
    bool opened = false;
    HRESULT hr = OpenForQuestion(&opened);
    if (FAILED(hr)) return hr;
    std::string name;
    bool named = false;
    auto control = Query<IVMRDeinterlaceControl9>(renderer_, IID_IVMRDeinterlaceControl9);
    hr = control ? S_OK : E_FAIL;
    if (control) {
        const VMR9VideoDescription d = Vmr9DeinterlaceDescription(params_.subtype);
        VMR9DeinterlaceCaps caps{};
        caps.size = sizeof caps;
        // The automatic entry is not a mode the renderer lists, so a refusal is expected for it
        // and turned into the standard name below; for another mode the refusal is returned.
        hr = control->GetDeinterlaceModeCaps(mode, &d, &caps);
        if (SUCCEEDED(hr)) {
            int id = 0;
            // A technique that combines several bits has no name: nothing is copied.
            if (const char* text = TechniqueText(caps.technique, &id)) {
                name = LoadStringTempOr(id, text);
                named = true;
            }
        } else if (mode == kVmr9AutomaticDeinterlace) {
            name = LoadStringTempOr(kStandardDeinterlaceString, "Standard de-interlacing");
            named = true;
            hr = S_OK;
        }
    }
    if (named) {
        CopyName(name, buffer, size);
        std::lock_guard hold(g_cacheLock);
        // The full name is stored, not the text cut to this caller's buffer, so a later caller
        // with more room gets it whole. Modes without a name are not stored and are asked about
        // again.
        g_vmr9Names[GuidKey(mode)] = name;
    }
    if (opened) Close(kCloseAll);
    return hr;
}

// Has the same stages and order as the overlay mode's version, without a mixer.
HRESULT CQzDShowVMR9VideoMode::CloseStages(uint32_t flags) {
    if (flags == 0) return E_UNEXPECTED;
    VideoModeLockHold hold(lock_);
    StopGraph();
    if ((flags & kCloseDisconnect) != 0)
        for (IUnknown* f : {connector_, source_, renderer_}) DisconnectFilterPins(f);
    if ((flags & kCloseRemoveRenderer) != 0)
        for (IUnknown* f : {connector_, source_, renderer_}) RemoveFilterFromGraph(graph_, f);
    if ((flags & kCloseReleaseGraph) != 0) {
        ReleaseFilter(&connector_);
        ReleaseFilter(&source_);
        ReleaseFilter(&renderer_);
    }
    return CQzDShowVideoModeBase::CloseStages(flags);
}
