#pragma once
// Video mode owners: every window that shows video embeds one. Owners sit on
// one process-wide stack in the order they attached; the mode of the top
// owner is the current video mode, which the video engine paints through.
// Owners hand a mode on to the next owner that wants the same kind and
// usage, share one mode through output devices, and fall back to the next
// kind when a mode cannot be made (on this system every preview ends on 0).
//
// The stack, the owners and the free functions run on the user-interface
// thread. Painting threads reach the current mode only through
// CurrentVideoModeUse, which holds the owner's lock: a release waits for it.

#include <cstdint>
#include <vector>

#include "engine/video/modes/video_mode.h"
#include "engine/video/modes/video_mode_factory.h"

class CQzVideoModeSettings;

class CQZVideoModeOwner {
public:
    CQZVideoModeOwner() = default;
    virtual ~CQZVideoModeOwner();
    CQZVideoModeOwner(const CQZVideoModeOwner&) = delete;
    CQZVideoModeOwner& operator=(const CQZVideoModeOwner&) = delete;

    // Paints a black frame of the mode's format through it; E_FAIL without a mode.
    virtual HRESULT RepaintOwner();
    // Makes the mode again when the wanted kind changed.
    virtual HRESULT RevalidateMode();
    virtual HRESULT RefreshOutputDevice(bool really);
    // Flags: bit 0 a new mode, bit 1 shared, bit 2 master. Takes over the top
    // owner's mode when it has the wanted kind and usage, else the top owner
    // releases it. Makes no mode.
    virtual HRESULT AttachOwner(uint32_t flags);
    // E_FAIL when the owner is not on the stack; the next active owner takes
    // the mode over (same kind and usage) or makes its own. 1 when no owner is left.
    virtual HRESULT DetachOwner(uint32_t flags);
    virtual HRESULT UpdateOutputPosition();
    virtual HRESULT ActivateOwnerDevice();
    virtual HRESULT CreateOwnerMode(int32_t kind);
    virtual HRESULT ReleaseOwnerMode();
    // The record this owner wants for a kind (-2: the default kind); the
    // graph record is cleared (may be null).
    virtual HRESULT GetModeParams(VideoModeParams* params, VideoModeGraphRecord* graph, int32_t kind) = 0;
    // The owner's mode pointer, null while the owner releases its mode.
    virtual IQZVideoMode** GetModeSlot() = 0;
    // 2 playback, 1 capture preview.
    virtual int32_t GetOwnerUsage() = 0;
    virtual int32_t GetFallbackKind(int32_t kind);

    // Makes the mode (or registers this owner's device in a mode it shares),
    // trying the fallbacks when it fails; the kind that was made in *outKind
    // (-1 when none).
    HRESULT CreateModeWithFallback(int32_t kind, int32_t* outKind, bool preferHardware);
    int32_t GetFirstFallbackKind(int32_t kind, bool preferHardware);
    HRESULT CreateModeAndShare(int32_t kind);

    bool IsShared() const { return shared_; }
    bool IsMaster() const { return master_; }
    bool IsReleasing() const { return releasing_; }
    const GUID& DeviceId() const { return deviceId_; }
    IQzVideoModeLock* OwnerLock() const { return lock_; }
    // The mode in the slot (no reference added), null when none.
    IQZVideoMode* Mode();

protected:
    IQzVideoModeLock* lock_ = nullptr;
    bool releasing_ = false;
    bool shared_ = false;
    bool master_ = false;
    GUID deviceId_{};

private:
    // This owner takes the mode of `from` (and the lock guarding it).
    void TakeModeFrom(CQZVideoModeOwner* from);
    void FillDeviceRecord(const VideoModeParams& wanted, OutputDeviceRecord* record) const;
};

// An owner for a window that shows playback (a monitor, a test window):
// its record from the playback parameter builder, its fallbacks
// 6 → 4 → 0 → none.
class CQZWindowVideoModeOwner : public CQZVideoModeOwner {
public:
    CQZWindowVideoModeOwner(HWND window, RECT rect, ProjektInfo* project = nullptr);
    ~CQZWindowVideoModeOwner() override;

    HRESULT GetModeParams(VideoModeParams* params, VideoModeGraphRecord* graph, int32_t kind) override;
    IQZVideoMode** GetModeSlot() override;
    int32_t GetOwnerUsage() override { return kUsagePlayback; }
    int32_t GetFallbackKind(int32_t kind) override;

    void SetRect(RECT rect) { rect_ = rect; }
    // For a window made after its owner (a window that is its own owner).
    void SetWindow(HWND window) { window_ = window; }
    void SetProject(ProjektInfo* project) { project_ = project; }

private:
    HWND window_;
    RECT rect_;
    ProjektInfo* project_;
    IQZVideoMode* mode_ = nullptr;
};

// The stack, bottom first.
const std::vector<CQZVideoModeOwner*>& VideoModeOwnerStack();

// Free functions on the current mode (user-interface thread).
HRESULT GetCurrentVideoMode(IQZVideoMode** out);
HRESULT SetCurrentVideoModeKind(int32_t kind);
HRESULT ReleaseCurrentVideoMode();
HRESULT UpdateCurrentModeAspect();
HRESULT GetCurrentModeSettings(CQzVideoModeSettings* settings);
HWND GetCurrentVideoModeWindow();
// 4 when there is no current mode or the query fails: callers that mean
// "an overlay is shown" ask IsVideoModeAvailable(4) as well.
int32_t GetCurrentVideoModeKind();
bool HasHardwareMixerVideoMode();
bool QueryHardwareMixerState();
HRESULT UpdateHardwareMixerProject(ProjektInfo* project);
// Play state codes 5 (starts) and 6 (stops); others answer 1.
HRESULT NotifyVideoModePlayState(ProjektInfo* project, int32_t code);
bool IsPrimaryOutputDevice(IQZVideoMode* mode, const GUID& deviceId);
CQZVideoModeOwner* GetActiveVideoModeOwner();
CQZVideoModeOwner* GetPrimaryVideoModeOwner();
bool IsVideoModeOwnerActive(CQZVideoModeOwner* owner);
HRESULT SetVideoOptiModeFallback(int32_t kind, bool switchNow, const char* file, int line);
// Hands the mode the program's listener when it takes one (only an outside
// module would); the program's own modes do not.
HRESULT RegisterVideoModeListener(IQZVideoMode* mode);

// The current mode for a thread that paints: holds the top owner's lock for
// the scope, so the user-interface thread cannot release the mode meanwhile.
// Mode() is null when there is none.
class CurrentVideoModeUse {
public:
    CurrentVideoModeUse();
    ~CurrentVideoModeUse();
    CurrentVideoModeUse(const CurrentVideoModeUse&) = delete;
    CurrentVideoModeUse& operator=(const CurrentVideoModeUse&) = delete;
    IQZVideoMode* Mode() const { return mode_; }

private:
    IQzVideoModeLock* lock_ = nullptr;
    IQZVideoMode* mode_ = nullptr;
};
// True while a current mode is published for painting threads.
bool HasPublishedVideoMode();
// The current mode mixes in hardware; any thread, without waiting. Only a
// mode of the outside hardware mixer module would, so it is false here.
bool PublishedModeHasHardwareMixer();
