#pragma once
// The size a wave project takes as a file and whether the file system it is
// to be written to has room for it. The "drive" of a folder is the file
// system that holds it, found through its nearest existing ancestor folder;
// the question names that file system's mount point. Sizes are 64-bit: a
// project above 2 GiB neither wraps nor passes the check on a full disk.
// User-interface thread.

#include <cstdint>
#include <string>

struct ProjektInfo;
struct ProjektParams;

// Free bytes the check wants beyond the estimate.
inline constexpr int64_t kDiskSpaceMargin = 1000;

// The estimate from its parts: s = bytes per sample x channels x frames,
// doubled with SI_FLAG_STEREO; for a file-based project (SI_FLAG_EXTERNAL_READER)
// s / 128 + s / 8 (its index file); otherwise s / 128 more for a disk project,
// 36 header bytes for an existing project, and 40 per channel for a disk
// project with one header per channel (SI_FLAG_WAVFILE). 0 for bit counts
// outside 1..32 or non-positive channels or frames.
int64_t WaveFileSizeEstimate(int32_t bits, int32_t channels, int64_t frames, uint32_t createFlags, bool existing);

// An existing project: a file-based one whose first channel has a media file
// answers that file's length (0 when it cannot be read); any other the
// estimate above with the first channel's bits, its channel count and
// pi_Size. Writes the traces of the estimate. 0 for null.
int64_t EstimateWaveProjectFileSize(ProjektInfo* pi);
// The same for a project about to be created (no header bytes).
int64_t EstimateNewWaveProjectFileSize(const ProjektParams& params);

// The nearest existing ancestor of the folder (the folder itself when it
// exists; a relative folder is taken from the current folder, an empty one is
// the current folder); empty when the nearest existing ancestor is not a
// folder (a file stands in the way), so the folder can never be made.
std::string NearestExistingFolder(const std::string& folder);

// True when the file system of the folder has at least bytes + 1000 free
// bytes for the calling user, or the user answers "Continue" to the
// warning 1611 (free bytes and need, grouped by thousands, with the mount
// point); false for "Cancel" (also the answer without a user) and, after
// "<folder>: Path not found !", when the folder has no existing ancestor
// folder or its file system cannot be asked.
bool CheckRoomForBytes(const std::string& folder, int64_t bytes);

// The check before a wave project is created (existing: null, the estimate
// from the parameters) or written under a new name (the existing project's
// estimate), in the parameters' folder.
bool CheckDiskSpaceForProject(ProjektInfo* existing, const ProjektParams* params);
