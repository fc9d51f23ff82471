#pragma once
// The transport's verbs over play unit 0: the project position being heard
// now, the stop for an edit that leaves the play cursor where the sound was,
// the pause, and the marked range played (or stopped) as one toggle. All on
// the user-interface thread.

#include <cstdint>

struct ProjektInfo;

// The project position the listener hears now: the newest cursor event that
// came due plus the frames played since, folded back into the looped range
// (held at its end when the range plays once). -1 while nothing plays.
int32_t GetAudiblePlayPosition();

// Moves the play cursor. Without a play cursor of its own that is the START
// marker: a marked range it would pass moves along, keeping its length, so
// that the range never empties (an empty one would stand for the whole
// project); a project without range markers keeps the range in its record.
void SetPlayCursorKeepingRange(ProjektInfo* pi, int32_t position);

// Stops the project's playback (any project when null). Variant 0 moves the
// play cursor to the position heard at the stop; variant 1 leaves it. False
// when nothing was playing.
bool StopPlaybackForEdit(ProjektInfo* pi, int variant);

// Pauses the playing project: the sound stops and its play cursor keeps the
// position heard, so a later start continues there. False when the project
// (any when null) was not playing.
bool PausePlayback(ProjektInfo* pi);

// While the project plays: stops it for an edit (variant 0). Otherwise plays
// its marked range once, from the play cursor when that lies inside the range
// and from the range's start when not; the play mode keeps its direction and
// takes the once-through marked-range mode. True when playback was started or
// stopped.
bool TogglePlayMarkedRange(ProjektInfo* pi);
