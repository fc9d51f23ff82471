/*
 * Shows the effects of one timeline object as list rows beside a timeline of their key frames, and
 * keeps both in step with the object. SetTarget chooses the object and RebuildRows fills the view;
 * later notifications go through RefreshRows, which adds or removes single rows. AddItemRow is the
 * common path by which a row, its marker data and its buttons come into being, and RemoveRow
 * undoes it. The list owns the rows, while effectRows_ and sizePosRow_ hold plain pointers to them
 * that must be cleared before the rows go. Controls must be instantiated before OnInitDialog,
 * which registers the view as listener and overview page until OnDestroy.
 */
#include "engine/video/effects/ui/effect_view.h"

#include <algorithm>
#include <vector>

#include "core/log/logger.h"
#include "engine/video/effects/effect_ui_services.h"
#include "engine/video/effects/range_objects.h"
#include "engine/video/effects/size_pos_curves.h"
#include "engine/video/effects/ui/effect_area_anchors.h"
#include "engine/video/effects/ui/effect_view_ui.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_base.h"
#include "model/markers/play_cursor.h"
#include "model/records/effect_parameter_table.h"
#include "model/records/root_objects.h"

namespace vidcraft::video::effects {

namespace {

// The lowest int32_t value. It is handed to SFXGetDefaultValue as the answer for an effect without
// a default, and AddChangedEffectRow gives such effects no row.
constexpr int32_t kNoDefault = static_cast<int32_t>(0x80000000u);
constexpr int32_t kAutoLevels = 92;
constexpr int32_t kAutoColour = 93;

EffectPageMessagingCenter* ViewPageCenter() {
    SampleBase* base = GetSampleBase();
    return base != nullptr ? base->sb_EffectPageCenter : nullptr;
}

// Calls f on the registered pages in order, and does nothing without a sample base or page centre.
// The next page is looked up from the current one after f has run.
template <class F>
void ForEachViewPage(F&& f) {
    EffectPageMessagingCenter* center = ViewPageCenter();
    if (center == nullptr) return;
    for (IEffectPage* page = center->GetFirstRegistered(); page != nullptr; page = center->GetNextRegistered(page)) {
        f(*page);
    }
}

IEffectControlToolbar* ControlBar() {
    EffectPageMessagingCenter* center = ViewPageCenter();
    return center != nullptr ? center->GetControlToolbar() : nullptr;
}

void UpdateControlBar() {
    if (IEffectControlToolbar* bar = ControlBar()) bar->UpdateControls();
}

bool InSizePosGroup(int32_t id) {
    const int32_t* ids = SizePosCurveIds();
    return std::find(ids, ids + kSizePosCurveCount, id) != ids + kSizePosCurveCount;
}

// Sets a program-wide mark for the scope.
class Mark {
public:
    // The destructor puts back the earlier value instead of false, so a nested mark on the same
    // flag does not end the outer one. The flag is held by reference and must outlive the mark.
    explicit Mark(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~Mark() { flag_ = old_; }
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;

private:
    bool& flag_;
    bool old_;
};

}  // namespace

EffectViewDlg::EffectViewDlg() = default;

// OnDestroy runs here as well, since the page centre and the listener lists hold a plain pointer
// to this view.
EffectViewDlg::~EffectViewDlg() { OnDestroy(); }

bool EffectViewDlg::InstantiateUnknownControl(const std::string& name) {
    if (name == kEffectViewListName) {
        // The row pointers refer to rows of the list about to be replaced, so they are cleared
        // first.
        ForgetRows();
        list_ = std::make_unique<EffectListBox>();
        list_->SetProject(project_);
        list_->onFocusChanged = [this](EffectListViewItem* row) { OnFocusChanged(row); };
        return true;
    }
    if (name == kEffectViewTimelineName) {
        // The timeline takes its size from hostRect_, so that rectangle has to be set before this
        // control is created.
        timeline_ = std::make_unique<CTimeLineCtrl>(hostRect_.right - hostRect_.left, hostRect_.bottom - hostRect_.top);
        timeline_->SetStyle(kEffectViewTimelineStyle);
        return true;
    }
    TraceLine("EffectViewDlg::qzbddInstantiateUnknownControl (): Strange control found: %s \n", name.c_str());
    return false;
}

bool EffectViewDlg::OnInitDialog(bool layoutLoaded) {
    if (!layoutLoaded) return false;
    // Without both the list and the timeline this returns at once, and the view starts with no
    // rows.
    RebuildRows();
    if (timeline_) {
        timeline_->AddListener(this);
        timeline_->ShowControls(false);
    }
    if (EffectPageMessagingCenter* center = ViewPageCenter()) center->SetOverviewPage(this);
    if (SampleBase* base = GetSampleBase(); base != nullptr && base->sb_ListenerAccu != nullptr) {
        base->sb_ListenerAccu->AddObjectListener(this);
        base->sb_ListenerAccu->AddMarkerListener(this);
    }
    started_ = true;
    StartEffectViewAnchors();
    return true;
}

// Safe to reach twice, as when the window goes first and the destructor follows: started_ guards
// the deregistration, so that part runs once for each successful OnInitDialog.
void EffectViewDlg::OnDestroy() {
    if (!started_ && !list_ && !timeline_) return;
    ForgetRows();
    list_.reset();
    if (timeline_) timeline_->RemoveListener(this);
    if (started_) {
        // Another view may have registered itself as overview page in the meantime; the comparison
        // keeps this one from clearing that registration.
        if (EffectPageMessagingCenter* center = ViewPageCenter(); center != nullptr && center->GetOverviewPage() == this) {
            center->ClearOverviewPage();
        }
        if (SampleBase* base = GetSampleBase(); base != nullptr && base->sb_ListenerAccu != nullptr) {
            base->sb_ListenerAccu->RemoveObjectListener(this);
            base->sb_ListenerAccu->RemoveMarkerListener(this);
        }
        started_ = false;
    }
}

void EffectViewDlg::SetTarget(PlayListEntry* object, ProjektInfo* project) {
    // Object and project are set together or not at all, so a missing project also drops the
    // object.
    if (object == nullptr || project == nullptr) object = nullptr, project = nullptr;
    object_ = object;
    project_ = project;
    if (list_) list_->SetProject(project_);
    if (timeline_) {
        timeline_->RemoveAllMarkerData();
        timeline_->SetRangeObject(object_ != nullptr ? std::make_unique<PLERangeObject>(object_, project_) : nullptr);
        // With a null object the row builders all decline, so this leaves the view empty.
        RebuildRows();
    }
    if (started_ && shown_) UpdateControlBar();
}

void EffectViewDlg::Commit(bool undo) { EffectViewUi().CommitObjectChange(object_, project_, undo); }

// ---------------------------------------------------------------- rows

void EffectViewDlg::RebuildRows() {
    if (!list_ || !timeline_) return;
    Mark rebuilding(EffectViewRebuilding());
    Mark syncing(EffectViewSyncing());
    ForgetRows();
    list_->RemoveAllItems();
    timeline_->RemoveAllMarkerData();
    // The group comes first because AddItemRow looks up its row to find the parent of the size and
    // position effects. The loop below meets those ids again, and AddItemRow then finds their
    // names in the list and adds nothing.
    AddSizePosRow();
    for (int32_t id = 0; id < kEffectIdCount; ++id) {
        // This id stands for many plug-in parameters rather than one value, so AddPluginRows makes
        // its rows, one per modified parameter.
        if (id == FX_GENERAL_VFX_PLUGIN_EFFECT) continue;
        if (!AddChangedEffectRow(id)) AddAnimatedEffectRow(id);
    }
    AddPluginRows();
    ResizeToRows();
    PositionRowControls();
}

// Adds a row when the stored value differs from the effect's default and the effect has a display
// string. If the default is 100, a value of 100 gives false and 80 gives a row. On false the
// callers try AddAnimatedEffectRow, so an effect at its default still gets a row if it has a
// curve.
bool EffectViewDlg::AddChangedEffectRow(int32_t id) {
    if (object_ == nullptr || id == FX_GENERAL_VFX_PLUGIN_EFFECT || id < 0 || id >= kEffectIdCount) return false;
    const int32_t fallback = SFXGetDefaultValue(id, kNoDefault);
    if (object_->ple_FXValues[id] == fallback) return false;
    // While effect 93 is active, a changed value of effect 92 earns no row of its own.
    if (id == kAutoLevels && SFXIsActive(object_, kAutoColour)) return false;
    if (fallback == kNoDefault || SFXGetDisplayStringId(id) == 0) return false;
    return AddEffectRow(id);
}

bool EffectViewDlg::AddAnimatedEffectRow(int32_t id) {
    if (object_ == nullptr || id == FX_GENERAL_VFX_PLUGIN_EFFECT) return false;
    if (ORFXFindCurve(object_, id) == nullptr || SFXGetDisplayStringId(id) <= 0) return false;
    return AddEffectRow(id);
}

bool EffectViewDlg::AddEffectRow(int32_t id) {
    if (!list_ || object_ == nullptr || !timeline_) return false;
    return AddItemRow(std::make_shared<SimpleFxItem>(object_, id), true);
}

// Adds the group row and then its member effects. An unmodified group is not added, and its
// members can then appear as top-level rows through RebuildRows or RefreshRows. The group row has
// no curve button or colour field, hence the false passed to AddItemRow.
bool EffectViewDlg::AddSizePosRow() {
    if (!list_ || object_ == nullptr || !timeline_) return false;
    auto item = std::make_shared<SizePosFxItem>(object_);
    if (auto row = item->GetSharedObject()) row->SetExclusiveB(true);
    if (!item->IsModified() || !AddItemRow(item, false)) return false;
    for (int i = 0; i < kSizePosCurveCount; ++i) {
        const int32_t id = SizePosCurveIds()[i];
        if (!AddChangedEffectRow(id)) AddAnimatedEffectRow(id);
    }
    return true;
}

bool EffectViewDlg::AddPluginRows() {
    if (object_ == nullptr || !list_ || !timeline_) return false;
    bool added = false;
    for (const auto& p : EffectViewUi().ColourCorrectionParameters(object_)) {
        auto item = std::make_shared<PluginFxItem>(object_, p.plugin.data(), p.parameter.data());
        if (item->IsModified() && AddItemRow(item, true)) added = true;
    }
    return added;
}

EffectListViewItem* EffectViewDlg::SizePosRow() const { return sizePosRow_; }

// Ids outside the table, such as the -1 that RefreshRows uses for a general refresh, give null
// instead of reading past the array.
EffectListViewItem* EffectViewDlg::EffectRow(int32_t id) const {
    if (id < 0 || id >= kEffectIdCount) return nullptr;
    return effectRows_[static_cast<size_t>(id)];
}

void EffectViewDlg::ForgetRows() {
    effectRows_.fill(nullptr);
    sizePosRow_ = nullptr;
}

// Creates the row for an item, files its pointer, sets its check, and attaches marker data and
// controls. The item's name is the key: when a row with that name exists, nothing is added and the
// answer is still true. True therefore means the row is present, not that it is new.
bool EffectViewDlg::AddItemRow(const std::shared_ptr<IEffectItem>& item, bool withControls) {
    if (!item || !list_ || !timeline_) return false;
    if (list_->FindByText(item->GetName()) != nullptr) return true;
    EffectListViewItem* parent = nullptr;
    // The second cast keeps plug-in items out, so their key id can neither place them in the size
    // and position group nor, below, claim a slot in effectRows_.
    if (auto* simple = dynamic_cast<SimpleFxItem*>(item.get());
        simple != nullptr && dynamic_cast<PluginFxItem*>(simple) == nullptr && InSizePosGroup(simple->Key().id)) {
        parent = SizePosRow();
    }
    EffectListViewItem* row = list_->AppendItem(std::make_unique<EffectListViewItem>(item, list_.get()), parent);
    if (auto* simple = dynamic_cast<SimpleFxItem*>(item.get()); simple != nullptr &&
                                                               dynamic_cast<PluginFxItem*>(simple) == nullptr &&
                                                               simple->Key().id >= 0 && simple->Key().id < kEffectIdCount) {
        effectRows_[static_cast<size_t>(simple->Key().id)] = row;
    } else if (dynamic_cast<SizePosFxItem*>(item.get()) != nullptr) {
        sizePosRow_ = row;
    }
    list_->SetItemChecked(row, item->IsActive(), true);
    list_->SelectRow(parent != nullptr ? parent : row, true, false);
    // Settled before any children are added, because a child's visibility is taken from its
    // parent's expanded state.
    if (item->IsGroup() && EffectListBox::LastExpandWasExpand()) row->expanded_ = true;
    const bool visible = parent == nullptr || parent->IsExpanded();
    item->SetRowVisible(visible);
    if (auto markers = item->GetSharedObject()) {
        if (parent != nullptr) markers->SetExclusiveA(true);
        // RowRect is empty for a row with no shown index, which would give a height of 0, so a
        // child measures its parent's row instead.
        const ControlRect r = RowRect(parent != nullptr ? parent : row);
        timeline_->AddMarkerData(markers, r.bottom - r.top);
    }
    // Control ids are drawn from one running counter, so a row with all four controls uses four
    // ids and the group row two.
    row->AttachMenuButton(NextControlId(), visible);
    if (withControls) {
        row->AttachCurveButton(NextControlId(), visible);
        row->AttachColorField(NextControlId(), visible);
    }
    row->AttachBackground(NextControlId());
    row->UpdateRowControls(visible);
    return true;
}

// Removes a row with its direct children. Their marker data is taken off the timeline and their
// stored pointers are cleared before the list drops the row; afterwards EffectRow and SizePosRow
// would return pointers to rows that are gone.
void EffectViewDlg::RemoveRow(EffectListViewItem* row) {
    if (row == nullptr) return;
    std::vector<EffectListViewItem*> gone{row};
    for (const auto& child : row->Children()) gone.push_back(child.get());
    for (EffectListViewItem* r : gone) {
        if (auto item = r->GetItem(); item && timeline_) {
            if (auto markers = item->GetSharedObject()) timeline_->RemoveMarkerData(markers.get());
        }
        if (r == sizePosRow_) sizePosRow_ = nullptr;
        for (EffectListViewItem*& slot : effectRows_) {
            if (slot == r) slot = nullptr;
        }
    }
    list_->RemoveItem(row);
}

// The rectangle is relative to the top left of the list. With a row height of 20, shown index 2
// gives top 40 and bottom 60; a row that is not shown gives an all-zero rectangle.
ControlRect EffectViewDlg::RowRect(const EffectListViewItem* row) const {
    const int index = list_ ? list_->ShownIndex(row) : -1;
    if (index < 0) return ControlRect{};
    return ControlRect{0, index * rowHeight_, listRect_.right - listRect_.left, (index + 1) * rowHeight_};
}

void EffectViewDlg::PositionRowControls() {
    if (!list_) return;
    for (EffectListViewItem* row : list_->RowsInOrder()) {
        const bool enabled = row->Parent() == nullptr || row->Parent()->IsExpanded();
        row->UpdateRowControls(enabled);
        const ControlRect t = RowRect(row);
        // Centres the 14-pixel controls in the row. For a list top of 10 and a row from 40 to 60,
        // y is 10 + 40 + (20 - 14) / 2 = 53, so they end at 67. The max keeps them at the row's
        // top when the row is lower than 14 pixels.
        const int y = listRect_.top + t.top + std::max(0, (t.bottom - t.top - 14) / 2);
        const int r = listRect_.right;
        // From the list's right edge the buttons stand in the order menu, colour, curve, each 14
        // wide with one pixel between them. The background fills the whole gap up to the timeline
        // host.
        row->MenuButton().rect = ControlRect{r + 5, y, r + 19, y + 14};
        row->ColorField().rect = ControlRect{r + 20, y, r + 34, y + 14};
        row->CurveButton().rect = ControlRect{r + 35, y, r + 49, y + 14};
        row->Background().rect = ControlRect{r, listRect_.top + t.top, hostRect_.left, listRect_.top + t.bottom};
    }
}

void EffectViewDlg::ResizeToRows() {
    if (!list_) return;
    // The extra pixel is added once, not per row: a top of 10 with 5 shown rows of 20 gives a
    // bottom of 111. The view's own height follows the timeline's fit height, not the list's.
    listRect_.bottom = listRect_.top + 1 + list_->ShownRowCount() * rowHeight_;
    if (timeline_) {
        const int h = timeline_->MarkerControl().FitHeight();
        hostRect_.bottom = hostRect_.top + h;
        height_ = h;
    }
}

// Brings the rows up to date after a change to one effect. A known row is removed once its item is
// no longer modified; without a known row, missing ones are added. The id -1 has no row and so
// takes the adding path, after plug-in rows that are no longer modified have been removed. Layout
// is redone only when the set of rows changed.
void EffectViewDlg::RefreshRows(int32_t effectId) {
    if (!list_ || !timeline_ || object_ == nullptr) return;
    Mark rebuilding(EffectViewRebuilding());
    Mark syncing(EffectViewSyncing());
    bool changed = false;
    if (effectId == -1) {
        // The rows are collected first and removed afterwards, so the list does not change while
        // it is being walked.
        std::vector<EffectListViewItem*> stale;
        for (EffectListViewItem* row : list_->RowsInOrder()) {
            auto item = row->GetItem();
            if (dynamic_cast<PluginFxItem*>(item.get()) != nullptr && !item->IsModified()) stale.push_back(row);
        }
        for (EffectListViewItem* row : stale) RemoveRow(row);
        changed = !stale.empty();
    }
    EffectListViewItem* row = effectId != FX_GENERAL_VFX_PLUGIN_EFFECT ? EffectRow(effectId) : nullptr;
    if (row != nullptr) {
        if (!row->GetItem()->IsModified()) {
            const bool wasSelected = row->IsSelected();
            RemoveRow(row);
            if (wasSelected) {
                // The selection moves to the first row when the selected one has gone.
                if (EffectListViewItem* first = list_->GetFirstChildItem(nullptr)) list_->SelectRow(first, true, true);
            }
            changed = true;
        }
    } else {
        // Rows are counted before and after because the Add methods also return true for a row
        // that already exists.
        const size_t before = list_->RowsInOrder().size();
        if (SizePosRow() == nullptr) AddSizePosRow();
        if (effectId != FX_GENERAL_VFX_PLUGIN_EFFECT && effectId >= 0) {
            if (!AddChangedEffectRow(effectId)) AddAnimatedEffectRow(effectId);
        }
        AddPluginRows();
        changed = changed || list_->RowsInOrder().size() != before;
    }
    // Checked last, since the effect just refreshed may have been the one that kept the group
    // modified. RemoveRow takes the group's children along.
    if (EffectListViewItem* group = SizePosRow(); group != nullptr && !group->GetItem()->IsModified()) {
        RemoveRow(group);
        changed = true;
    }
    if (changed) {
        ResizeToRows();
        PositionRowControls();
    }
}

void EffectViewDlg::SyncRowCheck(int32_t effectId) {
    EffectListViewItem* row = EffectRow(effectId);
    if (row == nullptr) return;
    Mark syncing(EffectViewSyncing());
    const bool active = row->GetItem()->IsActive();
    // The check is touched only when it differs from the item's state, with the syncing mark set
    // meanwhile.
    if (row->IsChecked() != active) list_->SetItemChecked(row, active, true);
}

// ---------------------------------------------------------------- notifications

void EffectViewDlg::OnSwitch(PlayListEntry* object, int id) {
    // Unlike the row refreshes below, the check follows even while the view is not shown.
    if (Follows(object)) SyncRowCheck(id);
}

void EffectViewDlg::OnObjectParameter31(ProjektInfo*, PlayListEntry* object, int id) {
    if (Follows(object) && shown_) RefreshRows(id);
}

void EffectViewDlg::OnObjectParameter34(ProjektInfo*, PlayListEntry* object, int id) {
    if (!Follows(object) || !shown_) return;
    RefreshRows(id);
    // RefreshRows lays the rows out only when some came or went, so positions are updated here in
    // any case.
    PositionRowControls();
    if (timeline_) timeline_->Refresh();
}

void EffectViewDlg::OnObjectMoved(ProjektInfo*, PlayListEntry* object) {
    if (Follows(object) && timeline_) timeline_->Refresh();
}

void EffectViewDlg::OnEffectsReplaced(PlayListEntry* object) {
    if (Follows(object) && shown_) RefreshRows(-1);
}

void EffectViewDlg::OnMarkerChange(int which) {
    // A notification of the same kind that arrives while one is being handled is dropped; clearing
    // the current marker below could otherwise lead back here. The value of which must be a valid
    // index of markerBusy_.
    if (!timeline_ || markerBusy_[which]) return;
    Mark busy(markerBusy_[which]);
    bool atCursor = false;
    if (object_ != nullptr && project_ != nullptr) {
        // Converts the project cursor to the object's own sample positions. With ple_StartSample
        // 1000, ple_StartZeit 5000 and the cursor at 5200, local is 1000 + 5200 - 5000 = 1200. The
        // sum is made in 64 bits so that it cannot overflow on the way.
        const int64_t local = static_cast<int64_t>(object_->ple_StartSample) + GetPlayCursorPosition(project_) -
                              object_->ple_StartZeit;
        for (const auto& r : timeline_->MarkerControl().Rows()) {
            TimeLineMarker m;
            TimeLineMarker last;
            if (!r.data->GetFirst(&m) || !r.data->GetLast(&last)) continue;
            while (m.position != -1) {
                if (m.selected != 0 && m.position == local) atCursor = true;
                if (atCursor || m.SameAs(last) || !r.data->GetNext(&m)) break;
            }
            if (atCursor) break;
        }
    }
    // The current marker survives only if a selected marker lies exactly at the cursor.
    if (!atCursor) timeline_->MarkerControl().ClearCurrentMarker();
    timeline_->MarkerControl().RequestFastRedraw();
}

void EffectViewDlg::OnFocusChanged(EffectListViewItem* row) {
    if (row == nullptr || !row->GetItem() || !list_) return;
    // Clearing the mark on all rows before setting it on the focused one leaves a single step
    // target among them. Step uses it when no marker is selected.
    for (EffectListViewItem* r : list_->RowsInOrder()) {
        if (auto item = r->GetItem()) {
            if (auto markers = item->GetSharedObject()) markers->SetStepTarget(false);
        }
    }
    auto item = row->GetItem();
    // When RevealItem made the selection, the request came from outside the list, so the item is
    // not offered to the pages again.
    if (!revealing_) ForEachViewPage([&item](IEffectPage& page) { page.OfferItem(item.get()); });
    if (auto markers = item->GetSharedObject()) markers->SetStepTarget(true);
    if (item->IsCurveShown()) item->SelectCurve(true);
    UpdateControlBar();
}

void EffectViewDlg::OnKeyframesDeleted(int32_t cursor) {
    ResizeToRows();
    PositionRowControls();
    ForEachViewPage([cursor](IEffectPage& page) { page.OnKeyframesDeleted(cursor); });
}

// The commit comes once, at the end of the drag; OnMarkerDragged passes the moves on without
// committing. The pages hear first, so whatever they change is part of the commit.
void EffectViewDlg::OnDragFinished() {
    ForEachViewPage([](IEffectPage& page) { page.OnDragFinished(); });
    Commit(true);
}

void EffectViewDlg::OnMarkerDragged(int32_t a, int32_t b) {
    ForEachViewPage([a, b](IEffectPage& page) { page.OnMarkerDragged(a, b); });
}

void EffectViewDlg::OnZoomChanged(double zoom, double scroll) {
    if (IEffectControlToolbar* bar = ControlBar()) bar->SetZoom(zoom, scroll);
}

// ---------------------------------------------------------------- commands and keys

void EffectViewDlg::OnSize(int timelineHostWidth) {
    // A negative width is taken as 0, which keeps the rectangle from turning inside out.
    hostRect_.right = hostRect_.left + std::max(0, timelineHostWidth);
    if (IEffectControlToolbar* bar = ControlBar()) bar->SetPositionerWidth(hostRect_.right - hostRect_.left);
}

void EffectViewDlg::OnCommand(int id) {
    if (!list_) return;
    // Only the row that owns the control acts on it; the menu button's
    // command may delete rows (the menu's "Delete effects"), so the walk
    // ends with the owner.
    for (EffectListViewItem* row : list_->RowsInOrder()) {
        if (row->OwnsControl(id)) {
            row->OnCommand(id);
            break;
        }
    }
}

std::string EffectViewDlg::GetToolTipText(int controlId) const {
    std::string text;
    if (!list_) return text;
    for (EffectListViewItem* row : list_->RowsInOrder()) {
        if (row->GetToolTipText(controlId, text)) break;
    }
    return text;
}

std::string EffectViewDlg::RowToolTipText(const EffectListViewItem* row) {
    if (row == nullptr || !row->GetItem()) return {};
    std::string text = row->GetItem()->GetToolTipText();
    // The text is cut to 255 bytes; 300 bytes lose the last 45.
    if (text.size() > 255) text.resize(255);
    return text;
}

// True means the key is used up. Copy and paste go to the page registered as overview page, which
// need not be this view; without one they return false and the key travels on.
bool EffectViewDlg::PreTranslateKeyDown(int key, bool ctrl, KeyTarget target) {
    // The timeline sees its keys first: Delete there deletes key frames.
    if (target == KeyTarget::Timeline && timeline_ && timeline_->MarkerControl().PreTranslateKeyDown(key, ctrl, this)) {
        return true;
    }
    EffectPageMessagingCenter* center = ViewPageCenter();
    IEffectOverviewPage* page = center != nullptr ? center->GetOverviewPage() : nullptr;
    if (ctrl && key == kVirtualKeyC) {
        if (page == nullptr) return false;
        page->CopyKeyframes();
        return true;
    }
    if (ctrl && key == kVirtualKeyV) {
        if (page == nullptr) return false;
        page->PasteKeyframes();
        Commit(true);
        return true;
    }
    if (key == kVirtualKeyDelete) {
        // The list with the focus deletes its selected effects; anywhere else
        // in the view the key goes nowhere.
        if (target == KeyTarget::List && list_ && list_->IsFocused()) list_->OnKeyDown(key);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- overview page

void EffectViewDlg::SetKeyframe(int32_t /*position*/) {
    if (timeline_) timeline_->OnCommand(kCmdSetKeyframe);
}

void EffectViewDlg::DeleteKeyframes() {
    if (timeline_) timeline_->OnCommand(kCmdDeleteKeyframes);
    Commit(true);
}

// The row is found by the item's name, so a caller may pass its own item object for the same
// effect.
void EffectViewDlg::RevealItem(IEffectItem* item) {
    if (!list_ || item == nullptr) return;
    if (EffectListViewItem* row = list_->FindByText(item->GetName())) {
        Mark revealing(revealing_);
        list_->SelectRow(row, true, false);
    }
    UpdateControlBar();
}

void EffectViewDlg::SetSmoothedSelected(bool on) {
    if (!list_) return;
    for (EffectListViewItem* r = list_->GetFirstSelectedItem(); r != nullptr; r = list_->GetNextSelectedItem(r)) {
        if (auto item = r->GetItem()) item->SetSmoothed(on);
    }
}

void EffectViewDlg::SetAutoSmoothSelected(bool on) {
    if (!list_) return;
    for (EffectListViewItem* r = list_->GetFirstSelectedItem(); r != nullptr; r = list_->GetNextSelectedItem(r)) {
        if (auto item = r->GetItem()) item->SetAutoSmooth(on);
    }
}

// Asks each selected item and sums up: 0 when all say yes, 1 when they differ, 2 when none does or
// nothing is selected. Two yes and one no give 1.
int EffectViewDlg::SelectionState(bool (IEffectItem::*query)()) {
    int yes = 0;
    int no = 0;
    if (list_) {
        for (EffectListViewItem* r = list_->GetFirstSelectedItem(); r != nullptr; r = list_->GetNextSelectedItem(r)) {
            if (auto item = r->GetItem()) ((*item).*query)() ? ++yes : ++no;
        }
    }
    if (yes == 0) return 2;
    return no == 0 ? 0 : 1;
}

int EffectViewDlg::GetSmoothedState() { return SelectionState(&IEffectItem::IsSmoothed); }
int EffectViewDlg::GetAutoSmoothState() { return SelectionState(&IEffectItem::IsAutoSmooth); }

bool EffectViewDlg::HasSelectedRow() { return list_ && list_->GetFirstSelectedItem() != nullptr; }

bool EffectViewDlg::AnyPageAnimatable() {
    bool any = false;
    ForEachViewPage([&any](IEffectPage& page) { any = any || page.IsAnimatable(); });
    return any;
}

void EffectViewDlg::RefreshAllRows() {
    RefreshRows(-1);
    Commit(true);
}

void EffectViewDlg::RefreshTimeline() {
    if (timeline_) timeline_->Refresh();
}

void EffectViewDlg::RelayoutRows() {
    PositionRowControls();
    ResizeToRows();
}

void EffectViewDlg::CopyKeyframes() {
    // Cleared before anything else, so copying with no key frames selected leaves an empty
    // clipboard rather than the previous content.
    clipboard_.Clear();
    if (!list_) return;
    for (EffectListViewItem* row : list_->RowsInOrder()) {
        auto item = row->GetItem();
        if (!item) continue;
        clipboard_.AddSelectedKeys(*item);
        UpdateControlBar();
    }
}

void EffectViewDlg::PasteKeyframes() {
    if (object_ == nullptr || project_ == nullptr) return;
    clipboard_.Paste(object_, GetPlayCursorPosition(project_));
    Commit(true);
    EffectUiServices().RedrawObject(object_, project_);
}

// Moves to the next or previous key frame and takes the cursor along. The first row with a
// selected marker decides, starting from that marker; without one, the step target row is searched
// from the cursor. If neither finds a marker, the cursor is set to where it already was.
void EffectViewDlg::Step(bool next) {
    if (!timeline_ || timeline_->Range() == nullptr) return;
    IRangeObject* range = timeline_->Range();
    int32_t cursor = range->GetCursor();
    TimeLineMarker result;
    bool found = false;
    for (const auto& r : timeline_->MarkerControl().Rows()) {
        ITimeLineMarkerData& row = *r.data;
        row.Refresh();
        TimeLineMarker m;
        TimeLineMarker last;
        bool hadSelected = false;
        if (row.GetFirst(&m) && row.GetLast(&last)) {
            while (m.position != -1) {
                if (m.selected != 0) {
                    hadSelected = true;
                    break;
                }
                if (m.SameAs(last) || !row.GetNext(&m)) break;
            }
        }
        row.ClearSelection();
        if (!hadSelected) continue;
        const bool moved = next ? row.SelectNextAfter(&result, m.position) : row.SelectPrevBefore(&result, m.position);
        // At the end of a row the old marker is selected again, because its selection was cleared
        // above. With markers at 100, 200 and 300, stepping on from 200 selects 300, and a further
        // step stays at 300.
        if (!moved) {
            result = m;
            row.SelectAt(&result);
        }
        cursor = range->LocalToGlobal(result.position);
        found = true;
        break;
    }
    if (!found) {
        // Markers are kept in object positions and the cursor in project positions, so the cursor
        // is converted before the search and the result converted back.
        const int32_t local = range->GlobalToLocal(cursor);
        for (const auto& r : timeline_->MarkerControl().Rows()) {
            if (!r.data->IsStepTarget()) continue;
            const bool ok = next ? r.data->SelectNextAfter(&result, local) : r.data->SelectPrevBefore(&result, local);
            if (ok) {
                cursor = range->LocalToGlobal(result.position);
                break;
            }
        }
    }
    range->SetCursor(cursor, true, false, false);
    timeline_->MarkerControl().RequestFastRedraw();
}

// Selects the first or last marker of the topmost row that has one; rows without markers are
// passed over. The position is converted because SelectMarkerAt is given a project position.
void EffectViewDlg::SelectEnd(bool first) {
    if (!timeline_ || timeline_->Range() == nullptr || !list_) return;
    for (EffectListViewItem* row : list_->RowsInOrder()) {
        auto item = row->GetItem();
        auto markers = item ? item->GetSharedObject() : nullptr;
        if (!markers) continue;
        TimeLineMarker m;
        if (first ? markers->SelectFirst(&m) : markers->SelectLast(&m)) {
            timeline_->MarkerControl().SelectMarkerAt(timeline_->Range()->LocalToGlobal(m.position));
            break;
        }
    }
    timeline_->MarkerControl().RequestFastRedraw();
}

}  // namespace vidcraft::video::effects
