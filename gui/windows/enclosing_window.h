#pragma once
// A plain child window that hosts an existing window (a dialog, a window of
// another module) where a child control is expected: it takes the hosted
// window's client size, becomes its parent, keeps it filling its own client
// area and passes its own showing and hiding on to it. The hosted window
// stays its owner's: the host never destroys it.

#include "platform/afx/wnd.h"

class CWndEnclosingCWnd : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    CWndEnclosingCWnd() = default;

    // False when either pointer is null or the host cannot be made. The host
    // starts hidden at the hosted window's client rectangle (10 x 10 while
    // that window has no handle yet); a hosted window with a handle is
    // re-parented to the host and hidden.
    BOOL Create(CWnd* parent, CWnd* enclosed, UINT id);
    // Remembers the window (also a null one); false when it is null or has
    // no handle, else re-parents it to the host and hides it.
    bool SetEnclosed(CWnd* enclosed);
    CWnd* GetEnclosed() const { return enclosed_; }

    void OnSize(UINT type, int cx, int cy);
    void OnShowWindow(BOOL show, UINT status);

private:
    bool Adopt();

    CWnd* enclosed_ = nullptr;
};
