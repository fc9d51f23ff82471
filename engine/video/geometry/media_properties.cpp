/*
 * Finds the display aspect ratio of a media project and keeps it in pi_AspectRatio. GetAspectRatio
 * returns the stored value when it is usable and otherwise has ComputeMediaAspect derive it, from
 * the reader for video files and from a pixel size for pictures. SetObjectAspectRatio overrides
 * the value by hand. Failures come back as 0 or -1, both outside the accepted range of 0.1 to 10.
 */
#include "engine/video/geometry/media_properties.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "core/memory/node_list.h"
#include "core/text/numeric_helpers.h"
#include "engine/video/geometry/source_sizes.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_wrapper.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"
#include "model/projects/movie_format_aspect.h"
#include "platform/base/wintypes.h"

namespace {

// Render threads fill the stored values without a lock.
double LoadStored(double& field) { return std::atomic_ref<double>(field).load(std::memory_order_relaxed); }
// Relaxed order protects this one value from torn reads but publishes no other field along with
// it.
void Store(double& field, double value) { std::atomic_ref<double>(field).store(value, std::memory_order_relaxed); }

// The caller must ensure a height above zero, since the fallback divides by it.
double AspectOfSize(int32_t width, int32_t height) {
    double aspect = 0;
    if (LookUpFrameAspect(width, height, &aspect)) return aspect;
    return static_cast<double>(width) / height;
}

bool InRange(double aspect) { return aspect >= 0.1 && aspect <= 10.0; }

bool HasAspect(const StreamInfo& info) { return (info.flags & kStreamInfoAspect) != 0 || info.aspectRatio > 0; }

// The first object of a loaded arrangement whose media is the project.
PlayListEntry* FirstObjectShowing(ProjektInfo* media) {
    SampleBase* base = GetSampleBase();
    if (base == nullptr) return nullptr;
    for (ListNode* n = ListFirst(&base->sb_PLProjektList); n != nullptr; n = ListNext(n)) {
        // The list links the embedded pi_Node, so the project's address is found by stepping back
        // by that member's offset.
        auto* pi = reinterpret_cast<ProjektInfo*>(reinterpret_cast<char*>(n) - offsetof(ProjektInfo, pi_Node));
        for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
            for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
                if (o->ple_Projekt == media) return o;
    }
    return nullptr;
}

}  // namespace

double AspectFromMediaInfo(const StreamInfo& info) {
    if (HasAspect(info)) return info.aspectRatio;
    DibRect r{};
    if (!StreamFrameRect(info, &r)) return -1.0;
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return -1.0;
    return AspectOfSize(w, h);
}

double AspectFromReader(IUnknown* reader) {
    StreamInfo info{};
    if (reader == nullptr || !QueryStreamInfo(reader, &info)) return -1.0;
    return AspectFromMediaInfo(info);
}

double GetAspectRatio(ProjektInfo* project) {
    if (project != nullptr) {
        const double stored = LoadStored(project->pi_AspectRatio);
        // For wave media an unset or failed value falls through and is computed again; other
        // project types get whatever is stored.
        if (InRange(stored) || project->pi_Type != PI_TYPE_WAVE) return stored;
    }
    return ComputeMediaAspect(project);
}

double ComputeMediaAspect(ProjektInfo* media) {
    const uint32_t material = MediaProjectMaterial(media);
    if (media == nullptr || (material & (kMaterialVideoFile | kMaterialPicture)) == 0) return 0.0;
    if ((material & kMaterialPicture) == 0) {
        const double aspect = AspectFromReader(GetProjektReader(media));
        // A failed read stores -1, which GetAspectRatio rejects, so the next query asks the reader
        // again.
        Store(media->pi_AspectRatio, aspect);
        return aspect;
    }
    // A picture: the source size of the first object that shows it, else its resolution.
    PlayListEntry* user = FirstObjectShowing(media);
    const FrameSize size = user != nullptr ? GetObjectSourceSize(user) : FrameSize{media->pi_Res[0], media->pi_Res[1]};
    if (size.width <= 0 || size.height <= 0) return 0.0;
    const double aspect = AspectOfSize(size.width, size.height);
    Store(media->pi_AspectRatio, aspect);
    return aspect;
}

double GetObjectAspectRatio(PlayListEntry* object) {
    return object != nullptr ? GetAspectRatio(object->ple_Projekt) : 0.0;
}

// The aspect belongs to the media project, so other objects showing the same media change with it.
// A step within the tolerance returns early, without flushing pictures or marking the project
// changed.
int32_t SetObjectAspectRatio(PlayListEntry* object, double aspect) {
    if (object == nullptr || object->ple_Projekt == nullptr || !InRange(aspect)) return E_INVALIDARG;
    ProjektInfo* media = object->ple_Projekt;
    if (IsNearlyEqual(aspect, LoadStored(media->pi_AspectRatio), 0.01)) return 1;
    // Stored before the flush, so that pictures made afterwards are fitted at the new aspect.
    Store(media->pi_AspectRatio, aspect);
    // The object's pictures fitted at the old aspect go.
    FlushObjectPictureCache(object, 4);
    MarkProjektChanged(media);
    return 0;
}
