/*
 * Adapts the preview drawing and the frame cache to each other's interfaces. OutputCacheLink
 * passes finished frames to the cache; OutputCacheHost draws for the cache through the output
 * device and turns to the base class when a render reports that there is none.
 */
#include "engine/video/output/output_cache_link.h"

#include "engine/video/cache/frame_cache.h"
#include "engine/video/output/draw_lock.h"
#include "engine/video/output/output_device.h"
#include "engine/video/output/output_draw.h"
#include "engine/video/frames/video_frame.h"

bool OutputCacheLink::IsActiveFor(ProjektInfo* project) { return IsOutCacheActive(project); }

bool OutputCacheLink::StoreOutFrame(ProjektInfo* project, int32_t position, IQZVideoFrame* frame) {
    // The :: prefix reaches the free function instead of calling this method again.
    return ::StoreOutFrame(project, frame, position) != 0;
}

HRESULT OutputCacheHost::DrawRealTimeBMPandAvi(ProjektInfo* project, int32_t position, uint32_t flags) {
    if (project == nullptr) return E_INVALIDARG;
    bool noDevice = false;
    const int32_t drawn = ::DrawRealTimeBMPandAvi(project, position, flags, &noDevice);
    // Only a missing device leads to the fallback; a draw that fails on an existing device returns
    // E_FAIL.
    if (noDevice) return IFrameCacheHost::DrawRealTimeBMPandAvi(project, position, flags);
    return drawn == 1 ? S_OK : E_FAIL;
}

bool OutputCacheHost::RenderFrameRun(ProjektInfo* project, const int32_t* positions, int32_t count,
                                     ICacheFrameSink& sink) {
    bool noDevice = false;
    if (RenderRunForCache(project, positions, count, sink, &noDevice)) return true;
    return noDevice && IFrameCacheHost::RenderFrameRun(project, positions, count, sink);
}

HRESULT OutputCacheHost::DrawCachedFrame(ProjektInfo* project, IQZVideoFrame* frame) {
    if (project == nullptr || frame == nullptr) return E_INVALIDARG;
    // Held from getting the device until its release.
    DrawLockHold hold;
    VideoOutputDevice* device = CreateVideoOutputDevicePtr(project);
    if (device == nullptr) return E_NOTIMPL;
    PaintVideoDirect(device, project, frame);
    ReleaseVideoOutputDevice(device);
    return S_OK;
}

void LinkOutputAndFrameCache(bool link) {
    // Statics, because the installed pointers are used after this function returns.
    static OutputCacheLink cacheLink;
    static OutputCacheHost host;
    SetOutputFrameCache(link ? &cacheLink : nullptr);
    SetFrameCacheHost(link ? &host : nullptr);
}
