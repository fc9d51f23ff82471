// What the free project window asks of the project it hosts. Its first child
// is the project's draw-mode window, which names the project view's window;
// the view hears of the host's focus and activation and is redrawn when a
// layout shows the host. The project view of the program implements these;
// until it does, a window without such a child passes everything to its
// skinned dialog.
#pragma once

#include "platform/ui/window.h"

namespace layout {

class IDrawModeWindow {
public:
    virtual ~IDrawModeWindow() = default;
    // The window of the project view drawn in this draw-mode window.
    virtual HWND GetViewWindow() = 0;
};

class IProjectView {
public:
    virtual ~IProjectView() = default;
    virtual void OnHostSetFocus() = 0;
    virtual void OnHostMouseActivate() = 0;
    virtual void OnHostActivate(UINT state, BOOL minimized) = 0;
    // Redraws the draw-mode window that shows the view.
    virtual void RedrawDrawModeWindow() = 0;
};

}  // namespace layout
