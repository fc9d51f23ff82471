/*
 * Keeps a stack of owners, each with a slot for one video mode, and moves, creates or releases
 * modes as owners attach and detach. Creation runs from CreateModeWithFallback through
 * CreateModeAndShare to CreateOwnerMode, which calls the factory or, when the slot is already
 * filled, only updates the output device. After a change of stack or slot, RefreshPublishedMode
 * copies the top owner's mode and lock into a published pair, which painting threads reach through
 * CurrentVideoModeUse. The stack itself has no lock, so code that touches it belongs on one
 * thread.
 */
#include "engine/video/modes/video_mode_owner.h"

#include "engine/video/modes/mode_helpers.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "engine/video/frames/video_allocator.h"
#include "engine/video/modes/video_mode_lock.h"
#include "engine/video/modes/video_mode_settings.h"
#include "engine/video/modes/video_mode_table.h"
#include "engine/video/modes/video_mode_trace.h"
#include "engine/video/output/output_device.h"
#include "engine/video/vfx_modules/vfx3d_manager.h"

using video_modes::Height;
using video_modes::Query;
using video_modes::Width;

namespace {

// The back of the vector is the top of the stack. The pointers own nothing, so an owner has to
// leave the stack before its memory goes.
std::vector<CQZVideoModeOwner*>& Stack() {
    static std::vector<CQZVideoModeOwner*> stack;
    return stack;
}


// Kind and usage of a mode (mask 0x20200); false when it does not answer.
bool ModeKindAndUsage(IQZVideoMode* mode, int32_t* kind, int32_t* usage) {
    VideoModeParams p;
    InitVideoModeParams(&p);
    p.mask = VMP_KIND | VMP_USAGE;
    // On false the outputs keep what the caller put there; DetachOwner relies on this with its
    // presets of -1.
    if (mode == nullptr || FAILED(mode->GetParams(&p))) return false;
    *kind = p.kind;
    *usage = p.usage;
    return true;
}

// The record carries both input and output: its deviceId names the device, and the get actions
// fill in the record that callers then change and send back.
HRESULT DeviceAction(IQZVideoMode* mode, OutputDeviceRecord* record, int32_t action) {
    auto devices = Query<IQzVideoModeOutputDevice>(mode, IID_IQzVideoModeOutputDevice);
    if (!devices) return E_NOINTERFACE;
    return devices->DoDeviceAction(record, action);
}

void LogDeviceActionError(long line) {
    VideoModeTrace("%s(%ld): Error DoDeviceAction!\n", kVideoModeSource, line);
}

// ---------------------------------------------------------------------------
// The mode painting threads see: the top owner's mode with the lock guarding
// it. Changed on the user-interface thread under that lock; read by painters
// while they hold it.

std::mutex g_publishedLock;  // guards the two pointers below
IQzVideoModeLock* g_publishedModeLock = nullptr;
IQZVideoMode* g_publishedMode = nullptr;
// Whether the published mode mixes in hardware, for threads that must not wait for a lock.
std::atomic<bool> g_publishedHasMixer{false};

// Replaces the published pair and takes one reference on each new pointer. The order of locks is
// the mode lock first, then g_publishedLock, as in CurrentVideoModeUse and ReleaseOwnerMode.
// Waiting for the mode lock with g_publishedLock held would deadlock against a painter that holds
// the mode lock and wants g_publishedLock.
void Publish(IQZVideoMode* mode, IQzVideoModeLock* lock) {
    IQzVideoModeLock* oldLock = nullptr;
    IQZVideoMode* oldMode = nullptr;
    {
        std::lock_guard hold(g_publishedLock);
        if (g_publishedMode == mode && g_publishedModeLock == lock) return;
        oldLock = g_publishedModeLock;
        // This extra reference keeps the old lock alive between the two blocks and past the
        // Release of the published reference; the last line of the function gives it back.
        if (oldLock != nullptr) oldLock->AddRef();
    }
    // A painter holding the old lock finishes before the mode is withdrawn.
    if (oldLock != nullptr) oldLock->Lock();
    {
        std::lock_guard hold(g_publishedLock);
        oldMode = g_publishedMode;
        if (g_publishedModeLock != nullptr) g_publishedModeLock->Release();
        g_publishedMode = mode;
        g_publishedModeLock = lock;
        g_publishedHasMixer.store(SupportsHardwareMixer(mode));
        if (mode != nullptr) mode->AddRef();
        if (lock != nullptr) lock->AddRef();
    }
    // The old mode is released after the new one got its reference, so publishing the same mode
    // under another lock never drops its count to zero in between. The old lock is still held
    // here, so no painter is inside the mode.
    if (oldMode != nullptr) oldMode->Release();
    if (oldLock != nullptr) {
        oldLock->Unlock();
        oldLock->Release();
    }
}

// Has to follow each change of the stack or of a slot. Only the top owner counts: if its slot is
// empty, nothing is published, even when an owner further down has a mode.
void RefreshPublishedMode() {
    auto& stack = Stack();
    if (stack.empty()) {
        Publish(nullptr, nullptr);
        return;
    }
    CQZVideoModeOwner* top = stack.back();
    IQZVideoMode* mode = top->Mode();
    Publish(mode, mode != nullptr ? top->OwnerLock() : nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------
// CQZVideoModeOwner

CQZVideoModeOwner::~CQZVideoModeOwner() {
    auto& stack = Stack();
    if (std::find(stack.begin(), stack.end(), this) != stack.end()) {
        // Erased before the refresh, which would otherwise ask this half-destroyed owner for its
        // mode if it were on top.
        stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
        RefreshPublishedMode();
    }
    if (lock_ != nullptr) lock_->Release();
}

// The pointer is borrowed, without a reference. Null means an empty slot or no slot at all, which
// is what CQZWindowVideoModeOwner reports during a release.
IQZVideoMode* CQZVideoModeOwner::Mode() {
    IQZVideoMode** slot = GetModeSlot();
    return slot != nullptr ? *slot : nullptr;
}

// kVideoModeNone ends the loop in CreateModeWithFallback, so an owner that does not override this
// has no chain of further kinds.
int32_t CQZVideoModeOwner::GetFallbackKind(int32_t) { return kVideoModeNone; }

HRESULT CQZVideoModeOwner::RefreshOutputDevice(bool really) {
    // 1 is a success code: SUCCEEDED accepts it, though nothing was done.
    if (!really) return 1;
    OutputDeviceRecord record = NewOutputDeviceRecord();
    record.deviceId = deviceId_;
    return DeviceAction(Mode(), &record, kDeviceActivate);
}

HRESULT CQZVideoModeOwner::ActivateOwnerDevice() {
    IQZVideoMode* mode = Mode();
    if (mode == nullptr) return E_FAIL;
    return SelectOutputDevice(mode, &deviceId_);
}

// Moves the mode from one slot to the other with its count unchanged: a mode at 1 goes to 2 here
// and back to 1 when the giver's reference is dropped. Taking the reference first also makes from
// == this harmless. If the giver's slot is empty, this owner's own mode is still released and its
// slot ends up empty.
void CQZVideoModeOwner::TakeModeFrom(CQZVideoModeOwner* from) {
    IQZVideoMode** mine = GetModeSlot();
    IQZVideoMode** theirs = from->GetModeSlot();
    if (mine == nullptr || theirs == nullptr) return;
    IQZVideoMode* mode = *theirs;
    if (mode != nullptr) mode->AddRef();
    if (*mine != nullptr) (*mine)->Release();
    *mine = mode;
    if (mode != nullptr && from != this) {
        *theirs = nullptr;
        mode->Release();
    }
    // The lock that guards the mode goes with it, so a release here still
    // waits for the threads that paint through it.
    if (from->lock_ != nullptr && from->lock_ != lock_) {
        from->lock_->AddRef();
        if (lock_ != nullptr) lock_->Release();
        lock_ = from->lock_;
    }
}

// Bit 0 of flags forbids taking over the top owner's mode, bit 1 makes this owner shared and bit 2
// makes it the master. Flags of 6, for example, attach a shared master that may take over the
// mode.
HRESULT CQZVideoModeOwner::AttachOwner(uint32_t flags) {
    shared_ = (flags & 2) != 0;
    master_ = (flags & 4) != 0;
    // Read before this owner is pushed, so it is the owner that was active until now.
    CQZVideoModeOwner* active = GetActiveVideoModeOwner();
    auto& stack = Stack();
    if (!stack.empty()) {
        CQZVideoModeOwner* top = stack.back();
        VideoModeParams wanted;
        InitVideoModeParams(&wanted);
        const bool haveWanted = SUCCEEDED(GetModeParams(&wanted, nullptr, kVideoModeDefault));
        int32_t kind = 0, usage = 0;
        const bool topHasMode = ModeKindAndUsage(top->Mode(), &kind, &usage);
        // A mode is taken over only if it already has the kind and usage this owner wants and
        // there is a slot to put it in. Otherwise the previous top gives its mode up.
        if ((flags & 1) == 0 && haveWanted && topHasMode && wanted.kind == kind && wanted.usage == usage &&
            GetModeSlot() != nullptr) {
            TakeModeFrom(top);
            // The device id moves with the mode only to an unshared owner or a master; other
            // shared owners keep the id of their own device.
            if ((!shared_ || master_) && active != nullptr) deviceId_ = active->deviceId_;
        } else {
            top->ReleaseOwnerMode();
        }
    }
    // Attaching creates no mode. Without a takeover the slot stays as it was, and a later call
    // such as CreateModeWithFallback has to fill it.
    stack.push_back(this);
    RefreshPublishedMode();
    return S_OK;
}

// Takes this owner off the stack and lets the next active owner carry on with the mode or make
// one. E_FAIL means it was not on the stack, 1 that no active owner is left, and S_OK that a next
// owner was served.
HRESULT CQZVideoModeOwner::DetachOwner(uint32_t flags) {
    auto& stack = Stack();
    auto it = std::find(stack.begin(), stack.end(), this);
    if (it == stack.end()) return E_FAIL;
    // Removed first, so the searches below for shared owners and for the next active owner see
    // only those that remain.
    stack.erase(it);
    CQZVideoModeOwner* donor = !shared_ || master_ ? this : nullptr;
    bool othersShared = false;
    if (shared_)
        for (CQZVideoModeOwner* o : stack) othersShared = othersShared || o->shared_;
    CQZVideoModeOwner* next = GetActiveVideoModeOwner();
    if (next == nullptr || stack.empty()) {
        ReleaseOwnerMode();
        RefreshPublishedMode();
        return 1;
    }
    VideoModeParams wanted;
    InitVideoModeParams(&wanted);
    next->GetModeParams(&wanted, nullptr, kVideoModeDefault);
    if (IQZVideoMode* mode = Mode()) {
        int32_t kind = -1, usage = -1;
        ModeKindAndUsage(mode, &kind, &usage);
        // With other shared owners left, the mode may live on for them, so this owner's device is
        // taken out of it first.
        if (othersShared) {
            OutputDeviceRecord record = NewOutputDeviceRecord();
            record.deviceId = deviceId_;
            DeviceAction(mode, &record, kDeviceRemove);
        }
        // Bit 0 of flags forces a release. Otherwise the mode is handed on when the next owner
        // wants the same kind and usage, which saves building it again.
        if ((flags & 1) != 0 || kind != wanted.kind || usage != wanted.usage) {
            ReleaseOwnerMode();
        } else {
            next->TakeModeFrom(this);
            if ((!next->shared_ || next->master_) && donor != nullptr) next->deviceId_ = donor->deviceId_;
        }
    }
    // Needed after a handover too: with a filled slot this builds no new mode but gets, adds or
    // updates the next owner's device in the one it took.
    next->CreateModeWithFallback(kVideoModeDefault, nullptr, true);
    RefreshPublishedMode();
    return S_OK;
}

void CQZVideoModeOwner::FillDeviceRecord(const VideoModeParams& wanted, OutputDeviceRecord* record) const {
    ParamsToDeviceRecord(wanted, record);
    // Set after ParamsToDeviceRecord, so the owner's id and its role have the last word. The
    // record is primary (1) for an unshared owner or a master and 0 for the other shared owners.
    record->deviceId = deviceId_;
    record->primary = !shared_ || master_ ? 1 : 0;
}

// Fills an empty slot with a new mode of the kind, or fits the mode already there to this owner's
// output. In the second case kind is not read, so a caller that wants a different kind has to call
// ReleaseOwnerMode first, as RevalidateMode does.
HRESULT CQZVideoModeOwner::CreateOwnerMode(int32_t kind) {
    IQZVideoMode** slot = GetModeSlot();
    if (slot == nullptr) return E_FAIL;
    HRESULT result = S_OK;
    if (*slot != nullptr) {
        VideoModeParams wanted;
        InitVideoModeParams(&wanted);
        const HRESULT read = GetModeParams(&wanted, nullptr, kVideoModeDefault);
        if (FAILED(read)) return read;
        if (auto devices = Query<IQzVideoModeOutputDevice>(*slot, IID_IQzVideoModeOutputDevice)) {
            OutputDeviceRecord record = NewOutputDeviceRecord();
            record.deviceId = deviceId_;
            // A failed get is taken to mean that the mode does not have this device yet. It is
            // then added, and the id the mode leaves in the record becomes this owner's id; a
            // known device is only updated.
            if (FAILED(devices->DoDeviceAction(&record, kDeviceGet))) {
                FillDeviceRecord(wanted, &record);
                if (FAILED(devices->DoDeviceAction(&record, kDeviceAdd)))
                    LogDeviceActionError(__LINE__);
                else
                    deviceId_ = record.deviceId;
            } else {
                FillDeviceRecord(wanted, &record);
                if (FAILED(devices->DoDeviceAction(&record, kDeviceUpdate))) LogDeviceActionError(__LINE__);
            }
        } else {
            // Without the device interface there is just the mode's own output, so only the window
            // and its rectangle are passed on.
            wanted.mask = VMP_WINDOW | VMP_WINDOW_RECT;
            (*slot)->SetParams(&wanted);
        }
    } else {
        VideoModeParams wanted;
        InitVideoModeParams(&wanted);
        VideoModeGraphRecord graph{};
        const HRESULT read = GetModeParams(&wanted, &graph, kind);
        if (FAILED(read)) return read;
        // Each new mode gets a new lock, made before the mode because the factory takes it as an
        // argument. It is held until the device is set up.
        if (lock_ != nullptr) lock_->Release();
        lock_ = CreateVideoModeLock();
        VideoModeLockHold hold(lock_);
        result = CreateVideoModeObject(&wanted, GetOwnerUsage() == kUsageCapture ? &graph : nullptr, slot, lock_, 0);
        if (SUCCEEDED(result) && *slot != nullptr) {
            if (auto devices = Query<IQzVideoModeOutputDevice>(*slot, IID_IQzVideoModeOutputDevice)) {
                OutputDeviceRecord record = NewOutputDeviceRecord();
                // The new mode has an active device of its own at this point. Its id is adopted
                // first, and the record is then filled from the wanted parameters and written
                // back.
                if (FAILED(devices->DoDeviceAction(&record, kDeviceGetActive))) {
                    LogDeviceActionError(__LINE__);
                } else {
                    deviceId_ = record.deviceId;
                    FillDeviceRecord(wanted, &record);
                    if (FAILED(devices->DoDeviceAction(&record, kDeviceUpdate))) LogDeviceActionError(__LINE__);
                }
            }
            UpdateHardwareMixerProject(nullptr);
        }
    }
    // A shared owner that is not the master depends on the device interface for an output of its
    // own. Its absence is only traced; the result stays that of the creation.
    if (shared_ && !master_ && *slot != nullptr &&
        !Query<IQzVideoModeOutputDevice>(*slot, IID_IQzVideoModeOutputDevice))
        VideoModeTrace("%s(%ld): WARNING! The actual videomode doesn't support IQzVideoModeOutputDevice!\n",
                       kVideoModeSource, static_cast<long>(__LINE__));
    return result;
}

// Empties the slot and drops the mode, returning E_FAIL when there was none. The local pointer
// keeps a reference to the lock, so the object that is held cannot vanish before it is unlocked.
HRESULT CQZVideoModeOwner::ReleaseOwnerMode() {
    plat::ComPtr<IQzVideoModeLock> lock(lock_);
    HRESULT hr = E_FAIL;
    {
        VideoModeLockHold hold(lock.Get());
        IQZVideoMode** slot = GetModeSlot();
        if (slot != nullptr) {
            // Set after the slot was fetched, because CQZWindowVideoModeOwner returns no slot
            // while it is true. Calls that come back to this owner during the release then find no
            // mode.
            releasing_ = true;
            if (IQZVideoMode* mode = *slot) {
                if (shared_) {
                    // Shared owners hold references to the same mode, so their slots are emptied
                    // with this one; otherwise the mode would outlive the release.
                    for (CQZVideoModeOwner* o : Stack()) {
                        if (o == this || !o->shared_) continue;
                        IQZVideoMode** theirs = o->GetModeSlot();
                        if (theirs != nullptr && *theirs != nullptr) {
                            (*theirs)->Release();
                            *theirs = nullptr;
                        }
                    }
                }
                *slot = nullptr;
                {
                    // The published reference goes while the mode lock is still held. A painter
                    // waiting for that lock finds a null mode once it gets in. With one owner and
                    // a published mode, the count falls from 2 to 1 here and to 0 at the Release
                    // below.
                    std::lock_guard guard(g_publishedLock);
                    if (g_publishedMode == mode) {
                        // The painters that could reach it wait for this lock.
                        g_publishedMode = nullptr;
                        g_publishedHasMixer.store(false);
                        mode->Release();
                    }
                }
                mode->Release();
                hr = S_OK;
            }
            releasing_ = false;
        }
    }
    // Runs after the lock is dropped and releasing_ is false again, so that Mode() works. It also
    // withdraws the published lock, or publishes the top owner's mode if that is another one.
    RefreshPublishedMode();
    return hr;
}

// Creates this owner's mode and then brings the rest of the stack in line: shared owners receive
// the same mode, while an unshared owner leaves the others without one.
HRESULT CQZVideoModeOwner::CreateModeAndShare(int32_t kind) {
    const HRESULT created = CreateOwnerMode(kind);
    if (FAILED(created)) return created;
    HRESULT result = created;
    IQZVideoMode* mode = Mode();
    // Owners that do not share with this one get a black frame through the mode they still hold.
    // This has to come before the loops below, which can take that mode away.
    for (CQZVideoModeOwner* o : Stack())
        if (o != this && (!o->shared_ || !shared_)) o->RepaintOwner();
    if (shared_) {
        for (CQZVideoModeOwner* o : Stack()) {
            if (o == this || !o->shared_) continue;
            o->TakeModeFrom(this);
            // TakeModeFrom moved it; this owner keeps its own reference too.
            IQZVideoMode** mine = GetModeSlot();
            // A mode at count 1 is moved to the other owner, still at 1, and rises to 2 when this
            // slot is filled again. Each further sharing owner adds one more, so three sharing
            // owners end with a count of 3.
            if (mine != nullptr && *mine == nullptr && mode != nullptr) {
                mode->AddRef();
                *mine = mode;
            }
            // The slot was just filled, so this adds or updates the other owner's device in the
            // common mode. The returned result is that of the last sharing owner.
            result = o->CreateOwnerMode(kind);
        }
    } else {
        auto devices = Query<IQzVideoModeOutputDevice>(mode, IID_IQzVideoModeOutputDevice);
        for (CQZVideoModeOwner* o : Stack()) {
            if (o == this) continue;
            // Devices of other owners that the mode may still carry are removed. An all-zero id
            // names no particular device and is skipped, as is this owner's own.
            if (devices && o->deviceId_ != GUID_NULL && o->deviceId_ != deviceId_) {
                OutputDeviceRecord record = NewOutputDeviceRecord();
                record.deviceId = o->deviceId_;
                devices->DoDeviceAction(&record, kDeviceRemove);
            }
            IQZVideoMode** theirs = o->GetModeSlot();
            if (theirs != nullptr && *theirs != nullptr) {
                (*theirs)->Release();
                *theirs = nullptr;
            }
        }
    }
    RefreshPublishedMode();
    return result;
}

// Picks the first kind to try after a failure. With preferHardware the hardware kind comes first,
// unless it is the one that failed; from there the owner's GetFallbackKind decides.
int32_t CQZVideoModeOwner::GetFirstFallbackKind(int32_t kind, bool preferHardware) {
    if (kind == kVideoModeDefault) kind = GetDefaultVideoModeKind();
    if (preferHardware && kind != kVideoModeHardware) return kVideoModeHardware;
    return GetFallbackKind(kind);
}

// Tries the kind, then one fallback after another until one works or kVideoModeNone is reached.
// For a window owner, a failed hardware kind leads to overlay and then VfW. A failed overlay with
// preferHardware leads to hardware, overlay again and then VfW.
HRESULT CQZVideoModeOwner::CreateModeWithFallback(int32_t kind, int32_t* outKind, bool preferHardware) {
    HRESULT hr = CreateModeAndShare(kind);
    if (SUCCEEDED(hr)) {
        // This is the kind as it was passed in, so a request for the default reports
        // kVideoModeDefault and not the kind behind it.
        if (outKind != nullptr) *outKind = kind;
        return hr;
    }
    const int32_t asked = kind == kVideoModeDefault ? GetDefaultVideoModeKind() : kind;
    int32_t fallback = GetFirstFallbackKind(kind, preferHardware);
    while (fallback != kVideoModeNone) {
        // A mode left in the slot would make CreateOwnerMode keep it and disregard the new kind.
        ReleaseOwnerMode();
        hr = CreateModeAndShare(fallback);
        if (SUCCEEDED(hr)) {
            VideoModeTrace("%s(%ld): WARNING! Creating video mode %s  failed! Set %s as fallback.\n",
                           kVideoModeSource, static_cast<long>(__LINE__), VideoModeKindName(asked),
                           VideoModeKindName(fallback));
            if (outKind != nullptr) *outKind = fallback;
            return hr;
        }
        fallback = GetFallbackKind(fallback);
    }
    VideoModeTrace("%s(%ld): ERROR: Cannot create any video mode!\n", kVideoModeSource, static_cast<long>(__LINE__));
    if (outKind != nullptr) *outKind = kVideoModeNone;
    return hr;
}

// Rebuilds the mode when the kind wanted now differs from the one it has. If either cannot be
// read, the mode is kept. Without a mode only the primary owner makes one.
HRESULT CQZVideoModeOwner::RevalidateMode() {
    if (IQZVideoMode* mode = Mode()) {
        VideoModeParams have;
        InitVideoModeParams(&have);
        have.mask = VMP_KIND;
        VideoModeParams wanted;
        InitVideoModeParams(&wanted);
        if (SUCCEEDED(mode->GetParams(&have)) && SUCCEEDED(GetModeParams(&wanted, nullptr, kVideoModeDefault)) &&
            have.kind != wanted.kind) {
            ReleaseOwnerMode();
            return CreateModeWithFallback(kVideoModeDefault, nullptr, true);
        }
        return S_OK;
    }
    if (GetPrimaryVideoModeOwner() == this) return CreateModeWithFallback(kVideoModeDefault, nullptr, true);
    return S_OK;
}

// Paints one black frame in the format the mode reports. It needs a mode with the playback
// interface and a default allocator, and gives E_FAIL without them.
HRESULT CQZVideoModeOwner::RepaintOwner() {
    IQZVideoMode* mode = Mode();
    if (mode == nullptr) return E_FAIL;
    auto playback = Query<IQzPlaybackVideoMode>(mode, IID_IQzPlaybackVideoMode);
    if (!playback) return E_FAIL;
    VideoFrameFormat format;
    std::memset(&format, 0, sizeof format);
    if (FAILED(playback->GetFrameFormat(&format))) return E_FAIL;
    auto pool = plat::ComPtr<IQZVideoAllocator>::Adopt(GetDefaultVideoAllocator());
    if (!pool) return E_FAIL;
    IQZVideoFrame* frame = nullptr;
    if (FAILED(pool->AllocateFrame(&frame, &format, VA_FLAG_BLACK | VA_FLAG_REUSABLE, __FILE__, __LINE__)) ||
        frame == nullptr)
        return E_FAIL;
    const HRESULT hr = playback->PaintFrame(frame, 0);
    frame->Release();
    return hr;
}

HRESULT CQZVideoModeOwner::UpdateOutputPosition() {
    IQZVideoMode* mode = Mode();
    if (mode == nullptr) return E_FAIL;
    VideoModeParams wanted;
    InitVideoModeParams(&wanted);
    const HRESULT read = GetModeParams(&wanted, nullptr, kVideoModeDefault);
    if (FAILED(read)) return read;
    auto devices = Query<IQzVideoModeOutputDevice>(mode, IID_IQzVideoModeOutputDevice);
    if (!devices) {
        wanted.mask = VMP_WINDOW | VMP_WINDOW_RECT;
        return mode->SetParams(&wanted);
    }
    OutputDeviceRecord record = NewOutputDeviceRecord();
    record.deviceId = deviceId_;
    // The current record is read first, so the update changes the position, parent, id and role
    // and leaves the other fields as the mode has them.
    const HRESULT got = devices->DoDeviceAction(&record, kDeviceGet);
    if (FAILED(got)) {
        LogDeviceActionError(__LINE__);
        return got;
    }
    record.windowRect = wanted.windowRect;
    record.parent = wanted.window;
    record.deviceId = deviceId_;
    record.primary = !shared_ || master_ ? 1 : 0;
    return devices->DoDeviceAction(&record, kDeviceUpdate);
}

// ---------------------------------------------------------------------------
// CQZWindowVideoModeOwner

CQZWindowVideoModeOwner::CQZWindowVideoModeOwner(HWND window, RECT rect, ProjektInfo* project)
    : window_(window), rect_(rect), project_(project) {}

// Done here and not in the base destructor, where the virtual calls for the slot and the
// parameters would no longer reach this class. Releasing before detaching means that no mode is
// handed on, so the next owner makes its own.
CQZWindowVideoModeOwner::~CQZWindowVideoModeOwner() {
    ReleaseOwnerMode();
    DetachOwner(0);
    if (mode_ != nullptr) mode_->Release();
}

HRESULT CQZWindowVideoModeOwner::GetModeParams(VideoModeParams* params, VideoModeGraphRecord* graph, int32_t kind) {
    if (graph != nullptr) *graph = VideoModeGraphRecord{};
    return BuildPlaybackParameters(params, window_, &rect_, kind, project_, 0, kUsagePlayback);
}

IQZVideoMode** CQZWindowVideoModeOwner::GetModeSlot() {
    // ReleaseOwnerMode calls this with the same lock already held, so the lock has to let its own
    // thread enter again.
    VideoModeLockHold hold(lock_);
    return releasing_ ? nullptr : &mode_;
}

// The chain runs from hardware to overlay to VfW and then ends. Kinds other than these also go to
// VfW, so the loop over the fallbacks terminates.
int32_t CQZWindowVideoModeOwner::GetFallbackKind(int32_t kind) {
    if (kind == kVideoModeVfW) return kVideoModeNone;
    if (kind == kVideoModeHardware) return kVideoModeOverlay;
    return kVideoModeVfW;
}

// ---------------------------------------------------------------------------
// Free functions

const std::vector<CQZVideoModeOwner*>& VideoModeOwnerStack() { return Stack(); }

// Searches from the top down for an unshared owner or a master. With an unshared owner at the
// bottom and two plain shared ones above it, the bottom one is returned.
CQZVideoModeOwner* GetActiveVideoModeOwner() {
    auto& stack = Stack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (!(*it)->IsShared() || (*it)->IsMaster()) return *it;
    return nullptr;
}

namespace {
// If the stack holds only shared owners without a master, the top one stands in.
CQZVideoModeOwner* ActiveOrTop() {
    CQZVideoModeOwner* owner = GetActiveVideoModeOwner();
    if (owner == nullptr && !Stack().empty()) owner = Stack().back();
    return owner;
}
}  // namespace

// Reads the top owner, which need not be the active one that ActiveOrTop returns. On success the
// caller gets a reference and has to release it; an empty stack and a top owner without a mode
// both give E_FAIL.
HRESULT GetCurrentVideoMode(IQZVideoMode** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (Stack().empty()) return E_FAIL;
    IQZVideoMode* mode = Stack().back()->Mode();
    if (mode == nullptr) return E_FAIL;
    mode->AddRef();
    *out = mode;
    return S_OK;
}

HRESULT SetCurrentVideoModeKind(int32_t kind) {
    CQZVideoModeOwner* owner = ActiveOrTop();
    if (owner == nullptr) return E_FAIL;
    return owner->CreateModeWithFallback(kind, nullptr, true);
}

HRESULT ReleaseCurrentVideoMode() {
    CQZVideoModeOwner* owner = ActiveOrTop();
    if (owner == nullptr) return E_FAIL;
    // The 3D effect manager's report belongs to the mode that goes.
    if (Vfx3dManagerCommunicator* manager = Get3dManager()) manager->ResetManagerReport();
    return owner->ReleaseOwnerMode();
}

HRESULT UpdateCurrentModeAspect() {
    if (Stack().empty()) return E_FAIL;
    CQZVideoModeOwner* top = Stack().back();
    IQZVideoMode* mode = top->Mode();
    if (mode == nullptr) return E_FAIL;
    VideoModeParams wanted;
    InitVideoModeParams(&wanted);
    const HRESULT read = top->GetModeParams(&wanted, nullptr, kVideoModeDefault);
    if (FAILED(read)) return read;
    if (auto devices = Query<IQzVideoModeOutputDevice>(mode, IID_IQzVideoModeOutputDevice)) {
        OutputDeviceRecord record = NewOutputDeviceRecord();
        record.deviceId = top->DeviceId();
        // The device record keeps its own aspect, so it is updated besides the mode. A failure
        // here is passed over; only the SetParams below decides the result.
        if (SUCCEEDED(devices->DoDeviceAction(&record, kDeviceGet))) {
            record.aspectRatio = wanted.aspectRatio;
            devices->DoDeviceAction(&record, kDeviceUpdate);
        }
    }
    wanted.mask = VMP_ASPECT | VMP_PROPERTIES;
    const HRESULT hr = mode->SetParams(&wanted);
    // A mode that refuses the new aspect is given up rather than kept with the old one.
    if (FAILED(hr)) top->ReleaseOwnerMode();
    return hr;
}

HRESULT GetCurrentModeSettings(CQzVideoModeSettings* settings) {
    if (settings == nullptr) return E_POINTER;
    IQZVideoMode* mode = nullptr;
    const HRESULT hr = GetCurrentVideoMode(&mode);
    if (FAILED(hr)) return hr;
    VideoModeParams p;
    InitVideoModeParams(&p);
    p.mask = VMP_KIND | VMP_GRAPH_KIND;
    // S_OK says that there is a current mode; the settings are bound only if it reported its kind.
    if (SUCCEEDED(mode->GetParams(&p))) settings->Bind(p.kind, p.graphKind, false);
    mode->Release();
    return S_OK;
}

HWND GetCurrentVideoModeWindow() {
    IQZVideoMode* mode = nullptr;
    if (FAILED(GetCurrentVideoMode(&mode))) return nullptr;
    VideoModeParams p;
    InitVideoModeParams(&p);
    p.mask = VMP_WINDOW;
    HWND window = SUCCEEDED(mode->GetParams(&p)) ? p.Window() : nullptr;
    mode->Release();
    return window;
}

int32_t GetCurrentVideoModeKind() {
    IQZVideoMode* mode = nullptr;
    // Overlay is also the answer when there is no mode or it does not report its kind, so this
    // result does not prove that a mode exists.
    if (FAILED(GetCurrentVideoMode(&mode))) return kVideoModeOverlay;
    VideoModeParams p;
    InitVideoModeParams(&p);
    p.mask = VMP_KIND | VMP_GRAPH_KIND;
    const int32_t kind = SUCCEEDED(mode->GetParams(&p)) ? p.kind : kVideoModeOverlay;
    mode->Release();
    return kind;
}

bool HasHardwareMixerVideoMode() {
    IQZVideoMode* mode = nullptr;
    if (FAILED(GetCurrentVideoMode(&mode))) return false;
    const bool mixer = SupportsHardwareMixer(mode);
    mode->Release();
    return mixer;
}

bool QueryHardwareMixerState() {
    // Only an outside hardware mixer module answers the interface, and none
    // exists here; its state operation cannot be asked without one.
    return false;
}

HRESULT UpdateHardwareMixerProject(ProjektInfo* project) {
    IQZVideoMode* mode = nullptr;
    if (FAILED(GetCurrentVideoMode(&mode))) return E_FAIL;
    // Takes over the reference from GetCurrentVideoMode, so each return below releases it.
    auto hold = plat::ComPtr<IQZVideoMode>::Adopt(mode);
    if (project == nullptr) return E_FAIL;  // no preview project selector below the app
    // The format belongs to this function, which deletes it after the mode was given it.
    VideoFrameFormat* format = GetOutputFormatForProject(project);
    if (format == nullptr) return E_FAIL;
    HRESULT hr = E_FAIL;
    if (auto playback = Query<IQzPlaybackVideoMode>(mode, IID_IQzPlaybackVideoMode))
        hr = playback->SetRenderDescription(format, 3);
    delete format;
    SelectOutputDevice(mode, nullptr);
    return hr;
}

// Code 5 starts and 6 stops; other codes return 1 and change nothing. The active device is told
// first, then the mode itself, and only the mode's answer is returned.
HRESULT NotifyVideoModePlayState(ProjektInfo*, int32_t code) {
    if (code != 5 && code != 6) return 1;
    IQZVideoMode* mode = nullptr;
    if (FAILED(GetCurrentVideoMode(&mode))) return E_FAIL;
    auto hold = plat::ComPtr<IQZVideoMode>::Adopt(mode);
    if (auto devices = Query<IQzVideoModeOutputDevice>(mode, IID_IQzVideoModeOutputDevice)) {
        OutputDeviceRecord record = NewOutputDeviceRecord();
        if (SUCCEEDED(devices->DoDeviceAction(&record, kDeviceGetActive)))
            devices->DoDeviceAction(&record, code == 5 ? kDevicePlayStart : kDevicePlayStop);
    }
    auto playback = Query<IQzPlaybackVideoMode>(mode, IID_IQzPlaybackVideoMode);
    if (!playback) return E_FAIL;
    return playback->SetPlayState(code == 5 ? kModePlaying : kModeStopped);
}

bool IsPrimaryOutputDevice(IQZVideoMode* mode, const GUID& deviceId) {
    OutputDeviceRecord record = NewOutputDeviceRecord();
    record.deviceId = deviceId;
    // False also covers a mode without the device interface and an id that the mode does not know.
    return SUCCEEDED(DeviceAction(mode, &record, kDeviceGet)) && record.primary == 1;
}

// An unshared top owner is the primary one by itself. Among shared owners it is the one whose
// device the common mode names as active, so the result is null when the mode cannot tell or no
// shared owner has that id.
CQZVideoModeOwner* GetPrimaryVideoModeOwner() {
    auto& stack = Stack();
    if (stack.empty()) return nullptr;
    CQZVideoModeOwner* top = stack.back();
    if (!top->IsShared()) return top;
    OutputDeviceRecord record = NewOutputDeviceRecord();
    if (FAILED(DeviceAction(top->Mode(), &record, kDeviceGetActive))) return nullptr;
    for (CQZVideoModeOwner* o : stack)
        if (o->IsShared() && o->DeviceId() == record.deviceId) return o;
    return nullptr;
}

bool IsVideoModeOwnerActive(CQZVideoModeOwner* owner) {
    if (owner == nullptr) return false;
    CQZVideoModeOwner* primary = GetPrimaryVideoModeOwner();
    // Shared owners count as active together: one of them being primary is enough for the others.
    return owner == primary || (primary != nullptr && owner->IsShared() && primary->IsShared());
}

// Replaces a mode of the given kind with a fallback. If the active mode already has another kind,
// there is nothing to replace and 1 is returned. switchNow decides only whether the resulting kind
// is stored as the program's default.
HRESULT SetVideoOptiModeFallback(int32_t kind, bool switchNow, const char* file, int line) {
    if (Stack().empty()) return E_FAIL;
    VideoModeTrace("%s(%ld): Called SetVideoOptiModeFallback\n", file, static_cast<long>(line));
    CQZVideoModeOwner* owner = ActiveOrTop();
    if (owner == nullptr) {
        VideoModeTrace("%s(%ld): ERROR: there is no active video mode owner!\n", kVideoModeSource,
                       static_cast<long>(__LINE__));
        return E_FAIL;
    }
    if (IQZVideoMode* mode = owner->Mode()) {
        VideoModeParams p;
        InitVideoModeParams(&p);
        p.mask = VMP_KIND;
        if (SUCCEEDED(mode->GetParams(&p)) && p.kind != kind) {
            VideoModeTrace(
                "%s(%ld): INFO: There is no need to set the fallback for %ld, because the active video mode is %ld\n",
                kVideoModeSource, static_cast<long>(__LINE__), static_cast<long>(kind), static_cast<long>(p.kind));
            if (switchNow) SetDefaultVideoModeKind(p.kind);
            return 1;
        }
    }
    VideoModeTrace("%s(%ld): Trying to set fallback videomode(%s)...", kVideoModeSource, static_cast<long>(__LINE__),
                   VideoModeKindName(kind));
    owner->ReleaseOwnerMode();
    int32_t made = kVideoModeNone;
    // Hardware is preferred just for the first choice; passing false then lets later failures
    // follow the owner's own chain. For a window owner, kind overlay tries hardware, then overlay,
    // then VfW.
    const HRESULT hr = owner->CreateModeWithFallback(owner->GetFirstFallbackKind(kind, true), &made, false);
    if (FAILED(hr))
        VideoModeTrace(" failed\n");
    else
        VideoModeTrace(" success, new mode is %s\n", VideoModeKindName(made));
    if (made == kVideoModeNone)
        VideoModeTrace("%s(%ld): ERROR: Cannot create any video mode!\n", kVideoModeSource,
                       static_cast<long>(__LINE__));
    else if (switchNow)
        SetDefaultVideoModeKind(made);
    return hr;
}

HRESULT RegisterVideoModeListener(IQZVideoMode* mode) {
    // {8D69F388-7DC9-4DAA-9A35-A5CC3E309887}: the interface through which
    // outside modules take a callback. None of the program's own modes
    // answers it, and no outside mode module exists in this build.
    static constexpr IID kSettingsInterface = {
        0x8D69F388, 0x7DC9, 0x4DAA, {0x9A, 0x35, 0xA5, 0xCC, 0x3E, 0x30, 0x98, 0x87}};
    if (mode == nullptr) return E_POINTER;
    IUnknown* settings = nullptr;
    if (FAILED(mode->QueryInterface(kSettingsInterface, reinterpret_cast<void**>(&settings))) || settings == nullptr)
        return S_FALSE;
    // The query served only as a test, so its reference is given back at once.
    settings->Release();
    VideoModeTrace("%s(%ld): INFO: the video mode takes a listener, which this build cannot hand it\n",
                   kVideoModeSource, static_cast<long>(__LINE__));
    return E_NOTIMPL;
}

// ---------------------------------------------------------------------------
// Painting threads

CurrentVideoModeUse::CurrentVideoModeUse() {
    {
        // The short mutex covers only taking a reference to the lock. The wait for the lock comes
        // after it, since the thread that holds the lock may need this mutex to finish.
        std::lock_guard hold(g_publishedLock);
        lock_ = g_publishedModeLock;
        if (lock_ != nullptr) lock_->AddRef();
    }
    if (lock_ == nullptr) return;
    lock_->Lock();
    std::lock_guard hold(g_publishedLock);
    // The pair may have changed during the wait. If the lock is no longer the published one, no
    // mode is taken, because another lock would guard it; the old lock stays held until the
    // destructor.
    if (g_publishedModeLock == lock_ && g_publishedMode != nullptr) {
        mode_ = g_publishedMode;
        mode_->AddRef();
    }
}

CurrentVideoModeUse::~CurrentVideoModeUse() {
    // Released under the lock: the user-interface thread's release, which
    // waits for it, is always the last.
    if (mode_ != nullptr) mode_->Release();
    if (lock_ != nullptr) {
        // Unlocked before the reference is dropped: if the owner has moved on to another lock,
        // this Release can be the one that deletes it.
        lock_->Unlock();
        lock_->Release();
    }
}

// A momentary answer: the mode can go as soon as the mutex is free. Code that wants to use the
// mode has to hold a CurrentVideoModeUse and test what it got.
bool HasPublishedVideoMode() {
    std::lock_guard hold(g_publishedLock);
    return g_publishedMode != nullptr;
}

// Reads the atomic flag without waiting, so the answer can be out of date by the time it is used.
bool PublishedModeHasHardwareMixer() { return g_publishedHasMixer.load(); }
