// Marking objects by their snapped end and the ripple behind a replaced object.

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_lookup.h"
#include "model/editing/object_moves.h"
#include "model/editing/object_moves_engine.h"
#include "model/editing/ripple.h"
#include "model/editing/ripple_internal.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/records/marker_list_entry.h"
#include "platform/base/hresult.h"

namespace {

using ripple_detail::ClampRange;
using ripple_detail::ObjectsOf;
using ripple_detail::TracksOf;

// The ripple snaps upwards with the arranger's snap mode 6.
constexpr double kSnapUp = 1.0;
constexpr int kRippleSnapMode = 6;
// Moving the END entry behind the rippled material: no view follow (margin
// -1); extend the project, set the range block bit, no preview redraw.
constexpr int32_t kEndFollowMargin = -1;
constexpr uint32_t kEndFollowOptions = MCE_EXTEND_PROJECT | MCE_RANGE_BLOCK | MCE_NO_PREVIEW;

int32_t SnappedEnd(ProjektInfo* pi, const PlayListEntry* o) {
    return ArrangerServices().SnapToGridInActiveView(pi, o->ple_EndZeit, kSnapUp, kRippleSnapMode);
}

}  // namespace

// Expects a position that is already snapped, as MarkTrackObjectsEndingAt passes it; only the ends
// of the objects are snapped here.
HRESULT MarkObjectGroupEndingAt(ProjektInfo* pi, PlayListEntry* ple, int32_t snappedPosition,
                                uint32_t bits) {
    if (pi == nullptr || ple == nullptr || bits == 0) return E_INVALIDARG;
    if (ple->ple_GroupNumber == 0) {
        if (SnappedEnd(pi, ple) == snappedPosition) ple->ple_Flags |= bits;
        return S_OK;
    }
    for (SampleInfo* t : TracksOf(pi)) {
        for (PlayListEntry* o : ObjectsOf(t)) {
            // Each member is tested by its own end, so members of the group that end elsewhere
            // stay unmarked.
            if (o->ple_GroupNumber == ple->ple_GroupNumber && SnappedEnd(pi, o) == snappedPosition)
                o->ple_Flags |= bits;
        }
    }
    return S_OK;
}

HRESULT MarkTrackObjectsEndingAt(SampleInfo* track, int32_t position, uint32_t bits,
                                 bool withGroup) {
    if (track == nullptr) return E_INVALIDARG;
    ProjektInfo* pi = FindVirtualProjektOfTrack(track);
    // The position and the ends go through the same snapping, so they match when they fall on the
    // same grid line. With a grid of 1000, an end of 4300 and a position of 4100 both become 5000.
    const int32_t snapped =
        ArrangerServices().SnapToGridInActiveView(pi, position, kSnapUp, kRippleSnapMode);
    bool matched = false;
    for (PlayListEntry* o : ObjectsOf(track)) {
        if (SnappedEnd(pi, o) != snapped) continue;
        matched = true;
        // An object that already has all the bits is not followed into its group. When a group has
        // several members ending here, the first one marks the others, which saves them the walk
        // over all tracks.
        if (withGroup && pi != nullptr && (o->ple_Flags & bits) != bits)
            MarkObjectGroupEndingAt(pi, o, snapped, bits);
        // Still needed after the group call, which is skipped without the group option or a
        // project.
        o->ple_Flags |= bits;
    }
    return matched ? S_OK : S_FALSE;
}

HRESULT MarkObjectsEndingAtInTracks(ProjektInfo* pi, int32_t position, uint32_t bits, int32_t first,
                                    int32_t last) {
    if (pi == nullptr || !ClampRange(pi, &first, &last)) return E_INVALIDARG;
    const std::vector<SampleInfo*> tracks = TracksOf(pi);
    HRESULT total = S_FALSE;
    for (int32_t i = first; i <= last; ++i) {
        const HRESULT hr =
            MarkTrackObjectsEndingAt(tracks[static_cast<size_t>(i)], position, bits, true);
        if (FAILED(hr)) {
            total = hr;
        } else if (!FAILED(total) && hr == S_OK) {
            total = S_OK;
        }
    }
    return total;
}

