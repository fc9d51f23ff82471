/*
 * Keeps borrowed item pointers in a vector, with one cursor index marking the item handed out
 * last. GetFirstItem puts the cursor on 0 and GetNextItem moves it on, so two interleaved walks
 * would disturb each other. The items are never deleted here; one must be removed before it is
 * freed.
 */
#include "gui/treelist/drop_container.h"

CQZ_QZTLCDropContainer::CQZ_QZTLCDropContainer(const std::vector<CQZ_QZTLCViewItem*>& items, int controlId,
                                               POINT dragPoint)
    : controlId_(controlId), dragPoint_(dragPoint) {
    for (CQZ_QZTLCViewItem* item : items) AppendItem(item);
}

void CQZ_QZTLCDropContainer::AppendItem(CQZ_QZTLCViewItem* item) {
    if (item != nullptr) items_.push_back(item);
}

void CQZ_QZTLCDropContainer::RemoveItem(CQZ_QZTLCViewItem* item) {
    if (item == nullptr) return;
    for (int i = 0; i < static_cast<int>(items_.size());) {
        if (items_[static_cast<size_t>(i)] != item) {
            ++i;
            continue;
        }
        items_.erase(items_.begin() + i);
        // Later entries slide down one, so the cursor follows its item: on b in {a, b, c} it is 1,
        // and removing a makes it 0, still b.
        if (i < cursor_) --cursor_;
    }
}

CQZ_QZTLCViewItem* CQZ_QZTLCDropContainer::GetFirstItem() {
    if (items_.empty()) {
        cursor_ = -1;
        return nullptr;
    }
    cursor_ = 0;
    return items_.front();
}

CQZ_QZTLCViewItem* CQZ_QZTLCDropContainer::GetNextItem(CQZ_QZTLCViewItem* item) {
    const int count = static_cast<int>(items_.size());
    // The cursor tells equal entries apart: in {b, d, b} a search for the last b would find the
    // first, and the walk would never end.
    if (cursor_ >= 0 && cursor_ < count && items_[static_cast<size_t>(cursor_)] == item) {
        ++cursor_;
    } else {
        // Search from the start; an item not held leaves the walk past the end.
        int at = 0;
        while (at < count && items_[static_cast<size_t>(at)] != item) ++at;
        cursor_ = at + 1;
    }
    if (cursor_ >= count) {
        cursor_ = count;
        return nullptr;
    }
    return items_[static_cast<size_t>(cursor_)];
}

unsigned long CQZ_QZTLCDropContainer::Release() {
    const unsigned long left = --references_;
    if (left == 0) delete this;
    return left;
}
