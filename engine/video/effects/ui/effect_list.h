#pragma once
// The effect view's list: one row per effect item, with the curve menu and
// the row's four small controls (curve menu button, curve colour field, curve
// button, background beside the row). The list keeps its rows as a tree
// (size/position parameters under the size/position row) with check boxes,
// selection and expanded state; the windows of the rows come with the window
// layer, here each control keeps its id, shown state, place and check.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/effects/effect_items.h"
#include "model/effects/upright_format_menu.h"

namespace vidcraft::video::effects {

// The curve menu's commands.
inline constexpr int kCmdDeleteEffects = 36835;
inline constexpr int kCmdDeleteEffectsCurve = 36836;
inline constexpr int kCmdCopyEffectsCurve = 36837;
inline constexpr int kCmdInsertEffectsCurve = 36838;
inline constexpr int kCmdCombineCurveWithLength = 36874;
inline constexpr int kCmdLoadEffectsCurve = 36877;
inline constexpr int kCmdSaveEffectsCurve = 36878;

// File dialog texts of "Load effects curve..." / "Save effects curve...".
inline constexpr long kLoadCurveTitle = 3906;
inline constexpr long kSaveCurveTitle = 3903;
inline constexpr long kCurveFileFilter = 3904;

inline constexpr int kVirtualKeyDelete = 0x2E;

struct ControlRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const ControlRect&) const = default;
};

// One small window of a row.
struct RowControl {
    int id = -1;  // -1: absent
    bool shown = false;
    bool checked = false;
    ControlRect rect;
    bool Exists() const { return id != -1; }
};

class EffectListBox;

// Program-wide marks of the effect view's own work: while rows are rebuilt
// or refreshed a check-box change does not redraw the preview; while the
// view sets check boxes from the items a change does not switch the effect.
bool& EffectViewRebuilding();
bool& EffectViewSyncing();

class EffectListViewItem {
public:
    EffectListViewItem(std::shared_ptr<IEffectItem> item, EffectListBox* owner);

    std::shared_ptr<IEffectItem> GetItem() const { return item_; }
    const std::string& Text() const { return text_; }
    // A row can hold rows when its item is a group.
    bool CanHoldRows() const { return item_ && item_->IsGroup(); }

    void AttachMenuButton(int id, bool enabled);
    void AttachCurveButton(int id, bool enabled);
    void AttachColorField(int id, bool enabled);
    void AttachBackground(int id);
    // Shows the controls by the item's state; `enabled` false hides them all.
    void UpdateRowControls(bool enabled);
    // A command of one of the row's controls; false when the id is not the
    // row's (the menu button's command is passed on after it opened the menu).
    bool OnCommand(int id);
    bool OwnsControl(int id) const {
        return id != -1 && (id == curveButton_.id || id == menuButton_.id || id == colorField_.id || id == background_.id);
    }
    // The tool tip of one of the row's controls; false for other ids.
    bool GetToolTipText(int id, std::string& text) const;

    RowControl& MenuButton() { return menuButton_; }
    RowControl& CurveButton() { return curveButton_; }
    RowControl& ColorField() { return colorField_; }
    RowControl& Background() { return background_; }
    int32_t FieldColor() const { return colour_; }

    // Tree state, kept by the list.
    EffectListViewItem* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<EffectListViewItem>>& Children() const { return children_; }
    bool IsChecked() const { return checked_; }
    bool IsSelected() const { return selected_; }
    bool IsExpanded() const { return expanded_; }

private:
    friend class EffectListBox;
    friend class EffectViewDlg;

    std::shared_ptr<IEffectItem> item_;
    std::string text_;
    EffectListBox* owner_;
    RowControl curveButton_;
    RowControl menuButton_;
    RowControl colorField_;
    RowControl background_;
    int32_t colour_ = 0;
    EffectListViewItem* parent_ = nullptr;
    std::vector<std::unique_ptr<EffectListViewItem>> children_;
    bool checked_ = false;
    bool selected_ = false;
    bool expanded_ = false;
};

class EffectListBox {
public:
    EffectListBox() = default;
    EffectListBox(const EffectListBox&) = delete;
    EffectListBox& operator=(const EffectListBox&) = delete;

    // Rows. A null parent is the top level; answers the row kept.
    EffectListViewItem* AppendItem(std::unique_ptr<EffectListViewItem> row, EffectListViewItem* parent);
    // Removes the row with its child rows.
    void RemoveItem(EffectListViewItem* row);
    void RemoveAllItems();
    EffectListViewItem* FindByText(const std::string& text) const;
    // With no row the first top-level row.
    EffectListViewItem* GetFirstChildItem(EffectListViewItem* row) const;
    // Every row in list order, child rows after their parent.
    std::vector<EffectListViewItem*> RowsInOrder() const;
    // Rows shown: top-level rows and the rows of expanded parents.
    int ShownRowCount() const;
    // Index among the shown rows, -1 for a hidden row.
    int ShownIndex(const EffectListViewItem* row) const;

    // Selection (display order, inside expanded rows only). SelectRow makes
    // the row the caret row and, without `add`, the only selected row.
    void SelectRow(EffectListViewItem* row, bool select, bool add);
    EffectListViewItem* GetFirstSelectedItem() const;
    EffectListViewItem* GetNextSelectedItem(EffectListViewItem* row) const;
    EffectListViewItem* CaretRow() const { return caret_; }

    // Sets the row's check box; a change reaches OnRowCheckChanged when asked.
    void SetItemChecked(EffectListViewItem* row, bool checked, bool notify);
    // The user clicks the row's check box.
    void ClickCheckBox(EffectListViewItem* row) { SetItemChecked(row, !row->checked_, true); }

    void Expand(EffectListViewItem* row);
    void Collapse(EffectListViewItem* row);
    void SetChildRowsVisible(EffectListViewItem* row, bool visible);

    // Keys reaching the list's control: Delete runs "Delete effects".
    void OnKeyDown(int key);
    // A right click: the row under the point (null beside the rows) gets the menu.
    void OnRightClick(EffectListViewItem* row, int x, int y) { ShowCurveMenu(row, x, y); }
    // The curve menu for the row, as the user sees it.
    MenuModelItem BuildCurveMenu() const;
    void ShowCurveMenu(EffectListViewItem* row, int x, int y);
    void OnMenuCommand(int command);
    EffectListViewItem* MenuRow() const { return menuRow_; }

    // The arrangement whose preview a switched effect redraws.
    void SetProject(ProjektInfo* project) { project_ = project; }

    // The list's control has the keyboard focus.
    void SetFocused(bool on) { focused_ = on; }
    bool IsFocused() const { return focused_; }

    // Called when the caret row changes (the view offers it to the pages).
    std::function<void(EffectListViewItem*)> onFocusChanged;

    // The last expand or collapse of any list was an expand.
    static bool LastExpandWasExpand();
    static void SetLastExpand(bool expanded);

private:
    void OnRowCheckChanged(EffectListViewItem* row);
    std::vector<std::shared_ptr<IEffectItem>> SelectedItems() const;
    void Refresh();
    void CollectInOrder(const std::vector<std::unique_ptr<EffectListViewItem>>& rows,
                        std::vector<EffectListViewItem*>& out, bool shownOnly) const;
    bool Contains(const EffectListViewItem* row) const;

    std::vector<std::unique_ptr<EffectListViewItem>> rows_;
    EffectListViewItem* caret_ = nullptr;
    EffectListViewItem* menuRow_ = nullptr;
    bool focused_ = false;
    ProjektInfo* project_ = nullptr;
};

}  // namespace vidcraft::video::effects
