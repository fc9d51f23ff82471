#pragma once
// Three saved states of a project's view 0, kept across changes of the draw
// mode: what view 0 showed before a switch between draw-mode families (the
// storyboard, the mode marked unused, the modes shown by the storyboard's
// window), brought back when the user switches back. The states live in the
// project record.

#include <cstdint>

struct ProjektInfo;

// Stores the current state of view 0 into the slot (0..2): the first track's
// range and the view's window of tracks. Nothing without tracks.
void SaveViewState(ProjektInfo* pi, int slot);
// Restores a slot into every track's view-0 rectangle (slot 0 also the window
// of tracks); the project grows when the active view then ends beyond it.
// False, and nothing changes, for an empty or invalid slot.
bool RestoreViewState(ProjektInfo* pi, int slot);
// Saves and restores states before the project's draw mode changes to
// `newMode`, by what the two modes are (storyboard, marked unused, shown by
// the storyboard's window).
void SwitchViewStateForDrawMode(ProjektInfo* pi, int32_t newMode);
