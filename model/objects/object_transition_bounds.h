#pragma once
// Working bounds of objects under transitions: where each object's own part
// really ends and how long its working fade regions are, once the overlaps
// with its neighbours (transitions) are taken into account. Position queries
// of the model and the arranger read ple_TempEndZeit, ple_TempStartOffset and
// ple_TempEndOffset; this computes them for one track.

#include <vector>

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// Recomputes the working bounds of every object of the track, walking from
// the last object to the first so that each sees the finished values of the
// one after it. Nothing when either argument is null or the track is empty.
void UpdateObjectTransitionBounds(ProjektInfo* pi, SampleInfo* track);
// The same for the objects whose bounds may have changed after the given
// objects of the track changed in place, were linked or lost a neighbour
// (pass the neighbours they left): those around them, and on backwards while
// bounds change. Gives the whole walk's values when the track's bounds were
// up to date before the change.
void UpdateObjectTransitionBoundsNear(ProjektInfo* pi, SampleInfo* track, const std::vector<PlayListEntry*>& changed);
// The same for a run of the track's list, first to last (in list order,
// both on the track) whose objects may all have changed: the bounds from a
// few objects behind last back to a few before first, and on backwards while
// bounds change. Allocates nothing.
void UpdateObjectTransitionBoundsBetween(ProjektInfo* pi, SampleInfo* track, PlayListEntry* first,
                                         PlayListEntry* last);
// The first object of the track, in list order, with ple_StartZeit <=
// position <= ple_TempEndZeit whose media has a material flag in mask
// (objects without media are skipped), after the track's working bounds
// are brought up to date; null when none or for a null argument.
PlayListEntry* FindObjectAtPositionWithMaterial(ProjektInfo* pi, SampleInfo* track, int32_t position, uint32_t mask);
