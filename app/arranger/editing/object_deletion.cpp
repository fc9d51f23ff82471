/*
 * Deletes, groups and cuts objects by first settling which ones are selected and then letting the
 * model's track operations act on that selection. Scene removal adds a ripple that closes the gap,
 * so positions needed afterwards are read before anything is removed. In storyboard mode the scene
 * commands hand over to an installed callback instead. Transitions, the changed mark and the
 * project length follow once the objects are gone.
 */
#include "app/arranger/editing/object_deletion.h"

#include <algorithm>
#include <atomic>
#include <climits>

#include "app/arranger/arranger_not_joined.h"
#include "app/arranger/arranger_thread.h"
#include "app/arranger/draw_mode_table.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/editing/object_selection.h"
#include "core/log/logger.h"
#include "gui/widgets/object_dialog/object_dialog_arranger.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/group_numbers.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_removal.h"
#include "model/editing/object_splitting.h"
#include "model/editing/object_stretch_services.h"
#include "model/editing/project_length.h"
#include "model/editing/ripple.h"
#include "model/editing/track_invalidation.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_transition_bounds.h"
#include "model/objects/partner_objects.h"
#include "model/records/marker_list_entry.h"
#include "model/undo/undo_history.h"

namespace {

constexpr uint32_t kDrawModeRedrawWhole = 0x2000;
// The play cursor snaps to the grid of the active view, rounding down.
constexpr double kCursorSnapDown = 0.0;
constexpr int kCursorSnapRequest = 6;

bool IsMovieForDeletion(const ProjektInfo* pi) { return pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL; }

// A draw mode outside the table counts as one that does not need the whole redraw.
bool DrawModeRedrawsWhole(const ProjektInfo* pi) {
    const DrawModeTableWords table = GetDrawModeTable();
    const int32_t mode = pi->pi_DrawMode;
    return mode >= 0 && mode < static_cast<int32_t>(table.size()) &&
           (table[static_cast<size_t>(mode)].first & kDrawModeRedrawWhole) != 0;
}

// The next track is read after the visit, so the visitor must not remove the track it is given.
template <class Visit>
void ForEachMovieTrack(ProjektInfo* pi, Visit visit) {
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) visit(si);
}

// As with the tracks, the visitor may change an object's flags but must not remove the object.
// Objects of locked tracks are visited too.
template <class Visit>
void ForEachMovieObject(ProjektInfo* pi, Visit visit) {
    ForEachMovieTrack(pi, [&](SampleInfo* si) {
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            visit(o);
    });
}

// Redraws after an edit: the whole arrangement in a draw mode that needs it,
// else the tracks the edit invalidated.
void RedrawAfterEdit(ProjektInfo* pi) {
    if (DrawModeRedrawsWhole(pi)) {
        RedrawArrangement(pi, 0);
    } else {
        DrawInvalidatedTracks(pi);
    }
}

int32_t SnappedPlayCursor(ProjektInfo* pi) {
    return ArrangerServices().SnapToGridInActiveView(pi, GetPlayCursorPosition(pi), kCursorSnapDown, kCursorSnapRequest);
}

bool AnyObjectSelected(ProjektInfo* pi) {
    bool any = false;
    ForEachMovieObject(pi, [&](PlayListEntry* o) { any = any || IsSelectedObject(o); });
    return any;
}

PlayListEntry* LastTrackObject(SampleInfo* si) { return reinterpret_cast<PlayListEntry*>(ListLast(&si->si_PlayListEntryList)); }
PlayListEntry* PreviousTrackObject(PlayListEntry* o) {
    return reinterpret_cast<PlayListEntry*>(ListPrev(reinterpret_cast<ListNode*>(o)));
}

// Null until SetStoryboardRemoval installs a function.
std::atomic<StoryboardRemoval> g_storyboardRemoval{nullptr};

}  // namespace

