/*
 * Passes frames, formats and device requests to whichever video mode is current at the moment of
 * the call, and reports that mode's window, rectangle and kind. Each adapter method opens its own
 * CurrentVideoModeUse and reads the mode through it; painting, formats and device actions then go
 * through an interface queried from that mode. No mode pointer is kept between calls, so a change
 * of mode is picked up by the next call, and each method has an answer for having no mode.
 */
#include "engine/video/modes/preview_mode_adapter.h"

#include "engine/video/modes/mode_helpers.h"

#include "engine/video/frames/video_frame_format.h"
#include "engine/video/modes/video_mode_owner.h"
#include "engine/video/modes/video_mode_table.h"

using video_modes::Height;
using video_modes::Query;
using video_modes::Width;

namespace {


class CurrentModeAdapter final : public IPreviewVideoMode {
public:
    void Describe(HWND* window, RECT* rect, int32_t* kind, int32_t* typeId) override {
        CurrentVideoModeUse use;
        VideoModeParams p;
        InitVideoModeParams(&p);
        p.mask = VMP_WINDOW | VMP_WINDOW_RECT | VMP_KIND;
        // No mode and a failed GetParams take the same path: the outputs become a null window, an
        // empty rectangle and kVideoModeNone, so no half-filled record gets out.
        const bool ok = use.Mode() != nullptr && SUCCEEDED(use.Mode()->GetParams(&p));
        if (window != nullptr) *window = ok ? p.Window() : nullptr;
        if (rect != nullptr) *rect = ok ? p.windowRect : RECT{};
        if (kind != nullptr) *kind = ok ? p.kind : kVideoModeNone;
        if (typeId != nullptr) *typeId = ok ? p.kind : kVideoModeNone;
    }
    bool HasVideoOutput() override {
        CurrentVideoModeUse use;
        // Query answers null for a null mode, so no separate check is needed.
        return static_cast<bool>(Query<IQzPlaybackVideoMode>(use.Mode(), IID_IQzPlaybackVideoMode));
    }
    HRESULT PaintFrame(IQZVideoFrame* frame) override {
        CurrentVideoModeUse use;
        // Declared after use, so this reference is released before the hold on the current mode
        // ends.
        auto playback = Query<IQzPlaybackVideoMode>(use.Mode(), IID_IQzPlaybackVideoMode);
        if (!playback) return E_FAIL;
        return playback->PaintFrame(frame, 0);
    }
    HRESULT SetFormat(const VideoFrameFormat& format) override {
        CurrentVideoModeUse use;
        auto playback = Query<IQzPlaybackVideoMode>(use.Mode(), IID_IQzPlaybackVideoMode);
        if (!playback) return E_FAIL;
        return playback->SetRenderDescription(&format, 1);
    }
    HRESULT DeviceAction(const DeviceActionRecord& record, int action) override {
        CurrentVideoModeUse use;
        auto devices = Query<IQzVideoModeOutputDevice>(use.Mode(), IID_IQzVideoModeOutputDevice);
        // Both a missing mode and a mode without the device interface end here.
        if (!devices) return E_NOTIMPL;
        OutputDeviceRecord r = NewOutputDeviceRecord();
        r.deviceId = record.area;
        // No area names the mode's own active device.
        if (record.area == GUID_NULL)
            return devices->DoDeviceAction(&r, kDeviceGetActive);
        return devices->DoDeviceAction(&r, action);
    }
    const char* TypeName() override {
        CurrentVideoModeUse use;
        VideoModeParams p;
        InitVideoModeParams(&p);
        p.mask = VMP_KIND;
        if (use.Mode() == nullptr || FAILED(use.Mode()->GetParams(&p))) return "unknown";
        return VideoModeKindName(p.kind);
    }
    // The DIB drawer mode scales every frame into its window itself.
    bool ScalesFrames() override {
        CurrentVideoModeUse use;
        VideoModeParams p;
        InitVideoModeParams(&p);
        p.mask = VMP_KIND;
        // The order of the tests matters: kind is read only once GetParams has filled it.
        return use.Mode() != nullptr && SUCCEEDED(use.Mode()->GetParams(&p)) && p.kind == kVideoModeVfW;
    }
};

}  // namespace

IPreviewVideoMode& CurrentPreviewVideoMode() {
    // The adapter has no fields, so one object can serve all callers.
    static CurrentModeAdapter adapter;
    return adapter;
}

IPreviewVideoMode* VideoModeOutputWindows::ActiveVideoMode() {
    // The mode may go away after this check; the adapter's methods look it up again and then give
    // their no-mode answers.
    return HasPublishedVideoMode() ? &CurrentPreviewVideoMode() : nullptr;
}

HWND VideoModeOutputWindows::GetPreviewGraphicsWindow(ProjektInfo*) {
    CurrentVideoModeUse use;
    if (use.Mode() == nullptr) return nullptr;
    VideoModeParams p;
    InitVideoModeParams(&p);
    p.mask = VMP_WINDOW;
    return SUCCEEDED(use.Mode()->GetParams(&p)) ? p.Window() : nullptr;
}

VideoModeOutputWindows& ProgramVideoModeOutputWindows() {
    static VideoModeOutputWindows services;
    return services;
}
