#pragma once
// File lists of a drop, a multiple pick or a media explorer double click:
// the paths (folders expanded to their files) with their file kinds, counted
// and thinned out before the media go to LoadFileAsObject one by one.
// Project files are not mixed with media, one movie or disc project per drop
// is opened, and files that cannot become objects leave an insert list.
// Nothing here runs or loads a dropped file as code; paths never reach a
// shell. User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

struct ProjektInfo;

// Result codes.
inline constexpr HRESULT kDropNothingApplied = static_cast<HRESULT>(0x80004F01);
inline constexpr HRESULT kDropEmptyList = static_cast<HRESULT>(0x80004F07);

using DroppedPaths = std::vector<std::string>;
using DroppedKinds = std::vector<int32_t>;

struct DroppedFileCounts {
    int32_t others = 0;        // every kind but 100, 127 and 208
    int32_t arrangements = 0;  // kind 100
    int32_t discFiles = 0;     // kind 127
    int32_t unused = 0;
    int32_t fromFolder = 0;    // 1 when a file came from a folder
    int32_t pictures = 0;      // kind 51 (also in others)
    int32_t movieProjects = 0; // kind 208
};

// A kind filter: 1 takes the kind, 0 leaves it.
using DroppedKindFilter = int (*)(int32_t kind);

HRESULT CountDroppedFileKinds(DroppedFileCounts* counts, const DroppedPaths* paths, const DroppedKinds* kinds);
HRESULT RemoveFilesOfType(DroppedPaths* paths, DroppedKinds* kinds, int32_t* removed, int32_t kind);
HRESULT RemoveFilesWhere(DroppedPaths* paths, DroppedKinds* kinds, int32_t* removed, DroppedKindFilter predicate);
HRESULT KeepFirstFileOfType(DroppedPaths* paths, DroppedKinds* kinds, int32_t kind);
HRESULT FilterDroppedFileKinds(DroppedFileCounts* counts, DroppedPaths* paths, DroppedKinds* kinds);
// mode 1 removes pictures, 2 audio, 3 both (after unknown and project files).
HRESULT FilterDroppedFilesForMode(DroppedFileCounts* counts, DroppedPaths* paths, DroppedKinds* kinds, int mode);
HRESULT RemoveUnsupportedFromInsertList(DroppedPaths* paths);
int IsPictureKind(int32_t kind);
int IsMediaKind(int32_t kind);
// Adds the accepted non-empty files of one folder (not its subfolders) in
// case-insensitive name order; deepest is raised to level + 1 when one is added.
void CollectFolderFiles(DroppedPaths* paths, DroppedKinds* kinds, DroppedKindFilter filter, const std::string& folder,
                        int32_t level, int32_t* deepest);
HRESULT CollectFilesFromPaths(DroppedPaths* pathsOut, DroppedKinds* kindsOut, DroppedFileCounts* counts,
                              const DroppedPaths* pathsIn, DroppedKindFilter filter);
HRESULT OpenProjectFilesOfList(const DroppedPaths* paths, const DroppedKinds* kinds);
bool IsEscapeDown();

