#pragma once
// The main window laid over the whole monitor it is on.

#include "platform/ui/ui_types.h"

// Moves and sizes the window to the whole area of its monitor (the one
// holding most of it, else the nearest), task bars included; nothing when it
// covers exactly that already. True when it was moved; false for a window
// that does not exist.
bool FitWindowToMonitor(HWND hwnd);
// The same for the application's main window; nothing without one.
void FitMainWindowToMonitor();
