#pragma once
// Reading /proc/self/mountinfo. Kept apart from volume.cpp so that tests can
// feed it a fixed table.

#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct MountEntry {
    unsigned major = 0;
    unsigned minor = 0;
    std::string mountPoint;  // octal escapes (\040 ...) decoded
    std::string fsType;
    std::string source;
};

std::vector<MountEntry> ParseMountInfo(std::string_view text);

// The entry for a resolved absolute path on device (major, minor): among the
// mounts whose point is a prefix of the path, the longest, preferring those of
// the same device; the last of equal ones (the mount on top). Null when none.
const MountEntry* FindMountFor(const std::vector<MountEntry>& mounts, const std::string& realPath,
                               unsigned major, unsigned minor);

}  // namespace plat
