// What a layout and its windows ask of the manager that owns every layout and
// knows every registered layout window. The layout manager answers it; until
// it exists a layout has no manager and answers "no window".
#pragma once

#include <vector>

#include "layout/records/layout_symbols.h"
#include "platform/ui/window.h"

namespace layout {

class CLayout;
class CLayoutWnd;

class ILayoutWndManager {
public:
    virtual ~ILayoutWndManager() = default;
    // Every layout of the manager, in list order.
    virtual std::vector<CLayout*> GetLayouts() const = 0;
    // The actual layout of a number (the current one among the layouts of
    // that number); null when none is.
    virtual CLayout* GetActualLayout(_tLayoutNumber number) const = 0;
    // Every registered layout window, in the order of registration; several
    // may carry one window ID.
    virtual std::vector<CLayoutWnd*> GetLayoutWindows() const = 0;
    // Forgets a window that goes away.
    virtual void UnregisterLayoutWindow(CLayoutWnd* window) = 0;
};

// The first registered window of an ID, and the layout window of a handle;
// null without manager or match.
CLayoutWnd* FindLayoutWindow(const ILayoutWndManager* manager, _tLayoutWndID id);
CLayoutWnd* FindLayoutWindowOfHandle(const ILayoutWndManager* manager, HWND hwnd);

}  // namespace layout
