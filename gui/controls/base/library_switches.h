#pragma once
// Process-wide switches of the controls: whether they animate (hovering and
// fades of skinned buttons; off at start) and the button-face colour taken
// once when the library starts. The dialog designer's switch is the glass
// frame mode and the default font description the default LOGFONT, both in
// gui/library/library_settings.h.

#include "platform/gdi/gdi.h"

// The previous setting.
bool EnableGuiAnimations(bool on);
bool AreGuiAnimationsEnabled();

// Reads the system's button-face colour (the library's start-up calls it).
void CaptureButtonFaceColor();
// The colour read at start-up; the system's current one before any start-up.
COLORREF GetButtonFaceColor();

// Both switches back to their state before start-up.
void ResetLibrarySwitches();
