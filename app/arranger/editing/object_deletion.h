#pragma once
// The arranger's commands that delete objects and scenes and that group and
// ungroup them. Each command ends with the project marked changed, a redraw
// and one undo step; the functions other code calls in loops take flags
// that leave the redraw and the undo step to the caller. Arrangements only;
// locked tracks (flag 0x40) are passed by. User-interface thread.

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;
struct SampleInfo;

// Modes of DeleteSelectedObjects: the unselected objects go (0), the
// selected ones with the redraw and undo step (1), the selected ones with
// neither (2 and above: the caller redraws).
inline constexpr int kDeleteUnselected = 0;
inline constexpr int kDeleteSelected = 1;
inline constexpr int kDeleteSelectedNoRedraw = 2;
// Flags of DissolveGroups.
inline constexpr int kDissolveUndoStep = 1;
inline constexpr int kDissolveRedraw = 2;

// False (nothing changes) for anything but an arrangement.
bool DeleteSelectedObjects(ProjektInfo* pi, int mode);
// Deletes the objects of the unlocked tracks starting before the project's
// length, closing the gap; redrawn when asked, marked changed.
bool DeleteAllObjectsOfUnlockedTracks(ProjektInfo* pi, bool redraw);

// The selected objects of the unlocked tracks join a fresh group (their old
// numbers saved), marked changed, redrawn, one undo step. The group number
// (0 when all 59999 are in use: the objects then leave their groups).
int32_t BuildGroup(ProjektInfo* pi);
// The selected objects of the unlocked tracks take their saved group numbers
// back and are deselected; redraw and undo step by the flags.
bool DissolveGroups(ProjektInfo* pi, int flags);
// Every object of group n is selected.
void SelectObjectGroup(ProjektInfo* pi, int32_t n);
// (SetObjectFlagsWithGroup, the setting counterpart, is the object dialogs'.)
// mask off the object or its whole group; with mark the changed ones are
// marked for redraw (0x800000 for the selection bit alone; a group's members
// 0x800 as well).
void ClearObjectFlagsWithGroup(ProjektInfo* pi, PlayListEntry* ple, uint32_t mask, bool mark);

// Removes the scene (an object of the first track) and closes its gap on
// every track: the selected scenes, else the one under the (snapped) play
// cursor, whose end is exclusive. The play cursor goes to the first removed
// scene's start. In a storyboard draw mode the storyboard's removal is asked.
// True when something was removed (the caller redraws and takes the undo step).
bool RemoveScene(ProjektInfo* pi);
// Removes the object of the first track and moves everything at or behind
// the end of its gap left by the gap (to the next object's start, or the
// object's end for the last one), with linked partners.
void RemoveObjectAndRipple(PlayListEntry* ple, PlayListEntry** next, int32_t* remaining, SampleInfo* track,
                           ProjektInfo* pi);

// Parts of DeleteScenePart: what lies left of the position, or right of it.
inline constexpr int kScenePartStart = 0;
inline constexpr int kScenePartEnd = 1;
// Cuts the objects at the position and deletes the part left (kScenePartStart)
// or right (kScenePartEnd) of it: the selected objects the position cuts, else
// every object it cuts, with whatever else is selected on that side. The gap
// closes: when the object at the position was selected, on its track (and
// the track below for its audio partner) with linked partners, else on every
// track. Deleting the start moves the play cursor (the range start without
// a play cursor of its own) back by the gap. A position that cuts nothing
// changes nothing, the selection included. In a storyboard draw mode the
// scene there is cut and the storyboard's removal asked. True when something
// was cut (the caller redraws and takes the undo step).
bool DeleteScenePart(ProjektInfo* pi, int32_t position, int part);
// DeleteScenePart at the play cursor snapped to the active view's grid.
bool DeleteSceneStart(ProjektInfo* pi);
bool DeleteSceneEnd(ProjektInfo* pi);

// The storyboard's removal of its selected object. Until the storyboard's
// editing installs one, the call answers "not handled" (false) and logs once.
using StoryboardRemoval = bool (*)(ProjektInfo* pi);
void SetStoryboardRemoval(StoryboardRemoval removal);
bool RemoveStoryboardSelection(ProjektInfo* pi);
