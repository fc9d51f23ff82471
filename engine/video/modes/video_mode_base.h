#pragma once
// What every video mode shares: CQzVideoModeBase keeps the mode's parameter
// record, its bound settings and the mode lock, and answers IQZVideoMode
// over them; CQzPlaybackVideoModeHandler is the part of the modes that paint
// frames: it checks a frame against the record, converts its colours when
// the mode takes YUY2 or YV12 and hands it to the mode's own paint step.
//
// The record is read on the painting thread and written on the user-interface
// thread, so GetParams, SetParams, StoreParams and PaintVideo take the mode
// lock around it (it nests, so SetParams may call StoreParams).

#include <atomic>

#include "engine/video/modes/video_mode.h"
#include "engine/video/modes/video_mode_settings.h"

struct VideoFrameFormat;

class CQzVideoModeBase : public IQZVideoMode {
public:
    CQzVideoModeBase();
    CQzVideoModeBase(const CQzVideoModeBase&) = delete;
    CQzVideoModeBase& operator=(const CQzVideoModeBase&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    // The last release closes the mode (every close flag) and deletes it.
    ULONG Release() override;

    // Keeps the lock (a new one when none is given), stores the record and
    // binds the settings to its kind and usage.
    HRESULT Initialize(const VideoModeParams* params, void* reserved, IQzVideoModeLock* lock) override;
    HRESULT Close(uint32_t flags) override;
    HRESULT Refresh(uint32_t flags) override;
    HRESULT GetInfo(VideoModeInfoQuery* query) override;
    HRESULT GetParams(VideoModeParams* params) override;
    // ApplyParams first: when it fails nothing is stored.
    HRESULT SetParams(const VideoModeParams* params) override;
    HRESULT GetDeinterlaceModeName(const GUID& mode, char* buffer, uint32_t size) override;

    virtual HRESULT ValidateParams(const VideoModeParams* params);
    virtual HRESULT StoreParams(const VideoModeParams* params);
    virtual HRESULT InitDefaultParams(VideoModeParams* params);
    virtual HRESULT ApplyParams(const VideoModeParams* params);
    virtual bool IsReady() = 0;

    IQzVideoModeLock* ModeLock() const { return lock_; }
    CQzVideoModeSettings& Settings() { return settings_; }

protected:
    virtual ~CQzVideoModeBase();
    // The stored de-interlace mode, interlace flags (unless 128) and property
    // flags into the settings.
    void RememberInSettings();

    VideoModeParams params_;
    CQzVideoModeSettings settings_;
    IQzVideoModeLock* lock_ = nullptr;

private:
    std::atomic<ULONG> refs_{1};
};

class CQzPlaybackVideoModeHandler {
public:
    CQzPlaybackVideoModeHandler();
    virtual ~CQzPlaybackVideoModeHandler() = default;

    // Checks size and aspect against the record, converts when needed and
    // paints through Handle_DoPaintVideo; each refusal is logged.
    virtual HRESULT PaintVideo(IQZVideoFrame* frame, uint32_t flags);
    virtual void BeginSendTiming(IQZVideoFrame* frame, uint32_t flags);
    virtual void EndSendTiming(IQZVideoFrame* frame, uint32_t flags);
    virtual HRESULT Handle_DoPaintVideo(IQZVideoFrame* frame, uint32_t flags);
    virtual void BeginConvertTiming();
    virtual void EndConvertTiming();
    // The frame itself when its subtype is the mode's; else a pooled frame
    // of the mode's subtype (RGB24 into YUY2 or YV12 only, else E_INVALIDARG).
    virtual HRESULT ConvertFrame(IQZVideoFrame** out, IQZVideoFrame* frame);
    virtual HRESULT RefreshVideo(uint32_t flags);
    HRESULT PrepareBitmap(IQZVideoFrame** out, IQZVideoFrame* frame);
    HRESULT CheckFrameSize(const VideoModeParams& params, const VideoFrameFormat& format);
    HRESULT FitParamsToFrame(const VideoFrameFormat& format, VideoModeParams* params);
    // 1 when an RGB24 frame must be converted for a YUY2 or YV12 mode, 0 for
    // equal subtypes, E_FAIL otherwise.
    static HRESULT CompareSubtypes(const VideoFrameFormat& format, const GUID& modeSubtype);
    HRESULT CheckAspectRatio(const VideoModeParams* params, double aspect);
    virtual VideoModeParams* GetParamsPtr() = 0;
    // The lock that guards the record returned by GetParamsPtr (may be null).
    virtual IQzVideoModeLock* GetParamsLock() = 0;
    HRESULT SetEnabled(int32_t value);
    bool IsDisabled() const { return enabled_ == 0; }

private:
    int32_t enabled_ = 1;
};
