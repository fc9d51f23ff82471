#pragma once
// The volume (mounted file system) a path lives on: its kind, free space and
// the largest file it can hold. A "drive" of the program is a mount point.

#include <cstdint>
#include <string>

namespace plat {

// Numbered as the drive types the program's callers compare with.
enum class VolumeKind : int {
    Unknown = 0,
    Missing = 1,  // the path leads to no mounted volume
    Removable = 2,
    Fixed = 3,
    Network = 4,
    Optical = 5,
    Ram = 6,
};

struct VolumeInfo {
    std::string mountPoint;
    std::string fsType;  // as the kernel names it: "ext4", "vfat", "iso9660" ...
    std::string source;  // the mounted device or share
    VolumeKind kind = VolumeKind::Unknown;
    int64_t maxFileSize = 0;  // largest single file the file system takes
};

// The volume of a path; a path that does not exist yet is looked up by its
// nearest existing parent folder (where it would be created). False when no
// mount matches, with info.kind = Missing.
bool GetVolumeInfo(const std::string& path, VolumeInfo& info);

struct FreeSpace {
    uint64_t availableToUser = 0;  // f_bavail: what the calling user may still use
    uint64_t totalFree = 0;        // f_bfree: free on the volume, reserved blocks included
    uint64_t totalSize = 0;
};

// Free space of the volume of a path (nearest existing parent as above).
bool GetFreeSpace(const std::string& path, FreeSpace& out, int* err = nullptr);

// The kind a file-system type name stands for (optical, network, RAM), or
// Unknown when the type alone does not tell (block devices: fixed or removable).
VolumeKind VolumeKindOfFileSystem(const std::string& fsType);

// Largest file a file-system type takes: 4 GiB - 1 on FAT, INT64_MAX where the
// limit is beyond any file the program writes.
int64_t MaxFileSizeOfFileSystem(const std::string& fsType);

// The identity a volume's file system states: its UUID and label, read by
// probing the device (libblkid), else from the links below linkFolder
// ("by-uuid", "by-label") that name it. False when neither is known.
bool GetVolumeIdentity(const std::string& device, std::string& uuid, std::string& label,
                       const std::string& linkFolder = "/dev/disk");

// A 32-bit serial number for a volume: a UUID that is a FAT serial
// ("ABCD-1234") or an NTFS one (16 hex digits) gives that number as the
// system it was made on shows it; any other UUID, or the label when there is
// no UUID, gives a hash of its text. False when both are empty.
bool VolumeSerialFromIdentity(const std::string& uuid, const std::string& label, uint32_t& serial);

}  // namespace plat
