// The tree-list control under the mouse and the keys: presses on expanders
// and check images, click selection, releases, double clicks, the right
// button, capture loss and key notifications.
#include <algorithm>

#include "gui/treelist/QZTreeListCtrl.h"
#include "platform/desktop/input.h"
#include "platform/resources/resources.h"
#include "platform/ui/input_state.h"
#include "platform/ui/keyboard.h"

namespace {

constexpr DWORD kTLStyleKeyNotify = 0x8000;
constexpr DWORD kTLStyleKeyTable = 0x1000;

}  // namespace

bool CQZTreeListCtrl::ExpanderToggle(TreeElement* item, POINT client) {
    if ((style_ & kTLStyleExpanders) == 0) return false;
    bool hasButton = item->children.count > 0;
    if ((style_ & kTLStyleChildrenOnDemand) != 0) hasButton = Notify(kTLNHasButton, reinterpret_cast<LPARAM>(item)) != 0;
    if (!hasButton || !IsOnButton(HandleOfTreeElement(item), client)) return false;
    ExpandEx(HandleOfTreeElement(item), TVE_TOGGLE, FALSE);
    BringChildrenIntoView(item);
    return true;
}

void CQZTreeListCtrl::BringChildrenIntoView(TreeElement* item) {
    if ((item->state & kTreeItemExpanded) == 0) return;
    ValidateLayout();
    const int h = std::max(1, RowHeight(item));
    const int from = smoothing_ ? requested_.y : scroll_.y;
    const int visible = static_cast<int>(GetVisibleCount());
    const int below = RowCount(HandleOfTreeElement(item), nullptr);
    const int row = (item->rect.top - from) / h + 1;  // counted from the top of the view
    const int rows = std::min(below, visible) + row - visible - 1;
    if (rows > 0) RequestVScroll(from + rows * h, true);
}

bool CQZTreeListCtrl::CheckToggle(TreeElement* item, POINT client) {
    if ((style_ & kTLStyleCheckBoxes) == 0 || (item->state & (kTreeItemChecked | kTreeItemUnchecked)) == 0) return false;
    if (!IsOnStateImage(HandleOfTreeElement(item), client)) return false;
    Notify(kTLNCheckToggling, 0);
    if (checkToggle_) {
        item->state ^= kTreeItemChecked | kTreeItemUnchecked;
        InvalidateItemsArea(false);
        NotifyItem(kTLNCheckToggled, item);
    }
    return true;
}

void CQZTreeListCtrl::OnLButtonDownEvent(UINT keyFlags, POINT client) {
    if (hotButton_ != kTLNoScrollButton) {
        ScrollButtonPress();
        return;
    }
    TreeElement* item = TreeElementFromHandle(HitTest(client.x, client.y, nullptr));
    lastPressed_ = item;
    if ((style_ & kTLStyleRubberBand) != 0 && item == nullptr && TLPtInRect(areas_.items, client)) {
        StartRubberBand(client);
    }
    if (item != nullptr) {
        if (ExpanderToggle(item, client) || CheckToggle(item, client)) return;
        if ((style_ & kTLStyleNoClickSelect) == 0) {
            ClickSelect(HandleOfTreeElement(item), keyFlags, 2, false);
            CollectSelection();
        }
    }
    leftDown_ = true;
    externalDrag_ = false;
    dragSelectScroll_ = movable_ || (exStyle_ & 0x1000000) != 0;
    NotifyItem(kTLNLButtonDown, item, &client);
    InvalidateItemsArea(false);
}

void CQZTreeListCtrl::OnLButtonUpEvent(UINT keyFlags, POINT client) {
    if (buttonPressed_) {
        ScrollButtonRelease();
        return;
    }
    if (!leftDown_) return;
    leftDown_ = false;
    dragSelectScroll_ = false;
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    if ((style_ & kTLStyleRubberBand) != 0 && rubber_.active) {
        EndRubberBand();
        return;
    }
    if (DropItems(client)) return;
    TreeElement* item = TreeElementFromHandle(HitTest(client.x, client.y, nullptr));
    InvalidateItemsArea(false);
    if (TLPtInRect(areas_.header, client) && m_hWnd != nullptr) Invalidate(TRUE);
    selection_.clear();  // the record's count is 0 after a release
    movable_ = false;
    NotifyItem(kTLNLButtonUp, item, &client);
    if ((style_ & kTLStyleNoClickSelect) == 0 && item != nullptr) {
        ClickSelect(HandleOfTreeElement(item), keyFlags, 2, true);
    }
}

void CQZTreeListCtrl::OnLButtonDblClkEvent(POINT client) {
    TreeElement* item = TreeElementFromHandle(HitTest(client.x, client.y, nullptr));
    if (item != nullptr && (viewMode_ == 0 || viewMode_ == 3)) {
        ExpandEx(HandleOfTreeElement(item), TVE_TOGGLE, FALSE);
        BringChildrenIntoView(item);
    } else if (item == nullptr && hotButton_ != kTLNoScrollButton) {
        // A double click on a scroll button steps once more.
        ScrollButtonPress();
        ScrollButtonRelease();
    }
    NotifyItem(kTLNLButtonDblClk, item, &client, nullptr, 1);
}

