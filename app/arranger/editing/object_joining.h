#pragma once
// Joining the two parts of a split object again: the object after it on its
// track continues it when it plays the same media of the same project from
// exactly where the object's media ends. User-interface thread only.

struct PlayListEntry;
struct ProjektInfo;

// The object's continuation, null when the next object does not continue it.
PlayListEntry* FindContinuation(const PlayListEntry* ple);
// The object takes its continuation's end (in the arrangement and in the
// media) and the continuation goes, as one undo step; false without one.
bool JoinWithContinuation(ProjektInfo* pi, PlayListEntry* ple);
