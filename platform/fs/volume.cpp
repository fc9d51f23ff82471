/*
 * Finds the volume a path is on and reports its kind, size limit, free space and identity. A
 * lookup goes from the path to its nearest existing parent and on to the real path; a folder
 * marked as a volume answers first, and otherwise the mount table and sysfs do. The marks are
 * shared by the whole process under one mutex and are kept as real paths, because lookups compare
 * real paths. Identity works on a device instead: it is probed, udev's links fill the gaps, and a
 * 32-bit serial number can be derived from the result.
 */
#include "platform/fs/volume.h"

#include <blkid.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/fs/mount_table.h"
#include "platform/fs/volume_marks.h"

namespace plat {
namespace {

// The path itself when it exists, else its nearest existing parent folder.
std::string NearestExisting(const std::string& path) {
    // An empty path stands for the current folder. Each round drops one component:
    // "/tmp/not/yet/a.wav" becomes "/tmp/not/yet", "/tmp/not" and then "/tmp". Any failure of stat
    // moves up, not just a missing file.
    std::string p = path.empty() ? std::string(".") : path;
    struct stat st;
    while (::stat(p.c_str(), &st) != 0) {
        while (p.size() > 1 && p.back() == '/') p.pop_back();
        const size_t slash = p.rfind('/');
        // A relative name with no folder left in it belongs to the current folder.
        if (slash == std::string::npos) return ".";
        // For "/x" the slash is at 0 and the substring would be empty, so the root is named
        // outright.
        p = slash == 0 ? "/" : p.substr(0, slash);
    }
    return p;
}

// A file that cannot be read gives an empty string, which IsRemovableDevice takes as not
// removable.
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
    // The entry is a link to the device's own folder in sysfs, where a partition's folder lies
    // inside that of its disk.
    char* real = ::realpath(dev.c_str(), nullptr);
    if (!real) return false;
    std::string disk = real;
    std::free(real);
    struct stat st;
    // Only the disk has the "removable" file. A folder ending in "/sdb/sdb1" holds "partition", so
    // it is cut to "/sdb".
    if (::stat((disk + "/partition").c_str(), &st) == 0) disk = disk.substr(0, disk.rfind('/'));
    return ReadFirstLine(disk + "/removable") == "1";
}

struct MarkedVolume {
    std::string folder;  // real path, no trailing '/' (except the root)
    VolumeKind kind;
    std::string fsType;
};

std::mutex g_markedLock;  // guards g_marked
std::vector<MarkedVolume> g_marked;

// Needs the path to exist; an empty result means that it could not be resolved.
std::string RealPathOf(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return std::string();
    std::string out = real;
    std::free(real);
    return out;
}

// With the folder "/a/disc", "/a/disc" and "/a/disc/x" pass and "/a/discx" does not. The root is a
// case of its own, as its slash is already part of the match. A path shorter than the folder fails
// the first test, so the index below stays in range.
bool IsAtOrBelow(const std::string& path, const std::string& folder) {
    if (path.compare(0, folder.size(), folder) != 0) return false;
    return path.size() == folder.size() || folder == "/" || path[folder.size()] == '/';
}

// The innermost marked folder holding the real path.
bool FindMarked(const std::string& realPath, MarkedVolume& out) {
    std::lock_guard<std::mutex> lock(g_markedLock);
    bool found = false;
    for (const MarkedVolume& m : g_marked) {
        if (IsAtOrBelow(realPath, m.folder) && (!found || m.folder.size() > out.folder.size())) {
            out = m;
            found = true;
        }
    }
    return found;
}

}  // namespace

