#pragma once
// Cutting the objects of an arrangement at a position: the objects of one
// track, the selected objects of every track, and the split of the
// arranger's commands, which decides what stays selected and gives the right
// halves of a group a group of their own. A position at an object's exact
// start or end leaves that object alone.
//
// User-interface thread only; every relink holds the list lock, so the
// engines' threads never see a half-linked object.

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;
struct SampleInfo;

// Flags of SplitObjectsAtPosition.
inline constexpr uint32_t kSplitSelectHalves = 0x1;    // the right halves stay selected
inline constexpr uint32_t kSplitKeepLeftHalves = 0x2;  // the left halves stay selected

// Every object of the track with start < position < end is cut there. False
// when a cut failed (the walk stops there), else true.
bool SplitTrackObjectsAt(SampleInfo* track, int32_t position);
// The same for the selected objects of every track; false on the first failure.
bool SplitSelectedObjectsAt(ProjektInfo* pi, int32_t position);
// The split of the arranger's commands: the selected objects that the
// position cuts, or, when none is selected there, every object it cuts. True
// when an object was cut; then the right halves are grouped afresh, the
// selection follows the flags, the project is marked changed and the first
// selected object is announced. Nothing happens when nothing was cut.
bool SplitObjectsAtPosition(ProjektInfo* pi, int32_t position, uint32_t flags);
// False when an object the split would cut (among the selected ones when a
// selected one lies there) has visual material: then the position must be
// snapped to a video frame first.
bool CanSplitWithoutFrameSnap(ProjektInfo* pi, int32_t position);
// The number of objects with start < position < working end (selected ones only when asked).
int32_t CountObjectsCutAt(ProjektInfo* pi, int32_t position, bool selectedOnly);

// Objects flagged new (0x10) take fresh group numbers, one per old number,
// so that they form groups of their own; the flag is cleared on them.
void RenumberNewObjectGroups(ProjektInfo* pi);

// Where a split hands over to the object curves: the left part keeps the
// points before the cut, the right part those behind it, and a curve that
// passes the cut gets a point there in both (SplitObjectCurves).
void SplitObjectCurvesAt(PlayListEntry* left, PlayListEntry* right, int32_t position);