bool DeleteSelectedObjects(ProjektInfo* pi, int mode) {
    AssertOnArrangerThread();
    if (!IsMovieForDeletion(pi)) return false;
    // Earlier change marks are cleared so that the partial redraw below covers what this deletion
    // touched.
    ForEachMovieTrack(pi, [](SampleInfo* si) { ClearTrackChanges(si); });
    const int op = mode == kDeleteUnselected ? kOpRemoveUnselected : kOpRemoveSelected;
    ApplyToUnlockedTracks(pi, 0, 0, op);
    ObjectStretchServices().UpdateProjectTransitions(pi, 0);
    MarkProjektChanged(pi);
    // The project is already marked changed here; the caller still owes the redraw and the undo
    // step. DeleteScenePart relies on this because it moves objects after the deletion.
    if (mode >= kDeleteSelectedNoRedraw) return true;
    RedrawAfterEdit(pi);
    CreateUndoSnapshot(pi);
    return true;
}

// The undo step is left to the caller even when redraw is set.
bool DeleteAllObjectsOfUnlockedTracks(ProjektInfo* pi, bool redraw) {
    AssertOnArrangerThread();
    if (!IsMovieForDeletion(pi)) return false;
    ForEachMovieTrack(pi, [&](SampleInfo* si) {
        if (IsUnlockedTrack(si)) DeleteTrackRange(si, 0, pi->pi_Size, true);
    });
    if (redraw) RedrawArrangement(pi, 0);
    MarkProjektChanged(pi);
    return true;
}

int32_t BuildGroup(ProjektInfo* pi) {
    AssertOnArrangerThread();
    if (!IsMovieForDeletion(pi)) return 0;
    const int32_t n = GetFreeGroupNumber();
    TraceLine("In BuildGroup NewGroupNumber= %ld\n", static_cast<long>(n));
    ApplyToUnlockedTracks(pi, n, 0, kOpSaveAndSetGroup);
    MarkProjektChanged(pi);
    RedrawArrangement(pi, 0);
    CreateUndoSnapshot(pi);
    return n;
}

// The two flags are independent: 3 asks for both the redraw and the undo step, 0 for neither.
bool DissolveGroups(ProjektInfo* pi, int flags) {
    AssertOnArrangerThread();
    if (!IsMovieForDeletion(pi)) return false;
    ApplyToUnlockedTracks(pi, 0, 0, kOpRestoreGroup);
    MarkProjektChanged(pi);
    if ((flags & kDissolveRedraw) != 0) RedrawArrangement(pi, 0);
    if ((flags & kDissolveUndoStep) != 0) CreateUndoSnapshot(pi);
    return true;
}

// Adds to the existing selection and leaves redrawing to the caller.
void SelectObjectGroup(ProjektInfo* pi, int32_t n) {
    if (!IsMovieForDeletion(pi)) return;
    ForEachMovieTrack(pi, [&](SampleInfo* si) { ApplyToTrackObjects(pi, si, n, 0, kOpSelectGroup); });
}

void ClearObjectFlagsWithGroup(ProjektInfo* pi, PlayListEntry* ple, uint32_t mask, bool mark) {
    if (ple == nullptr) return;
    // Group number 0 means no group, so matching on it would sweep in every ungrouped object; only
    // the object itself is changed then.
    if (ple->ple_GroupNumber == 0 || !IsMovieForDeletion(pi)) {
        ple->ple_Flags &= ~mask;
        // The mask is compared as a whole: the selection bit combined with other bits gets the
        // general changed mark.
        if (mark) ple->ple_Flags |= mask == kObjectSelected ? kObjectSelectionRedraw : kObjectChanged;
        return;
    }
    const int32_t group = ple->ple_GroupNumber;
    ForEachMovieObject(pi, [&](PlayListEntry* o) {
        if (o->ple_GroupNumber != group) return;
        o->ple_Flags &= ~mask;
        if (!mark) return;
        o->ple_Flags |= kObjectChanged;
        if (mask == kObjectSelected) o->ple_Flags |= kObjectSelectionRedraw;
    });
}

