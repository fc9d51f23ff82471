// The item tree of the tree-list control: linking and unlinking elements,
// deletion, navigation, counting, state changes, expanding and collapsing,
// selection and sorting.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "gui/treelist/QZTreeListCtrl.h"

namespace {

// The old links of e are overwritten unread, so e must not be in a list at this point. The parent
// pointer is left to the caller.
void ListAddHead(TreeElementList& list, TreeElement* e) {
    e->prev = nullptr;
    e->next = list.head;
    if (list.head != nullptr) list.head->prev = e;
    else list.tail = e;
    list.head = e;
    ++list.count;
}

// A null `after` means the front. Passing list.tail therefore appends, and in an empty list, where
// the tail is null, it falls through to ListAddHead.
void ListInsertAfter(TreeElementList& list, TreeElement* after, TreeElement* e) {
    if (after == nullptr) {
        ListAddHead(list, e);
        return;
    }
    e->prev = after;
    e->next = after->next;
    if (after->next != nullptr) after->next->prev = e;
    else list.tail = e;
    after->next = e;
    ++list.count;
}

// e must be in this very list, because the ends and the count that change are this list's. Its own
// links are cleared, so a loop standing on e has to read e->next before the removal.
void ListRemove(TreeElementList& list, TreeElement* e) {
    if (e->prev != nullptr) e->prev->next = e->next;
    else list.head = e->next;
    if (e->next != nullptr) e->next->prev = e->prev;
    else list.tail = e->prev;
    e->next = e->prev = nullptr;
    --list.count;
}

// With several bits given, one of them being set is enough.
bool Has(const TreeElement* e, uint32_t bits) { return (e->state & bits) != 0; }

// The last descendant reached by repeatedly taking the last child of
// expanded items (the walk backwards in display order descends this way).
TreeElement* DeepestLastChild(TreeElement* e) {
    while (Has(e, kTreeItemExpanded) && e->children.count > 0) e = e->children.tail;
    // This can be a hidden item, or e itself when it is collapsed or childless; PrevVisible tests
    // kTreeItemShown afterwards.
    return e;
}

// A stable bottom-up merge sort. Items with data 0 compare equal to anything,
// which is no strict weak order; merging only ever compares two elements it
// holds, so any answers of `compare` give some order of the same elements in
// n log n comparisons.
template <typename Compare>
void MergeSort(std::vector<TreeElement*>& items, Compare compare) {
    std::vector<TreeElement*> buffer(items.size());
    // Runs of `width` sorted elements are merged in pairs. With 5 items the passes have widths 1,
    // 2 and 4, and no pass runs for 0 or 1 items.
    for (size_t width = 1; width < items.size(); width *= 2) {
        for (size_t left = 0; left < items.size(); left += 2 * width) {
            // Both bounds are clamped because the last pair may be short. With 5 items and width
            // 1, left 4 gives middle 5 and right 5: an empty right run, so the lone element is
            // just copied.
            const size_t middle = std::min(left + width, items.size());
            const size_t right = std::min(left + 2 * width, items.size());
            // The right element is taken only when it is strictly less, which keeps equal elements
            // in their old order.
            size_t a = left, b = middle, out = left;
            while (a < middle && b < right) buffer[out++] = compare(items[b], items[a]) < 0 ? items[b++] : items[a++];
            while (a < middle) buffer[out++] = items[a++];
            while (b < right) buffer[out++] = items[b++];
        }
        // Each pass has written all elements to the buffer, leftovers included, so the swap loses
        // none.
        items.swap(buffer);
    }
}

}  // namespace

// A parent handle that yields no element stands for the top level, whose items are the children of
// root_.
TreeElementList& CQZTreeListCtrl::ChildListOf(HTREEITEM parent) {
    TreeElement* p = TreeElementFromHandle(parent);
    return p != nullptr ? p->children : root_->children;
}

// Tells whether `after` can be used under `parent`. Null, TVI_FIRST and TVI_LAST fit any parent; a
// real item must be a direct child of that parent.
bool CQZTreeListCtrl::CheckInsertPosition(HTREEITEM parent, HTREEITEM after) {
    if (after == nullptr || after == TVI_FIRST || after == TVI_LAST) return true;
    if (after == TVI_SORT || after == TVI_ROOT) return false;
    // The special values are dealt with above, so this must be an element handle: it is
    // dereferenced below. A detached element has a null parent and fails the comparison.
    TreeElement* position = TreeElementFromHandle(after);
    TreeElement* owner = TreeElementFromHandle(parent);
    if (owner == nullptr) owner = root_.get();
    return position->parent == owner;
}

