#pragma once
// A diagnostic of the mixdown's speed: with "Special" / "BouncingPerformanceLog"
// set in the program's settings, an export appends to "performance.log" (in
// the program's log folder) when it starts, when the mixdown reaches and
// leaves each object of the first track (with the objects of all tracks
// starting there) and when it ends, each with the time taken against the
// material's own length. Off by default; the user-interface thread's.

#include <cstdint>
#include <string>

struct ProjektInfo;

namespace video_export {

// Reads the setting; when it is on, writes the start line for the project.
void StartBouncePerformanceLog(ProjektInfo* project);
// The mixdown reached `position` (samples at the project's rate).
void LogBounceObjectProgress(ProjektInfo* project, int64_t position);
// Writes the closing line with the whole duration; the log is off after it.
void EndBouncePerformanceLog(ProjektInfo* project);
// Where the lines go.
std::string BouncePerformanceLogPath();

}  // namespace video_export
