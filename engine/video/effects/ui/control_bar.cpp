/*
 * Turns the bar's commands into calls on the overview page and the registered effect pages, which
 * are looked up through the sample base at each use and not kept. Button states sit in two maps
 * that UpdateControls refills from those pages. The time edit and the play cursor follow each
 * other, and ownUpdate_ keeps the bar's own writes from being taken for typing. Listening lasts
 * from OnInitDialog to OnDestroy, and started_ marks that span.
 */
#include "engine/video/effects/ui/control_bar.h"

#include <algorithm>
#include <climits>

#include "core/dialogs/requester_dialog.h"
#include "core/dialogs/requester_flex.h"
#include "engine/video/effects/range_objects.h"
#include "engine/video/effects/ui/effect_area_anchors.h"
#include "engine/video/effects/ui/effect_view_ui.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_base.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/records/root_objects.h"

namespace vidcraft::video::effects {

namespace {

// Shared by all bars, not one per bar. A marker event that arrives while a fast redraw is running
// is dropped, so a redraw that raises one cannot recurse.
bool g_fastRedrawBusy = false;

// Null as long as there is no sample base or it has no center, so callers have to check.
EffectPageMessagingCenter* PageCenter() {
    SampleBase* base = GetSampleBase();
    return base != nullptr ? base->sb_EffectPageCenter : nullptr;
}

IEffectOverviewPage* OverviewPage() {
    EffectPageMessagingCenter* center = PageCenter();
    return center != nullptr ? center->GetOverviewPage() : nullptr;
}

}  // namespace

EffectViewControlButtonsDlg::EffectViewControlButtonsDlg() = default;

// Destroying a bar after an explicit OnDestroy is fine, since started_ lets the unregistering run
// only once.
EffectViewControlButtonsDlg::~EffectViewControlButtonsDlg() { OnDestroy(); }

bool EffectViewControlButtonsDlg::InstantiateUnknownControl(const std::string& name) {
    if (name != kPositionerName) return false;
    // The width is taken once, here. SetPositionerWidth only stores a number, so it has to be
    // called before the control is created; otherwise the width is 400.
    positioner_ = std::make_unique<CTimeLineCtrl>(positionerWidth_ > 0 ? positionerWidth_ : 400, 24);
    positioner_->SetStyle(kPositionerStyle);
    return true;
}

bool EffectViewControlButtonsDlg::OnInitDialog(bool layoutLoaded) {
    // Nothing is registered on this path and started_ stays false, so OnDestroy has nothing to
    // undo.
    if (!layoutLoaded) return false;
    if (positioner_) positioner_->ShowControls(false);
    if (EffectPageMessagingCenter* center = PageCenter()) center->SetControlToolbar(this);
    if (SampleBase* base = GetSampleBase(); base != nullptr && base->sb_ListenerAccu != nullptr) {
        base->sb_ListenerAccu->AddObjectListener(this);
        base->sb_ListenerAccu->AddMarkerListener(this);
    }
    started_ = true;
    return true;
}

void EffectViewControlButtonsDlg::OnDestroy() {
    if (!started_) return;
    // Another bar may have registered in the meantime; its entry must stay.
    if (EffectPageMessagingCenter* center = PageCenter(); center != nullptr && center->GetControlToolbar() == this) {
        center->ClearControlToolbar();
    }
    if (SampleBase* base = GetSampleBase(); base != nullptr && base->sb_ListenerAccu != nullptr) {
        base->sb_ListenerAccu->RemoveObjectListener(this);
        base->sb_ListenerAccu->RemoveMarkerListener(this);
    }
    started_ = false;
}

void EffectViewControlButtonsDlg::SetTarget(PlayListEntry* object, ProjektInfo* project) {
    object_ = object;
    project_ = project;
    if (!positioner_) return;
    // The positioner takes ownership of the range object. If object or project is missing it gets
    // none.
    positioner_->SetRangeObject(HasTarget() ? std::make_unique<PLERangeObject>(object_, project_) : nullptr);
    ownUpdate_ = true;
    // Shows the cursor relative to the object: cursor 1500 and object start 1000 give 500. A
    // cursor at 800 gives -200, which ShowTimeEdit turns into 0. Widening before the subtraction
    // keeps it from overflowing 32 bits.
    if (HasTarget()) ShowTimeEdit(static_cast<int64_t>(GetPlayCursorPosition(project_)) - object_->ple_StartZeit);
    ownUpdate_ = false;
    if (started_) UpdateControls();
}

void EffectViewControlButtonsDlg::ShowTimeEdit(int64_t value) { timeEdit_ = value < 0 ? 0 : value; }

void EffectViewControlButtonsDlg::UpdateControls() {
    EffectPageMessagingCenter* center = PageCenter();
    IEffectOverviewPage* page = OverviewPage();
    // Without an overview page or a registered page the earlier button states stay as they were.
    if (page == nullptr || center == nullptr || center->RegisteredCount() == 0) return;
    const bool target = HasTarget();
    const bool selected = page->HasSelectedRow();
    for (int id : {kCmdDeleteKeyframe, kCmdCopyKeyframe, kCmdPreviousKeyframe2, kCmdNextKeyframe2}) {
        enabled_[id] = target && selected;
    }
    // One matching material bit is enough. The target check comes first because ObjectMaterial
    // needs an object.
    enabled_[kSoftCurveId] = target && selected && (ObjectMaterial(object_) & kSoftCurveMaterial) != 0;
    enabled_[kCmdInsertKeyframe] = target && selected && page->HasCopiedKeyframes();
    bool canPlace = false;
    for (IEffectPage* p = center->GetFirstRegistered(); p != nullptr; p = center->GetNextRegistered(p)) {
        // The call stands left of the ||, so each page is asked even after one has agreed.
        canPlace = p->CanPlaceKeys() || canPlace;
    }
    enabled_[kCmdPlaceKeyframe] = target && canPlace && page->AnyPageAnimatable();
    // The box is ticked only if both states read 0; another value in either one clears it.
    checked_[kSoftCurveId] = page->GetSmoothedState() == 0 && page->GetAutoSmoothState() == 0;
}

void EffectViewControlButtonsDlg::SetZoom(double zoom, double scroll) {
    if (positioner_) positioner_->SetZoom(zoom, scroll);
}

void EffectViewControlButtonsDlg::Commit() { EffectViewUi().CommitObjectChange(object_, project_, true); }

void EffectViewControlButtonsDlg::OnCommand(int id) {
    IEffectOverviewPage* page = OverviewPage();
    switch (id) {
    case kCmdPlaceKeyframe: {
        // Read once before the loop, so all pages place their keys at the same position. The
        // overview follows after them, and one commit covers the whole step.
        const int32_t position = project_ != nullptr ? GetPlayCursorPosition(project_) : 0;
        if (EffectPageMessagingCenter* center = PageCenter()) {
            for (IEffectPage* p = center->GetFirstRegistered(); p != nullptr; p = center->GetNextRegistered(p)) {
                p->PlaceKeys(position);
            }
        }
        if (page != nullptr) page->SetKeyframe(0);
        Commit();
        break;
    }
    case kCmdDeleteKeyframe:
        if (page != nullptr) page->DeleteKeyframes();
        break;
    case kCmdPreviousKeyframe2:
    case kCmdNextKeyframe2:
        if (page == nullptr) break;
        if (id == kCmdNextKeyframe2) {
            page->StepToNextKeyframe();
        } else {
            page->StepToPreviousKeyframe();
        }
        // The cursor is read after the step, so the preview is drawn for wherever the step has
        // left it.
        if (project_ != nullptr) EffectViewUi().RedrawPreview(project_, GetPlayCursorPosition(project_));
        break;
    case kCmdCopyKeyframe:
        if (page != nullptr) page->CopyKeyframes();
        break;
    case kCmdInsertKeyframe:
        if (page != nullptr) page->PasteKeyframes();
        break;
    case kSoftCurveId:
        SoftCurve();
        break;
    default:
        break;
    }
}

void EffectViewControlButtonsDlg::ClickSoftCurve() {
    // The toggle has to come first, because SoftCurve reads the box as the wanted new state.
    // OnCommand alone does not toggle and would apply the current state again.
    checked_[kSoftCurveId] = !IsChecked(kSoftCurveId);
    OnCommand(kSoftCurveId);
}

void EffectViewControlButtonsDlg::SoftCurve() {
    IEffectOverviewPage* page = OverviewPage();
    if (page == nullptr) return;
    if (IsChecked(kSoftCurveId)) {
        page->SetAutoSmoothSelected(true);
        page->SetSmoothedSelected(true);
    } else {
        // Automatic smoothing ends whatever the answer is. The question only decides about the
        // existing curve shape.
        page->SetAutoSmoothSelected(false);
        CFlexReq req(nullptr, 2);
        req.SetTextID(kSoftCurveQuestionText);
        req.SetStyle(kReqViaMainWindow);
        req.SetButtonTextID(0, kKeepBezierText);
        req.SetButtonTextID(1, kLinearTransitionsText);
        req.SetCheckMode(2, kSoftCurveQuestionKey);
        // Result 1 stands for the linear transitions button; with another result the Bezier curves
        // are kept. The change is committed in both cases, since automatic smoothing has already
        // been switched.
        if (req.DoModal() == 1) page->SetSmoothedSelected(false);
    }
    Commit();
}

void EffectViewControlButtonsDlg::OnTimeEditChanged(int64_t typed) {
    // ownUpdate_ is set while the bar fills the edit itself. Without this check, showing the
    // cursor could set the cursor again.
    if (!HasTarget() || ownUpdate_) return;
    timeEdit_ = typed;
    const int64_t position = typed + object_->ple_StartZeit;
    // The edit holds 64 bits and the cursor 32, so the sum is limited instead of wrapping. Typing
    // 500 for an object at 1000 sets the cursor to 1500.
    const int32_t clamped = static_cast<int32_t>(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX));
    SetPlayCursorPosition(project_, clamped, -1, 0);
}

