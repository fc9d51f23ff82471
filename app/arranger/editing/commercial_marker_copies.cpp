/*
 * Rebuilds an arrangement's ad markers from those held by the media projects of its objects. A
 * refresh deletes the present ones, walks the tracks and their objects, and for each object
 * gathers the source markers, converts their media positions to arrangement positions and creates
 * a marker at each. Creating the copies does not change which marker is selected.
 */
#include "app/arranger/editing/commercial_marker_copies.h"

#include <cstdint>
#include <vector>

#include "core/memory/node_list.h"
#include "engine/video/scenes/scene_markers.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/commercial_markers.h"
#include "model/markers/cursor_entries.h"

namespace {

constexpr uint32_t kUserTempoFactor = 512;
constexpr int kSnapRequestMarkers = 6;

// A new ad marker at the position, remembering its source; the project's
// selected marker is left as it was.
MarkerListEntry* NewCommercialCopy(ProjektInfo* pi, int32_t position, bool isStart, int32_t sourcePos) {
    MarkerListEntry* selected = pi->pi_FocusCursor;
    const CursorDescription d{position, position, 0x7FFF, -0x8000, ""};
    MarkerListEntry* made = NewCursorEntry(pi, isStart ? MARKER_COMM_START : MARKER_COMM_END, &d, nullptr);
    // A negative source position falls back on the marker's own; nothing is recorded in a project
    // that is not shown.
    if (made != nullptr && IsShownProjekt(pi)) made->mle_SourcePos = sourcePos >= 0 ? sourcePos : position;
    pi->pi_FocusCursor = selected;
    return made;
}

}  // namespace

int CopyCommercialMarkersOfObject(ProjektInfo* pi, PlayListEntry* ple, bool all) {
    if (pi == nullptr || ple == nullptr || ple->ple_Projekt == nullptr) return 0;
    if (!all && (ple->ple_Flags & PLE_SELECTED) == 0) return 0;
    double factor = GetPlayListEntryTempoFactor(ple, kUserTempoFactor, pi);
    // The factor is a divisor below, so zero counts as unchanged speed.
    if (factor == 0.0) factor = 1.0;
    // The source's markers first: the copies go into another list.
    struct Source {
        int32_t position;
        bool isStart;
    };
    std::vector<Source> sources;
    for (auto* m = ListFirstAs<MarkerListEntry>(&ple->ple_Projekt->pi_CursorList); m != nullptr; m = ListNextAs(m))
        if (IsCommercialMarker(m)) sources.push_back({m->mle_StartSample, m->mle_Kind == MARKER_COMM_START});
    int made = 0;
    bool havePrevious = false;
    int32_t previous = 0;
    for (const Source& source : sources) {
        const int32_t identity = MediaToArrangementPos(ple, source.position);
        // Dividing by the tempo factor makes the position comparable with the object's start and
        // end: 96000 at factor 2 becomes 48000. The start is inside the span, the end is not.
        const auto scaled = static_cast<int32_t>(source.position / factor);
        if (scaled < ple->ple_StartSample || scaled >= ple->ple_EndSample) continue;
        const int32_t at = ArrangerServices().SnapToGridInActiveView(pi, MediaToArrangementPos(ple, scaled), 0.0,
                                                                     kSnapRequestMarkers);
        // Only the last position used is compared, so of neighbours snapped together the first
        // wins, even when one is a start and the other an end.
        if (havePrevious && at == previous) continue;
        havePrevious = true;
        previous = at;
        if (NewCommercialCopy(pi, at, source.isStart, identity) != nullptr) ++made;
    }
    return made;
}

int RefreshCommercialMarkers(ProjektInfo* pi, bool all) {
    // Tested before the deletion, which would take a selected ad marker with it.
    if (pi == nullptr || IsCommercialMarker(pi->pi_FocusCursor)) return 0;
    DeleteCommercialMarkers(pi, false);
    int made = 0;
    for (int32_t t = 0; SampleInfo* track = GetTrack(pi, t); ++t)
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            made += CopyCommercialMarkersOfObject(pi, o, all);
    return made;
}
