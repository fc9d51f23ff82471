// The list box under the mouse and the keys: presses and clicks with Shift
// and Ctrl, the selection event of one user action, the delayed rename,
// item drags out of the list and the hover that opens closed items, the
// navigation keys, sorting by header clicks, check marks through the tree
// and the column menu.
#include <algorithm>
#include <strings.h>

#include "gui/treelist/treelist_listbox.h"
#include "platform/afx/app.h"
#include "platform/text/utf8.h"
#include "platform/desktop/input.h"
#include "platform/desktop/menus.h"
#include "platform/resources/resources.h"
#include "platform/ui/cursors.h"
#include "platform/ui/input_state.h"
#include "platform/ui/keyboard.h"

namespace {

constexpr int kListboxHoverOpenTicks = 20;  // 20 ticks of 50 ms: one second
// Width in pixels of the strip around the items area in which a drag scrolls the list; farther out
// the drag timer stops.
constexpr int kListboxScrollBand = 40;
// Both ends of the command range belong to it, hence the + 1. PrepareColumnMenu renumbers no more
// entries than this.
constexpr int kListboxMenuEntries = static_cast<int>(kListboxColumnMenuLast - kListboxColumnMenuFirst + 1);
// Counted in bytes of the UTF-8 text, not in characters.
constexpr int kListboxColumnTextLimit = 256;

// The high bit of GetKeyState means the key is down; the low bit is only the toggle state and has
// to be masked out.
bool ListboxKeyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

// Right and bottom edges are outside, so an all-zero rectangle contains no point. The drag code
// relies on this: clearing dragThreshold_ makes every point count as having left the pressed item.
bool ListboxInside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// Expects client coordinates. A control that is not a CQZTreeListCtrl, or an item without an
// element, never counts as hit, so the press and click code then treats the point as an ordinary
// part of the item.
bool CQZ_QZTLCBaseListbox::HitStateImage(CQZ_QZTLCViewItem* item, POINT client) {
    auto* control = dynamic_cast<CQZTreeListCtrl*>(GetControl());
    if (control == nullptr || item == nullptr || item->GetElement() == nullptr) return false;
    // The view draws the item's state image in the control's state slot.
    bool shown = false;
    item->ShowsStateImage(&shown);
    return shown && control->IsOnStateImage(item->GetElement(), client);
}

// The flag is cleared even when there is no window left to kill the timer on, so it cannot stay
// set after the window is gone.
void CQZ_QZTLCBaseListbox::StopRenameTimer() {
    if (renameTimerRunning_ && m_hWnd != nullptr) KillTimer(kListboxRenameTimer);
    renameTimerRunning_ = false;
}

// ---- Press, click, double click ----

void CQZ_QZTLCBaseListbox::OnButtonDownNotify(tagsTLCNItemsMessageData* record) {
    // A new press ends a pending rename, so the first click of a new action cannot open the editor
    // for the previous one.
    StopRenameTimer();
    CQZ_QZTLCViewItem* item = RecordItem(record);
    if (item == nullptr) {
        // OnExternalDragNotify and OnExternalDropNotify refuse to work while this is set. It stays
        // set until the next press on an item or until OnClick clears it.
        pressedOutsideItem_ = true;
        return;
    }
    OnButtonDown(RecordPoint(record), item);
}

// Selects on press only if the item is not selected yet. A press on a selected item changes
// nothing in click mode 0 and leaves the decision to OnClick, so a multiple selection is still
// whole if the press turns into a drag.
void CQZ_QZTLCBaseListbox::OnButtonDown(POINT screen, CQZ_QZTLCViewItem* item) {
    CQZTreeListBaseV1_16* control = GetControl();
    // Cleared first, so a failing GetItemRect leaves an empty rectangle instead of that of an
    // earlier press.
    dragThreshold_ = RECT{0, 0, 0, 0};
    POINT client = screen;
    if (ControlWindow() != nullptr) ::ScreenToClient(ControlWindow(), &client);
    if (item != nullptr && control != nullptr) {
        RECT r{};
        if (control->GetItemRect(item->GetElement(), &r, FALSE)) {
            POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
            ::ClientToScreen(ControlWindow(), &topLeft);
            ::ClientToScreen(ControlWindow(), &bottomRight);
            // Kept in screen coordinates, because the drag and drop handlers test it against the
            // points of their records without converting them.
            dragThreshold_ = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
        }
    }
    if (item != nullptr && view_ != nullptr) {
        // In this mode each press toggles the item, and OnClick changes the selection only through
        // the state image.
        if (clickMode_ == 1) {
            SetItemSelected(item, !IsSelected(item), true);
            SendSelChange();
        } else if (!IsSelected(item) && !HitStateImage(item, client)) {
            const bool shift = ListboxKeyDown(VK_SHIFT);
            const bool ctrl = ListboxKeyDown(VK_CONTROL);
            // Without the multi-select style Shift has no effect here, and the press falls through
            // to the single selection below.
            if (shift && control != nullptr && (control->GetStyle() & kTLStyleMultiSelect) != 0) {
                CQZ_QZTLCViewItem* focus = GetFocusItem();
                if (focus != nullptr) {
                    SelectRange(item, focus);
                } else {
                    SelectSingle(item, true, false);
                    SetFocusItem(item);
                }
            } else {
                SelectSingle(item, true, ctrl);
                SetFocusItem(item);
            }
            // The release of this same press also arrives in OnClick. Without the flag, a Ctrl
            // press that has just added the item would be handled a second time there as a click
            // on a selected item.
            suppressNextClick_ = true;
            ChecksFollowSelection();
            SendSelChange();
        }
        pressedOutsideItem_ = false;
        itemDragStarted_ = false;
    } else {
        pressedOutsideItem_ = true;
    }
    CQZ_Sender sender = Sender();
    RaiseEach(0x20, [&](CQZ_QZTLCBaseListboxListener& l) { l.OnButtonDown(&sender, screen, item); });
}

void CQZ_QZTLCBaseListbox::OnButtonUpNotify(tagsTLCNItemsMessageData* record) {
    OnClick(RecordPoint(record), RecordItem(record));
}

// Completes what OnButtonDown left open: check marks, and clicks on items that were already
// selected at the press. If the press changed the selection itself, only the flags are reset and
// the listeners told.
void CQZ_QZTLCBaseListbox::OnClick(POINT screen, CQZ_QZTLCViewItem* item) {
    CQZTreeListBaseV1_16* control = GetControl();
    POINT client = screen;
    if (ControlWindow() != nullptr) ::ScreenToClient(ControlWindow(), &client);
    if (view_ != nullptr && item != nullptr) {
        if (!suppressNextClick_) {
            bool notify = false;
            const bool shift = ListboxKeyDown(VK_SHIFT);
            const bool ctrl = ListboxKeyDown(VK_CONTROL);
            if (HitStateImage(item, client)) {
                SetItemCheck(item, !IsChecked(item), true);
                if (control != nullptr) control->RedrawItem(item->GetElement());
                if (checksFollowSelection_) {
                    // The selected items are copied first, because SetItemSelected changes the
                    // very selection that GetNextSelectedItem walks through.
                    std::vector<CQZ_QZTLCViewItem*> selected;
                    for (CQZ_QZTLCViewItem* s = GetFirstSelectedItem(); s != nullptr; s = GetNextSelectedItem(s)) {
                        selected.push_back(s);
                    }
                    // Selection now mirrors the check marks: an item that lost its mark in
                    // SetItemCheck is deselected too.
                    for (CQZ_QZTLCViewItem* s : selected) SetItemSelected(s, IsChecked(s), true);
                    SetFocusItem(IsChecked(item) ? item : GetFirstSelectedItem());
                    notify = true;
                }
            } else if (IsSelected(item) && clickMode_ == 0) {
                if (shift) {
                    SelectRange(item, GetFocusItem() != nullptr ? GetFocusItem() : item);
                    notify = true;
                } else {
                    // The parent also hears of a release that narrows a
                    // multiple selection to the item.
                    const bool others = control != nullptr && control->GetSelectedCount() > 1;
                    // Has to be worked out before SelectSingle changes the count. With three items
                    // selected, a plain click on one of them gives 3 > 1 and an event; with only
                    // that item selected nothing changes and no event is sent.
                    notify = ctrl || others;
                    SelectSingle(item, !ctrl, ctrl);
                    if (!ctrl) SetFocusItem(item);
                }
                ChecksFollowSelection();
                // Only a plain click on an item that was selected before the press gets here,
                // since a selecting press sets suppressNextClick_. The wait is longer than the
                // double-click time, so that a second click can still cancel the rename.
                if (!shift && !ctrl && !itemDragStarted_ && m_hWnd != nullptr) {
                    SetTimer(kListboxRenameTimer, ::GetDoubleClickTime() + kListboxRenameExtraMs);
                    renameTimerRunning_ = true;
                    renamePoint_ = screen;
                }
            }
            dragThreshold_ = RECT{0, 0, 0, 0};
            if (notify) SendSelChange();
        }
        suppressNextClick_ = false;
    } else if (view_ != nullptr) {
        suppressNextClick_ = false;
        RECT window{};
        if (ControlWindow() != nullptr) ::GetWindowRect(ControlWindow(), &window);
        // A release with no item under it touches the selection only if it lies within the
        // control's window; one that ends elsewhere on the screen leaves the selection as it is.
        if (ListboxInside(window, screen)) {
            SetItemSelected(nullptr, false, false);
            SendSelChange();
        }
    }
    // These flags describe one press and must be reset on every path, or the next drag or rename
    // would be judged by the state of this one.
    pressedOutsideItem_ = false;
    itemDragStarted_ = false;
    CQZ_Sender sender = Sender();
    RaiseEach(0x40, [&](CQZ_QZTLCBaseListboxListener& l) { l.OnClick(&sender, screen, item); });
}

void CQZ_QZTLCBaseListbox::OnDoubleClickNotify(tagsTLCNItemsMessageData* record) {
    CQZ_QZTLCViewItem* item = RecordItem(record);
    const POINT screen = RecordPoint(record);
    // The record may carry no item; the point then decides which item was meant.
    if (item == nullptr && ControlWindow() != nullptr) {
        POINT client = screen;
        ::ScreenToClient(ControlWindow(), &client);
        item = ItemFromPoint(client);
    }
    OnDoubleClick(item, screen);
    // The first click of the pair may have started the timer in OnClick; it must not fire after
    // the double click has been handled.
    StopRenameTimer();
}

void CQZ_QZTLCBaseListbox::OnRightButtonDownNotify(tagsTLCNItemsMessageData* record) {
    StopRenameTimer();
    const POINT screen = RecordPoint(record);
    POINT client = screen;
    if (ControlWindow() != nullptr) ::ScreenToClient(ControlWindow(), &client);
    // The item is looked up from the point, not taken from the record.
    OnRightButtonDownItem(screen, ItemFromPoint(client));
}

// Brings focus and check marks in line with a changed selection, then reports it. The parameter
// tells the cause: for a mouse button the item under the cursor is preferred as focus, for
// anything else the first selected item gets it.
LRESULT CQZ_QZTLCBaseListbox::OnSelectionChanged(int how) {
    selectionEventSent_ = false;
    if (how != kSelectionByLeftButton && how != kSelectionByRightButton) {
        SetFocusItem(GetFirstSelectedItem());
        ChecksFollowSelection();
    } else {
        POINT screen{};
        ::GetCursorPos(&screen);
        POINT client = screen;
        if (ControlWindow() != nullptr) ::ScreenToClient(ControlWindow(), &client);
        CQZ_QZTLCViewItem* item = ItemFromPoint(client);
        // A Ctrl click may just have deselected the item under the cursor, and the focus should
        // not go to an item outside the selection.
        if (item == nullptr || !IsSelected(item)) item = GetFirstSelectedItem();
        SetFocusItem(item);
        // Left-button changes are not reported here, because OnButtonDown and OnClick call
        // SendSelChange themselves.
        if (how == kSelectionByRightButton) SendSelChange();
    }
    // The flag was cleared on entry and is tested again only now, so the listeners are skipped if
    // it was set during the work above.
    if (!selectionEventSent_) {
        selectionEventSent_ = true;
        CQZ_Sender sender = Sender();
        RaiseEach(0x8, [&](CQZ_QZTLCBaseListboxListener& l) { l.OnSelectionChanged(&sender, how); });
    }
    return 0;
}

// ---- Timers ----

void CQZ_QZTLCBaseListbox::OnTimer(uintptr_t id) {
    if (id == kListboxRenameTimer) {
        StopRenameTimer();
        // The item is looked up when the timer fires, so the rename applies to the first item
        // selected at that moment, not to a stored pointer that may have become stale.
        if (CQZ_QZTLCViewItem* first = GetFirstSelectedItem()) OnDelayedRename(first, renamePoint_);
        return;
    }
    if (id != kListboxDragTimer) return;
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr || ControlWindow() == nullptr) return;
    POINT screen{};
    ::GetCursorPos(&screen);
    POINT client = screen;
    ::ScreenToClient(ControlWindow(), &client);
    RECT items{};
    control->GetAreaRect(kTLAreaItems, &items);
    if (ListboxInside(items, client)) {
        // The test is for equality, so it succeeds once per count. If another item is under the
        // cursor at tick 20, that item is remembered and the count restarts; if it is still the
        // same one, it is opened. Later ticks do nothing until hoverTicks_ is set back to 0.
        if (++hoverTicks_ == kListboxHoverOpenTicks) {
            CQZ_QZTLCViewItem* under = ItemFromPoint(client);
            if (under != hoverItem_) {
                hoverItem_ = under;
                hoverTicks_ = 0;
            } else if (under != nullptr && !IsExpanded(under) && under->HasExpander()) {
                Expand(under, true);
            }
        }
        return;
    }
    // At least one pixel, so that a control reporting a height of 0 still scrolls.
    const int row = std::max(1, control->GetItemHeight());
    POINT scroll = control->GetScrollPos();
    bool near = true;
    // Vertical bands are tested first and win at the corners. With rows 18 high and items.bottom
    // at 300, a cursor at y = 310 scrolls down by 18 on each tick, while y = 340 is already past
    // the band.
    if (client.y < items.top && client.y >= items.top - kListboxScrollBand) {
        scroll.y -= row;
    } else if (client.y >= items.bottom && client.y < items.bottom + kListboxScrollBand) {
        scroll.y += row;
    } else if (client.x < items.left && client.x >= items.left - kListboxScrollBand) {
        scroll.x -= row;
    } else if (client.x >= items.right && client.x < items.right + kListboxScrollBand) {
        scroll.x += row;
    } else {
        near = false;
    }
    if (near) {
        // Only the lower bound is enforced here: scrolling up from position 5 by a row of 18 gives
        // 0, not -13.
        control->SetScrollPos(POINT{std::max<LONG>(0, scroll.x), std::max<LONG>(0, scroll.y)}, TRUE);
    } else {
        // Too far away to scroll. OnDragOverItem starts the timer again when the drag returns,
        // which works only because the flag is cleared together with the timer.
        KillTimer(kListboxDragTimer);
        dragTimerRunning_ = false;
    }
    control->ShowInsertMarkAt(-1, -1);
    SetHotItem(nullptr);
}