std::string EffectViewControlButtonsDlg::GetToolTipText(int id) const {
    switch (id) {
    case kCmdPlaceKeyframe:
        return "Sets a new keyframe at the current position.";
    case kCmdDeleteKeyframe:
        return "Deletes the currently selected keyframe.";
    case kCmdPreviousKeyframe2:
        return "Selects the previous keyframe.";
    case kCmdNextKeyframe2:
        return "Selects the next keyframe.";
    case kCmdCopyKeyframe:
        return "Copies the currently selected keyframes.";
    case kCmdInsertKeyframe:
        return "Inserts the copied keyframes to the current cursor position.";
    case kSoftCurveId:
        return "Activates automatic curve adjustment for soft transitions. Bezier handles are created that are "
               "moved automatically when a key frame is adjusted. Manual Bezier handle movements are discarded.";
    default:
        return {};
    }
}

void EffectViewControlButtonsDlg::OnLButtonDown(int y) {
    dragging_ = true;
    pressY_ = y;
}

void EffectViewControlButtonsDlg::OnMouseMove(int y) {
    if (dragging_ && y != lastY_) {
        // The distance is measured from the press, not from the last move: pressed at 100, moves
        // to 110 and 130 pass 10 and then 30.
        DragEffectView(y - pressY_);
        lastY_ = y;
    }
}

