#pragma once
// Splitting a stereo wave project (or the first selected stereo object of an
// arrangement) into two mono wave projects.

#include <atomic>
#include <cstdint>

struct ProjektInfo;
struct SampleInfo;

// The run flag of long offline operations: cleared when the user cancels
// (Escape), set again when the next operation starts.
std::atomic<bool>& OfflineRunFlag();

// Copies `frames` frames of a stereo source from `sourceFrame` into the two
// mono targets from `targetFrame`, left to left and right to right, while
// the run flag stays set, with the progress "Converting...". 0 for no frames,
// an element width other than 1, 2 or 4, differing widths or a run that was
// cancelled; else 1.
int Deinterleave(SampleInfo* source, SampleInfo* left, SampleInfo* right, int64_t sourceFrame, int64_t targetFrame,
                 int64_t frames, int32_t index, int32_t total);

// Wave project: frames [first, end) go into two new mono projects
// "<base>_Left" and "<base>_Right" in the audio working folder, numbered
// "<base>_Left1" ... while a loaded project has the name; with `ask` the
// user names both files (cancelling either gives false). With `ram` they are
// RAM projects (".RAP"), else their WAVE files are their data (".WAV"). A
// mono source shows "Cannot split Channels in a mono project!". The new
// projects get their second overview level, are saved and handed out; a
// cancelled run closes them again.
// Arrangement: the first selected object whose wave project is stereo is
// replaced on its track by two objects playing the split projects
// (true also when there is none).
bool SplitStereo(ProjektInfo* pi, int64_t first, int64_t end, bool quiet, bool ask, bool ram, ProjektInfo** left,
                 ProjektInfo** right);
// The command: the project's marked range, or the whole project when empty.
bool SplitStereoCommand(ProjektInfo* pi);