// Links a new element, or an existing one together with its branch, into the list of the parent.
// Callers check the position first with CheckInsertPosition; nothing is checked here.
TreeElement* CQZTreeListCtrl::InsertItemImpl(TreeElement* element, const char* text, LPARAM data, HTREEITEM parent,
                                             HTREEITEM after) {
    AssertTreeListUiThread();
    TreeElementList& list = ChildListOf(parent);
    TreeElement* owner = TreeElementFromHandle(parent);
    if (owner == nullptr) owner = root_.get();
    // A failed creation returns before anything is counted or linked.
    if (element == nullptr) {
        element = CreateTreeElement(kTreeItemShown);
        if (element == nullptr) return nullptr;
    }
    element->inPool = false;
    // UnlinkItem takes one off for a whole detached branch, and putting it back adds one, so the
    // two balance whatever the branch holds.
    ++itemCount_;
    // Zero data and null text leave the element's own values alone. InsertExistingItem relies on
    // this to put an item back unchanged.
    if (data != 0) element->data = data;
    if (text != nullptr) StoreTreeElementText(element, text);
    if (after == TVI_FIRST) ListAddHead(list, element);
    else if (after == nullptr || after == TVI_LAST) ListInsertAfter(list, list.tail, element);
    else ListInsertAfter(list, TreeElementFromHandle(after), element);
    // Top-level items have root_ as their parent, not null. A null parent is the mark of a
    // detached element.
    element->parent = owner;
    MarkLayoutInvalid();
    return element;
}

// Returns false without touching the count when the element is already detached, so
// DeleteItemRecursive can call it on any element.
bool CQZTreeListCtrl::UnlinkItem(TreeElement* element) {
    if (element == nullptr || element->parent == nullptr) return false;
    --itemCount_;
    ListRemove(element->parent->children, element);
    element->parent = nullptr;
    return true;
}

// Children go first. Each inner call unlinks its element from this list, which moves the head on
// and ends the loop.
void CQZTreeListCtrl::DeleteItemRecursive(TreeElement* element) {
    while (element->children.count > 0) DeleteItemRecursive(element->children.head);
    // A detached element (no parent) goes back to the pool as well, so that
    // it cannot pin its pool for the rest of the program.
    UnlinkItem(element);
    // This comes last because the unlinking above still reads the element's links and parent.
    FreeTreeElement(element);
}

// Drops the item pointers kept between calls, since any of them may refer to a removed item. The
// stale flag makes DragFeedback and DropItems rebuild the selection record, and the counter lets
// DropItems notice a removal made during its notification.
void CQZTreeListCtrl::ForgetRememberedItems() {
    topRow_ = aboveTop_ = bottomRow_ = lastPressed_ = nullptr;
    dropTarget_ = nullptr;
    hoverItem_ = nullptr;
    selectionStale_ = true;
    ++removals_;
}

BOOL CQZTreeListCtrl::RemoveItem(HTREEITEM item, bool detach, bool quiet) {
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return FALSE;
    }
    if (e->inPool || (detach && e->parent == nullptr)) return FALSE;  // already free, or already detached
    // Detaching takes out only the top element's links. Its children stay below it and nothing is
    // freed, so the handle can go to InsertExistingItem later.
    if (detach) UnlinkItem(e);
    else DeleteItemRecursive(e);
    // This must precede the notification, whose receiver may call back into the control and would
    // meet pointers to removed items.
    ForgetRememberedItems();
    MarkLayoutInvalid();
    // The item argument is null because a deleted element has already been freed. `quiet`
    // suppresses only this message; the rest of the bookkeeping is done either way.
    if (!quiet) NotifyItem(kTLNItemsRemoved, nullptr);
    return TRUE;
}

BOOL CQZTreeListCtrl::DeleteItem(HTREEITEM item) { return RemoveItem(item, false, false); }
BOOL CQZTreeListCtrl::DetachItem(HTREEITEM item) { return RemoveItem(item, true, false); }
BOOL CQZTreeListCtrl::DetachItemQuiet(HTREEITEM item) { return RemoveItem(item, true, true); }

// Sends one kTLNItemsRemoved for the whole tree, not one for each item, and sends it for an empty
// tree too.
BOOL CQZTreeListCtrl::DeleteAllItems() {
    while (root_->children.count > 0) DeleteItemRecursive(root_->children.head);
    ForgetRememberedItems();
    MarkLayoutInvalid();
    SetScrollPos(POINT{0, 0}, TRUE);
    NotifyItem(kTLNItemsRemoved, nullptr);
    return TRUE;
}

