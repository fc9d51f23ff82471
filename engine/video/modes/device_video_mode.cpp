/*
 * Each output device is an entry in one list that owns a single reference to its inner mode, and
 * nearly every call comes down to picking an entry (by id, the active one or the default one) and
 * forwarding to its mode. Entries come into being through CreateDevice, which the constructor,
 * Initialize and the add action share and which also hands a running mode over when the primary
 * changes. The primary and active flags are independent: the first steers the kind rule and the
 * default device, the second steers painting and parameters. Nothing here takes a lock around the
 * list; only the reference count is atomic.
 */
#include "engine/video/modes/device_video_mode.h"

#include <algorithm>

#include "engine/video/modes/video_mode_trace.h"
#include "platform/com/com_runtime.h"

namespace {

// The interface of an inner mode for one call: E_UNEXPECTED without a mode,
// E_FAIL when it does not answer the interface.
template <class I, class F>
HRESULT WithInterface(IQZVideoMode* mode, REFIID iid, F call) {
    if (mode == nullptr) return E_UNEXPECTED;
    I* face = nullptr;
    if (FAILED(mode->QueryInterface(iid, reinterpret_cast<void**>(&face))) || face == nullptr) return E_FAIL;
    const HRESULT hr = call(face);
    // Balances the QueryInterface above, so the pointer given to the call is borrowed and must not
    // be kept without a reference of its own.
    face->Release();
    return hr;
}

// The record's places written into parameters (video and target
// rectangles, aspect, owner window, window rectangle).
void RecordIntoParams(const OutputDeviceRecord& record, VideoModeParams* params) {
    DeviceRecordToParams(record, params);
}

}  // namespace

// The entry owns one reference to its mode, so erasing an entry from the list gives the mode up.
// Code that moves a mode to another entry must clear the pointer here first.
CQzDShowDeviceVideoMode::Device::~Device() {
    if (mode != nullptr) mode->Release();
}

CQzDShowDeviceVideoMode::CQzDShowDeviceVideoMode(int32_t kind) : kind_(kind) {
    VideoModeParams params{};
    params.size = sizeof params;
    params.mask = VMP_KIND;
    params.kind = kind;
    OutputDeviceRecord record = NewOutputDeviceRecord();
    record.primary = 1;
    Device* made = nullptr;
    // Flag 1 makes the inner mode without initialising it. For a kind that CreateInnerMode does
    // not know the list stays empty, and forwarded calls then answer E_UNEXPECTED until Initialize
    // succeeds.
    if (SUCCEEDED(CreateDevice(record, params, 1, false, &made))) Activate(made->record.deviceId);
}

CQzDShowDeviceVideoMode::~CQzDShowDeviceVideoMode() = default;

HRESULT CQzDShowDeviceVideoMode::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // The class has several interface bases, so IUnknown is answered through one fixed base; COM
    // compares that pointer to tell whether two interfaces belong to the same object.
    if (iid == IID_IUnknown || iid == IID_IQZVideoMode)
        *out = static_cast<IQZVideoMode*>(this);
    else if (iid == IID_IQzDShowVideoMode)
        *out = static_cast<IQzDShowVideoMode*>(this);
    else if (iid == IID_IQzPlaybackVideoMode)
        *out = static_cast<IQzPlaybackVideoMode*>(this);
    else if (iid == IID_IQzPlaybackVideoModeNotify)
        *out = static_cast<IQzPlaybackVideoModeNotify*>(this);
    else if (iid == IID_IQzVideoModeOutputDevice)
        *out = static_cast<IQzVideoModeOutputDevice*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG CQzDShowDeviceVideoMode::AddRef() { return ++refs_; }

ULONG CQzDShowDeviceVideoMode::Release() {
    // Kept in a local because the object, and the counter with it, is gone after the delete below.
    const ULONG left = --refs_;
    if (left == 0) {
        Close(kCloseAll);
        delete this;
    }
    return left;
}