void CQZ_QZTLCBaseListbox::OnDragOverItem(POINT screen) {
    // Called repeatedly during a drag, so the timer is set only when it is not running; setting it
    // again on each move would keep postponing the next tick.
    if (m_hWnd != nullptr && !dragTimerRunning_) {
        SetTimer(kListboxDragTimer, kListboxDragTimerMs);
        dragTimerRunning_ = true;
    }
    POINT client = screen;
    if (ControlWindow() != nullptr) ::ScreenToClient(ControlWindow(), &client);
    CQZ_QZTLCViewItem* item = ItemFromPoint(client);
    // Only a closed item that can be opened restarts the hover count, and only when it is a new
    // one. Moving the mouse within the same item therefore does not delay its opening.
    if (item != nullptr && item->HasExpander() && !IsExpanded(item) && item != hoverItem_) {
        hoverItem_ = item;
        hoverTicks_ = 0;
    }
}

void CQZ_QZTLCBaseListbox::OnDragLeaveControl() {
    if (CQZTreeListBaseV1_16* control = GetControl()) control->ShowInsertMarkAt(-1, -1);
    if (dragTimerRunning_ && m_hWnd != nullptr) KillTimer(kListboxDragTimer);
    dragTimerRunning_ = false;
}

// ---- Item drags out of the control ----