HTREEITEM CQZTreeListCtrl::InsertExistingItem(HTREEITEM item, HTREEITEM parent, HTREEITEM after) {
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return nullptr;
    }
    // The item must be detached and the position valid. The new parent may be neither the item
    // itself nor anything below it, or the branch would form a ring cut off from the root.
    // ContainsItem does not test its start, hence the separate comparison.
    if (e->inPool || e->parent != nullptr || !CheckInsertPosition(parent, after) ||
        (TreeElementFromHandle(parent) != nullptr && (e == TreeElementFromHandle(parent) ||
                                                      ContainsItem(e, TreeElementFromHandle(parent))))) {
        RecordError(E_INVALIDARG, __LINE__);
        return nullptr;
    }
    return HandleOfTreeElement(InsertItemImpl(e, nullptr, 0, parent, after));
}

// A null text is an error, while an empty string is accepted. The wrappers below pass "" or zero
// data for the part they leave out.
HTREEITEM CQZTreeListCtrl::InsertItem(const char* text, LPARAM data, HTREEITEM parent, HTREEITEM after) {
    if (text == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return nullptr;
    }
    if (!CheckInsertPosition(parent, after)) {
        RecordError(E_INVALIDARG, __LINE__);
        return nullptr;
    }
    TreeElement* e = InsertItemImpl(nullptr, text, data, parent, after);
    if (e == nullptr) RecordError(E_OUTOFMEMORY, __LINE__);
    return HandleOfTreeElement(e);
}

HTREEITEM CQZTreeListCtrl::InsertItemData(LPARAM data, HTREEITEM parent, HTREEITEM after) {
    return InsertItem("", data, parent, after);
}

HTREEITEM CQZTreeListCtrl::InsertItemText(const char* text, HTREEITEM parent, HTREEITEM after) {
    return InsertItem(text, 0, parent, after);
}

// The state is applied in a second step through SetItemState, so its rules hold here: bits outside
// the settable mask are ignored, and kTreeItemShown counts only together with kTreeItemTakeShown.
HTREEITEM CQZTreeListCtrl::InsertItemEx(const char* text, LPARAM data, UINT state, HTREEITEM parent,
                                        HTREEITEM after) {
    HTREEITEM item = InsertItem(text, data, parent, after);
    if (item != nullptr) SetItemState(item, state);
    return item;
}

HTREEITEM CQZTreeListCtrl::InsertItemExData(LPARAM data, UINT state, HTREEITEM parent, HTREEITEM after) {
    return InsertItemEx("", data, state, parent, after);
}

HTREEITEM CQZTreeListCtrl::InsertItemExText(const char* text, UINT state, HTREEITEM parent, HTREEITEM after) {
    return InsertItemEx(text, 0, state, parent, after);
}

// ---- Navigation ----

HTREEITEM CQZTreeListCtrl::GetChildItem(HTREEITEM item) {
    if (item == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return nullptr;
    }
    // TVI_ROOT is not an element handle and is answered before the conversion.
    if (item == TVI_ROOT) return HandleOfTreeElement(root_->children.head);
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr) return nullptr;
    return e->children.count > 0 ? HandleOfTreeElement(e->children.head) : nullptr;
}

HTREEITEM CQZTreeListCtrl::GetNextSiblingItem(HTREEITEM item) {
    if (item == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return nullptr;
    }
    TreeElement* e = TreeElementFromHandle(item);
    return e != nullptr ? HandleOfTreeElement(e->next) : nullptr;
}

HTREEITEM CQZTreeListCtrl::GetPrevSiblingItem(HTREEITEM item) {
    if (item == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return nullptr;
    }
    TreeElement* e = TreeElementFromHandle(item);
    return e != nullptr ? HandleOfTreeElement(e->prev) : nullptr;
}

HTREEITEM CQZTreeListCtrl::GetParentItem(HTREEITEM item) {
    if (item == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return nullptr;
    }
    TreeElement* e = TreeElementFromHandle(item);
    // A top-level item reports no parent, so the internal root_ is not handed out as if it were an
    // item.
    if (e == nullptr || e->parent == root_.get()) return nullptr;
    return HandleOfTreeElement(e->parent);
}

HTREEITEM CQZTreeListCtrl::GetRootItem() { return HandleOfTreeElement(root_->children.head); }

HTREEITEM CQZTreeListCtrl::GetNextItem(HTREEITEM item, UINT code) {
    switch (code) {
        case TVGN_ROOT: return GetRootItem();
        case TVGN_NEXT: return GetNextSiblingItem(item);
        case TVGN_PREVIOUS: return GetPrevSiblingItem(item);
        case TVGN_PARENT: return GetParentItem(item);
        case TVGN_CHILD: return GetChildItem(item);
        case TVGN_FIRSTVISIBLE: return GetFirstVisibleItem();
        case TVGN_NEXTVISIBLE: return GetNextVisibleItem(item);
        // The given item is ignored. This search also enters collapsed branches, so it can find an
        // item that GetSelectedCount does not count.
        case TVGN_CARET: return HandleOfTreeElement(FirstSelectedAnywhere(root_.get()));
        default: return nullptr;
    }
}

