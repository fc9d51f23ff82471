// Picture objects prepared ahead of playback: the frame workers load a
// picture shortly before its object starts, so that the render that reaches
// it finds the picture decoded.

#include <cstdint>

#include "engine/video/cache/frame_cache.h"
#include "engine/video/cache/frame_cache_services.h"
#include "engine/video/pictures/picture_cache.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/render/video_engine.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"

namespace {

constexpr uint32_t kPreparePicturesAhead = 0x10;  // ThreadedArrangerHandlingFlags

// The out cache holds the arrangement's frame at the position.
bool OutCacheHolds(ProjektInfo* project, int32_t position) {
    PLAT_LOCK_GUARD(hold, OutCacheLock());
    return FindOutFrame(project, position) != nullptr;
}

}  // namespace

int32_t PreparePictureObjects(ProjektInfo* project, int32_t position) {
    IFrameCacheWorkers& workers = FrameCacheWorkers();
    if ((workers.ThreadedArrangerHandlingFlags() & kPreparePicturesAhead) == 0) return 0;
    if (project == nullptr || !IsLoadedProjekt(project) || ListIsEmpty(&project->pi_SampleInfoList)) return 0;
    // The preload time in this project's samples (converted per project, so
    // that arrangements of other rates get the same time).
    const int64_t preload = static_cast<int64_t>(workers.BitmapPreloadTimeMs()) * project->pi_Periods / 1000;
    for (auto* track = ListFirstAs<SampleInfo>(&project->pi_SampleInfoList); track != nullptr; track = ListNextAs(track))
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (!ObjectMatches(o, kMaterialVisual) || ObjectMatches(o, kMaterialTitle)) continue;
            if (!ObjectMatches(o, kMaterialPicture)) continue;
            BMProject* cache = GetObjectPictureCache(o);
            const int64_t start = o->ple_StartZeit;
            if (o->ple_EndZeit <= position || start > position + preload) {
                if (cache != nullptr) cache->ClearFlags(BMFLAG_PRELOADED);
                continue;
            }
            if (position < start - preload || position >= start) continue;
            if (cache == nullptr || (cache->Flags() & BMFLAG_FROZEN_MASK) != 0) continue;
            const int32_t at = o->ple_StartZeit + o->ple_StartOffset;
            if (!OutCacheHolds(project, at)) workers.PreloadPicture(project, o, at);
        }
    return 1;
}
