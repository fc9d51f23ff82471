// The storyboard's slot commands (see the header).

#include "app/arranger/storyboard/storyboard_clipboard.h"

#include <algorithm>
#include <vector>

#include "app/arranger/arranger_thread.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/storyboard_command_table.h"
#include "app/arranger/editing/fit_views_to_project_length.h"
#include "app/arranger/editing/object_deletion.h"
#include "app/arranger/storyboard/photo_overview_items.h"
#include "app/arranger/storyboard/storyboard_move_lists.h"
#include "gui/widgets/object_dialog/object_dialog_arranger.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_teardown.h"
#include "model/editing/object_stretch_services.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"
#include "model/undo/undo_history.h"

namespace {

// Edits the storyboard row by moving slots through move lists: delete collects into a temporary
// list, cut and copy into the one program-wide clipboard, and paste inserts from it. The editing
// commands share a frame: note whether END sits at the row's end, change the row, put END back,
// then run the common finishing step. That order matters, since the note must be taken from the
// untouched row and the finish works on the final one. Copy leaves the row alone and skips the
// frame. Installing hands these commands to the deletion code and the document through tables.
StoryboardMoveList& Clipboard() {
    static StoryboardMoveList clipboard;
    return clipboard;
}

// The clipboard's copies hold their media's tracks: when a media project
// goes, the clipboard lets its copies go first (a paste of a medium that is
// gone would have nothing to show, and freeing the copies later would give
// back tracks that are freed already).
void ForgetClipboardOfProject(ProjektInfo* pi) {
    if (pi == nullptr) return;
    for (const StoryboardMoveGroup& g : Clipboard().groups)
        for (const StoryboardMoveEntry& e : g.entries)
            if (e.object != nullptr && e.object->ple_Projekt == pi) {
                // One matching copy empties the whole clipboard. The return is needed because the
                // loops are walking the groups just freed.
                FreeMoveList(Clipboard(), true);
                return;
            }
}
// The variable exists only so that its initialiser registers the hook at program start.
[[maybe_unused]] const bool g_clipboardFollowsMedia = AddProjektTracksReleaseHook(&ForgetClipboardOfProject);

int32_t RowEnd(ProjektInfo* pi) {
    const std::vector<PlayListEntry*> slots = StoryboardSlots(pi);
    return slots.empty() ? 0 : slots.back()->ple_EndZeit;
}

// The END marker stood at the row's end before an edit.
class KeepEndAtRowEnd {
public:
    // Must be built before the edit, since it compares END with the row as it stands. An empty row
    // does not count, otherwise an END at 0 would match its end of 0 and follow the first
    // insertion.
    explicit KeepEndAtRowEnd(ProjektInfo* pi) : pi_(pi) {
        MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
        keep_ = end != nullptr && !StoryboardSlots(pi).empty() && end->mle_StartSample == RowEnd(pi);
    }
    void Apply() {
        if (!keep_) return;
        // Marker and row end are both looked up anew after the edit. An END at 5000 on a row
        // ending there goes to 4000 when the edit leaves the row ending at 4000.
        if (MarkerListEntry* end = FindCursorEntry(pi_, MARKER_END, nullptr))
            MoveCursorEntry(pi_, end, RowEnd(pi_), -1, 0, nullptr);
    }

private:
    ProjektInfo* pi_;
    bool keep_ = false;
};

bool AnySlotSelected(ProjektInfo* pi) {
    for (PlayListEntry* slot : StoryboardSlots(pi))
        if ((slot->ple_Flags & PLE_SELECTED) != 0) return true;
    return false;
}

void Finish(ProjektInfo* pi, bool redraw, bool undo) {
    // The joins of the slots that now meet follow their overlaps.
    ObjectStretchServices().UpdateProjectTransitions(pi, 0);
    // In the storyboard mode the movie ends with its last slot, and no marker
    // or play cursor stays beyond it.
    AdjustProjectToStoryboard(pi);
    // Comes after the storyboard adjustment, which may have changed the project's length.
    FitViewsToProjectLength(pi, false);
    MarkProjektChanged(pi);
    if (redraw) RedrawArrangement(pi, 0);
    // Taken last, so the snapshot includes the adjusted length and markers.
    if (undo) CreateUndoSnapshot(pi);
}

// Takes the selected slots out; the slot to select afterwards (the first
// unselected one behind the first selected, else the one before it).
PlayListEntry* TakeOutSelection(ProjektInfo* pi, StoryboardMoveList& into) {
    // The neighbour is chosen while the selected slots are still in the row. With A, B, C, D and B
    // and D selected it is C; with C and D selected nothing unselected follows, so it is B; with
    // all selected it is null.
    const std::vector<PlayListEntry*> slots = StoryboardSlots(pi);
    PlayListEntry* neighbour = nullptr;
    auto first = std::find_if(slots.begin(), slots.end(), [](auto* o) { return (o->ple_Flags & PLE_SELECTED) != 0; });
    for (auto it = first; it != slots.end() && neighbour == nullptr; ++it)
        if (((*it)->ple_Flags & PLE_SELECTED) == 0) neighbour = *it;
    // The test against the end matters when nothing is selected: the slot before it would be the
    // last one, not a neighbour.
    if (neighbour == nullptr && first != slots.begin() && first != slots.end()) neighbour = *(first - 1);
    if (!CollectSelectedForMove(into, pi, false)) return nullptr;
    RemoveMoveListObjects(into, pi);
    return neighbour;
}

void SelectNeighbour(ProjektInfo* pi, PlayListEntry* neighbour) {
    // Null when the whole row was taken out; then nothing gets selected.
    if (neighbour != nullptr) SetObjectFlagsWithGroup(pi, neighbour, PLE_SELECTED | PLE_NEEDS_REDRAW);
}

// The deletion command takes the redraw and the undo step itself.
bool RemoveSelectionForDeletion(ProjektInfo* pi) { return DeleteSelectedStoryboardObjects(pi, false); }

// The document's commands: each takes its redraw and undo step.
const StoryboardCommandTable kCommands = [] {
    StoryboardCommandTable t;
    t.deleteSelection = [](ProjektInfo* pi) { return DeleteSelectedStoryboardObjects(pi, true); };
    t.cutSelection = [](ProjektInfo* pi) { return CutSelectedToClipboard(pi, true, true); };
    t.copySelection = &CopySelectedToClipboard;
    t.paste = [](ProjektInfo* pi) { return PasteClipboard(pi, true); };
    t.clipboardHasEntries = &HasClipboardObjects;
    t.adjustInsertPosition = &AdjustStoryboardInsertPosition;
    t.nextSlot = &NextStoryboardSlotBoundary;
    return t;
}();

}  // namespace