void CQZTreeListCtrl::OnMouseMoveEvent(UINT keys, POINT client) {
    if (!leaveTracked_ && m_hWnd != nullptr) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        leaveTracked_ = ::TrackMouseEvent(&track) != FALSE;
    }
    if (buttonPressed_) return;
    ScrollButtonMouseMove(client);
    if (!leftDown_) HoverMouseMove(client);
    else if ((style_ & kTLStyleRubberBand) != 0 && rubber_.active) MoveRubberBand(client);
    else DragFeedback(keys, client);
    // The owner's cursor for the point.
    POINT screen = client;
    if (m_hWnd != nullptr) ::ClientToScreen(m_hWnd, &screen);
    tagsTLCNItemsMessageData record;
    record.x = screen.x;
    record.y = screen.y;
    const LRESULT cursor = Notify(kTLNQueryCursor, reinterpret_cast<LPARAM>(&record));
    if (cursor != 0) ::SetCursor(reinterpret_cast<HCURSOR>(cursor));
}

bool CQZTreeListCtrl::OnHeaderNotify(const NMHDR* header, LRESULT& answer) {
    if ((style_ & kTLStyleHeader) == 0 || header == nullptr || header->idFrom != 1005) return false;
    const auto* record = reinterpret_cast<const NMHEADER*>(header);
    const auto orderOf = [this](int index) {
        HDITEM column{};
        column.mask = HDI_ORDER;
        return header_.GetItem(index, &column) ? column.iOrder : -1;
    };
    answer = 0;
    switch (header->code) {
        case HDN_BEGINDRAG: answer = orderOf(record->iItem) <= 1 ? 1 : 0; return true;
        case HDN_ENDDRAG: {
            const int columns = header_.GetItemCount();
            const int to = record->pitem != nullptr ? record->pitem->iOrder : -1;
            answer = (columns == 0 || orderOf(record->iItem) <= 1 || to < 2) ? 1 : 0;
            MarkLayoutInvalid();
            Invalidate(TRUE);
            return true;
        }
        case HDN_BEGINTRACK: answer = orderOf(record->iItem) == 0 ? 1 : 0; return true;
        case HDN_ITEMCLICK: Notify(kTLNHeaderClick, reinterpret_cast<LPARAM>(record)); return true;
        case HDN_ITEMCHANGED:
            MarkLayoutInvalid();
            Invalidate(TRUE);
            return true;
        case HDN_TRACK: Invalidate(TRUE); return true;
        default: return false;
    }
}

void CQZTreeListCtrl::DeleteSelection() {
    TreeElement* caret = FirstSelectedVisible(root_.get());
    if (caret == nullptr) return;
    CollectSelection();
    const std::vector<HTREEITEM> selected = selection_;
    tagsTLCNItemsMessageData record;
    record.count = static_cast<int32_t>(selected.size());
    record.items = selected.empty() ? nullptr : const_cast<HTREEITEM*>(selected.data());
    record.flags &= ~LPARAM{0x2};
    Notify(kTLNDeleteRequest, reinterpret_cast<LPARAM>(&record));
    if ((record.flags & 0x2) != 0) return;  // the owner keeps them
    HTREEITEM current = HandleOfTreeElement(caret);
    for (size_t n = 0; n < selected.size() && current != nullptr; ++n) {
        const HTREEITEM next = GetNextSelectedItem(current);
        DeleteItem(current);
        current = next;
    }
}

int CQZTreeListCtrl::TopLevelIndex(TreeElement* item) {
    int index = 0;
    for (TreeElement* e = root_->children.head; e != nullptr && e != item; e = e->next) ++index;
    return index;
}

