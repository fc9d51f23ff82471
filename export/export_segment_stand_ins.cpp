// The segment analysis's answer while it is not built: one frame at a time,
// from the objects the arrangement's tracks hold at the frame.

#include "export/export_segments.h"

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup.h"
#include "model/objects/object_queries.h"

namespace {

// Sound objects play beside the picture and disabled ones not at all: neither changes it.
bool IsSeen(const PlayListEntry* ple) { return !IsDisabledObject(ple) && ObjectMatches(ple, kMaterialVisual); }

bool Unchanged(const PlayListEntry* ple) {
    return ple->ple_VideoPluginCount == 0 && ple->ple_EffectFlagsB == 0 && ple->ple_EffectFlagsC == 0 &&
           ple->ple_StartOffset == 0 && ple->ple_EndOffset == 0 && ple->ple_VfxPluginInstance == nullptr;
}

}  // namespace

ExportSegment ExportSegmentAt(ProjektInfo* project, int32_t position) {
    ExportSegment segment;
    if (project == nullptr) return segment;
    const PlayListEntry* seen = nullptr;
    for (int32_t n = 0; GetTrack(project, n) != nullptr; ++n) {
        const PlayListEntry* ple = FindObjectAtTrackPosition(project, position, n);
        if (ple == nullptr || !IsSeen(ple)) continue;
        if (seen != nullptr) return segment;  // two pictures at once: mixed, so rendered
        seen = ple;
    }
    if (seen == nullptr || !Unchanged(seen)) return segment;
    const uint32_t material = ObjectMaterial(seen);
    if (material & kMaterialPicture) {
        segment.kind = ExportSegmentKind::Still;
    } else if (material & kMaterialVideoFile) {
        segment.kind = ExportSegmentKind::Copy;
    } else {
        return segment;  // titles and the rest are drawn
    }
    segment.object = seen;
    return segment;
}