// The list holds pointers to the entries, so a result stays valid while the list grows, but not
// once that entry is removed or the list is cleared.
CQzDShowDeviceVideoMode::Device* CQzDShowDeviceVideoMode::Find(const GUID& id) {
    for (auto& d : devices_)
        if (d->record.deviceId == id) return d.get();
    return nullptr;
}

CQzDShowDeviceVideoMode::Device* CQzDShowDeviceVideoMode::Active() {
    for (auto& d : devices_)
        if (d->active) return d.get();
    return nullptr;
}

CQzDShowDeviceVideoMode::Device* CQzDShowDeviceVideoMode::Default() {
    for (auto& d : devices_)
        if (d->record.primary == 1) return d.get();
    // A lone device counts as the default even without the primary flag. With two or more devices
    // and no primary there is no default, and the null goes back to the caller.
    return devices_.size() == 1 ? devices_.front().get() : nullptr;
}

void CQzDShowDeviceVideoMode::Activate(const GUID& id) {
    // All flags are cleared first so that at most one device is active afterwards. An id that is
    // not in the list falls through to the first device instead of leaving none active.
    for (auto& d : devices_) d->active = false;
    if (Device* d = Find(id)) {
        d->active = true;
        return;
    }
    VideoModeTrace("%s(%ld): WARNING! The device should be activated is not present.\n", kVideoModeSource,
                   static_cast<long>(__LINE__));
    if (!devices_.empty()) devices_.front()->active = true;
}

int32_t CQzDShowDeviceVideoMode::InnerKindOf(const GUID& id) {
    Device* d = Find(id);
    if (d == nullptr || d->mode == nullptr) return -1;
    VideoModeParams p{};
    p.size = sizeof p;
    p.mask = VMP_KIND;
    // The inner mode is asked instead of using kind_, because the kind rule can make the two
    // differ.
    if (FAILED(d->mode->GetParams(&p))) return -1;
    return p.kind;
}

void CQzDShowDeviceVideoMode::ApplyKindRule(VideoModeParams* params, bool primary) const {
    // In an overlay device mode a second device asked for as overlay becomes VMR9, while the
    // primary keeps overlay. A request for VMR9 passes unchanged for either.
    if (kind_ == kVideoModeOverlay && !primary && params->kind == kVideoModeOverlay) params->kind = kVideoModeVMR9;
}

// Builds and initialises the new mode completely before touching the device, so on failure the
// device still holds the mode it had. On success the reference from creation passes to the device.
HRESULT CQzDShowDeviceVideoMode::CreateInnerMode(Device* device, const VideoModeParams& params, uint32_t flags) {
    CQzVideoModeBase* mode = nullptr;
    if (params.kind == kVideoModeVMR9)
        mode = new CQzDShowVMR9VideoMode();
    else if (params.kind == kVideoModeOverlay)
        mode = new CQzDShowOverlayVideoMode();
    else
        return E_FAIL;
    // With bit 1 set the mode is only constructed, and a later Initialize has to make it usable.
    if ((flags & 1) == 0) {
        // Initialised over its own defaults with what the record carries.
        VideoModeParams full{};
        mode->InitDefaultParams(&full);
        const uint32_t mask = params.mask;
        VideoModeParams merged = full;
        // Only fields whose mask bit is set replace the defaults: with just VMP_WINDOW set, the
        // window comes from the caller and the rectangles, aspect and the rest stay as the mode
        // chose them.
        if ((mask & VMP_VIDEO_RECT) != 0) merged.videoRect = params.videoRect;
        if ((mask & VMP_TARGET_RECT) != 0) merged.targetRect = params.targetRect;
        if ((mask & VMP_WINDOW_RECT) != 0) merged.windowRect = params.windowRect;
        if ((mask & VMP_WINDOW) != 0) merged.window = params.window;
        if ((mask & VMP_ASPECT) != 0) merged.aspectRatio = params.aspectRatio;
        if ((mask & VMP_SUBTYPE) != 0) merged.subtype = params.subtype;
        if ((mask & VMP_PITCH) != 0) merged.pitch = params.pitch;
        if ((mask & VMP_GRAPH_KIND) != 0) merged.graphKind = params.graphKind;
        // Taken whatever the mask says, since this value already decided which class was made
        // above.
        merged.kind = params.kind;
        const HRESULT hr = mode->Initialize(&merged, nullptr, nullptr);
        if (FAILED(hr)) {
            mode->Release();
            return hr;
        }
    }
    if (device->mode != nullptr) device->mode->Release();
    device->mode = mode;
    return S_OK;
}

