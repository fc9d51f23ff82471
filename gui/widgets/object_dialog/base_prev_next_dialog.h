#pragma once
// The base of the modal dialogs that edit one object of an arrangement at a
// time. It steps to the next or previous object of the same kind on the
// object's track (the arranger and the preview follow), copies the settings
// of the object shown before, applies the settings made for the current
// object to the other selected objects on OK, and keeps an optional undo
// frame: Cancel restores the project as it was at opening, OK records one
// undo step. Derived dialogs apply their changes to the objects while the
// dialog is open.

#include <cstdint>
#include <set>
#include <vector>

#include "gui/program/tuvo_beauty_dialog.h"
#include "gui/widgets/object_dialog/object_dialog_arranger.h"
#include "model/arrangement/play_list_entry.h"
#include "platform/afx/dialog.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// Control ids the base manages when the dialog's template has them.
inline constexpr int kIdcNextObject = 4224;
inline constexpr int kIdcPreviousObject = 4546;
inline constexpr int kIdcApplyFromPrevious = 4256;
inline constexpr int kIdcApplyToAll = 2490;
inline constexpr int kIdcObjectName = 4806;

// Options of Init.
inline constexpr uint32_t kObjectDialogUndoFrame = 1;
inline constexpr uint32_t kObjectDialogMultiSelection = 2;

// The changed flag of an object's flag word.
inline constexpr uint32_t kObjectChangedFlag = 0x800;

// The template-independent state and rules of the base.
class CObjectDialogFrame {
public:
    PlayListEntry* PreviousObject() const { return previous_; }
    PlayListEntry* CurrentObject() const { return current_; }
    ProjektInfo* Project() const { return project_; }
    SampleInfo* Track() const { return track_; }
    uint32_t KindMask() const { return kindMask_; }
    bool UsesUndoFrame() const { return undoFrame_; }
    bool UsesMultiSelection() const { return multiSelection_; }
    bool IsInitialised() const { return initialised_; }
    ProjektInfo* UndoSnapshot() const { return undoSnapshot_; }
    // The other selected objects OK may change (not owned).
    const std::vector<PlayListEntry*>& SelectionMap() const { return selection_; }

    // An object OK may change with the current one: selected, of the kind,
    // not the current object, not a background object the project holds, not
    // a grouped linked copy.
    bool IsCandidate(PlayListEntry* ple) const;

    // For an opener that sets the dialog up directly instead of through Init.
    void SetUp(ProjektInfo* pi, PlayListEntry* ple, uint32_t kindMask, uint32_t options,
               std::set<PlayListEntry*>* changedObjects);

protected:
    // Empties the selection map and, with multi-selection, fills it with
    // every object of the project for which `candidate` holds.
    template <class Candidate>
    void FillSelection(Candidate&& candidate);
    // The object `StepObjectOfKind` finds from the current one.
    PlayListEntry* Neighbour(bool backward) const;
    // The undo snapshot of the opening (made when the history has none) and marked taken.
    void TakeSnapshot();
    // OK's and Cancel's end of the undo frame.
    void KeepSnapshot();
    void RestoreSnapshot();
    // Makes the found object the current one, selects it with its group and
    // lets the arranger and the preview follow.
    void MoveTo(PlayListEntry* found);
    void FollowInArranger();
    void SetButtonStates(CWnd& dialog) const;
    // The step question; true to go on (the selection map is then empty).
    bool AskStepWithSelection();
    // The "change all selected" question; true for "Change all selected".
    static bool AskChangeAllSelected();
    void NoteChanged();

    PlayListEntry* previous_ = nullptr;
    ProjektInfo* project_ = nullptr;
    PlayListEntry* current_ = nullptr;
    uint32_t kindMask_ = 0;
    ProjektInfo* undoSnapshot_ = nullptr;
    bool initialised_ = false;
    bool undoFrame_ = false;
    std::set<PlayListEntry*>* changedObjects_ = nullptr;
    std::vector<PlayListEntry*> selection_;
    SampleInfo* track_ = nullptr;
    bool multiSelection_ = false;
};

// Walks every object of the project (track by track) for FillSelection.
void ForEachProjectObject(ProjektInfo* pi, void (*fn)(PlayListEntry*, void*), void* context);

