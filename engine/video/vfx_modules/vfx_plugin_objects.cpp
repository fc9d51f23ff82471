/*
 * Implements what a plug-in sees of its host: a reference-counted block of private settings and a
 * connector bound to one timeline object. The connector looks up its project and creates the
 * settings block on first need and keeps both. A frame request turns a relative position into a
 * time on the timeline and goes to the frame services, or yields a black frame when there is no
 * source. Property requests are answered from the object, its project and the host services.
 */
#include "engine/video/vfx_modules/vfx_plugin_objects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

#include "core/memory/node_list.h"
#include "core/memory/tracked_alloc.h"
#include "engine/video/vfx_modules/legacy_effects.h"
#include "engine/video/vfx_modules/vfx_host_services.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"

namespace {

IVfxFrameServices g_defaultFrames;
// Null stands for g_defaultFrames. The pointer is not owned, so an installed service has to live
// until it is replaced.
std::atomic<IVfxFrameServices*> g_frames{nullptr};

void* AllocZeroed(int64_t size) {
    void* block = TrackedAlloc(size, kVfxMemType);
    // Cleared so that a plug-in finds zeros, not leftover bytes, in a new settings block.
    if (block != nullptr) std::memset(block, 0, static_cast<size_t>(size));
    return block;
}

// The object's neighbour on its track: before (-1) or after (+1).
PlayListEntry* Neighbour(PlayListEntry* object, int direction) {
    if (object == nullptr) return nullptr;
    // The cast relies on the list links standing at the very start of PlayListEntry.
    ListNode* node = reinterpret_cast<ListNode*>(object);
    return reinterpret_cast<PlayListEntry*>(direction < 0 ? ListPrev(node) : ListNext(node));
}

}  // namespace

IVfxFrameServices& VfxFrameServices() {
    // Loaded once into a local, so a reset by another thread between the test and the use cannot
    // turn the tested pointer into null.
    IVfxFrameServices* s = g_frames.load();
    return s != nullptr ? *s : g_defaultFrames;
}
void SetVfxFrameServices(IVfxFrameServices* services) { g_frames.store(services); }

// ---- Private data -------------------------------------------------------------

CVFXPluginPrivateData::~CVFXPluginPrivateData() {
    // TrackedFree is given the size and memory type of the allocation, which is why block_ and
    // size_ must always change together.
    if (block_ != nullptr) TrackedFree(block_, size_, kVfxMemType);
}