CQZ_QZTLCDropContainer* CQZ_QZTLCBaseListbox::CreateDropContainer(tagsTLCNItemsMessageData* record) {
    std::vector<CQZ_QZTLCViewItem*> items;
    for (int i = 0; record != nullptr && record->items != nullptr && i < record->count; ++i) {
        items.push_back(ItemOf(record->items[i]));
    }
    return new CQZ_QZTLCDropContainer(items, static_cast<int>(controlId_), RecordPoint(record));
}

void CQZ_QZTLCBaseListbox::ReleaseDropContainer() {
    if (container_ == nullptr) return;
    CQZ_QZTLCDropContainer* container = container_;
    // The member is cleared before Release, so code that runs during the release no longer finds
    // the container through it.
    container_ = nullptr;
    container->Release();
}

// Answers a drag in progress: -1 means that it is not handled here, 0 that there is no special
// cursor, and any other value is the cursor handle. The container is created at the first valid
// notification and reused, with a new point, for the rest of the drag.
LRESULT CQZ_QZTLCBaseListbox::OnExternalDragNotify(tagsTLCNItemsMessageData* record) {
    if (record == nullptr || pressedOutsideItem_ || record->size != kListboxDragRecordSize) return -1;
    const POINT point = RecordPoint(record);
    // Movement within the pressed item does not yet count as a drag. Once the item has been left,
    // dragThreshold_ is emptied below, so returning to it does not stop the drag.
    if (ListboxInside(dragThreshold_, point)) return -1;
    if (container_ == nullptr && record->count >= 1 && record->items != nullptr) {
        container_ = CreateDropContainer(record);
        container_->AddRef();
    }
    UINT id = 0;
    if (container_ != nullptr) {
        container_->SetDragPoint(point);
        CQZ_QZTLCDropContainer* held = container_;
        // The extra reference keeps the container alive if GetDragCursorId drops the member's one.
        // If the Release afterwards returns 0, the object is gone and the member must not keep
        // pointing to it.
        held->AddRef();
        id = GetDragCursorId(held);
        if (held->Release() == 0) container_ = nullptr;
    }
    dragThreshold_ = RECT{0, 0, 0, 0};
    // Keeps OnClick from starting the delayed rename when the button is released after this drag.
    itemDragStarted_ = true;
    if (id == 0) return 0;
    // The handle is kept between notifications and loaded again only when the id changes.
    if (id != dragCursorId_ || dragCursor_ == nullptr) {
        dragCursor_ = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
        dragCursorId_ = id;
    }
    return reinterpret_cast<LRESULT>(dragCursor_);
}

