/*
 * Changes an object's length by moving its end, then brings along what depended on the old end.
 * The requested difference is range-checked and clamped before it is applied, and the distance the
 * end really moved drives the shift of what follows. END is placed after that, because its target
 * is the final content end. Every early return comes before the first change.
 */
#include "model/import/object_length.h"

#include <climits>

#include "core/events/program_events.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/editing/object_moves.h"
#include "model/editing/edit_limits.h"
#include "model/editing/object_stretch_length_edits.h"
#include "model/import/load_file_as_object_services.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_transition_bounds.h"
#include "model/placement/target_track.h"
#include "model/projects/movie_format_services.h"
#include "model/records/marker_list_entry.h"

namespace {

constexpr int kObjectEventChanged = 3;
// Move flags of END after a length change: while the style wizard is visible and else.
constexpr uint32_t kEndMoveWizard = 22;
constexpr uint32_t kEndMove = 6;

int32_t ObjectLength(const PlayListEntry* ple) { return ple->ple_EndZeit - ple->ple_StartZeit; }

}  // namespace

bool SetObjectLength(ProjektInfo* pi, PlayListEntry* ple, int32_t length, int redraw, int force) {
    if (pi == nullptr || ple == nullptr || length <= 0) return false;
    if (ObjectMatches(ple, kMaterialVideoFile) && force == 0) return false;
    if (ObjectLength(ple) == length) return true;
    const int32_t delta = length - ObjectLength(ple);
    const int32_t contentEnd = GetEndOfLastObject(pi, 0);
    // Summed in 64 bits because the int32_t sum could overflow: a content end of 2147483000 plus
    // 1000 gives 2147484000, above the limit of 2147483646, and is refused.
    if (static_cast<int64_t>(contentEnd) + delta > INT_MAX - 1) return false;
    SampleInfo* track = FindTrackOfObjectIn(pi, ple);
    // Must be decided before the end moves, since afterwards the old content end can no longer be
    // compared. A negative END position does not count as standing there.
    const bool endAtEnd = GetEndCursorPos(pi) >= 0 && GetEndCursorPos(pi) == contentEnd;
    // What follows on the track keeps its distance to the object's end.
    PlayListEntry* next = ListNextAs(ple);
    const int32_t oldEnd = ple->ple_EndZeit;
    int32_t allowed = delta;
    ClampObjectEndDelta(ple, &allowed);
    ShiftObjectEnd(ple, allowed, pi);
    // Measured instead of taken from the request: growing 0..600 to 1000 asks for 400, but if the
    // clamp leaves 300 and the end lands on 900, the next object moves by 300.
    const int32_t moved = ple->ple_EndZeit - oldEnd;
    if (next != nullptr && moved != 0) ReinsertObjectWrap(pi, next, moved);
    if (track != nullptr) UpdateObjectTransitionBounds(pi, track);
    if (endAtEnd)
        if (MarkerListEntry* e = FindCursorEntry(pi, MARKER_END, nullptr))
            MoveCursorEntry(pi, e, GetEndOfLastObject(pi, 0), -1,
                            MovieFormatServices().IsStyleWizardVisible() ? kEndMoveWizard : kEndMove, nullptr);
    if (redraw != 0) {
        if (IsSlotDrawMode(pi)) LoadFileServices().FitViewsToProjectLength(pi, false);
        ArrangerServices().RedrawArrangement(pi, 0);
    }
    BroadcastObjectEvent(pi, ple, kObjectEventChanged);
    return true;
}
