#pragma once
// The volumes files live on, as the program asks about them: free space,
// what kind of drive a path is on, the largest file a volume takes, and the
// questions asked before writing (too little space, an existing target, a
// CD/DVD).
//
// A "drive" is a mounted volume; the kinds and the free space come from the
// real file system (platform/fs/volume.h). Functions that take a drive
// number index the drive list of GetDriveRoots.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fs/volume.h"

// The mount points the program offers as drives: the root first, then every
// volume of a block device (disks, sticks, optical drives) and every network
// volume, in mount order, each once.
std::vector<std::string> GetDriveRoots();
// Stand-in drive list: while set, GetDriveRoots answers exactly these roots
// (with SetVolumeKindOverride and a free-space source, tests make a computer
// of several drives). An empty list restores the mounted volumes.
void SetDriveRootsOverride(std::vector<std::string> roots);

// Where the program learns how much room a volume has: the file system
// (statvfs) by default; tests install a source that reports a full disk or a
// volume that cannot be asked. Every free-space question below goes through it.
class IFreeSpaceSource {
public:
    virtual ~IFreeSpaceSource() = default;
    // The free space of the volume of the path (or of its nearest existing
    // parent); false when the volume cannot be asked.
    virtual bool GetFreeSpace(const std::string& path, plat::FreeSpace& out);
};
// The installed source, or the file system's.
IFreeSpaceSource& FreeSpaceSource();
// Installs a source (null restores the file system's). The caller keeps
// ownership and uninstalls it before destroying it.
void SetFreeSpaceSource(IFreeSpaceSource* source);

// Bytes the calling user may still write on the volume of the path (or of its
// nearest existing parent); 0 for a null or empty path or on failure.
int64_t GetFreeDiskSpaceOfPath(const char* path);
// Free bytes of the volume of the path's folder, reserved blocks included;
// -1 on failure.
int64_t GetFreeDiskSpace(const char* path);
// Free bytes of drive number n (1 = the first of GetDriveRoots); -1 when there
// is no such drive or it cannot be queried.
int64_t GetFreeDiskSpaceOfDrive(int drive);

// Stand-in drives: a folder (and everything below it) is taken as a volume
// of the given kind, so a tmpfs folder can play a mounted DVD or a stick.
// The kind questions below and VolumeKindOfPath answer it first.
void SetVolumeKindOverride(const std::string& folder, plat::VolumeKind kind);
void ClearVolumeKindOverrides();
// The kind of the volume a path lies on (Missing for a null or empty path).
plat::VolumeKind VolumeKindOfPath(const char* path);

// Drive number n counted from 0 is a CD/DVD drive.
bool IsCdromDrive(int drive);
// The path lies on a CD/DVD, or on a removable volume.
bool IsCdromPath(const char* path);
bool IsRemovablePath(const char* path);
// The path lies on the volume of the root file system.
bool IsOnSystemDrive(const char* path);
// The text names the mount point of a volume (with or without a trailing
// '/') that is removable, fixed, network, CD/DVD or a RAM disk.
bool IsValidDriveRoot(const char* text);
// For an existing file on a network volume: clears its read-only attribute;
// true only when that failed.
bool ClearReadOnlyOnNetworkFile(const char* path);

// File system kinds of the size limits.
inline constexpr int kFileSystemFat = 1;
inline constexpr int kFileSystemFat32 = 2;
inline constexpr int kFileSystemNtfs = 3;
// Largest file on a file system kind: 1 gives 2,139,095,040 bytes, 2 gives
// 4,278,190,080, 3 gives 1 TiB, any other kind 0.
int64_t GetMaxFileSizeForFileSystem(int kind);
// The kind whose limit applies to a Linux file system type: FAT volumes
// ("vfat", "msdos") are FAT32, NTFS and the file systems without a practical
// file size limit (ext4, xfs, btrfs, exFAT, network and RAM volumes ...) take
// the 1 TiB limit; 0 for a type not known here.
int FileSystemKindOf(const std::string& fsType);
// Largest file the program writes to the path's volume: the setting
// "MaxFileSizeInMegaByte" of section "Video" when above 0 (in MiB), else the
// limit of the volume's file system kind, or 2,139,095,040 bytes for a file
// system not known here. 0 for a null path.
int64_t GetMaxFileSizeForPath(int ignored, const char* path);

// 1 when `needed` bytes are free on the path's volume; else asks the user to
// free some space ("Continue" checks again, "Cancel" gives 0). 0 for a null
// or empty path. Without a user to ask the answer is "Cancel".
int CheckFreeDiskSpace(const char* path, int64_t needed);
// True when the file must not be written: it is on a CD/DVD (the user is
// told), or it exists and the user does not choose to overwrite it (without a
// user to ask, it is not overwritten).
bool CheckWriteTarget(const char* path);