template <class Candidate>
void CObjectDialogFrame::FillSelection(Candidate&& candidate) {
    selection_.clear();
    if (!multiSelection_) return;
    struct Context {
        Candidate* candidate;
        std::vector<PlayListEntry*>* selection;
    } context{&candidate, &selection_};
    ForEachProjectObject(
        project_,
        [](PlayListEntry* ple, void* c) {
            auto* ctx = static_cast<Context*>(c);
            if ((*ctx->candidate)(ple)) ctx->selection->push_back(ple);
        },
        &context);
}

template <class TDialog = CQZTuvo_BeautyDialog>
class CBasePrevNextDialog : public TDialog, public CObjectDialogFrame {
public:
    using TDialog::TDialog;

    // The derived dialogs reload their controls from the current object. The
    // base notes the object in the changed-objects map; 0 without object or project.
    virtual int RefreshFromObject(PlayListEntry* /*previous*/) {
        if (current_ == nullptr || project_ == nullptr) return 0;
        NoteChanged();
        return 1;
    }
    // Copies the source's settings to the current object.
    virtual void ApplyFromObject(PlayListEntry* /*source*/) {}
    // Applies the dialog's settings to the object.
    virtual void ApplyToObject(PlayListEntry* /*ple*/) {}
    virtual bool IsObjectChanged() { return current_ != nullptr && (current_->ple_Flags & kObjectChangedFlag) != 0; }
    // Draws the current object's frame at its start into the preview.
    virtual bool ShowObjectFrame() { return ShowObjectStartFrame(current_); }
    // Options: kObjectDialogUndoFrame, kObjectDialogMultiSelection. Returns 1.
    virtual int Init(ProjektInfo* pi, PlayListEntry* ple, uint32_t kindMask, uint32_t options,
                     std::set<PlayListEntry*>* changedObjects = nullptr) {
        SetUp(pi, ple, kindMask, options, changedObjects);
        FillSelection([this](PlayListEntry* o) { return IsMultiSelectionCandidate(o); });
        initialised_ = true;
        return 1;
    }
    virtual bool IsMultiSelectionCandidate(PlayListEntry* ple) { return IsCandidate(ple); }

    BOOL OnInitDialog() override {
        const BOOL result = TDialog::OnInitDialog();
        if (undoFrame_) TakeSnapshot();
        // Without project or object every managed button is off.
        SetButtonStates(*this);
        return result;
    }

    // Steps to the next (or previous) object of the kind on the track.
    void Step(bool backward) {
        if (track_ == nullptr || current_ == nullptr || project_ == nullptr) return;
        if (!AskStepWithSelection()) return;
        if (PlayListEntry* found = Neighbour(backward)) {
            PlayListEntry* previous = current_;
            previous_ = previous;
            current_ = found;
            RefreshFromObject(previous);
            MoveTo(found);
            FollowInArranger();
            ShowObjectFrame();
        }
        SetButtonStates(*this);
    }
    void ApplyFromPrevious() {
        if (previous_ == nullptr || current_ == nullptr || project_ == nullptr) return;
        ApplyFromObject(previous_);
        RefreshFromObject(previous_);
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) == BN_CLICKED) {
            switch (LOWORD(wParam)) {
                case kIdcNextObject: Step(false); return TRUE;
                case kIdcPreviousObject: Step(true); return TRUE;
                case kIdcApplyFromPrevious: ApplyFromPrevious(); return TRUE;
                default: break;
            }
        }
        return TDialog::OnCommand(wParam, lParam);
    }

    void OnOK() override {
        if (multiSelection_ && !selection_.empty() && IsObjectChanged()) {
            if (AskChangeAllSelected()) {
                for (PlayListEntry* ple : selection_) {
                    ApplyToObject(ple);
                    ple->ple_Flags |= kObjectChangedFlag;
                }
                current_->ple_Flags |= kObjectChangedFlag;
            }
            ObjectDialogArranger().DrawInvalidatedTracks(project_);
        }
        if (undoFrame_) KeepSnapshot();
        TDialog::OnOK();
    }
    void OnCancel() override {
        if (undoFrame_) RestoreSnapshot();
        TDialog::OnCancel();
    }
};
