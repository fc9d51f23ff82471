#pragma once
// What the disc services answer about CD drives and CD audio track files:
// the drive map entry of a drive letter, the name of a track file, and the
// default file name of a CD track.

#include <cstddef>
#include <string>

#include "platform/cd/drive_map.h"

// The drive map entry of a drive letter (0 for A: to 25 for Z:): the letter
// table maps a letter to the drive of that device index. With `native` the
// map is searched for a drive reached without ASPI whose target is the
// letter, the last one winning (a change is logged). -1 for a letter above
// 25 or one the map has no record for; `out` gets the record otherwise.
int GetDriveInfoForLetter(TDriveInfo* out, CMapDrive& map, int letter, int native);

// The name of a CD audio track file (".cda"): "Disc_%08lX_Track_%02d" from
// the file's disc identifier and track, else "Track_%02ld" from the number
// after "Track" in the path. Empty when neither works.
std::string GetCdTrackFileName(const std::string& path);

// The default name of a CD track: the name of the drive's track file
// "Track%02ld.CDA" (track index + 1) at the drive root, with `extension`.
std::string MakeCdTrackFileName(const TDriveInfo& drive, int trackIndex, const char* extension);