void CQZTreeListCtrl::OnNavigationKey(UINT key) {
    TreeElement* caret = FirstSelectedVisible(root_.get());
    const bool extending = (style_ & kTLStyleMultiSelect) != 0 && (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    auto selectShown = [&](TreeElement* item, bool add) {
        if (item == nullptr) return;
        SelectItemImpl(item, add);
        EnsureVisible(HandleOfTreeElement(item));
    };
    TreeElement* first = root_->children.head;
    switch (key) {
        case VK_BACK:
            if (caret != nullptr && caret->parent != nullptr && caret->parent != root_.get()) {
                selectShown(caret->parent, false);
            }
            break;
        case VK_RETURN:
            if (caret != nullptr) ExpandEx(HandleOfTreeElement(caret), TVE_TOGGLE, FALSE);
            break;
        case VK_SPACE:
            if ((style_ & kTLStyleCheckBoxes) != 0 && caret != nullptr &&
                (caret->state & (kTreeItemChecked | kTreeItemUnchecked)) != 0) {
                caret->state ^= kTreeItemChecked | kTreeItemUnchecked;
                InvalidateItemsArea(true);
                NotifyItem(kTLNCheckToggled, caret);
            }
            break;
        case VK_PRIOR:
        case VK_NEXT: PageScroll(key == VK_NEXT, nullptr); break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: {
            const bool forward = key == VK_RIGHT || key == VK_DOWN;
            // Forward moves start after the run of selected items when extending.
            TreeElement* start = caret;
            if (forward && extending && caret != nullptr) {
                start = TreeElementFromHandle(GetNeighbourItem(HandleOfTreeElement(caret), 16));
            }
            const bool sideways = key == VK_LEFT || key == VK_RIGHT;
            if (start == nullptr || (sideways && viewMode_ != 1)) {
                selectShown(first, false);
                break;
            }
            if (viewMode_ != 1) {
                TreeElement* to = forward ? NextVisible(start) : PrevVisible(start);
                selectShown(to != nullptr ? to : start, extending);
                break;
            }
            // The cell grid: top-level items by index.
            const int perRow = std::max(1, ItemsWidth() / CellWidthForLayout());
            const int index = TopLevelIndex(start);
            int steps = 1;
            if (sideways && arrangement_ == 2) steps = static_cast<int>(GetVisibleCount());
            if (!sideways && arrangement_ == 1) steps = perRow;
            if (sideways && arrangement_ == 1) {
                // Left and Right stay on the caret's row.
                if (!forward && index % perRow == 0) break;
                if (forward && (index + 1) % perRow == 0) break;
            }
            TreeElement* to = start;
            for (int n = 0; n < steps && to != nullptr; ++n) to = forward ? to->next : to->prev;
            if (to != nullptr) selectShown(to, extending);
            else if (!sideways && arrangement_ != 1) selectShown(start, extending);  // stays on the caret
            break;
        }
        case VK_ADD:
        case VK_SUBTRACT:
            if (caret != nullptr) {
                ValidateLayout();
                const int from = smoothing_ ? requested_.y : scroll_.y;
                const int step = RowHeight(caret);
                const int to = from + (key == VK_ADD ? step : -step);
                if (key == VK_ADD ? to < ContentHeight() : to >= 0) RequestVScroll(to, true);
            }
            break;
        case VK_DELETE:
            if ((exStyle_ & 0x20) == 0) DeleteSelection();
            break;
        default: break;
    }
    InvalidateItemsArea(false);
}

LRESULT CQZTreeListCtrl::OnInputMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const UINT keys = static_cast<UINT>(wParam);
    switch (message) {
        case WM_LBUTTONDOWN:
            ::SetCapture(m_hWnd);
            ::SetFocus(m_hWnd);
            if (::GetFocus() == m_hWnd) OnLButtonDownEvent(keys, p);
            return 0;
        case WM_LBUTTONUP:
            OnLButtonUpEvent(keys, p);
            if (::GetCapture() == m_hWnd) ::ReleaseCapture();
            return 0;
        case WM_LBUTTONDBLCLK: OnLButtonDblClkEvent(p); return 0;
        case WM_CAPTURECHANGED:
            // Losing the mouse ends every tracking state: no release and no
            // drop follow.
            leftDown_ = false;
            dragSelectScroll_ = false;
            externalDrag_ = false;
            if (rubber_.active) {
                rubber_ = RubberBand{};
                if (m_hWnd != nullptr) Invalidate(FALSE);
            }
            EraseInsertMark();
            dropTarget_ = nullptr;
            ScrollButtonRelease();
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMoveEvent(keys, p);
            lastKeys_ = keys;
            lastMouse_ = p;
            return 0;
        case WM_MOUSELEAVE: {
            leaveTracked_ = false;
            POINT cursor;
            if (!::GetCursorPos(&cursor)) return 0;
            ::ScreenToClient(m_hWnd, &cursor);
            OnMouseMoveEvent(lastKeys_, cursor);
            return 0;
        }
        case WM_RBUTTONDOWN: {
            ::SetFocus(m_hWnd);
            TreeElement* item = TreeElementFromHandle(HitTest(p.x, p.y, nullptr));
            if (item != nullptr) ClickSelect(HandleOfTreeElement(item), keys, 4, false);
            CollectSelection();
            InvalidateItemsArea(false);
            NotifyItem(kTLNRButtonDown, item, &p);
            return 0;
        }
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK: {
            TreeElement* item = TreeElementFromHandle(HitTest(p.x, p.y, nullptr));
            if (message == WM_RBUTTONUP) InvalidateItemsArea(false);
            NotifyItem(message == WM_RBUTTONUP ? kTLNRButtonUp : kTLNRButtonDblClk, item, &p);
            return 0;
        }
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            if ((style_ & kTLStyleKeyNotify) != 0) {
                const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
                const bool system = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
                NotifyKey(down, static_cast<UINT>(wParam), LOWORD(lParam), lParam, system);
            }
            if ((style_ & kTLStyleKeyTable) != 0 && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)) {
                OnNavigationKey(static_cast<UINT>(wParam));
            }
            return 0;
        case WM_GETDLGCODE: return 4;  // every key
        case WM_NOTIFY: {
            LRESULT answer = 0;
            if (OnHeaderNotify(reinterpret_cast<const NMHDR*>(lParam), answer)) return answer;
            handled = false;
            return 0;
        }
        default: handled = false; return 0;
    }
}
