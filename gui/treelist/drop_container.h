#pragma once
// What a tree-list view's drag hands to the code that puts the dragged items
// on a data source: the dragged view items in order and the drag point. The
// tree-list views make their containers; until then the program's drag code
// is handed containers by the windows (and by tests) through this interface.

#include "platform/ui/ui_types.h"

// An item of a tree-list view; the views' item kinds derive from it.
class CQZ_QZTLCViewItem {
public:
    virtual ~CQZ_QZTLCViewItem() = default;
};

class CQZ_QZTLCDropContainer {
public:
    virtual ~CQZ_QZTLCDropContainer() = default;
    // The dragged items, first to last; null after the last.
    virtual CQZ_QZTLCViewItem* GetFirstItem() = 0;
    virtual CQZ_QZTLCViewItem* GetNextItem(CQZ_QZTLCViewItem* item) = 0;
    // Where the drag started, as a file list's drop point.
    virtual POINT GetDragPoint() const = 0;
};
