#pragma once
// Existence, size and attributes of files and folders, answered in the
// attribute bits the program's callers test.

#include <cstdint>
#include <string>

#include "platform/base/wintypes.h"

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD FILE_ATTRIBUTE_COMPRESSED = 0x800;
inline constexpr DWORD FILE_ATTRIBUTE_ENCRYPTED = 0x4000;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

namespace plat {

bool PathExists(const std::string& path);     // anything, following links
bool IsRegularFile(const std::string& path);  // following links
bool IsDirectory(const std::string& path);    // following links

// Size in bytes of a file (following links); -1 when it does not exist or is
// not a regular file.
int64_t FileSizeOf(const std::string& path);

// INVALID_FILE_ATTRIBUTES when the path does not exist. Read-only means the
// owner may not write; hidden means the name starts with '.'; a file with
// neither is NORMAL. Compressed and encrypted are never set: Linux file
// systems do not report them in a way the program could act on.
DWORD GetFileAttributes(const std::string& path);

// Only the read-only bit is acted on: setting it removes every write bit,
// clearing it gives the owner write permission (group and others keep what
// they had, so nothing becomes world-writable). Other bits are ignored.
bool SetFileAttributes(const std::string& path, DWORD attributes, int* err = nullptr);

}  // namespace plat
