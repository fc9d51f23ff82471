#include "platform/fs/volume.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/fs/mount_table.h"

namespace plat {
namespace {

// The path itself when it exists, else its nearest existing parent folder.
std::string NearestExisting(const std::string& path) {
    std::string p = path.empty() ? std::string(".") : path;
    struct stat st;
    while (::stat(p.c_str(), &st) != 0) {
        while (p.size() > 1 && p.back() == '/') p.pop_back();
        const size_t slash = p.rfind('/');
        if (slash == std::string::npos) return ".";
        p = slash == 0 ? "/" : p.substr(0, slash);
    }
    return p;
}

std::string ReadFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// A block device counts as removable when its disk says so in sysfs.
bool IsRemovableDevice(unsigned major, unsigned minor) {
    if (major == 0) return false;  // anonymous devices (btrfs, overlay ...) have no disk
    const std::string dev = "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    char* real = ::realpath(dev.c_str(), nullptr);
    if (!real) return false;
    std::string disk = real;
    std::free(real);
    struct stat st;
    if (::stat((disk + "/partition").c_str(), &st) == 0) disk = disk.substr(0, disk.rfind('/'));
    return ReadFirstLine(disk + "/removable") == "1";
}

}  // namespace

VolumeKind VolumeKindOfFileSystem(const std::string& fsType) {
    static const char* const kOptical[] = {"iso9660", "udf"};
    static const char* const kNetwork[] = {"nfs",   "nfs4",       "cifs", "smb3", "smbfs",
                                           "sshfs", "fuse.sshfs", "afs",  "ceph", "fuse.glusterfs"};
    static const char* const kRam[] = {"tmpfs", "ramfs"};
    for (const char* t : kOptical)
        if (fsType == t) return VolumeKind::Optical;
    for (const char* t : kNetwork)
        if (fsType == t) return VolumeKind::Network;
    for (const char* t : kRam)
        if (fsType == t) return VolumeKind::Ram;
    return VolumeKind::Unknown;
}

int64_t MaxFileSizeOfFileSystem(const std::string& fsType) {
    if (fsType == "vfat" || fsType == "msdos" || fsType == "fat" || fsType == "umsdos")
        return int64_t{0xFFFFFFFF};  // FAT32: 4 GiB - 1
    return INT64_MAX;
}

bool GetVolumeInfo(const std::string& path, VolumeInfo& info) {
    info = VolumeInfo();
    info.kind = VolumeKind::Missing;
    const std::string existing = NearestExisting(path);
    char* real = ::realpath(existing.c_str(), nullptr);
    if (!real) return false;
    const std::string realPath = real;
    std::free(real);
    struct stat st;
    if (::stat(realPath.c_str(), &st) != 0) return false;

    std::ifstream in("/proc/self/mountinfo");
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<MountEntry> mounts = ParseMountInfo(text.str());
    const MountEntry* m = FindMountFor(mounts, realPath, major(st.st_dev), minor(st.st_dev));
    if (!m) return false;

    info.mountPoint = m->mountPoint;
    info.fsType = m->fsType;
    info.source = m->source;
    info.maxFileSize = MaxFileSizeOfFileSystem(m->fsType);
    info.kind = VolumeKindOfFileSystem(m->fsType);
    if (info.kind == VolumeKind::Unknown)
        info.kind =
            IsRemovableDevice(m->major, m->minor) ? VolumeKind::Removable : VolumeKind::Fixed;
    return true;
}

bool GetFreeSpace(const std::string& path, FreeSpace& out, int* err) {
    out = FreeSpace();
    struct statvfs vfs;
    if (::statvfs(NearestExisting(path).c_str(), &vfs) != 0) {
        if (err) *err = errno;
        return false;
    }
    const uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    out.availableToUser = static_cast<uint64_t>(vfs.f_bavail) * unit;
    out.totalFree = static_cast<uint64_t>(vfs.f_bfree) * unit;
    out.totalSize = static_cast<uint64_t>(vfs.f_blocks) * unit;
    if (err) *err = 0;
    return true;
}

}  // namespace plat
