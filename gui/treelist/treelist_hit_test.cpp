// Which item of the tree-list control lies under a point, and which part of
// it: the image box or the rest of an icon cell, the expander and the check
// image of a row.
#include "gui/treelist/QZTreeListCtrl.h"

bool CQZTreeListCtrl::ItemContainsPoint(TreeElement* item, POINT content) {
    if (item == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return false;
    }
    if ((item->state & kTreeItemShown) == 0) return false;
    bool hit = TLPtInRect(item->rect, content);
    if ((exStyle_ & 0x1000) != 0) {
        tagsTLCNHitTestMessageData record;
        record.item = HandleOfTreeElement(item);
        record.x = content.x;
        record.y = content.y;
        record.rect = item->rect;
        Notify(kTLNHitTest, reinterpret_cast<LPARAM>(&record));
        if (record.result == 1) hit = true;
        else if (record.result == 2) hit = false;
    }
    return hit;
}

TreeElement* CQZTreeListCtrl::HitTestItems(TreeElement* parent, POINT content) {
    for (TreeElement* c = parent->children.head; c != nullptr; c = c->next) {
        if (ItemContainsPoint(c, content)) return c;
        if ((c->state & kTreeItemExpanded) != 0 && (viewMode_ == 0 || viewMode_ == 3)) {
            if (TreeElement* found = HitTestItems(c, content)) return found;
        }
    }
    return nullptr;
}

HTREEITEM CQZTreeListCtrl::HitTest(int x, int y, UINT* part) {
    if (part != nullptr) *part = 0;
    if (x < areas_.items.left || y < areas_.items.top || x >= areas_.items.right || y >= areas_.items.bottom) {
        return nullptr;
    }
    ValidateLayout();
    const POINT content = ClientToContent(POINT{x, y});
    TreeElement* found = HitTestItems(root_.get(), content);
    if (found != nullptr && part != nullptr && (viewMode_ == 1 || viewMode_ == 3)) {
        const RECT& r = found->rect;
        const int left = r.left + (r.right - r.left) / 2 - iconSize_.cx / 2;
        const RECT image{left, r.top + 10, left + iconSize_.cx, r.top + 10 + iconSize_.cy};
        *part = TLPtInRect(image, content) ? 0 : 1;
    }
    return HandleOfTreeElement(found);
}

bool CQZTreeListCtrl::IsOnButton(HTREEITEM item, POINT client) {
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return false;
    }
    ValidateLayout();
    const RECT box{e->rect.left, e->rect.top, e->rect.left + stateSlotWidth_, e->rect.bottom};
    return TLPtInRect(box, ClientToContent(client));
}

bool CQZTreeListCtrl::IsOnStateImage(HTREEITEM item, POINT client) {
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return false;
    }
    ValidateLayout();
    const int left = e->rect.left + ((style_ & kTLStyleExpanders) != 0 ? stateSlotWidth_ : 0);
    const RECT box{left, e->rect.top, left + stateSlotWidth_, e->rect.bottom};
    return TLPtInRect(box, ClientToContent(client));
}