HRESULT CQzDShowDeviceVideoMode::CreateDevice(const OutputDeviceRecord& record, const VideoModeParams& params,
                                              uint32_t flags, bool start, Device** made) {
    // An id already in the list reuses its entry. Otherwise a fresh entry is held by the local
    // pointer and joins the list only after everything has succeeded, so a failure destroys it on
    // return.
    Device* entry = Find(record.deviceId);
    std::unique_ptr<Device> fresh;
    if (entry == nullptr) {
        fresh = std::make_unique<Device>();
        fresh->record = NewOutputDeviceRecord();
        fresh->record.size = 0;
        entry = fresh.get();
    }
    Device* old = Default();
    HRESULT hr = S_OK;
    const bool primary = record.primary == 1;
    // The plain path: the entry gets a mode of its own. It applies when nothing is to be
    // initialised, when there is no default device, when the new device is not primary, or when
    // the entry is itself the default.
    if ((flags & 1) != 0 || old == nullptr || !primary || old == entry) {
        VideoModeParams p = params;
        ApplyKindRule(&p, primary);
        hr = CreateInnerMode(entry, p, flags);
        if (SUCCEEDED(hr) && start) {
            hr = WithInterface<IQzDShowVideoMode>(entry->mode, IID_IQzDShowVideoMode,
                                                  [](IQzDShowVideoMode* m) { return m->PrepareConnection(1); });
        }
    } else {
        // The new primary takes over the running inner mode; the former
        // primary shows through a new one.
        IQZVideoMode* running = old->mode;
        // Cleared before CreateInnerMode runs on the old entry, because that call releases
        // whatever mode the entry holds and would drop the running one.
        old->mode = nullptr;
        old->record.primary = 0;
        // Everything is read from the running mode so that its replacement shows in the former
        // primary's place. With overlay primary A and new primary B, A's overlay mode goes to B,
        // and A gets a VMR9 mode built from these values.
        VideoModeParams oldParams{};
        oldParams.size = sizeof oldParams;
        oldParams.mask = VMP_ALL;
        if (running != nullptr) running->GetParams(&oldParams);
        ApplyKindRule(&oldParams, false);
        hr = CreateInnerMode(old, oldParams, flags);
        if (SUCCEEDED(hr) && start)
            hr = WithInterface<IQzDShowVideoMode>(old->mode, IID_IQzDShowVideoMode,
                                                  [](IQzDShowVideoMode* m) { return m->PrepareConnection(1); });
        if (SUCCEEDED(hr)) {
            // A reused entry may still hold a mode of its own, which is given up before the
            // running one takes its place. The reference moves over from the old entry, so no
            // AddRef is needed.
            if (entry->mode != nullptr) entry->mode->Release();
            entry->mode = running;
            if (running != nullptr) running->SetParams(&params);
        } else {
            // Undoes the handover. The old entry may already hold its replacement when the failure
            // came from PrepareConnection, so that one is released before the running mode and the
            // primary flag go back.
            if (old->mode != nullptr) old->mode->Release();
            old->mode = running;
            old->record.primary = 1;
        }
    }
    if (FAILED(hr)) {
        // A reused entry leaves the list on failure, which may also pass the active flag on to
        // another device.
        if (!fresh) Remove(entry);
        return hr;
    }
    // Each success gives the entry a new id, even a reused one, so callers must read the id from
    // the result. Only the id and the primary flag are stored here; the places live in the inner
    // mode.
    CoCreateGuid(&entry->record.deviceId);
    entry->record.primary = record.primary;
    // Keeps a single primary. A fresh entry is not in the list yet, so the loop meets only the
    // others.
    if (primary)
        for (auto& d : devices_)
            if (d.get() != entry) d->record.primary = 0;
    if (fresh) devices_.push_back(std::move(fresh));
    if (made != nullptr) *made = entry;
    return S_OK;
}

