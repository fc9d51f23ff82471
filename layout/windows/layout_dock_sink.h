// What a layout window hands the docking object of the current layout while
// the user moves and sizes it: the start and end of a drag, each moving and
// sizing step (the proposed rectangle may be changed in place) and the moves
// and size changes that happened. A layout without docking has none.
#pragma once

#include "platform/ui/window.h"

namespace layout {

class CLayoutWnd;

class ILayoutDock {
public:
    virtual ~ILayoutDock() = default;
    virtual void BeginDrag(CLayoutWnd* window, WPARAM wParam, LPARAM lParam) = 0;
    virtual void EndDrag(CLayoutWnd* window, WPARAM wParam, LPARAM lParam) = 0;
    // WM_MOVING: always 0 (the message goes on with the rectangle as changed).
    virtual LRESULT OnMoving(CLayoutWnd* window, WPARAM wParam, RECT* proposed) = 0;
    // WM_SIZING with its edge code; false without window or rectangle.
    virtual bool OnSizing(CLayoutWnd* window, WPARAM edge, RECT* proposed) = 0;
    virtual void OnWindowMoved(CLayoutWnd* window, WPARAM wParam, LPARAM lParam) = 0;
    virtual void OnWindowSized(CLayoutWnd* window, WPARAM wParam, LPARAM lParam) = 0;
};

}  // namespace layout
