#pragma once
// Which program wrote a project-family file, and how its version compares
// with the releases of the program family: the conversions of older data
// run only for files older than the release that changed a format.

#include <cstdint>

struct FileProjectHeader;

struct FileVersionRecord {
    int32_t fvr_ProgramKind = 0;       // fph_ProgramKind; 0: no header
    uint32_t fvr_FileVersion[2] = {};  // major<<16|minor, build<<16|revision
    uint32_t fvr_ProductVersion[2] = {};
};

// The record of a file from its header (the version words of its program version block).
FileVersionRecord FileVersionFromHeader(const FileProjectHeader& header);

// Negative when the file is older than the release (kind, a.b.c.d), positive
// when newer, 0 when they cannot be compared or a file of the release's own
// kind has exactly its version; a file of another kind standing exactly at
// the release's place in the family's timeline gives 1.
int32_t CompareFileVersion(const FileVersionRecord* record, int32_t kind, uint32_t major, uint32_t minor,
                           uint32_t build, uint32_t revision);

// Marker types of some older files were numbered differently: type 3 becomes
// 16 and every type above 3 one less, for kind 15 at 4.0 build 0 and kind 14
// at 4.0 builds 0 and 1. The type for other files is returned unchanged.
int32_t RenumberOldMarkerType(int32_t type, const FileVersionRecord* record);
