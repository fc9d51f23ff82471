#pragma once
// The track counts of new movies by style index: the program's project style
// table. A new movie's style index (from the "TrackNumber" setting) chooses
// its number of tracks, and the model keeps a pointer to the chosen entry in
// the project record.

#include <cstddef>
#include <cstdint>

inline constexpr size_t kNewProjectStyleCount = 16;
// The largest count of the table: the main screen keeps one track control
// entry per track number up to it.
inline constexpr int32_t kMaxNewProjectTrackCount = 99;

// The sixteen counts, index 0 first.
const int32_t* NewProjectTrackCounts();
// The count of a style index; 0 for an index outside the table.
int32_t TrackCountForStyle(uint32_t styleIndex);
// The table entry of a style index (what a project record points to); null
// outside the table.
const int32_t* GetStyleTableEntry(uint32_t styleIndex);