void CQZ_QZTLCBaseListbox::OnExternalDropNotify(tagsTLCNItemsMessageData* record) {
    if (record == nullptr || pressedOutsideItem_) return;
    const POINT point = RecordPoint(record);
    if (record->size == kListboxDragRecordSize && record->count >= 1 && record->items != nullptr &&
        !ListboxInside(dragThreshold_, point) && container_ != nullptr) {
        CQZ_QZTLCDropContainer* held = container_;
        held->SetDragPoint(point);
        // OnItemsDropped may lead to ReleaseDropContainer; the local reference keeps the object
        // valid until the call returns.
        held->AddRef();
        OnItemsDropped(held);
        held->Release();
    }
    // Runs for a refused drop as well, so no container or cursor id is carried over into the next
    // drag. With the id at 0, the next nonzero id loads its cursor afresh.
    dragCursorId_ = 0;
    dragCursor_ = LoadCursor(nullptr, IDC_ARROW);
    dragThreshold_ = RECT{0, 0, 0, 0};
    ReleaseDropContainer();
}

// ---- Keys ----

bool CQZ_QZTLCBaseListbox::OnKeyDown(UINT key, UINT, UINT, LPARAM) {
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr) return false;
    const bool navigation = key == VK_PRIOR || key == VK_NEXT || key == VK_HOME || key == VK_END ||
                            key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
    if (!navigation) return false;
    HTREEITEM focus = focus_;
    HTREEITEM target = nullptr;
    // One row less than the visible count: with 20 visible rows a page moves 19. At least 1, so
    // the key still works in a very low window.
    const int page = std::max(1, static_cast<int>(control->GetVisibleCount()) - 1);
    auto step = [&](HTREEITEM from, bool forward, int count) {
        HTREEITEM at = from;
        for (int i = 0; i < count; ++i) {
            HTREEITEM next = forward ? control->GetNextVisibleItem(at) : control->GetPrevVisibleItem(at);
            // Stops at the last item reached instead of returning null, so paging beyond either
            // end lands on the first or last visible item.
            if (next == nullptr) break;
            at = next;
        }
        return at;
    };
    const HTREEITEM first = control->GetChildItem(TVI_ROOT);
    switch (key) {
        case VK_HOME: target = first; break;
        case VK_END: target = control->GetLastVisibleItem(); break;
        case VK_PRIOR: target = focus != nullptr ? step(focus, false, page) : first; break;
        case VK_NEXT: target = focus != nullptr ? step(focus, true, page) : first; break;
        case VK_UP: target = focus != nullptr ? step(focus, false, 1) : first; break;
        case VK_DOWN: target = focus != nullptr ? step(focus, true, 1) : first; break;
        // An open item is closed first; only a closed one passes the focus to its parent. At the
        // top level there is no parent and the key does nothing.
        case VK_LEFT:
            if (focus != nullptr && (control->GetItemState(focus) & kTreeItemExpanded) != 0) {
                control->Expand(focus, TVE_COLLAPSE);
                return true;
            }
            if (focus != nullptr) target = control->GetParentItem(focus);
            if (target == nullptr) return true;
            break;
        // The counterpart of the left key: the first press opens the item, the next moves to its
        // first child. Items without an expander ignore it.
        case VK_RIGHT: {
            CQZ_QZTLCViewItem* item = ItemOf(focus);
            if (item == nullptr || !item->HasExpander()) return true;
            if ((control->GetItemState(focus) & kTreeItemExpanded) == 0) {
                control->Expand(focus, TVE_EXPAND);
                return true;
            }
            target = control->GetChildItem(focus);
            if (target == nullptr) return true;
            break;
        }
        default: break;
    }
    CQZ_QZTLCViewItem* item = ItemOf(target);
    if (item == nullptr) return true;
    // Left and Right never extend the selection, even with Shift, since they move through levels
    // rather than along the rows.
    const bool extend = (key == VK_HOME || key == VK_END || key == VK_UP || key == VK_DOWN || key == VK_PRIOR ||
                         key == VK_NEXT) &&
                        ListboxKeyDown(VK_SHIFT) && focus != nullptr;
    if (extend) {
        SelectRange(item, ItemOf(focus));
    } else {
        SelectSingle(item, true, false);
    }
    // Set after the selection calls, because SelectRange needs the old focus as the other end of
    // the range.
    focus_ = target;
    control->EnsureVisible(target);
    return true;
}