// Expects an object of track. next and remaining belong to the caller's walk and are passed by
// address so that the removal can correct them when a linked part goes too.
void RemoveObjectAndRipple(PlayListEntry* ple, PlayListEntry** next, int32_t* remaining, SampleInfo* track,
                           ProjektInfo* pi) {
    if (ple == nullptr || track == nullptr || pi == nullptr) return;
    // Read before the removal, after which ple must not be used.
    const int32_t start = ple->ple_StartZeit;
    PlayListEntry* behind = ListNextAs(ple);
    while (behind != nullptr && (behind->ple_Flags2 & PLE2_LINKED_PART) != 0) behind = ListNextAs(behind);
    // Linked parts are skipped as they do not mark the next scene. For an object from 1000 to 5000
    // with the next at 4500, everything from 4500 moves by -3500; with the next at 6000 it moves
    // by -5000, closing the empty stretch as well. Either way the next object lands at 1000.
    const int32_t gapEnd = behind != nullptr ? behind->ple_StartZeit : ple->ple_EndZeit;
    RemoveObjectWithLinkedPart(track, ple, next, remaining);
    InvalidateTrackView(track, -1);
    if (gapEnd > start) RippleObjectsFromPosition(pi, gapEnd, start - gapEnd, true, 0, -1);
}

bool RemoveScene(ProjektInfo* pi) {
    AssertOnArrangerThread();
    if (!IsMovieForDeletion(pi)) return false;
    if (IsStoryboardViewMode(pi)) return RemoveStoryboardSelection(pi);
    auto* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    if (first == nullptr) return false;
    bool cursorKnown = false;
    int32_t cursor = 0;
    // A selection on any track counts, so the scene under the cursor is looked up only when
    // nothing at all is selected.
    if (!AnyObjectSelected(pi)) {
        UpdateObjectTransitionBounds(pi, first);
        const int32_t at = SnappedPlayCursor(pi);
        PlayListEntry* scene = nullptr;
        // Searched from the back, so where two objects overlap the later one in the list is taken.
        // The end tested is the one UpdateObjectTransitionBounds has just refreshed.
        for (auto* o = LastTrackObject(first); o != nullptr && scene == nullptr;
             o = PreviousTrackObject(o))
            if (o->ple_StartZeit <= at && at < o->ple_TempEndZeit) scene = o;
        if (scene == nullptr) return false;
        // Selecting the scene's whole group makes its members on the other tracks go in the loop
        // below.
        SetObjectFlagsWithGroup(pi, scene, kObjectSelected);
        cursor = scene->ple_StartZeit;
        cursorKnown = true;
    }
    // The other tracks lose their selected objects before the first track's ripples shift what is
    // left on them.
    for (auto* si = ListNextAs(first); si != nullptr; si = ListNextAs(si))
        ApplyToTrackObjects(pi, si, 0, 0, kOpRemoveSelected);
    // The count bounds the walk together with the list's end; both it and next can be changed by a
    // removal.
    int32_t remaining = first->si_PlayListEntryCount;
    for (auto* o = ListFirstAs<PlayListEntry>(&first->si_PlayListEntryList); o != nullptr && remaining > 0;
         --remaining) {
        PlayListEntry* next = ListNextAs(o);
        if (IsSelectedObject(o)) {
            // Only the first removed scene sets the cursor. Later removals ripple objects behind
            // it, so this start stays valid.
            if (!cursorKnown) cursor = o->ple_StartZeit;
            cursorKnown = true;
            RemoveObjectAndRipple(o, &next, &remaining, first, pi);
        }
        o = next;
    }
    ObjectStretchServices().UpdateProjectTransitions(pi, 0);
    MarkProjektChanged(pi);
    UpdateProjektSize(pi, false, true, true);
    // When the selection held no object of the first track, the cursor stays where it is.
    if (cursorKnown) SetPlayCursor(pi, cursor, 0, 0);
    return true;
}

