#pragma once
// Room for a new disk-based wave project: its channel files must fit on the
// volume of the folder it writes to before a byte of them is written.

#include <cstdint>

struct ProjektParams;

// Bytes the channel files of a new disk wave project take: tracks x frames
// x channels of a track x bytes of a sample in the file (INT64_MAX when that
// does not fit in 64 bits).
int64_t DiskBytesForProjekt(const ProjektParams& params);

// True when the project's channel files fit in the free space of the volume
// of params->pp_DirName (the current folder when empty), or when the user
// chooses "Continue" although they do not; false refuses the creation: a
// volume that cannot be asked ("Path not found"), or "Cancel", which is also
// the answer without a user. The window and the two flags are the callers'
// and are not used here.
bool CheckDiskSpaceForProjekt(void* window, const ProjektParams* params, int a, int b);