// ---- Sorting ----

int CQZ_QZTLCBaseListbox::CompareItems(CQZ_QZTLCViewItem* first, CQZ_QZTLCViewItem* second, int, int) {
    if (first == nullptr || second == nullptr) return first == second ? 0 : (first == nullptr ? -1 : 1);
    return ::strcasecmp(first->GetText().c_str(), second->GetText().c_str());
}

void CQZ_QZTLCBaseListbox::OnHeaderColumnClick(NMHEADER* header) {
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr || header == nullptr || control->GetHeaderCtrl() == nullptr) return;
    HDITEM column{};
    column.mask = HDI_LPARAM;
    if (!control->GetHeaderCtrl()->GetItem(header->iItem, &column)) return;
    // The column's key is its lParam, not its position, so the comparison with sortKey_ stays
    // right when columns are added or removed.
    const int key = static_cast<int>(column.lParam);
    // A click on the current column with direction 0 gives 1, and the next click 0 again. Another
    // column starts with 0.
    SortBy(key, key == sortKey_ && sortDirection_ == 0 ? 1 : 0);
}

int CQZ_QZTLCBaseListbox::SortBy(int key, int direction) { return SortByColumn(key, direction, false); }

// A temporary sort arranges the items by the given key but afterwards restores the previous key
// and direction and sets sortPinned_. The next SortChildren sees that flag and goes back to the
// restored order.
int CQZ_QZTLCBaseListbox::SortByColumn(int key, int direction, bool temporary) {
    if (view_ == nullptr) return 0;
    // With sortPinned_ set, the stored key does not match the order on screen, so even an
    // unchanged key has to be sorted again.
    if (key == sortKey_ && direction == sortDirection_ && !sortPinned_) return 0;
    const int previousKey = sortKey_;
    const int previousDirection = sortDirection_;
    // Must be cleared before SortChildren, which otherwise would call SortBy and return here
    // without end.
    sortPinned_ = false;
    sortKey_ = key;
    sortDirection_ = direction;
    HCURSOR before = ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const int result = SortChildren(nullptr);
    ::SetCursor(before);
    if (CQZ_QZTLCViewItem* first = GetFirstSelectedItem()) {
        if (CQZTreeListBaseV1_16* control = GetControl()) control->EnsureVisible(first->GetElement());
    }
    if (temporary) {
        sortKey_ = previousKey;
        sortDirection_ = previousDirection;
        sortPinned_ = true;
    }
    return result;
}