void CQzDShowDeviceVideoMode::Remove(Device* device) {
    // Read before the erase, which destroys the device; the caller's pointer is dead afterwards
    // too. The primary flag is not passed on, unlike the active one.
    const bool wasActive = device->active;
    devices_.erase(std::remove_if(devices_.begin(), devices_.end(), [&](const auto& d) { return d.get() == device; }),
                   devices_.end());
    if (wasActive) {
        VideoModeTrace("%s(%ld): INFO: The active device will be removed, set the first device in list active.\n",
                       kVideoModeSource, static_cast<long>(__LINE__));
        if (!devices_.empty()) devices_.front()->active = true;
    }
}

// --- IQZVideoMode ----------------------------------------------------------

HRESULT CQzDShowDeviceVideoMode::Initialize(const VideoModeParams* params, void* reserved, IQzVideoModeLock*) {
    if (params == nullptr) return E_POINTER;
    Close(kCloseAll);
    OutputDeviceRecord record = NewOutputDeviceRecord();
    record.primary = 1;
    ParamsToDeviceRecord(*params, &record);
    // The pointer's value itself carries the flags and is never dereferenced: null means 0 and
    // initialises the inner mode, while a value of 1 leaves it uninitialised.
    const auto flags = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(reserved));
    Device* made = nullptr;
    // Start is false, so connecting the graph is left to a later PrepareConnection call.
    const HRESULT hr = CreateDevice(record, *params, flags, false, &made);
    if (SUCCEEDED(hr)) Activate(made->record.deviceId);
    return hr;
}

HRESULT CQzDShowDeviceVideoMode::Close(uint32_t flags) {
    // Without bit 4 only the active device's mode is closed and the list stays as it is; having no
    // device is a success. With the bit, every entry is dropped and its mode released, without the
    // flags being passed on.
    if ((flags & 4) == 0) {
        Device* d = Active();
        return d != nullptr && d->mode != nullptr ? d->mode->Close(flags) : S_OK;
    }
    devices_.clear();
    return S_OK;
}

HRESULT CQzDShowDeviceVideoMode::Refresh(uint32_t) { return E_NOTIMPL; }

HRESULT CQzDShowDeviceVideoMode::GetInfo(VideoModeInfoQuery* query) {
    Device* d = Default();
    if (d == nullptr || d->mode == nullptr) return E_UNEXPECTED;
    return d->mode->GetInfo(query);
}

HRESULT CQzDShowDeviceVideoMode::GetDeinterlaceModeName(const GUID& mode, char* buffer, uint32_t size) {
    Device* d = Default();
    if (d == nullptr || d->mode == nullptr) return E_UNEXPECTED;
    return d->mode->GetDeinterlaceModeName(mode, buffer, size);
}

HRESULT CQzDShowDeviceVideoMode::GetParams(VideoModeParams* params) {
    if (params == nullptr) return E_POINTER;
    Device* d = Active();
    if (d == nullptr || d->mode == nullptr) return E_UNEXPECTED;
    const HRESULT hr = d->mode->GetParams(params);
    // The caller sees the kind of the device mode, not of the inner one: when the active device is
    // a second screen running VMR9 under an overlay device mode, the answer is still overlay.
    if (SUCCEEDED(hr)) params->kind = kind_;
    return hr;
}

