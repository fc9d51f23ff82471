// Dragging in the tree-list control: the selection record a press collects,
// the rubber band, drag feedback with its insertion marks, the drop that
// moves items and the automatic scrolling while the button is held. Drops
// from other programs reach the control through its drop target, not here.
#include <algorithm>
#include <cstdlib>

#include "gui/treelist/QZTreeListCtrl.h"
#include "platform/desktop/input.h"
#include "platform/ui/input_state.h"

namespace {


// Puts the corners in order, since the band can be pulled in any direction: (50,40) and (10,60)
// give left 10, top 40, right 50, bottom 60.
RECT NormalisedBand(POINT a, POINT b) {
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// An XOR frame one pixel wide: drawn twice it is gone.
void InvertFrame(HDC dc, const RECT& r, COLORREF colour) {
    // An empty rectangle draws nothing, so the first erase of a new band, whose `drawn` is all
    // zero, has no effect.
    if (r.right <= r.left || r.bottom <= r.top) return;
    HBRUSH brush = ::CreateSolidBrush(colour);
    HGDIOBJ old = ::SelectObject(dc, brush);
    const int w = r.right - r.left, h = r.bottom - r.top;
    ::PatBlt(dc, r.left, r.top, w, 1, PATINVERT);
    // No pixel may be inverted twice in one call, or it would vanish. In a frame one pixel high,
    // top and bottom are the same row, so only one is drawn.
    if (h > 1) ::PatBlt(dc, r.left, r.bottom - 1, w, 1, PATINVERT);
    // The sides leave out the corner pixels, which the top and bottom rows already cover: at a
    // height of 5 they are 3 pixels long.
    if (h > 2) {
        ::PatBlt(dc, r.left, r.top + 1, 1, h - 2, PATINVERT);
        if (w > 1) ::PatBlt(dc, r.right - 1, r.top + 1, 1, h - 2, PATINVERT);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(brush);
}

}  // namespace

// ---- The selection record ----

void CQZTreeListCtrl::CollectSelection() {
    RebuildSelectionRecord();
    movable_ = false;
    // One item with kTreeItemAcceptsDrop is enough to make the drag movable. DropItems tests the
    // items again one by one.
    for (HTREEITEM h : selection_) movable_ = movable_ || (TreeElementFromHandle(h)->state & kTreeItemAcceptsDrop) != 0;
    markDrawn_ = false;
    dropTarget_ = nullptr;
}

// Finds the item at a zero-based position. Past the end it returns false with *out null and
// records no error, unlike a negative index.
bool CQZTreeListCtrl::FindItemAtPosition(int index, TreeElement** out) {
    if (out == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return false;
    }
    *out = nullptr;
    if (index < 0) {
        RecordError(E_INVALIDARG, __LINE__);
        return false;
    }
    TreeElement* e = root_->children.head;
    if (viewMode_ == 0) {
        // In mode 0, position 0 is the first shown item, and the count follows open branches. The
        // other modes count top-level items only, hidden ones included.
        if (e != nullptr && (e->state & kTreeItemShown) == 0) e = NextVisible(e);
        for (int n = 0; n < index && e != nullptr; ++n) e = NextVisible(e);
    } else {
        for (int n = 0; n < index && e != nullptr; ++n) e = e->next;
    }
    *out = e;
    return e != nullptr;
}

// ---- Rubber band ----

void CQZTreeListCtrl::StartRubberBand(POINT client) {
    // Both corners are kept in content coordinates, so the anchor stays on the same content when
    // the view scrolls.
    rubber_.anchor = rubber_.current = ClientToContent(client);
    rubber_.active = true;
    rubber_.drawn = RECT{0, 0, 0, 0};
}

void CQZTreeListCtrl::MoveRubberBand(POINT client) {
    if (!rubber_.active) return;
    rubber_.current = ClientToContent(client);
    UpdateRubberBand();
}

// Makes the selection match the band: items it touches are selected and all others deselected.
// `active` is not tested here, so callers use it only while a band exists.
void CQZTreeListCtrl::UpdateRubberBand() {
    const RECT band = NormalisedBand(rubber_.anchor, rubber_.current);
    bool changed = false;
    std::vector<TreeElement*> stack{root_.get()};
    while (!stack.empty()) {
        TreeElement* parent = stack.back();
        stack.pop_back();
        for (TreeElement* e = parent->children.head; e != nullptr; e = e->next) {
            RECT overlap;
            const bool inside = TLIntersectRect(overlap, band, e->rect);
            const uint32_t before = e->state;
            if (inside) e->state |= kTreeItemSelected;
            else e->state &= ~kTreeItemSelected;
            // Comparing the state before and after avoids a notification and a full repaint for
            // each mouse move that changes no item.
            changed = changed || e->state != before;
            if (e->children.head != nullptr) stack.push_back(e);
        }
    }
    if (changed) {
        if ((style_ & kTLStyleNoSelectionRecord) == 0) RebuildSelectionRecord();
        NotifySelectionChanged(8);
        InvalidateItemsArea(true);  // the pass draws the band
        return;
    }
    if (m_hWnd == nullptr) return;
    HDC dc = ::GetDC(m_hWnd);
    // With no item changed there is no repaint, so the old frame is still on screen and is
    // inverted away before the new one is drawn.
    DrawRubberBand(dc, true);
    ::ReleaseDC(m_hWnd, dc);
}

// The last update needs the corners, so it comes before the reset. The repaint then takes the
// frame off the screen.
void CQZTreeListCtrl::EndRubberBand() {
    UpdateRubberBand();
    rubber_ = RubberBand{};
    if (m_hWnd != nullptr) Invalidate(FALSE);
}

void CQZTreeListCtrl::DrawRubberBand(HDC dc, bool erase) {
    if (!rubber_.active) return;
    RECT band = NormalisedBand(rubber_.anchor, rubber_.current);
    // Turns content into client coordinates: with the items area at 10 and a scroll of 100,
    // content x 120 becomes 30.
    band = TLOffsetRect(band, areas_.items.left - scroll_.x, areas_.items.top - scroll_.y);
    RECT cut{0, 0, 0, 0};
    TLIntersectRect(cut, band, areas_.items);
    // `erase` is only right while the old frame is still on screen. After a repaint it is gone,
    // and inverting it again would draw it.
    if (erase) InvertFrame(dc, rubber_.drawn, treeLineColor_);
    InvertFrame(dc, cut, treeLineColor_);
    // Keeps the frame exactly as drawn. It cannot be worked out later, because the band or the
    // scroll position may have changed by then.
    rubber_.drawn = cut;
    ++rubberBandDraws_;
}

// ---- Drag feedback and insertion marks ----

void CQZTreeListCtrl::SetDragCursor(bool drop) {
    // Entry 0 is the cursor for a possible drop, entry 1 for none. Unless both exist, the cursor
    // is left alone.
    if (dragCursors_[0] != nullptr && dragCursors_[1] != nullptr) ::SetCursor(dragCursors_[drop ? 0 : 1]);
}

// The pixels under a mark are not saved, so it is removed by repainting. UpdateWindow does this at
// once; a later paint would wipe out the next mark, which is drawn directly on the window.
void CQZTreeListCtrl::EraseInsertMark() {
    if (!markDrawn_) return;
    markDrawn_ = false;
    if (m_hWnd == nullptr) return;
    Invalidate(FALSE);
    UpdateWindow();
}

void CQZTreeListCtrl::DrawMarkLines(bool horizontal, int at) {
    if (m_hWnd == nullptr) return;
    HDC dc = ::GetDC(m_hWnd);
    for (int line = 0; line < 2; ++line) {
        if (horizontal) {
            // Sets every second pixel, starting at an odd position: a left edge of 10 starts at
            // 11, and so does one of 11.
            for (int x = areas_.items.left | 1; x < areas_.items.right; x += 2) ::SetPixel(dc, x, at + line, insertMarkColor_);
        } else {
            for (int y = areas_.items.top | 1; y < areas_.items.bottom; y += 2) ::SetPixel(dc, at + line, y, insertMarkColor_);
        }
    }
    ::ReleaseDC(m_hWnd, dc);
    markDrawn_ = true;
}

void CQZTreeListCtrl::DragFeedback(UINT keys, POINT client) {
    if (selectionStale_) RebuildSelectionRecord();  // items went during the drag
    if ((exStyle_ & 0x400) != 0 && lastPressed_ != nullptr &&
        TreeElementFromHandle(HitTest(client.x, client.y, nullptr)) == lastPressed_) {
        return;
    }
    const bool inItems = TLPtInRect(areas_.items, client);
    // Outside the items area, with nothing movable or with Shift or Control held, the owner is
    // told of the drag and no insertion mark is drawn.
    if (!inItems || !movable_ || (keys & (MK_SHIFT | MK_CONTROL)) != 0) {
        if ((style_ & kTLStyleNoExternalDrag) != 0) return;
        POINT screen = client;
        if (m_hWnd != nullptr) ::ClientToScreen(m_hWnd, &screen);
        tagsTLCNItemsMessageData record;
        record.count = static_cast<int32_t>(selection_.size());
        // Points into selection_ itself, so the array holds only until the record is rebuilt.
        record.items = selection_.empty() ? nullptr : selection_.data();
        record.x = screen.x;
        record.y = screen.y;
        const LRESULT cursor = Notify(kTLNExternalDrag, reinterpret_cast<LPARAM>(&record));
        if ((style_ & kTLStyleOwnerCursor) != 0) {
            if (cursor != 0) ::SetCursor(reinterpret_cast<HCURSOR>(cursor));
        } else {
            SetDragCursor(notifyMessage_ != 0);
        }
        // Remembered for DropItems, which reports an external drop only after such a drag was
        // announced.
        externalDrag_ = true;
        return;
    }
    POINT p{client.x + scroll_.x, client.y + scroll_.y};
    const bool atPoint = (style_ & (kTLStyleMarkAtPoint | kTLStyleMarkAtPoint2)) != 0;
    // Moves the switch between two marks to the middle of a row. With rows of 20, an area top of 0
    // and no scroll, y 29 becomes 19 and marks the top, while y 35 becomes 25 and marks the gap
    // above row 1.
    if (!atPoint) p.y -= RowHeight(nullptr) / 2;
    EraseInsertMark();
    if (arrangement_ == 1 && atPoint) {
        ShowInsertMarkAt(p.x, p.y);
        return;
    }
    TreeElement* first = root_->children.head;
    const auto accepts = [](TreeElement* e) { return e != nullptr && (e->state & kTreeItemAcceptsDrop) != 0; };
    if (arrangement_ == 1) {
        const int h = std::max(1, RowHeight(nullptr));
        const int r = p.y > areas_.items.top ? (p.y - 1) / h : 0;
        if (r > 0) {
            TreeElement* target = nullptr;
            FindItemAtPosition(r, &target);
            // The target is the item the drop goes in front of. It is set even when it does not
            // accept, and then no mark is drawn.
            dropTarget_ = HandleOfTreeElement(target);
            if (accepts(target)) DrawMarkLines(true, r * h + areas_.items.top - scroll_.y + 1);
        } else {
            dropTarget_ = TVI_FIRST;
            if (accepts(first)) DrawMarkLines(true, areas_.items.top);
        }
    } else {
        const int w = CellWidthForLayout();
        const int k = p.x > areas_.items.left ? (p.x - 1) / w : 0;
        if (k == 0) {
            dropTarget_ = TVI_FIRST;
            if (accepts(first)) DrawMarkLines(false, areas_.items.left);
        } else if (k < RowCount(nullptr, nullptr)) {
            TreeElement* target = nullptr;
            FindItemAtPosition(k, &target);
            dropTarget_ = HandleOfTreeElement(target);
            if (accepts(target)) DrawMarkLines(false, areas_.items.left + k * w - scroll_.x + 1);
        } else {
            // Beyond the last column the drop goes to the end, with the mark at the right edge of
            // the last item.
            dropTarget_ = TVI_LAST;
            TreeElement* last = root_->children.tail;
            if (accepts(last)) DrawMarkLines(false, areas_.items.left + last->rect.right - scroll_.x);
        }
    }
    // The old mark was erased above, so the flag is set only if this call has drawn one.
    SetDragCursor(markDrawn_);
}

void CQZTreeListCtrl::ShowInsertMarkAt(int x, int y) {
    EraseInsertMark();
    TreeElement* firstSelected = FirstSelectedVisible(root_.get());
    // The starting rectangle is the first selected item's. It is used for the mark when the
    // pointer's cell offers no accepting place.
    RECT mark = firstSelected != nullptr
                    ? TLOffsetRect(firstSelected->rect, areas_.items.left - scroll_.x, areas_.items.top - scroll_.y)
                    : RECT{0, 0, 0, 0};
    const int cellW = CellWidthForLayout();
    const int h = std::max(1, RowHeight(nullptr));
    int column = x > areas_.items.left ? x / cellW : 0;
    int row = y > areas_.items.top ? y / h : 0;
    TreeElement* first = root_->children.head;
    TreeElement* last = root_->children.tail;
    const auto accepts = [](TreeElement* e) { return e != nullptr && (e->state & kTreeItemAcceptsDrop) != 0; };
    const int rows = RowCount(nullptr, nullptr);
    const int lastColumn = last != nullptr ? last->rect.left / cellW : 0;
    const int lastRow = std::max(0, rows - 1);
    // Right of the last item's column the last row has no items, so the row above is used: with
    // last row 3, row 3 becomes 2.
    if (column > lastColumn && row >= lastRow) row = std::max(0, lastRow - 1);
    else if (row > lastRow) row = lastRow;
    bool place = false;
    if (column == 0 && row == 0) {
        dropTarget_ = TVI_FIRST;
        if (accepts(first)) {
            mark = RECT{areas_.items.left, areas_.items.top, areas_.items.left + 2, areas_.items.top + h};
            place = true;
        }
    } else if (last != nullptr && row == lastRow && column == lastColumn) {
        dropTarget_ = TVI_LAST;
        if (accepts(last)) {
            const int left = areas_.items.left + last->rect.left - scroll_.x;
            const int top = areas_.items.top + last->rect.top - scroll_.y;
            mark = RECT{left, top, left + 2, top + h};
            place = true;
        }
    } else {
        const int perRow = std::max(1, ItemsWidth() / cellW);
        TreeElement* target = nullptr;
        // Cells are numbered row by row: with 4 to a row, column 2 in row 1 is position 6.
        FindItemAtPosition(column + row * perRow, &target);
        dropTarget_ = HandleOfTreeElement(target);
        if (accepts(target)) {
            const int left = areas_.items.left + column * cellW - scroll_.x;
            const int top = areas_.items.top + row * h - scroll_.y;
            mark = RECT{left, top, left + 2, top + h};
            place = true;
        }
    }
    // With no accepting place the mark becomes a 2-pixel stripe at the first selected item, and
    // without a selection it becomes empty and is not drawn.
    if (!place) mark = RECT{mark.left, mark.top, mark.left + 2, mark.top + h};
    if (firstSelected == nullptr && !place) mark = RECT{0, 0, 0, 0};
    if (mark.right > mark.left && mark.bottom > mark.top && m_hWnd != nullptr) {
        if ((exStyle_ & 0x10) != 0) {
            tagsTLCNDrawMessageData record;
            HDC dc = ::GetDC(m_hWnd);
            record.dc = dc;
            record.draw = mark;
            record.item = dropTarget_;
            Notify(kTLNDrawInsertMark, reinterpret_cast<LPARAM>(&record));
            ::ReleaseDC(m_hWnd, dc);
        } else {
            HDC dc = ::GetDC(m_hWnd);
            HBRUSH brush = ::CreateSolidBrush(insertMarkColor_);
            ::FillRect(dc, &mark, brush);
            ::DeleteObject(brush);
            ::ReleaseDC(m_hWnd, dc);
        }
        // Set for a mark drawn by the owner as well, so that EraseInsertMark repaints over it too.
        markDrawn_ = true;
    }
    if (dragCursors_[0] != nullptr) ::SetCursor(dragCursors_[0]);
}

// ---- Drop ----

bool CQZTreeListCtrl::DropItems(POINT client) {
    if (selectionStale_) RebuildSelectionRecord();  // items went during the drag
    if (!TLPtInRect(areas_.items, client) || !movable_) {
        if (externalDrag_ && (style_ & kTLStyleNoExternalDrag) == 0) {
            POINT screen = client;
            if (m_hWnd != nullptr) ::ClientToScreen(m_hWnd, &screen);
            tagsTLCNItemsMessageData record;
            record.count = static_cast<int32_t>(selection_.size());
            record.items = selection_.empty() ? nullptr : selection_.data();
            record.x = screen.x;
            record.y = screen.y;
            Notify(kTLNExternalDrop, reinterpret_cast<LPARAM>(&record));
        }
        return false;
    }
    if (dropTarget_ == nullptr || selection_.empty()) return false;
    HTREEITEM after = nullptr;
    TreeElement* parent = nullptr;
    if (dropTarget_ == TVI_FIRST || dropTarget_ == TVI_LAST) {
        after = dropTarget_;
        // For the two ends the list is that of the first selected item's parent, not necessarily
        // the top level.
        parent = TreeElementFromHandle(selection_.front())->parent;
    } else {
        TreeElement* target = TreeElementFromHandle(dropTarget_);
        // In front of the target means behind its previous sibling: with A, B, C and target C,
        // `after` is B. For the first child it is null, which becomes TVI_FIRST when inserting.
        after = HandleOfTreeElement(target->prev);
        parent = target->parent;
    }
    const bool moveAll = (style_ & (kTLStyleMoveAll | kTLStyleMarkAtPoint)) != 0;
    // A copy, because notification receivers can cause selection_ to be rebuilt while the loop
    // runs.
    const std::vector<HTREEITEM> moving = selection_;
    const HTREEITEM parentHandle = parent == root_.get() ? TVI_ROOT : HandleOfTreeElement(parent);
    int moved = 0;
    HTREEITEM firstLanded = nullptr;
    for (size_t i = 0; i < moving.size() && dropTarget_ != nullptr; ++i) {
        TreeElement* item = TreeElementFromHandle(moving[i]);
        // A receiver called in an earlier round may have taken this item out of the tree.
        if (!ContainsItem(root_.get(), item)) continue;
        TreeElement* target = TreeElementFromHandle(dropTarget_);
        bool accepting = false;
        if (dropTarget_ == TVI_FIRST) accepting = item->parent->children.head != nullptr &&
                                                  (item->parent->children.head->state & kTreeItemAcceptsDrop) != 0;
        else if (dropTarget_ == TVI_LAST) accepting = item->parent->children.tail != nullptr &&
                                                     (item->parent->children.tail->state & kTreeItemAcceptsDrop) != 0;
        else accepting = target != nullptr && (target->state & kTreeItemAcceptsDrop) != 0;
        // The position it goes after: the last top-level item for after-last,
        // before-first when there is none.
        HTREEITEM second = after == TVI_LAST ? HandleOfTreeElement(root_->children.tail) : after;
        if (second == nullptr) second = TVI_FIRST;
        // Read anew in each round, because the DetachItem below raises the counter too.
        const uint64_t removals = removals_;
        NotifyItem(kTLNItemMoving, item, nullptr, second, 0, reinterpret_cast<LPARAM>(parentHandle));
        if (removals_ != removals) break;  // the owner removed items: the drop ends here
        // Skips an item that would be placed behind itself, that is the new parent or the target,
        // or that may not move. Without dragMove_ the owner gets the notifications but nothing is
        // moved here.
        if (moving[i] == after || item == parent || item == target || !accepting ||
            (item->state & kTreeItemAcceptsDrop) == 0 || !dragMove_) {
            continue;
        }
        // Detaching also resets dropTarget_ through ForgetRememberedItems, so it must be set again
        // below for the loop to continue.
        DetachItem(moving[i]);
        InsertExistingItem(moving[i], parentHandle, after != nullptr ? after : TVI_FIRST);
        ++moved;
        HTREEITEM landed = after == TVI_LAST ? HandleOfTreeElement(item->prev) : after;
        if (landed == nullptr) landed = TVI_FIRST;
        if (moving.size() == 1) {
            NotifyItem(kTLNItemsMoved, item, nullptr, landed);
        } else if (firstLanded == nullptr) {
            firstLanded = landed;
        }
        if (moveAll) {
            // The next item goes behind the one just moved, which keeps their order: moving X and
            // Y in front of C in A, B, C gives A, B, X, Y, C.
            after = moving[i];
            dropTarget_ = item->next != nullptr ? HandleOfTreeElement(item->next) : TVI_LAST;
        } else {
            dropTarget_ = nullptr;  // collected anew below: only the first moves
            break;
        }
    }
    if (moving.size() > 1 && moved > 0) {
        tagsTLCNItemsMessageData record;
        // The record lists all dragged items, including those the loop skipped.
        record.count = static_cast<int32_t>(moving.size());
        record.items = const_cast<HTREEITEM*>(moving.data());
        record.second = firstLanded;
        Notify(kTLNItemsMoved, reinterpret_cast<LPARAM>(&record));
    }
    // The moves changed the display order and marked the record stale, so it is collected afresh,
    // which also clears the target and the mark flag.
    CollectSelection();
    MarkLayoutInvalid();
    if (m_hWnd != nullptr) {
        Invalidate(FALSE);
        UpdateWindow();
    }
    return moved > 0;
}

// ---- Automatic scrolling while the button is held ----

void CQZTreeListCtrl::DragAutoScroll() {
    if (!(dragSelectScroll_ || rubber_.active) || m_hWnd == nullptr) return;
    POINT p;
    if (!::GetCursorPos(&p)) return;
    ::ScreenToClient(m_hWnd, &p);
    // The limits below come from the content size, so the layout must be up to date first.
    ValidateLayout();
    bool changed = false;
    if (arrangement_ == 1) {
        const int step = std::max(1, RowHeight(nullptr));
        // While smoothing, the step starts from the position already requested, so that repeated
        // calls add up instead of restarting from the lagging scroll_.
        const int from = smoothing_ ? requested_.y : scroll_.y;
        int to = from;
        if (p.y < areas_.items.top) {
            // The speed grows with the distance in steps of 10 pixels. The division comes first: 9
            // pixels above the area scroll nothing, 25 pixels with rows of 20 scroll 2 * 20 = 40.
            to = std::max(0, from - (areas_.items.top - p.y) / 10 * step);
        } else if (p.y >= areas_.items.bottom) {
            to = std::min(std::max(0, ContentHeight() - ItemsHeight()), from + (p.y - areas_.items.bottom) / 10 * step);
        }
        if (to != from) {
            RequestVScroll(to, true);
            changed = true;
        }
    } else {
        const int step = CellWidthForLayout();
        const int from = smoothing_ ? requested_.x : scroll_.x;
        int to = from;
        if (p.x < areas_.items.left) {
            to = std::max(0, from - (areas_.items.left - p.x) / 10 * step);
        } else if (p.x >= areas_.items.right) {
            // The inner maximum keeps the limit at 0 when the content is narrower than the area,
            // where the difference would be negative.
            to = std::min(std::max(0, GridExtent().cx * step - ItemsWidth()), from + (p.x - areas_.items.right) / 10 * step);
        }
        if (to != from) {
            RequestHScroll(to, true);
            changed = true;
        }
    }
    if (changed) InvalidateItemsArea(false);
}
