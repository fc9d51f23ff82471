#pragma once
// When a file was made: the file system's birth time where it keeps one,
// else the time of the last change of its contents.

#include <cstdint>
#include <string>

namespace plat {

// Nanoseconds since 1970-01-01 (UTC) of the file's creation (statx birth
// time), or of its last modification where the file system reports no birth
// time; 0 when the path does not exist.
int64_t FileCreationTime(const std::string& path);

}  // namespace plat