HRESULT CQzDShowDeviceVideoMode::SetParams(const VideoModeParams* params) {
    if (params == nullptr) return E_POINTER;
    Device* d = Active();
    if (d == nullptr || d->mode == nullptr) return E_UNEXPECTED;
    // Changed on a copy, since the kind rule may turn overlay into VMR9 and the caller's structure
    // is const.
    VideoModeParams copy = *params;
    ApplyKindRule(&copy, d->record.primary == 1);
    return d->mode->SetParams(&copy);
}

// --- IQzDShowVideoMode -----------------------------------------------------

HRESULT CQzDShowDeviceVideoMode::GetGraph(VideoModeGraphRecord* record) {
    Device* d = Active();
    // Without an active device a null mode is passed, which WithInterface turns into E_UNEXPECTED.
    // The other forwarding methods below rely on the same step.
    return WithInterface<IQzDShowVideoMode>(d != nullptr ? d->mode : nullptr, IID_IQzDShowVideoMode,
                                            [&](IQzDShowVideoMode* m) { return m->GetGraph(record); });
}

HRESULT CQzDShowDeviceVideoMode::SetGraph(const VideoModeGraphRecord* record) {
    Device* d = Active();
    return WithInterface<IQzDShowVideoMode>(d != nullptr ? d->mode : nullptr, IID_IQzDShowVideoMode,
                                            [&](IQzDShowVideoMode* m) { return m->SetGraph(record); });
}

HRESULT CQzDShowDeviceVideoMode::GetInputFilter(IUnknown** filter) {
    Device* d = Active();
    return WithInterface<IQzDShowVideoMode>(d != nullptr ? d->mode : nullptr, IID_IQzDShowVideoMode,
                                            [&](IQzDShowVideoMode* m) { return m->GetInputFilter(filter); });
}

HRESULT CQzDShowDeviceVideoMode::GetRendererFilter(IUnknown** filter) {
    Device* d = Active();
    return WithInterface<IQzDShowVideoMode>(d != nullptr ? d->mode : nullptr, IID_IQzDShowVideoMode,
                                            [&](IQzDShowVideoMode* m) { return m->GetRendererFilter(filter); });
}

HRESULT CQzDShowDeviceVideoMode::PrepareConnection(int32_t flags) {
    Device* d = Active();
    return WithInterface<IQzDShowVideoMode>(d != nullptr ? d->mode : nullptr, IID_IQzDShowVideoMode,
                                            [&](IQzDShowVideoMode* m) { return m->PrepareConnection(flags); });
}

// --- IQzPlaybackVideoModeNotify, IQzPlaybackVideoMode ------------------------

HRESULT CQzDShowDeviceVideoMode::SetCallback(const GUID& device, IQzPlaybackVideoModeCallback* callback) {
    Device* d = Find(device);
    // An unknown id falls back to the active device, yet the id given by the caller is passed on
    // unchanged.
    if (d == nullptr) d = Active();
    return WithInterface<IQzPlaybackVideoModeNotify>(
        d != nullptr ? d->mode : nullptr, IID_IQzPlaybackVideoModeNotify,
        [&](IQzPlaybackVideoModeNotify* m) { return m->SetCallback(device, callback); });
}

HRESULT CQzDShowDeviceVideoMode::PaintFrame(IQZVideoFrame* frame, uint32_t flags) {
    Device* d = Active();
    return WithInterface<IQzPlaybackVideoMode>(d != nullptr ? d->mode : nullptr, IID_IQzPlaybackVideoMode,
                                               [&](IQzPlaybackVideoMode* m) { return m->PaintFrame(frame, flags); });
}

HRESULT CQzDShowDeviceVideoMode::GetFrameFormat(VideoFrameFormat* format) {
    Device* d = Active();
    return WithInterface<IQzPlaybackVideoMode>(d != nullptr ? d->mode : nullptr, IID_IQzPlaybackVideoMode,
                                               [&](IQzPlaybackVideoMode* m) { return m->GetFrameFormat(format); });
}

