/*
 * Holds the state an object dialog needs to step between objects of a project, ask about a
 * multiple selection and undo its work. SetUp binds the project, the current object and the kind
 * mask, and the other methods work on these. TakeSnapshot opens the undo bracket, and KeepSnapshot
 * or RestoreSnapshot closes it. MoveTo changes the selection in the project but not current_,
 * which FollowInArranger scrolls to, so current_ must already be the new object when that is
 * called.
 */
#include "gui/widgets/object_dialog/base_prev_next_dialog.h"

#include <string>

#include "core/dialogs/requester_questions.h"
#include "core/events/program_events.h"
#include "core/memory/node_list.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/background_objects.h"
#include "model/objects/object_queries.h"
#include "model/projects/movie_format_services.h"
#include "model/undo/undo_history.h"

namespace {

constexpr long kStringStepQuestion = 4264;
constexpr long kStringToNextObject = 4265;
constexpr long kStringChangeAll = 4266;
constexpr long kStringChangeCurrent = 4267;
constexpr long kStringChangeQuestion = 4268;
constexpr int kObjectEventSelected = 19;

}  // namespace

// Visits track by track, in list order. The next node is read from o after fn returns, so fn must
// not remove or free the object it is given.
void ForEachProjectObject(ProjektInfo* pi, void (*fn)(PlayListEntry*, void*), void* context) {
    if (pi == nullptr) return;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            fn(o, context);
}

bool CObjectDialogFrame::IsCandidate(PlayListEntry* ple) const {
    if (ple == nullptr || ple == current_) return false;
    if (IsSameObjectPresent(project_, ple)) return false;
    if (MovieFormatServices().IsLinkedCopyInGroup(ple)) return false;
    if ((ple->ple_Flags & PLE_SELECTED) == 0) return false;
    // One shared bit is enough: a mask of 6 takes material 4 but not material 1.
    return (ObjectMaterial(ple) & kindMask_) != 0;
}

// Can be called again for another object: the selection starts empty each time, while previous_
// and undoSnapshot_ are left as they were. changedObjects is kept as a pointer, so the set must
// outlive its use here; null means that no changes are collected.
void CObjectDialogFrame::SetUp(ProjektInfo* pi, PlayListEntry* ple, uint32_t kindMask, uint32_t options,
                               std::set<PlayListEntry*>* changedObjects) {
    project_ = pi;
    current_ = ple;
    kindMask_ = kindMask;
    changedObjects_ = changedObjects;
    track_ = (pi != nullptr && ple != nullptr) ? FindTrackOfObjectIn(pi, ple) : nullptr;
    undoFrame_ = (options & kObjectDialogUndoFrame) != 0;
    multiSelection_ = (options & kObjectDialogMultiSelection) != 0;
    selection_.clear();
}

PlayListEntry* CObjectDialogFrame::Neighbour(bool backward) const {
    if (project_ == nullptr || current_ == nullptr) return nullptr;
    return StepObjectOfKind(current_, kindMask_, backward);
}

void CObjectDialogFrame::TakeSnapshot() {
    if (project_ == nullptr) return;
    // A history without a snapshot gets one of the opening state, so that
    // Cancel has something to restore and undo something to go back to.
    if (GetCurrentUndoSnapshot(project_) == nullptr) CreateUndoSnapshot(project_);
    undoSnapshot_ = TakeCurrentUndoSnapshot(project_);
}

// Clearing undoSnapshot_ here and in RestoreSnapshot makes the first of the two calls decide; a
// later one does nothing until TakeSnapshot runs again.
void CObjectDialogFrame::KeepSnapshot() {
    if (project_ != nullptr && undoSnapshot_ != nullptr) SelectUndoSnapshotKeep(project_, undoSnapshot_);
    undoSnapshot_ = nullptr;
}

void CObjectDialogFrame::RestoreSnapshot() {
    if (project_ != nullptr && undoSnapshot_ != nullptr) SelectUndoSnapshotRestore(project_, undoSnapshot_);
    undoSnapshot_ = nullptr;
}

// Needs a project and an object, as neither is tested. The old selection is cleared first, since
// clearing afterwards would take the new flag away too, and the event goes out once the flags are
// in place.
void CObjectDialogFrame::MoveTo(PlayListEntry* found) {
    ClearObjectSelection(project_, nullptr);
    SetObjectFlagsWithGroup(project_, found, PLE_SELECTED);
    BroadcastObjectEvent(project_, found, kObjectEventSelected);
}

void CObjectDialogFrame::FollowInArranger() {
    ObjectDialogArranger().MarkSelectionChangesForRedraw(project_);
    ScrollToObject(project_, current_);
}

void CObjectDialogFrame::SetButtonStates(CWnd& dialog) const {
    const bool object = project_ != nullptr && current_ != nullptr;
    auto set = [&dialog](int id, bool on) {
        // A dialog without one of these items is accepted; that item is passed over.
        if (CWnd* item = dialog.GetDlgItem(id)) item->EnableWindow(on ? TRUE : FALSE);
    };
    set(kIdcNextObject, object && Neighbour(false) != nullptr);
    set(kIdcPreviousObject, object && Neighbour(true) != nullptr);
    set(kIdcApplyFromPrevious, object && previous_ != nullptr);
    set(kIdcApplyToAll, object);
    set(kIdcObjectName, object);
}

// True means the step may go on. Without a multiple selection there is no question. Agreeing
// empties selection_, so the next step does not ask again; declining keeps it.
bool CObjectDialogFrame::AskStepWithSelection() {
    if (!multiSelection_ || selection_.empty()) return true;
    const std::string text = LoadStringLogged(kStringStepQuestion);
    const std::string next = LoadStringLogged(kStringToNextObject);
    const std::string cancel = LoadStringLogged(kStringCancel);
    if (!AskHiddenDialogYesNo(next.c_str(), cancel.c_str(), text.c_str(), "HandleMultiselectionNextObject", false))
        return false;
    selection_.clear();
    return true;
}

// True stands for all selected objects, false for the current one only. Neither multiSelection_
// nor selection_ is looked at, so the caller decides when the question is due. Both button labels
// are also put into the question, which keeps its wording in step with the buttons.
bool CObjectDialogFrame::AskChangeAllSelected() {
    const std::string all = LoadStringLogged(kStringChangeAll);
    const std::string current = LoadStringLogged(kStringChangeCurrent);
    const std::string text = FormatRuntimeArgs(LoadStringLogged(kStringChangeQuestion).c_str(), all, current);
    return AskHiddenDialogYesNo(all.c_str(), current.c_str(), text.c_str(), "HandleMultiselectionDialog", false);
}

// The set holds each object once, however often it is changed.
void CObjectDialogFrame::NoteChanged() {
    if (changedObjects_ != nullptr && current_ != nullptr) changedObjects_->insert(current_);
}