HRESULT CVFXPluginPrivateData::QueryInterface(REFIID iid, void** out) {
    // The result is cleared before the interface is compared, so a refused caller holds null and
    // not an old pointer. An accepted one receives a reference it has to release.
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IQZVFXPrivateData && iid != IID_IUnknown) return E_NOINTERFACE;
    *out = static_cast<IQZVFXPrivateData*>(this);
    AddRef();
    return S_OK;
}
ULONG CVFXPluginPrivateData::AddRef() { return ++refs_; }
ULONG CVFXPluginPrivateData::Release() {
    // Kept in a local because refs_ is gone once the object has deleted itself.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

// Replaces the block with a zeroed one of the new size; sizes below 1 are refused. After success,
// pointers obtained earlier from GetData or Allocate are dangling.
HRESULT CVFXPluginPrivateData::Allocate(int32_t size, void** out) {
    if (size < 1 || out == nullptr) return E_FAIL;
    void* block = AllocZeroed(size);
    if (block == nullptr) return E_FAIL;  // the old block stays
    if (block_ != nullptr) TrackedFree(block_, size_, kVfxMemType);
    block_ = block;
    size_ = size;
    *out = block;
    return S_OK;
}

// Takes the same path as Allocate, so the new block starts zeroed and the old contents are not
// carried over.
HRESULT CVFXPluginPrivateData::Reallocate(int32_t size, void** out) { return Allocate(size, out); }

// Fails when there is nothing to free, so a second call in a row returns E_FAIL.
HRESULT CVFXPluginPrivateData::Free() {
    if (block_ == nullptr || size_ <= 0) return E_FAIL;
    TrackedFree(block_, size_, kVfxMemType);
    block_ = nullptr;
    size_ = 0;
    return S_OK;
}

// An empty object answers S_OK with a null pointer, so callers must test the pointer as well as
// the result. The block stays owned by this object.
HRESULT CVFXPluginPrivateData::GetData(void** out) {
    if (out == nullptr) return E_FAIL;
    *out = block_;
    return S_OK;
}

HRESULT CVFXPluginPrivateData::GetSize(int32_t* out) {
    if (out == nullptr) return E_FAIL;
    *out = size_;
    return S_OK;
}

// Copies the bytes, so the source block may go afterwards. The caller owns the returned reference;
// an empty or null block gives null, not an empty object.
CVFXPluginPrivateData* PrivateDataFromBlock(const void* block, int32_t size) {
    if (block == nullptr || size <= 0) return nullptr;
    auto* data = new CVFXPluginPrivateData();
    void* copy = nullptr;
    if (FAILED(data->Allocate(size, &copy))) {
        data->Release();
        return nullptr;
    }
    std::memcpy(copy, block, static_cast<size_t>(size));
    return data;
}

// Reads only through the interface, so the source may be the plug-in's own implementation. A
// source without data reports size 0 and ends as null in PrivateDataFromBlock.
CVFXPluginPrivateData* PrivateDataFromPlugin(IQZVFXPrivateData* source) {
    if (source == nullptr) return nullptr;
    int32_t size = 0;
    void* block = nullptr;
    if (FAILED(source->GetSize(&size)) || FAILED(source->GetData(&block))) return nullptr;
    return PrivateDataFromBlock(block, size);
}

void ReleasePrivateData(IQZVFXPrivateData* data) {
    if (data != nullptr) data->Release();
}

// ---- Connector --------------------------------------------------------------------

CVFXPluginConnector::CVFXPluginConnector(PlayListEntry* object, int32_t mode) : object_(object), mode_(mode) {}

// Drops only the connector's own reference; a plug-in still holding one from GetPrivateData keeps
// the block alive.
CVFXPluginConnector::~CVFXPluginConnector() { ReleasePrivateData(privateData_); }

HRESULT CVFXPluginConnector::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IQZVFXPluginConnector && iid != IID_IUnknown) return E_NOINTERFACE;
    *out = static_cast<IQZVFXPluginConnector*>(this);
    AddRef();
    return S_OK;
}
ULONG CVFXPluginConnector::AddRef() { return ++refs_; }
ULONG CVFXPluginConnector::Release() {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

ProjektInfo* CVFXPluginConnector::Project() {
    // A project once found is kept for the connector's life, while a failed lookup is tried again
    // at the next call.
    if (project_ == nullptr && object_ != nullptr) project_ = FindVirtualProjektOfObject(object_);
    return project_;
}

HRESULT CVFXPluginConnector::GetPrivateData(IQZVFXPrivateData** out) {
    if (out == nullptr) return E_POINTER;
    if (privateData_ == nullptr) privateData_ = new CVFXPluginPrivateData();
    // One reference stays with the connector and this one goes to the caller, so repeated calls
    // hand out the same object and each needs its own Release.
    privateData_->AddRef();
    *out = privateData_;
    return S_OK;
}

// Delivers either S_OK with a frame the caller must release or an error, with the output null once
// it has been cleared. The mode decides which object `which` stands for; a null source is not an
// error but gives a black frame in the project's format.
HRESULT CVFXPluginConnector::GetFrame(int32_t which, int32_t flags, const double* relativePosition,
                                      IQZVideoFrame** out) {
    if (out == nullptr || relativePosition == nullptr) return E_POINTER;
    *out = nullptr;
    ProjektInfo* pi = Project();
    if (pi == nullptr) return E_POINTER;
    if (flags != 0) return E_NOTIMPL;
    // The position comes from the plug-in: only finite values make a time.
    if (!std::isfinite(*relativePosition)) return E_INVALIDARG;

    PlayListEntry* source = nullptr;
    uint32_t renderFlags = 0;
    switch (mode_) {
        case kVfxConnectorTransition:
            // A transition lies between its two pictures on the track: 1 is the object before it,
            // 2 the one after it, and other numbers get black.
            source = which == 1 ? Neighbour(object_, -1) : which == 2 ? Neighbour(object_, 1) : nullptr;
            break;
        case kVfxConnectorSingleFx:
            // A single effect has no second picture, so 2 is refused; 1 is the object itself, and
            // other numbers get black.
            if (which == 2) return E_FAIL;
            if (which == 1) {
                source = object_;
                renderFlags = 1;  // without its own video processing
            }
            break;
        default:
            // Frames of the tracks below a plug-in reader are not served yet.
            return E_NOTIMPL;
    }
    const double start = object_->ple_StartZeit;
    const double span = static_cast<double>(object_->ple_EndZeit) - start;
    // For an object from 1000 to 3000, position 0.25 gives 1000 + 2000 * 0.25 = 1500. Positions
    // outside 0 to 1 are allowed and reach beyond the object: -1 gives -1000. The clamp is done in
    // double because converting an out-of-range double to int32_t is undefined.
    double time = std::trunc(start + span * *relativePosition);
    time = std::clamp(time, static_cast<double>(std::numeric_limits<int32_t>::min()),
                      static_cast<double>(std::numeric_limits<int32_t>::max()));

    IQZVideoAllocator* pool = GetDefaultVideoAllocator();
    if (pool == nullptr) return E_FAIL;
    // Starts as a failure, so a project without a frame format ends in the error path below
    // without an allocation.
    HRESULT hr = E_FAIL;
    if (source == nullptr) {
        VideoFrameFormat format;
        if (VfxFrameServices().GetProjectFrameFormat(pi, &format))
            hr = pool->AllocateFrame(out, &format, VA_FLAG_BLACK, __FILE__, __LINE__);
    } else {
        hr = VfxFrameServices().GetSourceFrame(source, static_cast<int32_t>(time), SourceMode(), renderFlags, pool,
                                               out);
    }
    // The pool reference was needed only for the request and is given back on success and failure
    // alike.
    pool->Release();
    // A success code without a frame counts as failure, and a frame left behind by a failed call
    // is released here, so the caller never has to clean up after an error.
    if (FAILED(hr) || *out == nullptr) {
        if (*out != nullptr) (*out)->Release();
        *out = nullptr;
        return E_FAIL;
    }
    return S_OK;
}

// Each known property checks the request's type code before it touches the value, since that code
// is what tells the width behind the untyped pointer. With a null value, 13 and 16 still answer
// S_OK and so serve as a probe; the other known ones fail. 24 and 25 read the value and act on it
// instead of filling it.
HRESULT CVFXPluginConnector::GetProperty(VfxPropertyRequest* request) {
    if (request == nullptr || object_ == nullptr) return E_POINTER;
    ProjektInfo* pi = Project();
    if (pi == nullptr) return E_POINTER;
    constexpr uint32_t kWmUser = 0x400;
    auto typeIs = [&](int32_t type) { return request->type == type; };
    void* value = request->value;
    switch (request->id) {
        case 13: {
            if (!typeIs(kVfxTypeInteger)) return E_FAIL;
            if (value == nullptr) return S_OK;
            // The object's length in whole video frames: 96000 samples at 48000 per second and 25
            // frames per second give 96000 * 25 / 48000 = 50. A started frame is not counted, and
            // a missing rate gives 0 instead of a division by zero.
            const double frames = pi->pi_Periods > 0 && pi->pi_FrameRate > 0
                                      ? std::floor((static_cast<double>(object_->ple_EndZeit) - object_->ple_StartZeit) *
                                                   pi->pi_FrameRate / pi->pi_Periods)
                                      : 0.0;
            *static_cast<int32_t*>(value) = static_cast<int32_t>(std::clamp(frames, 0.0, 2147483647.0));
            return S_OK;
        }
        case 14:
            // Written as a negated comparison so that a NaN rate is refused along with zero and
            // negative ones.
            if (!typeIs(kVfxTypeDouble) || value == nullptr || !(pi->pi_FrameRate > 0)) return E_FAIL;
            *static_cast<double*>(value) = pi->pi_FrameRate;
            return S_OK;
        case 16:
            if (!typeIs(kVfxTypeDouble)) return E_FAIL;
            if (value != nullptr) *static_cast<double*>(value) = pi->pi_AspectRatio;
            return S_OK;
        case 23:
            if (!typeIs(kVfxTypeInteger) || value == nullptr) return E_FAIL;
            *static_cast<int32_t*>(value) = (Get3dStateWord() & 1u) ? 1 : 0;
            return S_OK;
        case 24:
            if (!typeIs(kVfxTypeInteger) || value == nullptr) return E_FAIL;
            // Only the value 1 switches on; every other value switches off.
            Set3dRunning(*static_cast<const int32_t*>(value) == 1);
            return S_OK;
        case 25:
            if (!typeIs(kVfxTypeInteger) || value == nullptr) return E_FAIL;
            VfxHostServices().PostMainFrameMessage(kWmUser + 25, 1, *static_cast<const int32_t*>(value));
            return S_OK;
        case 34:
            if (!typeIs(kVfxTypeEnumeration) || value == nullptr) return E_FAIL;
            // Field order is told only for media of the known reader types.
            *static_cast<int32_t*>(value) = 0;
            (void)readerFlag_;
            return S_OK;
        case 36: {
            if (!typeIs(kVfxTypeEnumeration) || value == nullptr) return E_FAIL;
            // The step is told as its power of two: 2 gives 1, 4 gives 2, 8 gives 3, and other
            // settings give 0.
            const int32_t step = VfxHostServices().VideoOutputStepSetting();
            *static_cast<int32_t*>(value) = step == 2 ? 1 : step == 4 ? 2 : step == 8 ? 3 : 0;
            return S_OK;
        }
        default:
            return E_NOTIMPL;
    }
}

// ---- Host object ------------------------------------------------------------------

CVFXPluginHost* GetVfxPluginHost() {
    // Null before a sample base exists. The pointer comes without an added reference, so callers
    // must not release it.
    SampleBase* root = GetSampleBase();
    return root != nullptr ? root->sb_VfxPluginHost : nullptr;
}

void* VfxPluginParentWindow() {
    // The manager's window is asked for only while the manager is open; otherwise the main frame's
    // handle is fetched afresh.
    return IsVideoPluginManagerOpen() ? GetVideoPluginManagerWindow() : VfxHostServices().GetMainFrameHwnd();
}
