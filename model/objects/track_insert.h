#pragma once
// New empty tracks in an arrangement: at the top, behind a given track (the
// arranger's insert marker) or at the end.

#include <cstdint>

struct ProjektInfo;

// Placement flags of InsertTracks.
inline constexpr uint32_t kInsertTracksAtTop = 36;
inline constexpr uint32_t kInsertTracksBehindMarker = 32;
inline constexpr uint32_t kInsertTracksAppend = 34;

// Inserts `count` empty tracks into the virtual project: at the top (36),
// behind the track with index `marker` (32; a marker outside the tracks
// appends) or at the end (34). The tracks are renumbered and the views that
// showed the last track show the new end. The number of tracks made (fewer
// when a track record cannot be made; 0 for a project that is not virtual,
// a count below 1 or other flags).
int32_t InsertTracks(ProjektInfo* pi, int32_t count, uint32_t flags, int32_t marker);