bool DeleteSelectedStoryboardObjects(ProjektInfo* pi, bool withRedrawAndUndo) {
    AssertOnArrangerThread();
    if (pi == nullptr || !AnySlotSelected(pi)) return false;
    KeepEndAtRowEnd end(pi);
    StoryboardMoveList taken;
    PlayListEntry* neighbour = TakeOutSelection(pi, taken);
    // Unlike a cut, the removed objects end here, since no clipboard takes them over.
    FreeMoveList(taken, true);
    SelectNeighbour(pi, neighbour);
    end.Apply();
    Finish(pi, withRedrawAndUndo, withRedrawAndUndo);
    return true;
}

bool CutSelectedToClipboard(ProjektInfo* pi, bool withUndo, bool withRedraw) {
    AssertOnArrangerThread();
    if (pi == nullptr || !AnySlotSelected(pi)) return false;
    KeepEndAtRowEnd end(pi);
    // Comes after the selection test, so a cut with nothing selected keeps the earlier contents.
    ClearStoryboardClipboard();
    PlayListEntry* neighbour = TakeOutSelection(pi, Clipboard());
    SelectNeighbour(pi, neighbour);
    end.Apply();
    Finish(pi, withRedraw, withUndo);
    return true;
}

bool CopySelectedToClipboard(ProjektInfo* pi) {
    AssertOnArrangerThread();
    if (pi == nullptr || !AnySlotSelected(pi)) return false;
    ClearStoryboardClipboard();
    // The last argument asks for copies, so the row's own objects stay in place; cut and delete
    // pass false and take the objects themselves.
    if (!CollectSelectedForMove(Clipboard(), pi, true)) {
        // Drops whatever was collected before the failure. The earlier contents are already gone,
        // so a failed copy leaves the clipboard empty.
        ClearStoryboardClipboard();
        return false;
    }
    MarkProjektChanged(pi);
    return true;
}

bool HasClipboardObjects() { return !Clipboard().groups.empty(); }

bool PasteClipboard(ProjektInfo* pi, bool withRedraw) {
    AssertOnArrangerThread();
    if (pi == nullptr || !HasClipboardObjects()) return false;
    KeepEndAtRowEnd end(pi);
    const std::vector<PlayListEntry*> slots = StoryboardSlots(pi);
    // Starts as the boundary behind the last slot, which holds when no slot is selected.
    int32_t slot = static_cast<int32_t>(slots.size());
    for (size_t i = 0; i < slots.size(); ++i)
        if ((slots[i]->ple_Flags & PLE_SELECTED) != 0) {
            slot = static_cast<int32_t>(i);
            break;
        }
    RefreshMoveMarks(pi, 0);
    // A failed insertion leaves before the finish, so it produces no undo step.
    if (!InsertMoveList(Clipboard(), pi, slot, true, true)) return false;
    end.Apply();
    // The undo step is taken regardless of the redraw choice.
    Finish(pi, withRedraw, true);
    return true;
}

