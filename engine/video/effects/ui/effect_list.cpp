/*
 * Keeps the effect rows as an owned tree and turns clicks, keys and menu choices into calls on the
 * effect items behind them. Walks over the tree flatten it first, either completely or down to the
 * shown rows, and selection is read from the shown ones. Menu commands take two routes: deleting
 * and combining with the length act on the selected items, while copy, insert, load and save act
 * on the item of the row whose menu was opened. Afterwards the overview page, found through the
 * sample base, is refreshed where the command changed something it displays.
 */
#include "engine/video/effects/ui/effect_list.h"

#include <algorithm>
#include <filesystem>

#include "engine/video/effects/effect_pages.h"
#include "engine/video/effects/ui/curve_clipboard.h"
#include "engine/video/effects/ui/effect_view_ui.h"
#include "model/arrangement/sample_base.h"
#include "model/markers/play_cursor.h"
#include "model/projects/project_save_services.h"
#include "model/records/root_objects.h"

namespace vidcraft::video::effects {

namespace {

bool g_rebuilding = false;
bool g_syncing = false;
bool g_lastExpand = false;

EffectPageMessagingCenter* ListPageCenter() {
    SampleBase* base = GetSampleBase();
    return base != nullptr ? base->sb_EffectPageCenter : nullptr;
}

IEffectOverviewPage* ListOverviewPage() {
    EffectPageMessagingCenter* center = ListPageCenter();
    return center != nullptr ? center->GetOverviewPage() : nullptr;
}

// The next page is looked up from the current one after f has run, so f must not unregister or
// destroy the page it is given.
template <class F>
void ForEachPage(F&& f) {
    EffectPageMessagingCenter* center = ListPageCenter();
    if (center == nullptr) return;
    for (IEffectPage* page = center->GetFirstRegistered(); page != nullptr; page = center->GetNextRegistered(page)) {
        f(*page);
    }
}

// The last dot must lie beyond the first character after the last slash. "/x/c.moc" has its slash
// at 2 and its dot at 4, so it counts; "/x/.moc" has the dot at 3 and does not, nor does
// "a.b/curve", whose dot belongs to a folder.
bool HasExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

}  // namespace

// Callers get the flag itself, shared by all lists, so whoever sets it must also clear it;
// otherwise check-box changes would go on without a preview redraw.
bool& EffectViewRebuilding() { return g_rebuilding; }
bool& EffectViewSyncing() { return g_syncing; }
bool EffectListBox::LastExpandWasExpand() { return g_lastExpand; }
void EffectListBox::SetLastExpand(bool expanded) { g_lastExpand = expanded; }

// ---------------------------------------------------------------- rows

EffectListViewItem::EffectListViewItem(std::shared_ptr<IEffectItem> item, EffectListBox* owner)
    : item_(std::move(item)), owner_(owner) {
    if (item_) text_ = item_->GetName();
}

// The control starts from its defaults, dropping the place and check of an earlier one.
// UpdateRowControls then works out the state of all the row's attached controls, not just this
// one.
void EffectListViewItem::AttachMenuButton(int id, bool enabled) {
    menuButton_ = RowControl{};
    menuButton_.id = id;
    UpdateRowControls(enabled);
}

void EffectListViewItem::AttachCurveButton(int id, bool enabled) {
    curveButton_ = RowControl{};
    curveButton_.id = id;
    UpdateRowControls(enabled);
}

void EffectListViewItem::AttachColorField(int id, bool enabled) {
    colorField_ = RowControl{};
    colorField_.id = id;
    if (item_) colour_ = item_->GetCurveColor();
    UpdateRowControls(enabled);
}

void EffectListViewItem::AttachBackground(int id) {
    background_ = RowControl{};
    background_.id = id;
    background_.shown = id != -1 && item_ != nullptr;
    UpdateRowControls(true);
}

void EffectListViewItem::UpdateRowControls(bool enabled) {
    if (!item_) return;
    // The curve button and the colour field need an item with curve controls and at least one
    // keyframe, so both disappear at the next update after the keyframes are removed.
    const bool curveShown = enabled && item_->HasCurveControls() && item_->HasKeyframes();
    if (curveButton_.Exists()) {
        curveButton_.shown = curveShown;
        curveButton_.checked = enabled && item_->IsCurveShown();
    }
    if (colorField_.Exists()) colorField_.shown = curveShown;
    if (background_.Exists()) background_.shown = enabled;
    if (menuButton_.Exists()) menuButton_.shown = enabled;
}

bool EffectListViewItem::OnCommand(int id) {
    // Absent controls carry the id -1, so without this test such an id would match the first
    // control that was not attached.
    if (id == -1) return false;
    if (id == curveButton_.id) {
        if (!item_) return true;
        // The button toggles its own check before it reports the click.
        curveButton_.checked = !curveButton_.checked;
        const bool checked = curveButton_.checked;
        item_->ShowCurve(checked);
        // For a selected row the curve's selection follows the button as well; an unselected row
        // only shows or hides its curve.
        if (selected_) item_->SelectCurve(checked);
        return true;
    }
    if (id == colorField_.id) {
        int32_t chosen = 0;
        // A cancelled chooser leaves both the field and the item as they were, yet the command
        // still counts as handled.
        if (EffectViewUi().ChooseColor(colour_, kColorChooserFlags, chosen)) {
            colour_ = chosen;
            if (item_) item_->SetCurveColor(chosen);
        }
        return true;
    }
    if (id == menuButton_.id) {
        IEffectOverviewPage* page = ListOverviewPage();
        if (page == nullptr || owner_ == nullptr) return false;
        page->RevealItem(item_.get());
        // The chosen command may refresh the view and so remove this row. No member may be touched
        // once this call returns.
        owner_->ShowCurveMenu(this, menuButton_.rect.right, menuButton_.rect.bottom);
        return false;
    }
    return false;
}

bool EffectListViewItem::GetToolTipText(int id, std::string& text) const {
    if (id == -1) return false;
    if (id == curveButton_.id) {
        text = "Activates curve view in the arranger";
    } else if (id == colorField_.id) {
        text = "Changes the display color of the effects curve in the arranger";
    } else if (id == menuButton_.id) {
        text = "Openes a menu with additional options for editing effects";
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- list

EffectListViewItem* EffectListBox::AppendItem(std::unique_ptr<EffectListViewItem> row, EffectListViewItem* parent) {
    // The list takes ownership and overwrites the owner given at construction. Since rows are held
    // by unique_ptr, the returned pointer stays valid when the vector grows, until the row is
    // removed.
    if (!row) return nullptr;
    row->owner_ = this;
    row->parent_ = parent;
    auto& rows = parent != nullptr ? parent->children_ : rows_;
    rows.push_back(std::move(row));
    return rows.back().get();
}

// Compares addresses without dereferencing the argument, so it can be asked about a row that may
// already be gone.
bool EffectListBox::Contains(const EffectListViewItem* row) const {
    const auto all = RowsInOrder();
    return std::find(all.begin(), all.end(), row) != all.end();
}

void EffectListBox::RemoveItem(EffectListViewItem* row) {
    if (row == nullptr || !Contains(row)) return;
    // The row's whole subtree is destroyed with it, so the caret and menu pointers are checked
    // against each descendant, collapsed ones included, before the erase frees them.
    std::vector<EffectListViewItem*> gone{row};
    CollectInOrder(row->children_, gone, false);
    for (EffectListViewItem* r : gone) {
        if (r == caret_) caret_ = nullptr;
        if (r == menuRow_) menuRow_ = nullptr;
    }
    auto& rows = row->parent_ != nullptr ? row->parent_->children_ : rows_;
    rows.erase(std::remove_if(rows.begin(), rows.end(), [row](const auto& r) { return r.get() == row; }), rows.end());
}

void EffectListBox::RemoveAllItems() {
    caret_ = nullptr;
    menuRow_ = nullptr;
    rows_.clear();
}

EffectListViewItem* EffectListBox::FindByText(const std::string& text) const {
    for (EffectListViewItem* row : RowsInOrder()) {
        if (row->text_ == text) return row;
    }
    return nullptr;
}

EffectListViewItem* EffectListBox::GetFirstChildItem(EffectListViewItem* row) const {
    const auto& rows = row != nullptr ? row->children_ : rows_;
    return rows.empty() ? nullptr : rows.front().get();
}

// Depth first, each parent before its children. With a collapsed row A holding two rows and a row
// B after it, the full walk gives four rows and the shown walk two; once A is expanded, B moves
// from shown index 1 to 3.
void EffectListBox::CollectInOrder(const std::vector<std::unique_ptr<EffectListViewItem>>& rows,
                                   std::vector<EffectListViewItem*>& out, bool shownOnly) const {
    for (const auto& row : rows) {
        out.push_back(row.get());
        if (!shownOnly || row->expanded_) CollectInOrder(row->children_, out, shownOnly);
    }
}

std::vector<EffectListViewItem*> EffectListBox::RowsInOrder() const {
    std::vector<EffectListViewItem*> out;
    CollectInOrder(rows_, out, false);
    return out;
}

int EffectListBox::ShownRowCount() const {
    std::vector<EffectListViewItem*> out;
    CollectInOrder(rows_, out, true);
    return static_cast<int>(out.size());
}

int EffectListBox::ShownIndex(const EffectListViewItem* row) const {
    std::vector<EffectListViewItem*> out;
    CollectInOrder(rows_, out, true);
    const auto it = std::find(out.begin(), out.end(), row);
    return it == out.end() ? -1 : static_cast<int>(it - out.begin());
}

// The caret moves to the row even when the call deselects it. The callback comes last and only on
// a caret change, so it sees the finished selection and is not repeated for a click on the same
// row.
void EffectListBox::SelectRow(EffectListViewItem* row, bool select, bool add) {
    if (row == nullptr) return;
    if (!add) {
        for (EffectListViewItem* r : RowsInOrder()) r->selected_ = false;
    }
    row->selected_ = select;
    const bool moved = caret_ != row;
    caret_ = row;
    if (moved && onFocusChanged) onFocusChanged(row);
}

EffectListViewItem* EffectListBox::GetFirstSelectedItem() const {
    std::vector<EffectListViewItem*> out;
    CollectInOrder(rows_, out, true);
    for (EffectListViewItem* r : out) {
        if (r->selected_) return r;
    }
    return nullptr;
}

// The shown rows are collected anew at each call. A row that has been hidden or removed since the
// last step is not found, and the walk ends with null.
EffectListViewItem* EffectListBox::GetNextSelectedItem(EffectListViewItem* row) const {
    std::vector<EffectListViewItem*> out;
    CollectInOrder(rows_, out, true);
    auto it = std::find(out.begin(), out.end(), row);
    if (it == out.end()) return nullptr;
    for (++it; it != out.end(); ++it) {
        if ((*it)->selected_) return *it;
    }
    return nullptr;
}

void EffectListBox::SetItemChecked(EffectListViewItem* row, bool checked, bool notify) {
    // An unchanged state returns before the notification, so setting the same value twice switches
    // nothing.
    if (row == nullptr || row->checked_ == checked) return;
    row->checked_ = checked;
    if (notify) OnRowCheckChanged(row);
}

void EffectListBox::OnRowCheckChanged(EffectListViewItem* row) {
    std::shared_ptr<IEffectItem> item = row->GetItem();
    // The comparison with the item's own state stops a box that merely catches up with its item
    // from switching it again. While the view is syncing, the box changes alone.
    if (!item || item->IsActive() == row->checked_ || g_syncing) return;
    item->SetActive(row->checked_);
    // During a rebuild, or without a project, the item is still switched and only the redraw is
    // left out.
    if (!g_rebuilding && project_ != nullptr) EffectViewUi().RedrawPreview(project_, GetPlayCursorPosition(project_));
}

// Reaches the direct children only, and tells their items rather than the rows.
void EffectListBox::SetChildRowsVisible(EffectListViewItem* row, bool visible) {
    if (row == nullptr) return;
    for (const auto& child : row->children_) {
        if (child->item_) child->item_->SetRowVisible(visible);
    }
}

void EffectListBox::Expand(EffectListViewItem* row) {
    // Only group rows expand; for others the last-expand mark stays unchanged too. Without an
    // overview page the state still changes and just the relayout is skipped.
    if (row == nullptr || !row->CanHoldRows()) return;
    row->expanded_ = true;
    SetChildRowsVisible(row, true);
    if (IEffectOverviewPage* page = ListOverviewPage()) {
        page->RelayoutRows();
        page->RefreshTimeline();
    }
    g_lastExpand = true;
}

void EffectListBox::Collapse(EffectListViewItem* row) {
    if (row == nullptr) return;
    row->expanded_ = false;
    // Hidden rows are no longer selected.
    for (const auto& child : row->children_) child->selected_ = false;
    SetChildRowsVisible(row, false);
    if (IEffectOverviewPage* page = ListOverviewPage()) {
        page->RelayoutRows();
        page->RefreshTimeline();
    }
    g_lastExpand = false;
}

void EffectListBox::OnKeyDown(int key) {
    if (key == kVirtualKeyDelete) OnMenuCommand(kCmdDeleteEffects);
}

// The shared pointers keep the items alive even if a refresh removes their rows while a command is
// still working through the list.
std::vector<std::shared_ptr<IEffectItem>> EffectListBox::SelectedItems() const {
    std::vector<std::shared_ptr<IEffectItem>> items;
    for (EffectListViewItem* r = GetFirstSelectedItem(); r != nullptr; r = GetNextSelectedItem(r)) {
        if (std::shared_ptr<IEffectItem> item = r->GetItem()) items.push_back(std::move(item));
    }
    return items;
}

MenuModelItem EffectListBox::BuildCurveMenu() const {
    bool bound = false;
    // One bound item in the selection is enough for the check mark; an empty selection leaves it
    // off.
    for (const std::shared_ptr<IEffectItem>& item : SelectedItems()) bound = bound || item->IsBoundToLength();
    return MenuModelItem::Popup(
        "", {MenuModelItem::Command(kCmdDeleteEffects, "Delete effects"),
             MenuModelItem::Command(kCmdDeleteEffectsCurve, "Delete effects curve"),
             MenuModelItem::Command(kCmdCopyEffectsCurve, "Copy effects curve"),
             MenuModelItem::Command(kCmdInsertEffectsCurve, "Insert effects curve"),
             MenuModelItem::Command(kCmdCombineCurveWithLength, "Combine effects curve with object length",
                                    bound ? MENU_ITEM_CHECKED : 0),
             MenuModelItem::Command(kCmdLoadEffectsCurve, "Load effects curve..."),
             MenuModelItem::Command(kCmdSaveEffectsCurve, "Save effects curve...")});
}

void EffectListBox::ShowCurveMenu(EffectListViewItem* row, int x, int y) {
    if (row == nullptr) return;
    // OnMenuCommand takes its row from here, so it must be set before the command runs. A menu
    // closed without a choice answers 0 and clears it again, so that a later Delete key does not
    // find an old row.
    menuRow_ = row;
    const int command = EffectViewUi().TrackMenu(BuildCurveMenu(), x, y);
    if (command != 0) {
        OnMenuCommand(command);
    } else {
        menuRow_ = nullptr;
    }
}

void EffectListBox::Refresh() {
    if (IEffectOverviewPage* page = ListOverviewPage()) {
        page->RefreshTimeline();
        page->RefreshAllRows();
    }
}

void EffectListBox::OnMenuCommand(int command) {
    // The row may go while the command works (a refresh removes rows whose
    // effect is no longer changed): its item is held for the command.
    EffectListViewItem* row = menuRow_;
    // Cleared before any work, so a command arriving later without a menu has no row to act on.
    menuRow_ = nullptr;
    std::shared_ptr<IEffectItem> item = row != nullptr ? row->GetItem() : nullptr;
    auto updateRow = [this, row]() {
        // Contains has to come first: after a refresh the pointer may refer to a destroyed row,
        // and only a row still in the list may be used.
        if (row != nullptr && Contains(row)) row->UpdateRowControls(true);
    };
    switch (command) {
    case kCmdDeleteEffects:
    case kCmdDeleteEffectsCurve: {
        // The items are collected before the first one changes, so the set cannot shift during the
        // loop. The view is refreshed once for the whole batch, and then each registered page is
        // told which kind of deletion took place.
        const std::vector<std::shared_ptr<IEffectItem>> items = SelectedItems();
        for (const std::shared_ptr<IEffectItem>& i : items) {
            if (command == kCmdDeleteEffects) {
                i->Reset();
            } else {
                i->RemoveKeyframes();
            }
        }
        Refresh();
        ForEachPage([command](IEffectPage& page) {
            if (command == kCmdDeleteEffects) {
                page.OnEffectsDeleted();
            } else {
                page.OnCurvesDeleted();
            }
        });
        break;
    }
    case kCmdCopyEffectsCurve: {
        std::string path;
        if (!item || !GetCurveClipboardPath(path)) break;
        // A group writes one numbered file per curve it has: the files of an
        // earlier copy go first, so they cannot join this one.
        if (item->IsGroup()) RemoveCurveClipboardGroupFiles(path);
        item->SaveCurve(path);
        break;
    }
    case kCmdInsertEffectsCurve: {
        std::string path;
        if (!item || !GetCurveClipboardPath(path) || !IsCurveClipboardFile(path)) break;
        item->LoadCurve(path, 1);
        Refresh();
        updateRow();
        break;
    }
    case kCmdCombineCurveWithLength: {
        const EffectListViewItem* first = GetFirstSelectedItem();
        if (first == nullptr) break;
        const std::shared_ptr<IEffectItem> firstItem = first->GetItem();
        // The first selected item decides for all: if it is bound and a second one is not, both
        // end up unbound. A first row without an item counts as unbound, so the others become
        // bound.
        const bool state = firstItem ? !firstItem->IsBoundToLength() : true;
        for (const std::shared_ptr<IEffectItem>& i : SelectedItems()) i->SetBoundToLength(state);
        Refresh();
        break;
    }
    case kCmdLoadEffectsCurve:
    case kCmdSaveEffectsCurve: {
        if (!item) break;
        const bool load = command == kCmdLoadEffectsCurve;
        std::string path;
        // The dialog opens in its own default folder.
        const std::string folder;
        // Any answer other than 1, or an empty path, ends the command before the item is touched.
        if (ProjektSaveServices().ShowFileDialogById(path, load ? kLoadCurveTitle : kSaveCurveTitle, folder, "",
                                                     kCurveFileFilter, load ? 0 : kFileDialogSave) != 1 ||
            path.empty()) {
            break;
        }
        if (load) {
            std::error_code error;
            // The overload with an error code reports a missing or unreadable path as false
            // instead of throwing.
            if (!std::filesystem::is_regular_file(path, error)) break;
            item->LoadCurve(path, 1);
            Refresh();
            updateRow();
        } else {
            // "/x/curve" becomes "/x/curve.moc", while "/x/curve.v2" already has an extension and
            // is saved under that name.
            if (!HasExtension(path)) path += ".moc";
            item->SaveCurve(path);
            Refresh();
        }
        break;
    }
    default:
        break;
    }
}

}  // namespace vidcraft::video::effects
