#pragma once
// The frame cache's view of the frame workers: their picture cache and the
// threading settings. Installed at start-up with SetFrameCacheWorkers.

#include "engine/video/cache/frame_cache_services.h"

class PictureCacheWorkers final : public IFrameCacheWorkers {
public:
    void RemoveProjectPictures(ProjektInfo* project, uint32_t kindMask) override;
    uint32_t ThreadedArrangerHandlingFlags() override;
    int32_t BitmapPreloadTimeMs() override;
    // Picture preloads are started by the picture objects themselves; the
    // workers have no entry for them yet, so nothing is started here.
};

// The one instance start-up installs.
PictureCacheWorkers& ProgramPictureCacheWorkers();