HRESULT CQzDShowDeviceVideoMode::SetRenderDescription(const VideoFrameFormat* format, uint32_t flags) {
    Device* d = Active();
    return WithInterface<IQzPlaybackVideoMode>(
        d != nullptr ? d->mode : nullptr, IID_IQzPlaybackVideoMode,
        [&](IQzPlaybackVideoMode* m) { return m->SetRenderDescription(format, flags); });
}

HRESULT CQzDShowDeviceVideoMode::SetPlayState(int32_t state) {
    Device* d = Active();
    return WithInterface<IQzPlaybackVideoMode>(d != nullptr ? d->mode : nullptr, IID_IQzPlaybackVideoMode,
                                               [&](IQzPlaybackVideoMode* m) { return m->SetPlayState(state); });
}

// --- IQzVideoModeOutputDevice ------------------------------------------------

HRESULT CQzDShowDeviceVideoMode::DoDeviceAction(OutputDeviceRecord* record, int32_t action) {
    if (record == nullptr) return E_POINTER;
    Device* d = Find(record->deviceId);
    switch (action) {
    case kDeviceAdd: {
        // A record naming an existing device moves that device instead.
        if (d != nullptr) return DoDeviceAction(record, kDeviceUpdate);
        // The new device starts as a copy of the default device's parameters, and the record's
        // places are then written over them. Without a default device there is nothing to copy
        // from and the add fails.
        Device* def = Default();
        if (def == nullptr || def->mode == nullptr) return E_FAIL;
        VideoModeParams p{};
        p.size = sizeof p;
        p.mask = VMP_ALL;
        HRESULT hr = def->mode->GetParams(&p);
        if (FAILED(hr)) return hr;
        RecordIntoParams(*record, &p);
        Device* made = nullptr;
        hr = CreateDevice(*record, p, 0, true, &made);
        if (FAILED(hr)) return hr;
        // The caller needs this id for every later action on the device, as CreateDevice does not
        // keep the one passed in.
        record->deviceId = made->record.deviceId;
        return S_OK;
    }
    case kDeviceUpdate: {
        if (d == nullptr) return E_INVALIDARG;
        VideoModeParams p{};
        p.size = sizeof p;
        p.mask = 0;
        RecordIntoParams(*record, &p);
        // Set after the record is written, so exactly the places are applied. The kind is not
        // among them, so changing the primary flag here does not ask the inner mode for another
        // kind.
        p.mask = VMP_WINDOW | VMP_ASPECT | VMP_VIDEO_RECT | VMP_TARGET_RECT | VMP_WINDOW_RECT;
        if (d->mode != nullptr) {
            if (const HRESULT hr = d->mode->SetParams(&p); FAILED(hr)) return hr;  // the device keeps what it had
        }
        // Clears the flag on this device as well; the assignment below sets it again. A record
        // with primary 0 clears no other device.
        if (record->primary == 1)
            for (auto& other : devices_) other->record.primary = 0;
        d->record.primary = record->primary;
        return S_OK;
    }
    case kDeviceRemove:
        if (d == nullptr) return E_INVALIDARG;
        Remove(d);
        return S_OK;
    case kDeviceGet: {
        if (d == nullptr) return E_INVALIDARG;
        if (d->mode == nullptr) return E_FAIL;
        *record = d->record;
        VideoModeParams p{};
        p.size = sizeof p;
        p.mask = VMP_ALL;
        const HRESULT hr = d->mode->GetParams(&p);
        // The copied record supplies the id and the primary flag, and the inner mode's current
        // parameters then refresh it. If reading them fails, the caller is left with the stored
        // record and the error.
        if (SUCCEEDED(hr)) ParamsToDeviceRecord(p, record);
        return hr;
    }
    case kDeviceActivate:
        if (d == nullptr) return E_INVALIDARG;
        Activate(d->record.deviceId);
        return S_OK;
    case kDeviceGetActive: {
        // Answers from the stored record alone, without asking the inner mode as kDeviceGet does.
        Device* active = Active();
        if (active == nullptr) return E_FAIL;
        *record = active->record;
        return S_OK;
    }
    default:
        return E_NOTIMPL;
    }
}