// Steps to the next item in display order and skips hidden ones. The start itself is not tested,
// so it may be hidden. Null means the end of the tree, or of a detached branch.
TreeElement* CQZTreeListCtrl::NextVisible(TreeElement* item) {
    TreeElement* candidate = item;
    do {
        // This also holds for a hidden candidate: if it is expanded, the search goes on through
        // its children, and a shown child can be the result.
        if (Has(candidate, kTreeItemExpanded) && candidate->children.count > 0) {
            candidate = candidate->children.head;
        } else {
            // Climbs to the nearest ancestor that has a next sibling. If A holds B and C and is
            // followed by D, then C has no next sibling, A has, and the result is D.
            TreeElement* up = candidate;
            while (up != nullptr && up != root_.get() && up->next == nullptr) up = up->parent;
            if (up == nullptr || up == root_.get()) return nullptr;
            candidate = up->next;
        }
    } while (!Has(candidate, kTreeItemShown));
    return candidate;
}

// The mirror of NextVisible: the deepest last item of the previous sibling's open branch comes
// first, and the parent when there is no previous sibling. If A is open with B and C and is
// followed by D, going back from D gives C, then B, then A.
TreeElement* CQZTreeListCtrl::PrevVisible(TreeElement* item) {
    TreeElement* candidate = item;
    do {
        if (candidate->prev != nullptr) candidate = DeepestLastChild(candidate->prev);
        else if (candidate->parent != nullptr && candidate->parent != root_.get()) candidate = candidate->parent;
        else return nullptr;
    } while (!Has(candidate, kTreeItemShown));
    return candidate;
}

HTREEITEM CQZTreeListCtrl::GetNextVisibleItem(HTREEITEM item) {
    if (item == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return nullptr;
    }
    if (item == TVI_ROOT) {
        // NextVisible does not return its start, so the first top-level item has to be tested
        // separately.
        TreeElement* first = root_->children.head;
        if (first == nullptr) return nullptr;
        return HandleOfTreeElement(Has(first, kTreeItemShown) ? first : NextVisible(first));
    }
    TreeElement* e = TreeElementFromHandle(item);
    return e != nullptr ? HandleOfTreeElement(NextVisible(e)) : nullptr;
}

HTREEITEM CQZTreeListCtrl::GetPrevVisibleItem(HTREEITEM item) {
    if (item == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return nullptr;
    }
    if (item == TVI_ROOT) return GetRootItem();
    TreeElement* e = TreeElementFromHandle(item);
    return e != nullptr ? HandleOfTreeElement(PrevVisible(e)) : nullptr;
}

// Searches in display order and enters expanded branches only. kTreeItemShown is not tested, so a
// hidden selected item can be returned.
TreeElement* CQZTreeListCtrl::FirstSelectedVisible(TreeElement* from) {
    for (TreeElement* c = from->children.head; c != nullptr; c = c->next) {
        if (Has(c, kTreeItemSelected)) return c;
        if (Has(c, kTreeItemExpanded)) {
            if (TreeElement* found = FirstSelectedVisible(c)) return found;
        }
    }
    return nullptr;
}

// Unlike FirstSelectedVisible, this goes into collapsed branches as well.
TreeElement* CQZTreeListCtrl::FirstSelectedAnywhere(TreeElement* from) {
    for (TreeElement* c = from->children.head; c != nullptr; c = c->next) {
        if (Has(c, kTreeItemSelected)) return c;
        if (TreeElement* found = FirstSelectedAnywhere(c)) return found;
    }
    return nullptr;
}

HTREEITEM CQZTreeListCtrl::GetFirstSelectedVisibleItem() {
    return HandleOfTreeElement(FirstSelectedVisible(root_.get()));
}

// The search begins behind the item, so the item itself is not returned. Feeding each result back
// in walks through the selection in display order.
HTREEITEM CQZTreeListCtrl::GetNextSelectedItem(HTREEITEM item) {
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr) return nullptr;
    for (TreeElement* n = NextVisible(e); n != nullptr; n = NextVisible(n)) {
        if (Has(n, kTreeItemSelected)) return HandleOfTreeElement(n);
    }
    return nullptr;
}

