/*
 * Adapts the picture cache list and the threading settings to the frame cache's worker interface,
 * forwarding each call.
 */
#include "engine/video/cache/frame_cache_workers.h"

#include "engine/video/cache/picture_cache_list.h"
#include "engine/video/cache/threading_settings.h"

void PictureCacheWorkers::RemoveProjectPictures(ProjektInfo* project, uint32_t kindMask) {
    if (project == nullptr) return;
    // One call per set bit: mask 0x5 removes kinds 0 and 2.
    for (int32_t kind = 0; kind < 32; ++kind) {
        if ((kindMask & (1u << kind)) != 0) RemovePictures(project, kind);
    }
}

uint32_t PictureCacheWorkers::ThreadedArrangerHandlingFlags() { return ThreadingFlags(); }

int32_t PictureCacheWorkers::BitmapPreloadTimeMs() { return ThreadingPreloadTimeMs(); }

PictureCacheWorkers& ProgramPictureCacheWorkers() {
    static PictureCacheWorkers workers;
    return workers;
}
