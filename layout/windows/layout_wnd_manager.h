// What a layout and its windows ask of the manager that owns every layout and
// knows every registered layout window. The layout manager answers it; a
// layout or window without a manager answers "no window".
#pragma once

#include <vector>

#include "layout/records/layout_records.h"
#include "layout/windows/layout_dock_sink.h"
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
    // The rest a manager without a current layout answers as below: no
    // window joins, no layout is current, no place is known or kept.
    // Takes a window into the list (every layout prepares its record).
    virtual void RegisterLayoutWindow(CLayoutWnd* /*window*/) {}
    // The actual layout of the current number.
    virtual CLayout* GetCurrentLayout() const { return nullptr; }
    // Of the current layout: a window's record and the windows it allows.
    virtual bool GetCurrentWindowInfo(_tLayoutWndID /*id*/, _tLayoutWindowInfo* /*info*/) const { return false; }
    // Stores a window's record in the current layout; false without one.
    virtual bool SetCurrentWindowInfo(_tLayoutWndID /*id*/, const _tLayoutWindowInfo& /*info*/) { return false; }
    virtual _tLayoutWndID GetCurrentAllowedWindows() const { return 0; }
    // A window's rectangle in the current layout, and a new one stored there
    // (and carried into the layouts its link flags name).
    virtual bool GetWindowPosition(_tLayoutWndID /*id*/, RECT* /*rect*/, int /*flags*/) const { return false; }
    virtual void SetWindowPosition(_tLayoutWndID /*id*/, const RECT& /*rect*/, int /*flags*/) {}
    // Of the current layout: its visible windows and options, and a window's
    // minimum and maximum client size (flags as the layout takes them).
    virtual _tLayoutWndID GetCurrentVisibleWindows() const { return 0; }
    virtual int32_t GetCurrentOptions() const { return 0; }
    virtual bool GetCurrentMinSize(_tLayoutWndID /*id*/, LayoutSize* /*size*/, int /*flags*/) const { return false; }
    virtual bool GetCurrentMaxSize(_tLayoutWndID /*id*/, LayoutSize* /*size*/, int /*flags*/) const { return false; }
    // Applies the current layout again with these windows and options,
    // maximising and restoring the windows of the two sets.
    virtual void ApplyLayoutWindows(_tLayoutWndID /*visible*/, int32_t /*options*/, int32_t /*flags*/,
                                    _tLayoutWndID /*maximize*/, _tLayoutWndID /*restore*/) {}
    // Shows or hides a window's ID in the current layout.
    virtual void ToggleLayoutWindow(_tLayoutWndID /*id*/) {}
    // The docking object of the current layout; null when it has none.
    virtual ILayoutDock* GetCurrentLayoutDock() const { return nullptr; }
};

// The first registered window of an ID, and the layout window of a handle;
// null without manager or match.
CLayoutWnd* FindLayoutWindow(const ILayoutWndManager* manager, _tLayoutWndID id);
CLayoutWnd* FindLayoutWindowOfHandle(const ILayoutWndManager* manager, HWND hwnd);

}  // namespace layout
