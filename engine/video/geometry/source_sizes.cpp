/*
 * Works out how large a source is in pixels and remembers the answer where it can. An object's
 * request goes to the title's picture cache for titles, otherwise through EnsureObjectSourceSize
 * to its media's pi_Res or, for a video file, to the stream record. A size of 0 x 0 means "not
 * known", so callers must test for it before dividing.
 */
#include "engine/video/geometry/source_sizes.h"

#include "engine/video/pictures/picture_objects.h"
#include "engine/video/readers/media_frame_rates.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/objects/object_queries.h"

// When both flags are set the display rectangle wins; on false the caller's rectangle is left
// untouched.
bool StreamFrameRect(const StreamInfo& info, DibRect* rect) {
    if ((info.flags & kStreamInfoDisplayRect) != 0)
        *rect = info.displayRect;
    else if ((info.flags & kStreamInfoValidRect) != 0)
        *rect = info.validRect;
    else
        return false;
    return true;
}

FrameSize GetResolution(ProjektInfo* project) {
    if (project == nullptr) return {};
    // Only a project of type PI_TYPE_WAVE is looked at as media; other types answer pi_Res as it
    // stands, even when zero.
    if (project->pi_Type != PI_TYPE_WAVE) return {project->pi_Res[0], project->pi_Res[1]};
    return GetMediaResolution(project);
}

FrameSize GetMediaResolution(ProjektInfo* media) {
    if (media == nullptr) return {};
    const uint32_t material = MediaProjectMaterial(media);
    if ((material & kMaterialPicture) != 0) return {media->pi_Res[0], media->pi_Res[1]};
    if ((material & kMaterialVideoFile) != 0) {
        StreamInfo info{};
        DibRect r{};
        if (!ReadMediaStreamInfo(media, &info) || !StreamFrameRect(info, &r)) return {};
        // Only the extent is kept: a shown rectangle of (8, 0, 728, 576) gives 720 x 576.
        return {r.right - r.left, r.bottom - r.top};
    }
    return {};
}

bool EnsureObjectSourceSize(PlayListEntry* object) {
    if (object == nullptr) return false;
    if (object->ple_SourceWidth != 0 && object->ple_SourceHeight != 0) return true;
    // Objects without video or picture material count as done: true comes back with nothing
    // stored, so true does not promise a size above zero.
    if (!ObjectMatches(object, kMaterialVideoOrPicture)) return true;
    const FrameSize size = GetResolution((object != nullptr ? object->ple_Projekt : nullptr));
    // A failed lookup stores nothing, so the next call tries again.
    if (size.width <= 0 || size.height <= 0) return false;
    object->ple_SourceWidth = size.width;
    object->ple_SourceHeight = size.height;
    return true;
}

namespace {

// A title's picture as its picture cache last rendered it (for the output
// the engine renders); 0 x 0 before the first render.
FrameSize TitlePictureSize(const PlayListEntry* object) {
    BMProject* cache = GetObjectPictureCache(object);
    IQZVideoFrame* base = cache != nullptr ? cache->GetBaseFrame() : nullptr;
    if (base == nullptr) return {};
    int32_t size[2] = {0, 0};
    base->GetDimensions(size);
    base->Release();
    return {size[0], size[1]};
}

}  // namespace

FrameSize GetObjectSourceSize(PlayListEntry* object) {
    if (object == nullptr) return {};
    // Titles are asked afresh on each call and not stored in the object, because a new render can
    // change their size.
    if (ObjectMatches(object, kMaterialTitle)) return TitlePictureSize(object);
    if (!EnsureObjectSourceSize(object)) return {};
    return {object->ple_SourceWidth, object->ple_SourceHeight};
}

FrameSize GetObjectMediaSize(PlayListEntry* object) {
    ProjektInfo* media = (object != nullptr ? object->ple_Projekt : nullptr);
    if (media == nullptr) return {};
    // A picture's media without a size is filled in here from the object, a lasting change to the
    // shared media record; a video's is only read.
    if (ObjectMatches(object, kMaterialPicture) && (media->pi_Res[0] <= 0 || media->pi_Res[1] <= 0)) {
        const FrameSize s = GetObjectSourceSize(object);
        media->pi_Res[0] = s.width;
        media->pi_Res[1] = s.height;
    }
    if (ObjectMatches(object, kMaterialVideoOrPicture)) {
        if (media->pi_Res[0] > 0 && media->pi_Res[1] > 0) return {media->pi_Res[0], media->pi_Res[1]};
        return {};
    }
    if (ObjectMatches(object, kMaterialTitle)) return TitlePictureSize(object);
    return {};
}