HTREEITEM CQZTreeListCtrl::GetNeighbourItem(HTREEITEM item, int relation) {
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr) return nullptr;
    // One step by relation: 1 prefers the next sibling to the first child, 2 prefers the first
    // child, and 4 goes back. None of them looks at the expanded or shown bits.
    auto step = [&](TreeElement* x, int r) -> TreeElement* {
        if (r == 1) return x->next != nullptr ? x->next : x->children.head;
        if (r == 2) return x->children.head != nullptr ? x->children.head : x->next;
        if (r == 4) {
            TreeElement* p = x->prev;
            if (p == nullptr) return nullptr;
            if (p->children.count == 0) return p;
            TreeElement* last = p->children.head;
            // Runs to the end of a sibling list and only then down from its last item, repeating
            // until an item has neither a next sibling nor a child.
            for (TreeElement* n = last; n != nullptr; n = n->next != nullptr ? n->next : n->children.head) last = n;
            return last;
        }
        return nullptr;
    };
    switch (relation) {
        case 1:
        case 2:
        case 4: return HandleOfTreeElement(step(e, relation));
        case 8:
        case 16: {
            // Relations 8 and 16 follow the unbroken run of selected items, backwards or forwards,
            // and return its last member. If the neighbour is not selected, that is the item
            // itself.
            TreeElement* reached = e;
            for (TreeElement* n = step(e, relation == 8 ? 4 : 2); n != nullptr && Has(n, kTreeItemSelected);
                 n = step(n, relation == 8 ? 4 : 2)) {
                reached = n;
            }
            return HandleOfTreeElement(reached);
        }
        default: return nullptr;
    }
}

// ---- Counting ----

int CQZTreeListCtrl::ItemIndex(TreeElement* start, TreeElement* item, int& counter) {
    // The counter is shared by all levels of the recursion and counts each item passed, hidden
    // ones included. With A open over A1 and followed by B, a search for B from 0 passes A and A1
    // and returns 2. After -1 the counter keeps what was passed, so the caller's loop counts on
    // from there.
    for (TreeElement* c = start->children.head; c != nullptr; c = c->next) {
        if (c == item) return counter;
        ++counter;
        if (Has(c, kTreeItemExpanded)) {
            const int found = ItemIndex(c, item, counter);
            if (found >= 0) return found;
        }
    }
    return -1;
}

// Selected items inside collapsed branches are left out; hidden ones in open branches are counted.
int CQZTreeListCtrl::SelectedCountBelow(TreeElement* from) {
    int count = 0;
    for (TreeElement* c = from->children.head; c != nullptr; c = c->next) {
        if (Has(c, kTreeItemSelected)) ++count;
        if (Has(c, kTreeItemExpanded) && c->children.count > 0) count += SelectedCountBelow(c);
    }
    return count;
}

UINT CQZTreeListCtrl::GetSelectedCount() { return static_cast<UINT>(SelectedCountBelow(root_.get())); }

BOOL CQZTreeListCtrl::ItemHasChildren(HTREEITEM item) {
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr) {
        if (item == nullptr) RecordError(E_POINTER, __LINE__);
        // A null item is recorded as an error and gives FALSE. TVI_ROOT asks whether there are
        // top-level items.
        return item == TVI_ROOT && root_->children.count > 0;
    }
    return e->children.count > 0;
}

// Looks through the whole branch below start, whatever is collapsed or hidden; start itself does
// not count. `item` is only compared, not read, so DropItems can ask about an element that may
// have gone.
bool CQZTreeListCtrl::ContainsItem(TreeElement* start, TreeElement* item) {
    for (TreeElement* c = start->children.head; c != nullptr; c = c->next) {
        if (c == item || ContainsItem(c, item)) return true;
    }
    return false;
}

// ---- State ----

UINT CQZTreeListCtrl::SetItemState(HTREEITEM item, UINT state) {
    // Replaces all settable bits at once, so a bit missing from `state` is cleared.
    // ModifyItemState is the way to change single bits.
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr) return 0;
    const uint32_t old = e->state;
    uint32_t word = state;
    // Without kTreeItemTakeShown the old shown bit wins. A shown item given only kTreeItemExpanded
    // ends up shown and expanded, not hidden.
    if ((word & kTreeItemTakeShown) == 0) word = (word & ~kTreeItemShown) | (old & kTreeItemShown);
    // Bits outside the settable mask keep their old value whatever the caller passes.
    e->state = (old & ~kTreeItemSettableMask) | (word & kTreeItemSettableMask);
    // A selection set through the state word is what the next drag carries.
    if (((e->state ^ old) & kTreeItemSelected) != 0) selectionStale_ = true;
    if (((word ^ old) & (kTreeItemShown | kTreeItemExpanded)) != 0) {
        MarkLayoutInvalid();
        SetScrollPos(scroll_, FALSE);
    }
    InvalidateItemsArea(false);
    // The former word is returned. The 0 for a bad handle cannot be told from a state of 0.
    return old;
}