bool MarkFolderAsVolume(const std::string& folder, VolumeKind kind, const std::string& fsType) {
    // Resolved before the lock is taken, so slow file system calls do not hold up other threads.
    const std::string real = RealPathOf(folder);
    struct stat st;
    if (real.empty() || ::stat(real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    std::lock_guard<std::mutex> lock(g_markedLock);
    // Marking a folder again replaces its earlier kind and type, so there is at most one entry per
    // folder.
    g_marked.erase(std::remove_if(g_marked.begin(), g_marked.end(),
                                  [&](const MarkedVolume& m) { return m.folder == real; }),
                   g_marked.end());
    g_marked.push_back(MarkedVolume{real, kind, fsType});
    return true;
}

void UnmarkFolderAsVolume(const std::string& folder) {
    const std::string real = RealPathOf(folder);
    std::lock_guard<std::mutex> lock(g_markedLock);
    // The folder may be gone by now, and real is then empty. It matches no entry, since an empty
    // path is never marked, but the text as given still removes the mark if it is the stored real
    // path.
    g_marked.erase(std::remove_if(g_marked.begin(), g_marked.end(),
                                  [&](const MarkedVolume& m) { return m.folder == real || m.folder == folder; }),
                   g_marked.end());
}

std::vector<std::string> MarkedVolumeFolders() {
    std::lock_guard<std::mutex> lock(g_markedLock);
    std::vector<std::string> out;
    for (const MarkedVolume& m : g_marked) out.push_back(m.folder);
    return out;
}

// Names are compared exactly. Unknown is the normal answer for disk file systems and tells
// GetVolumeInfo to ask the device.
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
    // Reset first, so that a failure leaves the kind Missing and no fields from an earlier call.
    info = VolumeInfo();
    info.kind = VolumeKind::Missing;
    const std::string existing = NearestExisting(path);
    char* real = ::realpath(existing.c_str(), nullptr);
    if (!real) return false;
    const std::string realPath = real;
    std::free(real);
    MarkedVolume marked;
    // Asked before the mount table, so a mark overrides the real volume. There is no device behind
    // it, and the folder serves as source too.
    if (FindMarked(realPath, marked)) {
        info.mountPoint = marked.folder;
        info.fsType = marked.fsType;
        info.source = marked.folder;
        info.maxFileSize = MaxFileSizeOfFileSystem(marked.fsType);
        info.kind = marked.kind;
        return true;
    }
    // The device number helps FindMountFor to tell apart mounts that lie on the same path.
    struct stat st;
    if (::stat(realPath.c_str(), &st) != 0) return false;

    // Read anew at each call, so a volume mounted since the last one is found.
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
    // The type left it open: vfat, for example, is used on sticks and on built-in disks alike.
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
    // statvfs counts blocks in units of f_frsize; f_bsize steps in when that is 0. With 4096, 1000
    // blocks are 4,096,000 bytes.
    const uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    // f_bavail leaves out blocks reserved for the superuser, f_bfree includes them. The casts make
    // the products 64 bits wide even where the counts are narrower.
    out.availableToUser = static_cast<uint64_t>(vfs.f_bavail) * unit;
    out.totalFree = static_cast<uint64_t>(vfs.f_bfree) * unit;
    out.totalSize = static_cast<uint64_t>(vfs.f_blocks) * unit;
    if (err) *err = 0;
    return true;
}

namespace {

// The device a link names, resolved; empty when it names none.
std::string Resolved(const std::string& path) {
    // realpath needs room for PATH_MAX bytes when it is given a buffer.
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

// udev escapes link names: "\x20" for a space and so on.
std::string DecodeLinkName(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // An escape counts only when both hex digits are there; any other backslash is kept as it
        // is. In "My\x20Disc" it starts at 2, a space is added, and i goes to 5 so that the loop
        // goes on with the 'D' at 6.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(name[i + 3]))) {
            out += static_cast<char>(std::stoi(name.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

// The device must be given as a resolved, non-empty path: a dangling link resolves to an empty
// string and would match an empty device. The first match in directory order wins; a missing
// folder gives an empty name.
std::string LinkNaming(const std::string& folder, const std::string& device) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return std::string();
    std::string found;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (Resolved(folder + "/" + name) == device) {
            found = DecodeLinkName(name);
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool AllHex(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// The same text gives the same number in each run and on each machine, which std::hash does not
// promise. The multiplication wraps at 32 bits by design.
uint32_t Fnv1a(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

bool GetVolumeIdentity(const std::string& device, std::string& uuid, std::string& label,
                       const std::string& linkFolder) {
    uuid.clear();
    label.clear();
    const std::string real = Resolved(device);
    if (real.empty()) return false;
    // The probe is null when the device cannot be opened, and the links are then the only source.
    if (blkid_probe probe = blkid_new_probe_from_filename(real.c_str())) {
        blkid_probe_enable_superblocks(probe, 1);
        blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_UUID | BLKID_SUBLKS_LABEL);
        // Anything but 0 means that nothing was found, that the result was ambiguous or that an
        // error occurred; no values are taken then.
        if (blkid_do_safeprobe(probe) == 0) {
            // The values belong to the probe, so they are copied into the strings before it is
            // freed.
            const char* value = nullptr;
            if (blkid_probe_lookup_value(probe, "UUID", &value, nullptr) == 0 && value) uuid = value;
            if (blkid_probe_lookup_value(probe, "LABEL", &value, nullptr) == 0 && value) label = value;
        }
        blkid_free_probe(probe);
    }
    // Probing needs read access to the device; udev's links do not.
    if (uuid.empty()) uuid = LinkNaming(linkFolder + "/by-uuid", real);
    // The two are filled separately: a probed UUID stays when only the label has to come from a
    // link.
    if (label.empty()) label = LinkNaming(linkFolder + "/by-label", real);
    return !uuid.empty() || !label.empty();
}

// Tries the forms from the most specific to the least. The result must be judged by the return
// value, not by serial being 0, since "0000-0000" is a known serial of 0.
bool VolumeSerialFromIdentity(const std::string& uuid, const std::string& label, uint32_t& serial) {
    serial = 0;
    // The size is tested first, which keeps uuid[4] and both substrings in range. "ABCD-1234" is
    // joined to "ABCD1234" and read as 0xABCD1234; eight hex digits fill the 32 bits exactly.
    if (uuid.size() == 9 && uuid[4] == '-' && AllHex(uuid.substr(0, 4)) && AllHex(uuid.substr(5))) {
        serial = static_cast<uint32_t>(std::stoul(uuid.substr(0, 4) + uuid.substr(5), nullptr, 16));
        return true;
    }
    if (uuid.size() == 16 && AllHex(uuid)) {
        // Digits 8 to 15 are the low half: "0123456789ABCDEF" gives 0x89ABCDEF.
        serial = static_cast<uint32_t>(std::stoul(uuid.substr(8), nullptr, 16));
        return true;
    }
    if (!uuid.empty()) {
        serial = Fnv1a(uuid);
        return true;
    }
    if (!label.empty()) {
        // The prefix keeps a label from being hashed as the same text as an equal UUID.
        serial = Fnv1a("label:" + label);
        return true;
    }
    return false;
}

}  // namespace plat
