#pragma once
// What the transport asks of the preview graphics windows (which live above
// it): the main window's full screen and the window of a role. Until the
// windows are installed there is none: false, null and a log line.

#include <cstdint>

#include "platform/ui/ui_types.h"

class IGraphicsWindowAccess {
public:
    virtual ~IGraphicsWindowAccess() = default;
    virtual bool IsMainFullScreen() { return false; }
    // False, and nothing changes, without a main window.
    virtual bool SetMainFullScreen(bool on);
    // The window of role 1 to 4; null without one.
    virtual HWND WindowOfRole(int32_t role);
};

IGraphicsWindowAccess& GraphicsWindowAccess();
// Null restores the answer "no windows". The caller keeps ownership.
void SetGraphicsWindowAccess(IGraphicsWindowAccess* access);
