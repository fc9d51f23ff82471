#pragma once
// What the program asks about single files and folders: attributes, sizes,
// and 64-bit positions of open files.
//
// Names are passed to the file system as they are (case-sensitive, exact);
// the functions documented as splitting a path read '\' as a separator too.
// Attributes are the bits of platform/fs/file_info.h: read-only means the
// owner may not write; compressed and encrypted are never set on Linux.

#include <cstdint>

#include "platform/base/wintypes.h"
#include "platform/fs/file.h"
#include "platform/fs/file_info.h"

// 0 with the attributes in *attributes (when given), or -1 (and 0) when the
// file or folder does not exist. Links are followed.
int GetFileAttribs(const char* name, DWORD* attributes);
// 0 on success, -1 on failure. Only the read-only bit is acted on.
int SetFileAttribs(const char* name, DWORD attributes);

// The attributes of a file or folder path (taken as a folder path: a
// trailing separator does not matter), 0 when it does not exist.
DWORD GetPathAttributes(const char* path);
bool IsFolder(const char* path);
bool IsReadOnlyPath(const char* path);
bool IsCompressedPath(const char* path);
bool IsEncryptedPath(const char* path);

// Size of a file through an open handle: 0 when it cannot be opened for
// reading (a folder cannot). The full 64-bit size: a file beyond 4 GiB is
// not reported as its size modulo 4 GiB.
int64_t GetFileSizeByOpen(const char* name);
// Size of a file from its directory entry; -1 when there is no such file
// (a folder is not one). Names are exact: no wildcards.
int64_t GetFileSizeByName(const char* name);
// True when the file exists and is empty.
bool IsFileEmpty(const char* name);

// Move methods of FileSeek64.
inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;

// Moves the position of an open file; the new position, or -1 (an unknown
// method, a position before the start, a file that is not open).
int64_t FileSeek64(plat::File& file, int64_t distance, DWORD method);
// The length of an open file (its position is not changed); -1 when it is not open.
int64_t FileLength64(plat::File& file);