// Sorts one level, with null standing for the top level, by detaching the children and inserting
// them again in the new order. Open children have their own levels sorted first; closed ones wait
// until OnItemExpanded.
int CQZ_QZTLCBaseListbox::SortChildren(CQZ_QZTLCViewItem* parent) {
    CQZTreeListBaseV1_16* control = GetControl();
    OnBeginSort();
    // Ends a temporary order. This sorts again from the top level, not only below the given
    // parent.
    if (sortPinned_) return SortBy(sortKey_, sortDirection_);
    if (control == nullptr) return OnEndSort();
    if (control->GetCount() > 1) {
        // The siblings are collected before anything is moved, because detaching them breaks the
        // chain that GetNextSibling follows.
        std::vector<CQZ_QZTLCViewItem*> children;
        for (CQZ_QZTLCViewItem* c = GetFirstChild(parent); c != nullptr; c = GetNextSibling(c)) {
            children.push_back(c);
        }
        for (CQZ_QZTLCViewItem* c : children) {
            if (ItemHasChildren(c) && IsExpanded(c)) SortChildren(c);
        }
        const int key = sortKey_;
        if (sortDirection_ == 0) {
            std::sort(children.begin(), children.end(), [&](CQZ_QZTLCViewItem* a, CQZ_QZTLCViewItem* b) {
                // Strictly greater here and strictly less below: std::sort needs equal items to
                // compare false both ways. It is not stable, so items with equal texts may change
                // places.
                return CompareItems(a, b, key, 0) > 0;
            });
        } else {
            std::sort(children.begin(), children.end(), [&](CQZ_QZTLCViewItem* a, CQZ_QZTLCViewItem* b) {
                return CompareItems(a, b, key, 1) < 0;
            });
        }
        if (children.size() >= 2) {
            CQZ_QZTLCViewItem* focus = GetFocusItem();
            // Detaching loses the selected state, so it is saved first. It is filled after the
            // sort, so selected[i] belongs to children[i].
            std::vector<bool> selected;
            for (CQZ_QZTLCViewItem* c : children) selected.push_back(IsSelected(c));
            for (CQZ_QZTLCViewItem* c : children) DetachItemQuiet(c, true);
            for (size_t i = 0; i < children.size(); ++i) {
                InsertItem(children[i], parent, nullptr);
                if (selected[i]) control->ModifyItemState(children[i]->GetElement(), TVIS_SELECTED, 0);
            }
            if (focus != nullptr) {
                SetItemSelected(focus, true, true);
                SetFocusItem(focus);
            }
        }
    }
    return OnEndSort();
}

