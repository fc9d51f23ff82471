#pragma once
// What the program's windows put on a data source when they start a drag:
// projects and arrangement objects in two private formats, and the
// explorer's files as "FileName" (the first path) and CF_HDROP.
//
// The private formats carry pointers, which mean something only inside this
// process. They never leave it: the platform's drag layer neither exports
// nor imports them, and each record carries this process's random cookie,
// which the reader checks before it copies a pointer. A record is, in
// little-endian fields: count (32-bit), cookie (64-bit), count pointers
// (64-bit each), source code (32-bit).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/afx/ole.h"

struct ProjektInfo;
struct PlayListEntry;
class CQZ_QZTLCDropContainer;

// Where a drag of projects or objects started.
inline constexpr int32_t kTuvoDragFromProjectBin = 1;
inline constexpr int32_t kTuvoDragFromArrangerObjects = 2;
inline constexpr int32_t kTuvoDragFromStoryboardObjects = 3;
inline constexpr int32_t kTuvoDragFromArrangerProjects = 6;

inline constexpr const char* kTuvoProjectsFormatName = "{C4B5E039-4E5A-4fde-A71B-279F87856079}";
inline constexpr const char* kTuvoObjectsFormatName = "{B7CFA0BC-A5C6-477c-8183-A8155643B632}";

// The two private formats, registered on first use.
CLIPFORMAT TuvoProjectsClipboardFormat();
CLIPFORMAT TuvoObjectsClipboardFormat();

// False for no array, an empty array or no data source, or when the block
// cannot be made or kept; the data source then lacks the format.
bool PutProjectsOnDataSource(const std::vector<ProjektInfo*>* projects, COleDataSource* source, int32_t code);
bool PutObjectsOnDataSource(const std::vector<PlayListEntry*>* objects, COleDataSource* source, int32_t code);
// The container's explorer files and folders: "FileName" holding the first
// path (a block sized to it), then CF_HDROP at the container's drag point,
// wide (UTF-16) on the NT family. False without a container or a data
// source, when no item is an explorer file or folder, a path cannot be
// written exactly (not UTF-8 for a wide list) or a block cannot be made.
bool PutExplorerFilesOnDataSource(CQZ_QZTLCDropContainer* container, COleDataSource* source);

// A record as read back.
struct TuvoDragRecord {
    std::vector<void*> pointers;
    int32_t code = 0;
};
inline constexpr size_t kTuvoDragRecordFixedBytes = 16;  // count, cookie and code
// This process's cookie (never 0).
uint64_t TuvoDragCookie();
// The block of a record. Null when the count is negative or the block cannot be made.
HGLOBAL MakeTuvoDragRecordBlock(const void* const* pointers, int32_t count, int32_t code);
// False, nothing kept, unless the block is a whole record of this process:
// the cookie is this process's, the count is not negative and the block
// holds count pointers and the code.
bool ReadTuvoDragRecord(const uint8_t* bytes, size_t size, TuvoDragRecord* out);