UINT CQZTreeListCtrl::GetItemState(HTREEITEM item) {
    TreeElement* e = TreeElementFromHandle(item);
    return e != nullptr ? e->state : 0;
}

UINT CQZTreeListCtrl::ModifyItemState(HTREEITEM item, UINT add, UINT remove) {
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr) return 0;
    // A bit in both `add` and `remove` ends up cleared, because the removal is applied last.
    return SetItemState(item, (e->state | add) & ~remove);
}

void CQZTreeListCtrl::SetItemCustomDraw(HTREEITEM item, BOOL on) {
    if (TreeElementFromHandle(item) == nullptr) return;
    if (on) ModifyItemState(item, kTreeItemCustomDraw, 0);
    else ModifyItemState(item, 0, kTreeItemCustomDraw);
    RedrawItem(item);
}

// ---- Expanding ----

void CQZTreeListCtrl::ExpandImpl(TreeElement* item, UINT code, bool recursive, std::vector<TreeElement*>* changes,
                                 bool keep) {
    // With `changes` null, each change is notified at once; otherwise the changed items are only
    // collected and ExpandEx notifies later. `keep` leaves the item's own expanded bit alone
    // during a collapse.
    MarkLayoutInvalid();
    if (item == nullptr) return;
    // The toggle is resolved once, at the item it was asked for. The recursion passes on the
    // result, so the descendants follow this item and not their own state.
    if (code == TVE_TOGGLE) code = Has(item, kTreeItemExpanded) ? TVE_COLLAPSE : TVE_EXPAND;
    if (code == TVE_EXPAND) {
        // With children on demand, an empty item can still be expanded and the owner hears of it.
        // Otherwise expanding a childless item changes nothing.
        if (item->children.count == 0 && (style_ & kTLStyleChildrenOnDemand) == 0) return;
        if (!Has(item, kTreeItemExpanded)) {
            item->state |= kTreeItemExpanded;
            if (changes != nullptr) changes->push_back(item);
            else NotifyItem(kTLNItemExpanded, item);
        }
        // This runs for an item that was already expanded too, so closed branches further down are
        // still opened.
        if (recursive) {
            for (TreeElement* c = item->children.head; c != nullptr; c = c->next) {
                if (c->children.count > 0) ExpandImpl(c, TVE_EXPAND, true, changes, false);
            }
        }
    } else if (code == TVE_COLLAPSE) {
        // The notification waits until the selection has moved up, so that its receiver sees the
        // finished state.
        bool collapsedHere = false;
        if (Has(item, kTreeItemExpanded) && !keep) {
            item->state &= ~kTreeItemExpanded;
            if (changes != nullptr) changes->push_back(item);
            else collapsedHere = true;
        }
        for (TreeElement* c = item->children.head; c != nullptr; c = c->next) {
            // The call goes down even when the collapse is not recursive; the children then keep
            // their expanded bit and only hand up their selection. A selected grandchild passes
            // its mark to the child inside this call, and the child passes it to the item just
            // below.
            ExpandImpl(c, TVE_COLLAPSE, recursive, changes, !recursive);
            if (Has(c, kTreeItemSelected)) {
                c->state &= ~kTreeItemSelected;
                item->state |= kTreeItemSelected;
            }
        }
        if (collapsedHere) NotifyCollapsed(item);
    } else if (code == kTLExpandCollapseReset) {
        while (item->children.count > 0) DeleteItem(HandleOfTreeElement(item->children.head));
        // The children were removed through DeleteItem, so the owner has had a kTLNItemsRemoved
        // for each of them before the kTLNItemCollapsed that follows.
        InvalidateItemsArea(true);
        NotifyItem(kTLNItemCollapsed, item);
    }
}

BOOL CQZTreeListCtrl::ExpandEx(HTREEITEM item, UINT code, BOOL recursive) {
    std::vector<TreeElement*> changes;
    // A recursive change gathers its items first and notifies after the walk, so receivers cannot
    // alter the sibling lists while they are being walked.
    std::vector<TreeElement*>* collect = recursive ? &changes : nullptr;
    if (recursive) changes.reserve(500);
    BOOL result = TRUE;
    if (item == TVI_ROOT) {
        // For TVI_ROOT the result is FALSE when there are no top-level items. Each of them
        // resolves a toggle by its own state.
        result = FALSE;
        for (TreeElement* c = root_->children.head; c != nullptr; c = c->next) {
            ExpandImpl(c, code, recursive != FALSE, collect, false);
            result = TRUE;
        }
    } else {
        ExpandImpl(TreeElementFromHandle(item), code, recursive != FALSE, collect, false);
    }
    for (TreeElement* changed : changes) {
        NotifyItem(Has(changed, kTreeItemExpanded) ? kTLNItemExpanded : kTLNItemCollapsed, changed);
    }
    InvalidateItemsArea(false);
    return result;
}

