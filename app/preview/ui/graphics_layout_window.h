#pragma once
// The preview graphics window as a window of the layout engine: registered
// as "Graphics" under the video window's ID, placed and docked by the
// current layout like the program's other child layout windows, and made on
// demand by the layout manager when a layout shows the video window.
//
// Full screen goes through the layout: a double-click in the video area asks
// the manager to maximise (or restore) the window's ID, and the manager's
// call back into MaximizeInLayout switches the window to the work area of
// its monitor and back. A window no manager holds toggles full screen by
// itself. The docking style does not change while the window is full screen.

#include "app/preview/ui/graphics_window.h"
#include "layout/windows/layout_wnd_tmpl.h"

class CGraphicsLayoutWnd
    : public layout::CChildLayoutWndTmpl<CGraphics, layout::CLayoutWndHandleCloseAndChangeStyle> {
    DECLARE_DYNCREATE(CGraphicsLayoutWnd)

public:
    static constexpr const char* kRegistrationName = "Graphics";

    CGraphicsLayoutWnd();
    ~CGraphicsLayoutWnd() override;

    // Made by the layout manager: the window under `parent` at its rectangle
    // in the current layout (a default place without one), titled `caption`
    // ("Preview" without), registered with the manager; 1 when made.
    int CreateLayoutWindow(CWnd* parent, layout::_tLayoutWndID id, const char* caption) override;

    // The manager's maximise and restore: full screen on the window's
    // monitor, or back. True when the state changed (or `force`).
    bool MaximizeInLayout(bool maximize, bool force) override;
    bool IsMaximized() override { return IsFullScreen(); }
    // A window the layout shows full screen keeps its place: no maximised show.
    int GetShowCommand() override { return SW_SHOWNOACTIVATE; }
    // Refused (0) while full screen.
    int ChangeStyle(layout::_tLayoutWndID visibleWindows, int32_t options) override;
    // Docked a child of the main window; floating a pop-up with caption and sizing border.
    DWORD GetDockedStyle() override { return WS_CHILD; }
    DWORD GetFloatingStyle() override { return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME; }

protected:
    void ToggleFullScreen() override;
};

// The creation slot the layout manager makes the window by, for the video
// window's ID (filled at start-up before a manager exists).
void RegisterGraphicsLayoutWindowClass();
