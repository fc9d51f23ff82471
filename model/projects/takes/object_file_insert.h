#pragma once
// Inserting the objects of an object file (a take), a combined object file
// or a title or group preset into an existing arrangement: the media the
// file lists are opened, every object is read aside, and only when the
// whole file was read are they placed on their tracks. A file that fails
// leaves the arrangement as it was and closes the media only it opened.

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/riff/mmio_file.h"

struct PlayListEntry;
struct ProjektInfo;

struct ObjectInsertRequest {
    std::string path;
    ProjektInfo* vip = nullptr;     // the arrangement the objects go into
    int32_t trackIndex = -1;        // -1: the track the file's first media calls for
    int32_t position = INT32_MAX;   // INT32_MAX: after the last object of the track
    uint32_t loadFlags = 0;         // for opening the media
    uint32_t options = 0;           // kInsert... below
    std::vector<PlayListEntry*>* placed = nullptr;  // receives every object placed, in file order
};
inline constexpr uint32_t kInsertRedrawEach = 0x1;
inline constexpr uint32_t kInsertUpdateLength = 0x2;
// A combined file's block is placed so that its leader (the object saved
// as ple_LinkMaster 1, else the first) lands on the track and position.
inline constexpr uint32_t kInsertAnchorLeader = 0x4;
// The objects keep their own names and groups (a preset's placement words).
inline constexpr uint32_t kInsertKeepNames = 0x8;

// A combined file ("SCOI") puts each object on its own track and at its
// place relative to the saved block; a take puts each further object on
// the next track. The objects are named after the file, marked as coming
// from one (ple_ExtFlags 0x1000), unselected, and a grouped one joins one
// new group. The last object placed, or null with the reason in *error.
PlayListEntry* InsertObjectFileIntoProject(const ObjectInsertRequest& request, std::string* error = nullptr);
// The same over a file the caller opened (read from its start).
PlayListEntry* InsertObjectFileIntoProject(const ObjectInsertRequest& request, plat::MmioFile& file,
                                           std::string* error = nullptr);
