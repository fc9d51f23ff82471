#pragma once
// Stand-in volumes for machines without the drives themselves (tests, disc
// images unpacked into a folder): a marked folder is reported by
// GetVolumeInfo as the mount point of a volume of that kind and file-system
// type, for itself and everything below it (the innermost mark wins), and is
// offered among the drives. The folder must exist when it is marked (its real
// path is kept). Marking a folder again replaces its mark.

#include <string>
#include <vector>

#include "platform/fs/volume.h"

namespace plat {

bool MarkFolderAsVolume(const std::string& folder, VolumeKind kind, const std::string& fsType);
void UnmarkFolderAsVolume(const std::string& folder);
// The marked folders' real paths, in the order marked.
std::vector<std::string> MarkedVolumeFolders();

}  // namespace plat