// ---- Selection ----

void CQZTreeListCtrl::ClearSelectionEverywhere(TreeElement* from) {
    // Clears collapsed and hidden branches too, but not `from` itself. The selection record,
    // repainting and notification are left to the callers.
    for (TreeElement* c = from->children.head; c != nullptr; c = c->next) {
        c->state &= ~kTreeItemSelected;
        ClearSelectionEverywhere(c);
    }
}

// Lists the selected items in display order, so the front is the topmost one. Those inside
// collapsed branches do not enter the record.
void CQZTreeListCtrl::RebuildSelectionRecord() {
    selection_.clear();
    selectionStale_ = false;
    for (TreeElement* e = FirstSelectedVisible(root_.get()); e != nullptr;
         e = TreeElementFromHandle(GetNextSelectedItem(HandleOfTreeElement(e)))) {
        selection_.push_back(HandleOfTreeElement(e));
    }
}

bool CQZTreeListCtrl::SelectItemImpl(TreeElement* item, bool add) {
    if (item == nullptr) return false;
    // `add` has an effect only in the multi-select style; in any other case the old selection goes
    // first.
    if (!((style_ & kTLStyleMultiSelect) != 0 && add)) ClearSelectionEverywhere(root_.get());
    item->state |= kTreeItemSelected;
    if ((style_ & kTLStyleNoSelectionRecord) == 0) RebuildSelectionRecord();
    InvalidateItemsArea(false);
    NotifySelectionChanged(1);
    return true;
}

BOOL CQZTreeListCtrl::SelectItem(HTREEITEM item) {
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return FALSE;
    }
    return SelectItemImpl(e, false);
}

void CQZTreeListCtrl::ClickSelect(HTREEITEM item, UINT keyFlags, int button, bool release) {
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr || (style_ & kTLStyleNoClickSelect) != 0) return;
    // The anchor of a shift range is the first selected item, so it must be found before anything
    // is cleared.
    TreeElement* anchor = FirstSelectedVisible(root_.get());
    const bool multiple = (style_ & kTLStyleMultiSelect) != 0;
    const bool controlClick = multiple && (keyFlags & MK_CONTROL) != 0;
    const bool shiftClick = multiple && (keyFlags & MK_SHIFT) != 0;
    const bool toggling = (style_ & kTLStyleClickDeselects) != 0 || (keyFlags & MK_CONTROL) != 0;
    // Read before the clearing below, because the later steps depend on the state from before the
    // click.
    const bool wasSelected = Has(e, kTreeItemSelected);
    if (!controlClick && !shiftClick) {
        // A plain press on an item already selected keeps the whole selection, so a drag can carry
        // it. A press on an unselected item clears the others, and on release only button 2 does.
        if (release ? button == 2 : !wasSelected) ClearSelectionEverywhere(root_.get());
    }
    if (release) {
        // The clearing above may have taken this item's mark as well, so it is given back.
        if (wasSelected) e->state |= kTreeItemSelected;
        InvalidateItemsArea(false);
        NotifySelectionChanged(button);
        return;
    }
    if (shiftClick && anchor != nullptr && anchor != e) {
        ClearSelectionEverywhere(root_.get());
        // The range in the order of expanded branches in mode 0, over the
        // top-level items in the other modes; hidden items count too.
        std::vector<TreeElement*> order;
        // An explicit stack replaces recursion. Siblings are pushed from the tail so that the head
        // is popped first, which gives display order.
        std::vector<TreeElement*> stack;
        for (TreeElement* c = root_->children.tail; c != nullptr; c = c->prev) stack.push_back(c);
        while (!stack.empty()) {
            TreeElement* x = stack.back();
            stack.pop_back();
            order.push_back(x);
            if (viewMode_ == 0 && Has(x, kTreeItemExpanded)) {
                for (TreeElement* c = x->children.tail; c != nullptr; c = c->prev) stack.push_back(c);
            }
        }
        const auto from = std::find(order.begin(), order.end(), anchor);
        const auto to = std::find(order.begin(), order.end(), e);
        if (from != order.end() && to != order.end()) {
            // The clicked item may lie before the anchor: with the anchor at 5 and the click at 2,
            // items 2 to 5 are selected, both ends included.
            for (auto it = std::min(from, to); it <= std::max(from, to); ++it) (*it)->state |= kTreeItemSelected;
        }
    }
    if (!wasSelected) e->state |= kTreeItemSelected;
    else if (toggling) e->state &= ~kTreeItemSelected;
    if ((style_ & kTLStyleNoSelectionRecord) == 0) RebuildSelectionRecord();
    InvalidateItemsArea(false);
    NotifySelectionChanged(button);
}