bool DeleteScenePart(ProjektInfo* pi, int32_t position, int part) {
    AssertOnArrangerThread();
    if (!IsMovieForDeletion(pi)) return false;
    // The flags choose which halves are left selected after the cut, and the deletion then simply
    // removes the selection.
    const uint32_t flags = part == kScenePartStart ? kSplitKeepLeftHalves : kSplitSelectHalves;
    if (IsStoryboardViewMode(pi)) {
        auto* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        PlayListEntry* scene = nullptr;
        for (auto* o = first != nullptr ? ListFirstAs<PlayListEntry>(&first->si_PlayListEntryList) : nullptr;
             o != nullptr && scene == nullptr; o = ListNextAs(o))
            if ((o->ple_Flags2 & PLE2_LINKED_PART) == 0 && (o->ple_Flags & PLE_DISABLED) == 0 &&
                o->ple_StartZeit <= position && position < o->ple_EndZeit)
                scene = o;
        if (scene == nullptr) return false;
        // Any other selection is dropped first, so the cut and the removal concern this scene and
        // its group alone.
        DeselectObjectsInRange(pi, 0, INT32_MAX);
        SetObjectFlagsWithGroup(pi, scene, kObjectSelected);
        if (!SplitObjectsAtPosition(pi, position, flags)) return false;
        RemoveStoryboardSelection(pi);
        // The cut has already changed the project, so the answer is true whatever the storyboard's
        // removal returned.
        return true;
    }
    SampleInfo* track = nullptr;
    PlayListEntry* atPosition = FindObjectSpanningPosition(pi, position, &track);
    const bool selectedThere = FindObjectSpanningPosition(pi, position, nullptr, true) != nullptr;
    const bool atPositionSelected = atPosition != nullptr && IsSelectedObject(atPosition);
    // Noted before the cut: the object there may be the part that goes.
    const int32_t trackIndex = track != nullptr ? FindTrackIndex(pi, track) : -1;
    const bool withPartner = atPositionSelected && FindAudioPartner(pi, atPosition) != nullptr;
    if (!SplitObjectsAtPosition(pi, position, flags)) return false;
    int32_t gap = 0;
    // If other objects are selected at the position but not the one found there, the gap stays 0
    // and nothing is moved up.
    if (!selectedThere || atPositionSelected) {
        SampleInfo* firstTrack = nullptr;
        if (PlayListEntry* first = FindFirstSelectedObject(pi, &firstTrack)) {
            UpdateObjectTransitionBounds(pi, firstTrack);
            // Measured between cut and deletion, while the part still exists. Cutting 1000 to 5000
            // at 3000 leaves a start part of 2000, so the remainder at 3000 moves back to 1000;
            // for the end part an object at 5000 moves to 3000.
            gap = first->ple_TempEndZeit - first->ple_StartZeit;
        }
    }
    DeleteSelectedObjects(pi, kDeleteSelectedNoRedraw);
    if (gap <= 0) return true;
    // The range is the object's own track, extended by one when it had an audio partner before the
    // cut.
    if (atPositionSelected && trackIndex >= 0)
        RippleObjectsFromPosition(pi, position, -gap, true, trackIndex, trackIndex + (withPartner ? 1 : 0));
    else
        RippleObjectsFromPosition(pi, position, -gap, false, -1, -1);
    if (part == kScenePartStart)
        if (MarkerListEntry* cursor = FindCursorEntry(pi, UsesSeparatePlayCursor() ? MARKER_PLAY : MARKER_START, nullptr))
            MoveCursorEntry(pi, cursor, std::max(0, cursor->mle_StartSample - gap), -1, 0, nullptr);
    return true;
}

bool DeleteSceneStart(ProjektInfo* pi) { return DeleteScenePart(pi, SnappedPlayCursor(pi), kScenePartStart); }

bool DeleteSceneEnd(ProjektInfo* pi) { return DeleteScenePart(pi, SnappedPlayCursor(pi), kScenePartEnd); }

// Passing null takes the removal out again, and the call goes back to answering false.
void SetStoryboardRemoval(StoryboardRemoval removal) { g_storyboardRemoval.store(removal); }

bool RemoveStoryboardSelection(ProjektInfo* pi) {
    // Loaded once into a local, so the pointer tested is the one called even if another is
    // installed meanwhile.
    if (StoryboardRemoval removal = g_storyboardRemoval.load()) return removal(pi);
    NoteArrangerNotJoined("Storyboard editing", "removing the storyboard's selected scene");
    return false;
}