void CQZ_QZTLCBaseListbox::OnItemExpanded(CQZ_QZTLCViewItem* item) {
    // Sorting can expand or insert items and so lead back here; the flag stops such nested calls.
    if (inItemExpanded_ || item == nullptr) return;
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr) return;
    inItemExpanded_ = true;
    HCURSOR before = ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // The control must not report the detaching and inserting done by the sort as if the user had
    // caused it. The target has to be set again afterwards, or the list box would get no more
    // notifications.
    control->SetNotifyTarget(0, nullptr);
    SortChildren(item);
    control->SetNotifyTarget(kListboxNotifyMessage, this);
    ::SetCursor(before);
    inItemExpanded_ = false;
}

// ---- Check marks ----

void CQZ_QZTLCBaseListbox::SetItemChecked(CQZ_QZTLCViewItem* item, bool checked, bool updateParent) {
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr || item == nullptr || item->GetElement() == nullptr || !CanCheckItem(item)) return;
    const UINT before = control->GetItemState(item->GetElement());
    UINT add = checked ? kListboxChecked : kListboxUnchecked;
    UINT remove = checked ? kListboxUnchecked : kListboxChecked;
    if (checksPropagate_ && updateParent) {
        int children = 0, marked = 0;
        for (CQZ_QZTLCViewItem* c = GetFirstChild(item); c != nullptr; c = GetNextSibling(c)) {
            ++children;
            marked += IsChecked(c) ? 1 : 0;
        }
        // With 1 of 3 children marked, a checked item gets both the checked and the partly-checked
        // bit; with 0 or 3 of 3, or when unchecking, the partly-checked bit is removed.
        if (checked && marked > 0 && marked < children) add |= kListboxPartlyChecked;
        else remove |= kListboxPartlyChecked;
    }
    control->ModifyItemState(item->GetElement(), add, remove);
    const UINT after = control->GetItemState(item->GetElement());
    // OnCheckChanged runs only for a real change of these two bits, while the listeners below are
    // told of each call that gets this far.
    if (((before ^ after) & (kListboxChecked | kListboxPartlyChecked)) != 0) OnCheckChanged(item);
    CQZ_Sender sender = Sender();
    RaiseEach(0x2000,
              [&](CQZ_QZTLCBaseListboxListener& l) { l.OnItemCheckChanged(&sender, item, checked, checksPropagate_); });
}

void CQZ_QZTLCBaseListbox::CheckSubtree(CQZ_QZTLCViewItem* item, bool checked) {
    for (CQZ_QZTLCViewItem* c = GetFirstChild(item); c != nullptr; c = GetNextSibling(c)) {
        // Children before their parent: SetItemChecked counts the marks one level down, so these
        // must already have their new values.
        CheckSubtree(c, checked);
        SetItemChecked(c, checked, true);
    }
}

// Works downwards if asked to, then on the item, then upwards through its ancestors. If A and B
// are checked and A is unchecked, B keeps the parent checked, now partly; unchecking B as well
// unchecks the parent. Ancestors are called without the subtree, so siblings keep their marks.
void CQZ_QZTLCBaseListbox::CheckRecursive(CQZ_QZTLCViewItem* item, bool checked, bool withSubtree) {
    if (item == nullptr) return;
    if (withSubtree) CheckSubtree(item, checked);
    SetItemChecked(item, checked, true);
    auto anyChildChecked = [&](CQZ_QZTLCViewItem* of) {
        for (CQZ_QZTLCViewItem* c = GetFirstChild(of); c != nullptr; c = GetNextSibling(c)) {
            if (IsChecked(c)) return true;
        }
        return false;
    };
    CQZ_QZTLCViewItem* parent = GetParentItem(item);
    if (checked) {
        // Children may refuse the mark through CanCheckItem. A parent with no checked child cannot
        // stay checked, so it is handled again as unchecked, which also updates its ancestors.
        if (ItemHasChildren(item) && !anyChildChecked(item)) {
            CheckRecursive(item, false, false);
            return;
        }
        if (parent != nullptr) CheckRecursive(parent, true, false);
    } else if (parent != nullptr) {
        CheckRecursive(parent, anyChildChecked(parent), false);
    }
}

// Entry point for a check by the user. With propagation on, checking a selected item gives the
// same mark to the other selected items; with it off, only the item itself changes.
void CQZ_QZTLCBaseListbox::SetItemCheck(CQZ_QZTLCViewItem* item, bool checked, bool withSubtree) {
    if (item == nullptr) return;
    if (!checksPropagate_) {
        SetItemChecked(item, checked, true);
        return;
    }
    CheckRecursive(item, checked, withSubtree);
    if (IsSelected(item)) {
        // Collected first, since the check callbacks may change the selection while it is being
        // walked.
        std::vector<CQZ_QZTLCViewItem*> others;
        for (CQZ_QZTLCViewItem* s = GetFirstSelectedItem(); s != nullptr; s = GetNextSelectedItem(s)) {
            if (s != item) others.push_back(s);
        }
        for (CQZ_QZTLCViewItem* s : others) CheckRecursive(s, checked, withSubtree);
    }
}