// ---- Sorting ----

void CQZTreeListCtrl::RelinkChildren(TreeElement* parent, const std::vector<TreeElement*>& order) {
    // `order` must hold exactly the former children, since the list is emptied and rebuilt from it
    // alone. Old links need no clearing: appending overwrites them, and the parent pointers stay
    // valid.
    TreeElementList& list = parent->children;
    list = TreeElementList{};
    for (TreeElement* e : order) ListInsertAfter(list, list.tail, e);
}

void CQZTreeListCtrl::SortList(TreeElement* parent, int order, bool recursive) {
    if (parent->children.count > 0) {
        std::vector<TreeElement*> handles;
        handles.reserve(static_cast<size_t>(parent->children.count));
        for (TreeElement* c = parent->children.head; c != nullptr; c = c->next) handles.push_back(c);
        // A nonzero order sorts ascending, 0 descending. Both comparisons are strict, as std::sort
        // requires. The sort is not stable, so items whose texts differ only in case may change
        // places.
        std::sort(handles.begin(), handles.end(), [order](const TreeElement* a, const TreeElement* b) {
            const int c = strcasecmp(a->text, b->text);
            return order != 0 ? c < 0 : c > 0;
        });
        RelinkChildren(parent, handles);
        if (recursive) {
            for (TreeElement* c = parent->children.head; c != nullptr; c = c->next) {
                if (c->children.count > 0) SortList(c, order, true);
            }
        }
    }
    MarkLayoutInvalid();
}

BOOL CQZTreeListCtrl::SortChildren(HTREEITEM item, int order, BOOL recursive) {
    TreeElement* e = TreeElementFromHandle(item);
    SortList(e != nullptr ? e : root_.get(), order, recursive != FALSE);
    return TRUE;
}

void CQZTreeListCtrl::SortWithCallbackImpl(TreeElement* parent, int column, int order, bool recursive,
                                           QZTreeListCompareFunction compare) {
    // The column number is handed to columnText_ as decimal text, built once for all comparisons.
    const std::string key = std::to_string(column);
    auto compareItems = [&](const TreeElement* a, const TreeElement* b) -> int {
        if (a->data == 0 || b->data == 0) return 0;
        int c;
        if (compare != nullptr) {
            c = compare(a->data, b->data, column);
        } else {
            char first[1024] = {}, second[1024] = {};
            UINT format = 0x800;
            columnText_(a->data, first, sizeof first, key.c_str(), &format);
            columnText_(b->data, second, sizeof second, key.c_str(), &format);
            // Ends both buffers whatever the text function wrote, so strcasecmp stops inside them.
            first[sizeof first - 1] = second[sizeof second - 1] = '\0';
            c = strcasecmp(first, second);
        }
        // Only the sign is turned for descending order. A tie remains 0, so equal items keep their
        // former order in both directions.
        return order == 0 ? -c : c;
    };
    // The lists sorted here belong to the children of `parent`; the order of those children
    // themselves is not changed. A list whose first item has data 0 is left as it is.
    for (TreeElement* child = parent->children.head; child != nullptr; child = child->next) {
        if (child->children.count == 0 || child->children.head->data == 0) continue;
        std::vector<TreeElement*> handles;
        for (TreeElement* c = child->children.head; c != nullptr; c = c->next) handles.push_back(c);
        MergeSort(handles, compareItems);
        RelinkChildren(child, handles);
    }
    if (recursive) {
        // Goes one level down: called for the root, the first loop sorts the second level, and
        // this one leads to the third and deeper ones.
        for (TreeElement* child = parent->children.head; child != nullptr; child = child->next) {
            if (child->children.count > 0) SortWithCallbackImpl(child, column, order, true, compare);
        }
    }
}

BOOL CQZTreeListCtrl::SortChildrenWithCallback(HTREEITEM item, int column, int order, BOOL recursive,
                                               QZTreeListCompareFunction compare) {
    // Without a compare function the column texts are compared, so one of the two must be present.
    if (compare == nullptr && columnText_ == nullptr) return FALSE;
    TreeElement* e = TreeElementFromHandle(item);
    SortWithCallbackImpl(e != nullptr ? e : root_.get(), column, order, recursive != FALSE, compare);
    MarkLayoutInvalid();
    return TRUE;
}

BOOL CQZTreeListCtrl::SortChildrenWithCallback(HTREEITEM item, int column, int order, BOOL recursive) {
    return SortChildrenWithCallback(item, column, order, recursive, nullptr);
}
