#pragma once
// Joins the preview drawing and the dynamic frame cache: the drawing stores
// finished frames in the cache while it is active, and the cache renders
// ahead and shows its frames through the preview's output device.

#include "engine/video/cache/frame_cache_services.h"
#include "engine/video/output/output_services.h"

class OutputCacheLink final : public IOutputFrameCache {
public:
    bool IsActiveFor(ProjektInfo* project) override;
    bool StoreOutFrame(ProjektInfo* project, int32_t position, IQZVideoFrame* frame) override;
};

class OutputCacheHost : public IFrameCacheHost {
public:
    // Through the preview's draw entry when the project has an output device,
    // else the cache's own render into its store.
    HRESULT DrawRealTimeBMPandAvi(ProjektInfo* project, int32_t position, uint32_t flags) override;
    // The same for a run of frames rendered at once (RenderRunForCache).
    bool RenderFrameRun(ProjektInfo* project, const int32_t* positions, int32_t count, ICacheFrameSink& sink) override;
    // Paints the cached frame into the project's output device under the draw lock.
    HRESULT DrawCachedFrame(ProjektInfo* project, IQZVideoFrame* frame) override;
};

// Installs both links (or removes them with false).
void LinkOutputAndFrameCache(bool link);