void ClearStoryboardClipboard() { FreeMoveList(Clipboard(), true); }

bool InsertObjectsAtSlot(PlayListEntry* object, PlayListEntry* extra, ProjektInfo* pi, int32_t slot, uint32_t flags) {
    AssertOnArrangerThread();
    if (object == nullptr || pi == nullptr) return false;
    KeepEndAtRowEnd end(pi);
    StoryboardMoveList list;
    StoryboardMoveGroup group;
    group.entries.push_back({object, nullptr, 0});
    // The 1 puts the extra object one track below the main one, which has 0.
    if (extra != nullptr) group.entries.push_back({extra, nullptr, 1});
    list.groups.push_back(std::move(group));
    if (!InsertMoveList(list, pi, slot, false, false)) return false;
    end.Apply();
    // No undo step is taken here; a caller that wants one has to create it.
    Finish(pi, (flags & kInsertAtSlotNoRedraw) == 0, false);
    return true;
}

int32_t SlotDropTarget(ProjektInfo* pi, const PlayListEntry* pressed, int32_t dropSlot) {
    const int32_t own = SlotIndexOfObject(pi, pressed);
    if (own < 0) return -1;
    int32_t slot = dropSlot;
    // Taking the object out shifts later boundaries down by one. Slot 1 dropped at boundary 3 goes
    // to 2; dropped at 1 or 2 it ends at its own place and gives -1.
    if (own < slot) --slot;
    return slot == own ? -1 : slot;
}

bool MoveStoryboardSlots(ProjektInfo* pi, PlayListEntry* pressed, int32_t dropSlot) {
    AssertOnArrangerThread();
    const int32_t own = SlotIndexOfObject(pi, pressed);
    int32_t slot = SlotDropTarget(pi, pressed, dropSlot);
    if (slot < 0) {
        // A release at its own place changes nothing but still counts as an edit.
        Finish(pi, true, own >= 0);
        // When the pressed object is no slot of the row, the finish above ran without an undo
        // step.
        return false;
    }
    KeepEndAtRowEnd end(pi);
    // Makes a drag that began on an unselected slot take that slot along.
    pressed->ple_Flags |= PLE_SELECTED;
    StoryboardMoveList list;
    if (!CollectSelectedForMove(list, pi, false)) return false;
    // The boundary once the selected slots before it are taken out.
    slot = CountSelectedBefore(pi, nullptr, dropSlot);
    // The boundary above had to be counted first, while the selected slots were still in the row:
    // with slots 0 and 1 selected, a drop at 4 becomes 2.
    RemoveMoveListObjects(list, pi);
    InsertMoveList(list, pi, slot, false, false);
    pressed->ple_Flags |= PLE_NEEDS_REDRAW;
    end.Apply();
    Finish(pi, true, true);
    return true;
}

void AdjustStoryboardInsertPosition(ProjektInfo* pi, int32_t* position, int32_t track) {
    if (position == nullptr || track != 0) return;
    const std::vector<PlayListEntry*> slots = StoryboardSlots(pi);
    if (slots.empty()) {
        *position = 0;
        return;
    }
    if (*position < slots.front()->ple_StartZeit) {
        *position = slots.front()->ple_StartZeit;
        return;
    }
    // A slot includes its start but not its end. With slots 0 to 1000 and 1000 to 2000, position
    // 1500 becomes 1000, and 1000 stays as the second slot's start. A position in no slot, 2000
    // for instance, falls through to the row's end.
    for (PlayListEntry* slot : slots)
        if (slot->ple_StartZeit <= *position && *position < slot->ple_EndZeit) {
            *position = slot->ple_StartZeit;
            return;
        }
    *position = slots.back()->ple_EndZeit;
}

int32_t NextStoryboardSlotBoundary(ProjektInfo* pi, int32_t position) {
    // Needs an exact slot start, which AdjustStoryboardInsertPosition supplies for positions
    // inside a slot.
    for (PlayListEntry* slot : StoryboardSlots(pi))
        if (slot->ple_StartZeit == position) return slot->ple_EndZeit;
    return position;
}

void InstallStoryboardEditing() {
    SetStoryboardRemoval(&RemoveSelectionForDeletion);
    SetStoryboardCommandTable(&kCommands);
}
void UninstallStoryboardEditing() {
    SetStoryboardCommandTable(nullptr);
    SetStoryboardRemoval(nullptr);
    // Cleared after the command table is withdrawn, so no command can refill the clipboard through
    // it.
    ClearStoryboardClipboard();
}