void EffectViewControlButtonsDlg::OnLButtonUp() { dragging_ = false; }

// An id without an entry, such as any button before the first UpdateControls, counts as disabled.
// Looking it up with find adds no entry.
bool EffectViewControlButtonsDlg::IsEnabled(int id) const {
    const auto it = enabled_.find(id);
    return it != enabled_.end() && it->second;
}

bool EffectViewControlButtonsDlg::IsChecked(int id) const {
    const auto it = checked_.find(id);
    return it != checked_.end() && it->second;
}

void EffectViewControlButtonsDlg::OnObjectMoved(ProjektInfo*, PlayListEntry* object) {
    // The null check matters because object_ may be null too, and two nulls would compare equal.
    if (positioner_ && object != nullptr && object == object_) positioner_->Refresh();
}

void EffectViewControlButtonsDlg::OnMarkerMoved(ProjektInfo*, MarkerListEntry*) {
    if (g_fastRedrawBusy || !positioner_) return;
    g_fastRedrawBusy = true;
    positioner_->MarkerControl().RequestFastRedraw();
    g_fastRedrawBusy = false;
}

void EffectViewControlButtonsDlg::OnMarkerEvent4(ProjektInfo* project, MarkerListEntry* marker) {
    if (project == nullptr || project != project_ || object_ == nullptr) return;
    // Only the play start cursor of the bar's own project moves the time edit; other markers are
    // ignored.
    if (marker == nullptr || marker != GetPlayStartCursor(project)) return;
    ownUpdate_ = true;
    ShowTimeEdit(static_cast<int64_t>(marker->mle_StartSample) - object_->ple_StartZeit);
    ownUpdate_ = false;
    if (positioner_) positioner_->MarkerControl().RequestFastRedraw();
}

}  // namespace vidcraft::video::effects