// ---- The column menu ----

bool CQZ_QZTLCBaseListbox::PrepareColumnMenu(POINT screen) {
    columnMenu_.reset();
    menuKeys_.clear();
    menuPoint_ = screen;
    CQZTreeListBaseV1_16* control = GetControl();
    if (control != nullptr && control->GetHeaderCtrl() != nullptr) {
        ::ScreenToClient(control->GetHeaderCtrl()->m_hWnd, &menuPoint_);
    }
    CMenu* menu = GetColumnMenu();
    if (menu == nullptr) return false;
    // The member takes ownership, so GetColumnMenu has to hand over a menu that nobody else
    // deletes.
    columnMenu_.reset(menu);
    const int count = std::min(menu->GetMenuItemCount(), kListboxMenuEntries);
    for (int p = 0; p < count; ++p) {
        const UINT key = menu->GetMenuItemID(p);
        menuKeys_.push_back(static_cast<int>(key));
        CString text;
        menu->GetMenuString(static_cast<UINT>(p), text, MF_BYPOSITION);
        const UINT ownerDrawn = menu->GetMenuState(static_cast<UINT>(p), MF_BYPOSITION) & MF_OWNERDRAW;
        // Removing and inserting at the same position keeps the later entries in place, so p
        // remains valid for the whole loop.
        menu->RemoveMenu(static_cast<UINT>(p), MF_BYPOSITION);
        menu->InsertMenu(static_cast<UINT>(p), MF_BYPOSITION | MF_STRING | ownerDrawn, kListboxColumnMenuFirst + p,
                         text.GetString());
    }
    CHeaderCtrl* header = control != nullptr ? control->GetHeaderCtrl() : nullptr;
    for (int p = 0; p < count && header != nullptr; ++p) {
        // Starts at 2 because the first two columns cannot be removed, so their entries get no
        // check mark. The others are marked when a column with their key is shown.
        for (int i = 2; i < header->GetItemCount(); ++i) {
            HDITEM column{};
            column.mask = HDI_LPARAM;
            if (header->GetItem(i, &column) && static_cast<int>(column.lParam) == menuKeys_[static_cast<size_t>(p)]) {
                menu->CheckMenuItem(kListboxColumnMenuFirst + static_cast<UINT>(p), MF_BYCOMMAND | MF_CHECKED);
            }
        }
    }
    return true;
}

void CQZ_QZTLCBaseListbox::ShowColumnMenu(POINT screen) {
    if (!PrepareColumnMenu(screen)) return;
    // The menu stays in columnMenu_ after tracking, because OnColumnMenuCommand still reads the
    // chosen entry's text from it.
    columnMenu_->TrackPopupMenu(TPM_LEFTALIGN, screen.x, screen.y, this);  // tracked with the left button
}

// Toggles the column of the chosen entry: one already in the header is deleted, a missing one is
// added at the right end. The view then reads the columns back from the header.
void CQZ_QZTLCBaseListbox::OnColumnMenuCommand(UINT id) {
    CQZTreeListBaseV1_16* control = GetControl();
    if (id < kListboxColumnMenuFirst || id > kListboxColumnMenuLast || control == nullptr) return;
    // The range check above guarantees that this unsigned subtraction cannot wrap around.
    const size_t position = id - kListboxColumnMenuFirst;
    if (position >= menuKeys_.size()) return;  // no such entry
    const int key = menuKeys_[position];
    CHeaderCtrl* header = control->GetHeaderCtrl();
    if (header == nullptr) return;
    for (int i = 0; i < header->GetItemCount(); ++i) {
        HDITEM column{};
        column.mask = HDI_LPARAM;
        if (header->GetItem(i, &column) && static_cast<int>(column.lParam) == key) {
            if (i >= 2) header->DeleteItem(i);  // the first two columns always stay
            view_->ReadBackColumns();
            return;
        }
    }
    CString text;
    if (columnMenu_ != nullptr) columnMenu_->GetMenuString(id, text, MF_BYCOMMAND);
    std::string name = text.GetString();
    // Cuts at a character boundary, so a long name does not end in half a UTF-8 sequence.
    if (name.size() > kListboxColumnTextLimit) name.resize(plat::Utf8CutPoint(name, kListboxColumnTextLimit));
    HDITEM column{};
    column.mask = HDI_WIDTH | HDI_TEXT | HDI_LPARAM;
    column.cxy = 100;
    // Points into name, which must stay alive and unchanged until InsertItem returns.
    column.pszText = name.data();
    // This key is what later header clicks, menu check marks and the search above use to recognise
    // the column.
    column.lParam = key;
    header->InsertItem(header->GetItemCount(), &column);
    view_->ReadBackColumns();
}
