#pragma once
// What the transport and the project's video format ask of the preview
// graphics windows (which live above them): the main window's full screen,
// the window of a role, the main window's video area fitted to a project and
// the windows placing their monitors again after a format change. Until the
// windows are installed there is none: false, null and a log line.

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/ui/ui_types.h"

struct ProjektInfo;

class IGraphicsWindowAccess {
public:
    virtual ~IGraphicsWindowAccess() = default;
    virtual bool IsMainFullScreen() { return false; }
    // False, and nothing changes, without a main window.
    virtual bool SetMainFullScreen(bool on);
    // The window of role 1 to 4; null without one.
    virtual HWND WindowOfRole(int32_t role);
    // The main window's video area fitted to a virtual project (options: bit
    // 0 snap to standard sizes, bit 1 fit the screen, bit 2 set without
    // asking); false when it did not run.
    virtual bool FitMainToProject(ProjektInfo* pi, uint32_t options);
    // Every window places its monitor again after the project's format changed.
    virtual void RelayoutWindows(ProjektInfo* pi, SIZE size, double aspect, double frameRate);
};

IGraphicsWindowAccess& GraphicsWindowAccess();
// Null restores the answer "no windows". The caller keeps ownership.
void SetGraphicsWindowAccess(IGraphicsWindowAccess* access);
