#pragma once
// Draw modes of a project and the switch between them: the next mode by the
// program-wide table's cycle rule, the alternative arranger modes, the
// storyboard flag, and the view commands that change or show the mode.

#include <cstdint>

struct ProjektInfo;
class CWem4View;
class CCmdUI;

// The view commands of the draw modes.
inline constexpr unsigned kCommandDrawModeTimeline = 33063;
inline constexpr unsigned kCommandDrawModeStoryboard = 33064;
inline constexpr unsigned kCommandToggleStoryboard = 33065;
inline constexpr unsigned kCommandNextDrawMode = 33550;

// The draw mode that cycling from `current` reaches (it never stops on a
// mode marked skipped; draw mode 0 is always reachable).
int32_t NextDrawModeByCycle(int32_t current);
// Switches the project's draw mode: -1 the next by the cycle rule, 0..3 that
// mode. Nothing for a null project or the mode already shown.
void SetProjectViewMode(ProjektInfo* pi, int32_t requested, bool redraw);
// Picks the alternative arranger mode the setting does not name now, flips
// the setting and switches the current project to it (not from a storyboard).
void ToggleAlternateArrangerMode(bool redraw);
// The program-wide storyboard flag follows a virtual project's draw mode.
void UpdateStoryboardFlag(ProjektInfo* pi);
// Keeps the current objects in view after a change of draw mode.
void AdjustViewAfterDrawModeChange(ProjektInfo* pi, int32_t previous);
// Objects on the first track that are not linked parts; 0 without tracks.
int32_t CountUnlinkedObjects(ProjektInfo* pi);

// The view commands on the view's project; true when the command was one of them.
bool OnViewDrawModeCommand(CWem4View* view, unsigned id);
// Their update states; false for other commands.
bool OnUpdateViewDrawModeCommand(CWem4View* view, unsigned id, CCmdUI* ui);
