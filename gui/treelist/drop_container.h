#pragma once
// What a tree-list view's drag hands to the code that puts the dragged items
// on a data source: the dragged view items in display order, the control id
// of the list they come from and the drag point (screen coordinates). The
// walk keeps its place when an item is removed while it runs, so that a list
// deleting items during a drag never leaves the walk on a freed item.

#include <atomic>
#include <vector>

#include "gui/treelist/treelist_view_item.h"
#include "platform/ui/ui_types.h"

class CQZ_QZTLCDropContainer {
public:
    CQZ_QZTLCDropContainer() = default;
    // The items as given (first to last, null entries left out).
    CQZ_QZTLCDropContainer(const std::vector<CQZ_QZTLCViewItem*>& items, int controlId, POINT dragPoint);
    CQZ_QZTLCDropContainer(const CQZ_QZTLCDropContainer&) = delete;
    CQZ_QZTLCDropContainer& operator=(const CQZ_QZTLCDropContainer&) = delete;
    virtual ~CQZ_QZTLCDropContainer() = default;

    void AppendItem(CQZ_QZTLCViewItem* item);
    // Every entry equal to the item goes; the walk goes on with the same next item.
    virtual void RemoveItem(CQZ_QZTLCViewItem* item);

    // The first item (the walk starts there), null when empty.
    virtual CQZ_QZTLCViewItem* GetFirstItem();
    // The item after `item`: from the walk's place when it is there, else
    // found from the start; null past the end and for an item not held.
    virtual CQZ_QZTLCViewItem* GetNextItem(CQZ_QZTLCViewItem* item);
    // Where the drag started, as a file list's drop point.
    virtual POINT GetDragPoint() const { return dragPoint_; }
    void SetDragPoint(POINT point) { dragPoint_ = point; }
    int GetControlId() const { return controlId_; }
    int GetCount() const { return static_cast<int>(items_.size()); }

    // Made with no reference: its creator takes the first. The last Release deletes it.
    unsigned long AddRef() { return ++references_; }
    unsigned long Release();

private:
    std::vector<CQZ_QZTLCViewItem*> items_;
    int cursor_ = -1;
    int controlId_ = 0;
    POINT dragPoint_{0, 0};
    std::atomic<unsigned long> references_{0};
};