// Works in up to two moves by the same delta: first the objects ending at the position, then, with
// group partners, what lies behind them. The selection flag tells the move engine what to move, so
// it is rebuilt between the two, and the user's selection is put back at the end.
HRESULT RippleAfterObjectEnd(ProjektInfo* pi, int32_t position, int32_t delta,
                             bool withGroupPartners, SampleInfo* track, int32_t anchor,
                             SampleInfo* nextTrack, int32_t first, int32_t last) {
    if (pi == nullptr) return E_INVALIDARG;
    if (delta == 0) return S_FALSE;
    SaveObjectSelection(pi);
    HRESULT result = S_FALSE;
    // Only S_OK goes on. Any other outcome, including the error for an empty range, leaves the
    // result at S_FALSE.
    if (MarkObjectsEndingAtInTracks(pi, position, PLE_SELECTED, first, last) == S_OK) {
        MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
        // Has to be read before the move, which can change the end of the last object. With END
        // and the last object both at 8000 and a delta of 500 that shifts this object, END later
        // follows to 8500.
        const bool endAtLast = end != nullptr && end->mle_StartSample == GetEndOfLastObject(pi, 0);
        ResetMoveState();
        PrepareMove(pi);
        SampleInfo* leadingTrack = nullptr;
        PlayListEntry* leading = FindFirstSelectedObject(pi, &leadingTrack);
        int32_t granted = delta;
        int32_t tracks = 0;
        MoveSelectedObjects(pi, pi, &granted, &tracks, leading, nullptr, kMoveSelectedTrial);
        // Anything less than the full delta counts as refused, and since only the trial has run by
        // then, no object has moved.
        if (granted != delta) {
            result = E_FAIL;
        } else {
            MoveSelectedObjects(pi, pi, &granted, &tracks, leading, nullptr, kMoveSelectedReal);
            MarkSelectedForRedraw(pi);
            result = S_OK;
            if (withGroupPartners) {
                // What follows the moved objects on their tracks (with its
                // groups) and the replaced object's tracks behind the anchor
                // move once more by the same delta.
                std::vector<PlayListEntry*> behind;
                for (SampleInfo* t : TracksOf(pi)) {
                    bool afterMoved = false;
                    for (PlayListEntry* o : ObjectsOf(t)) {
                        if ((o->ple_Flags & PLE_SELECTED) != 0) {
                            // Deselected so that the second move does not shift these objects
                            // again. The redraw flag is set directly, because they are no longer
                            // part of the selection when MarkSelectedForRedraw runs next.
                            o->ple_Flags = (o->ple_Flags & ~PLE_SELECTED) | PLE_NEEDS_REDRAW;
                            afterMoved = true;
                        } else if (afterMoved) {
                            behind.push_back(o);
                        }
                    }
                }
                // Selecting waits until all tracks have been walked. Doing it inside the loop
                // would select group members on later tracks, which the walk would then take for
                // objects already moved. The object's own start is the limit, so members of its
                // group that start earlier stay where they are.
                for (PlayListEntry* o : behind)
                    MarkObjectGroupFromPosition(pi, o, o->ple_StartZeit, PLE_SELECTED);
                // An anchor of 0 or less, or a missing track, leaves out this part; the objects
                // collected above still move.
                if (track != nullptr && anchor > 0) {
                    MarkObjectsFromPosition(track, anchor, PLE_SELECTED, true);
                    if (nextTrack != nullptr)
                        MarkObjectsFromPosition(nextTrack, anchor, PLE_SELECTED, true);
                }
                if (FindFirstSelectedObject(pi, &leadingTrack) != nullptr) {
                    ResetMoveState();
                    int32_t again = delta;
                    MoveSelectedObjects(pi, pi, &again, &tracks, nullptr, nullptr,
                                        kMoveSelectedReal);
                    MarkSelectedForRedraw(pi);
                }
            }
            // Measured after both moves, so it includes the material shifted by the second one.
            const int32_t newEnd = GetEndOfLastObject(pi, 0);
            if (endAtLast) {
                // The END entry follows the material without scrolling the
                // view, keeps the range block and leaves the preview alone.
                MoveCursorEntry(pi, end, newEnd, kEndFollowMargin, kEndFollowOptions, nullptr);
            } else if (newEnd > pi->pi_Size) {
                // The size only grows here: a new end of 9000 raises a size of 8000, while an end
                // of 7000 leaves it alone.
                pi->pi_Size = newEnd;
            }
        }
    }
    // Reached on every path after the save, including a refused move; the early returns above all
    // come before the selection is saved.
    RestoreObjectSelection(pi);
    return result;
}
