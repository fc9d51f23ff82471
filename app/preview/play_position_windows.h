#pragma once
// The windows that follow the play position: controls (the transport bar's
// buttons, shuttle, jog and value displays) add their window when they are
// made, and a window that is destroyed leaves the set by itself (a hook of
// the user-interface thread sees it go). A published position runs the
// command update of every window in the set that says it follows the play
// position (IControlIsPlayPositionDependant): its parents' update handlers
// for its control id, then the main window's, so that its enabled state,
// check mark and text follow. User-interface thread only.

#include <cstddef>

#include "platform/ui/ui_types.h"

// What a window's object implements to be updated with the play position.
class IControlIsPlayPositionDependant {
public:
    virtual ~IControlIsPlayPositionDependant() = default;
    virtual void FollowsPlayPosition() {}
};

// Adds (once) and removes a window; false for a null or dead window.
bool AddPlayPositionDependentWindow(HWND window);
bool RemovePlayPositionDependentWindow(HWND window);
size_t PlayPositionDependentWindowCount();
// The command updates of the windows in the set that follow the play position.
// The number of windows updated.
size_t UpdatePlayPositionDependentWindows();
