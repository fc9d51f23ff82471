/*
 * Answers what a volume allows before the program writes to it: its kind, free space, largest file
 * size and whether the target may be overwritten. Most kind queries go through KindOfPath, which
 * consults the overrides before the real volume, and the free space queries go through the
 * replaceable FreeSpaceSource. Drive numbers are positions in the list from GetDriveRoots, which
 * is rebuilt on each call. The two check functions at the end combine these answers with questions
 * to the user.
 */
#include "core/files/file_system_limits.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/dialogs/requester_dialog.h"
#include "core/dialogs/requester_questions.h"
#include "core/files/file_access_info.h"
#include "core/files/path_helpers.h"
#include "core/messages/app_services.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "core/text/text_helpers.h"
#include "platform/fs/mount_table.h"
#include "platform/fs/volume.h"
#include "platform/fs/volume_marks.h"
#include "platform/text/nocase.h"

namespace {

constexpr long kStringNotEnoughSpace = 7178;
// Used while the string catalogue lacks the entry.
constexpr const char* kNotEnoughSpaceText =
    "Not enough free space available on drive %c (%s).\nFor the current process %s is required.\n\n"
    "You can free up some memory space by deleting files you no longer use from this drive. After doing so, "
    "click \"Continue\".";
constexpr long kStringContinue = 3976;
constexpr long kStringFileExistsOverwrite = 1642;
constexpr long kStringOverwrite = 1643;
constexpr long kStringPathOnCdrom = 1645;

constexpr int32_t kIconStyleExclamation = 0x30;

// The same number as 0x7F800000, the FAT limit below, so an unrecognised file system gets the
// smallest of the built-in limits.
constexpr int64_t kMaxFileSizeUnknownFileSystem = 2139095040;
constexpr int64_t kMegaByte = 1048576;

// True for button 1 of a two-button question whose default is button 2.
bool AskFirstOfTwo(const std::string& text, long button1Id, long button2Id)
{
    // Any result other than button 1 counts as a refusal.
    return AskTwoButtonsSecondDefault(text.c_str(), button1Id, button2Id, kIconStyleExclamation) == 1;
}

// Not owned: an installed source must outlive its use here. Null selects the built-in source.
std::atomic<IFreeSpaceSource*> g_freeSpaceSource{nullptr};

std::mutex g_overrideLock;  // guards g_kindOverrides
std::vector<std::pair<std::string, plat::VolumeKind>> g_kindOverrides;
std::vector<std::string> g_driveRootsOverride;  // guarded by g_overrideLock

bool OverriddenKind(const std::string& path, plat::VolumeKind& kind)
{
    std::lock_guard<std::mutex> hold(g_overrideLock);
    for (const auto& [folder, overridden] : g_kindOverrides) {
        // The character after the prefix must end a path component: "/mnt/cd" covers
        // "/mnt/cd/a.wav" but not "/mnt/cdrom". The last test lets an override for "/" cover
        // everything below it. The first matching entry wins, not the longest.
        if (path.compare(0, folder.size(), folder) == 0 &&
            (path.size() == folder.size() || path[folder.size()] == '/' || folder.back() == '/')) {
            kind = overridden;
            return true;
        }
    }
    return false;
}

plat::VolumeKind KindOfPath(const char* path)
{
    if (path == nullptr || path[0] == '\0') {
        return plat::VolumeKind::Missing;
    }
    plat::VolumeKind overridden = plat::VolumeKind::Unknown;
    if (OverriddenKind(ToForwardSlashes(path), overridden)) {
        return overridden;
    }
    plat::VolumeInfo info;
    // The result is not checked; on failure the kind is whatever info holds after the call.
    plat::GetVolumeInfo(path, info);
    return info.kind;
}

std::string MountPointOf(const std::string& path)
{
    plat::VolumeInfo info;
    return plat::GetVolumeInfo(path, info) ? info.mountPoint : std::string();
}

bool IsDriveVolume(const plat::MountEntry& mount)
{
    // rfind from position 0 is a prefix test. Network shares have no /dev/ source, so they are
    // recognised by file system type below; pseudo file systems such as proc are meant to fall
    // through both.
    if (mount.source.rfind("/dev/", 0) == 0) {
        return true;
    }
    const plat::VolumeKind kind = plat::VolumeKindOfFileSystem(mount.fsType);
    return kind == plat::VolumeKind::Network || kind == plat::VolumeKind::Optical;
}

}  // namespace

void SetDriveRootsOverride(std::vector<std::string> roots)
{
    std::lock_guard<std::mutex> hold(g_overrideLock);
    g_driveRootsOverride = std::move(roots);
}

std::vector<std::string> GetDriveRoots()
{
    {
        std::lock_guard<std::mutex> hold(g_overrideLock);
        // An empty override list means none is set. The inner block releases the lock before the
        // mount table is read.
        if (!g_driveRootsOverride.empty()) return g_driveRootsOverride;
    }
    // The root comes first, so drive numbers have a fixed start, and it remains the answer when
    // the mount table cannot be read. The searches below keep a folder from being listed twice,
    // which would shift later numbers.
    std::vector<std::string> roots{"/"};
    std::ifstream in("/proc/self/mountinfo");
    std::stringstream text;
    text << in.rdbuf();
    for (const plat::MountEntry& mount : plat::ParseMountInfo(text.str())) {
        if (IsDriveVolume(mount) && std::find(roots.begin(), roots.end(), mount.mountPoint) == roots.end()) {
            roots.push_back(mount.mountPoint);
        }
    }
    // Folders standing in for drives (disc images) are drives as well.
    for (const std::string& folder : plat::MarkedVolumeFolders()) {
        if (std::find(roots.begin(), roots.end(), folder) == roots.end()) {
            roots.push_back(folder);
        }
    }
    return roots;
}

bool IFreeSpaceSource::GetFreeSpace(const std::string& path, plat::FreeSpace& out)
{
    return plat::GetFreeSpace(path, out);
}

IFreeSpaceSource& FreeSpaceSource()
{
    static IFreeSpaceSource fileSystem;
    // The acquire load pairs with the release store in SetFreeSpaceSource, so a thread that sees
    // the pointer also sees the object as it was set up before the store.
    IFreeSpaceSource* installed = g_freeSpaceSource.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : fileSystem;
}

void SetFreeSpaceSource(IFreeSpaceSource* source)
{
    g_freeSpaceSource.store(source, std::memory_order_release);
}

int64_t GetFreeDiskSpaceOfPath(const char* path)
{
    if (path == nullptr || path[0] == '\0') {
        return 0;
    }
    plat::FreeSpace space;
    if (!FreeSpaceSource().GetFreeSpace(path, space)) {
        return 0;
    }
    // Clamped before the cast, since a larger unsigned value would turn negative. This function
    // reports the space available to the user and gives 0 on failure, while GetFreeDiskSpace
    // reports the total free space and gives -1.
    return static_cast<int64_t>(std::min<uint64_t>(space.availableToUser, INT64_MAX));
}

int64_t GetFreeDiskSpace(const char* path)
{
    if (path == nullptr) {
        return -1;
    }
    std::string folder = GetFolderOfPath(path);
    if (folder.empty()) {
        folder.assign(1, '.');  // a bare name lies in the current folder
    }
    plat::FreeSpace space;
    if (!FreeSpaceSource().GetFreeSpace(folder, space)) {
        return -1;
    }
    return static_cast<int64_t>(std::min<uint64_t>(space.totalFree, INT64_MAX));
}

int64_t GetFreeDiskSpaceOfDrive(int drive)
{
    const std::vector<std::string> roots = GetDriveRoots();
    // Drives count from 1 here, so drive 1 is the first root; IsCdromDrive counts the same list
    // from 0.
    if (drive < 1 || static_cast<size_t>(drive) > roots.size()) {
        return -1;
    }
    // The added separator makes the whole root count as the folder; without it "/mnt/usb" would be
    // split and "/mnt" measured instead.
    return GetFreeDiskSpace((roots[static_cast<size_t>(drive) - 1] + "/").c_str());
}

bool IsCdromDrive(int drive)
{
    const std::vector<std::string> roots = GetDriveRoots();
    if (drive < 0 || static_cast<size_t>(drive) >= roots.size()) {
        return false;
    }
    return KindOfPath(roots[static_cast<size_t>(drive)].c_str()) == plat::VolumeKind::Optical;
}

void SetVolumeKindOverride(const std::string& folder, plat::VolumeKind kind)
{
    std::string key = ToForwardSlashes(folder);
    // OverriddenKind expects keys without a trailing separator, so "/mnt/cd/" is stored as
    // "/mnt/cd"; a lone "/" stays.
    while (key.size() > 1 && key.back() == '/') {
        key.pop_back();
    }
    std::lock_guard<std::mutex> hold(g_overrideLock);
    // Entries are appended and searched in order, so for overlapping folders the one added first
    // decides.
    g_kindOverrides.emplace_back(key, kind);
}

void ClearVolumeKindOverrides()
{
    std::lock_guard<std::mutex> hold(g_overrideLock);
    g_kindOverrides.clear();
}

plat::VolumeKind VolumeKindOfPath(const char* path) { return KindOfPath(path); }

bool IsCdromPath(const char* path) { return KindOfPath(path) == plat::VolumeKind::Optical; }

bool IsRemovablePath(const char* path) { return KindOfPath(path) == plat::VolumeKind::Removable; }

bool IsOnSystemDrive(const char* path)
{
    if (path == nullptr || path[0] == '\0') {
        return false;
    }
    const std::string mount = MountPointOf(path);
    // Two failed lookups both give an empty string, so the empty case must be excluded before
    // comparing. Overrides play no part here.
    return !mount.empty() && mount == MountPointOf("/");
}

bool IsValidDriveRoot(const char* text)
{
    if (text == nullptr || text[0] != '/') {
        return false;
    }
    // Resolving links, ".." and trailing separators first gives the one spelling that can be
    // compared with the mount point below.
    char* real = ::realpath(text, nullptr);
    if (real == nullptr) {
        return false;
    }
    const std::string resolved = real;
    std::free(real);
    struct stat st;
    if (::stat(resolved.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return false;
    }
    plat::VolumeInfo info;
    // A folder inside a volume reports the mount point above it, so only the mount point itself
    // passes: with a volume at "/mnt/usb", "/mnt/usb/music" is refused.
    if (!plat::GetVolumeInfo(resolved, info) || info.mountPoint != resolved) {
        return false;
    }
    switch (info.kind) {
    case plat::VolumeKind::Removable:
    case plat::VolumeKind::Fixed:
    case plat::VolumeKind::Network:
    case plat::VolumeKind::Optical:
    case plat::VolumeKind::Ram:
        return true;
    default:
        return false;
    }
}

bool ClearReadOnlyOnNetworkFile(const char* path)
{
    if (KindOfPath(path) != plat::VolumeKind::Network || !plat::PathExists(path)) {
        return false;
    }
    DWORD attributes = 0;
    if (GetFileAttribs(path, &attributes) != 0) {
        return false;
    }
    return SetFileAttribs(path, attributes & ~FILE_ATTRIBUTE_READONLY) != 0;
}

// Gives the limit in bytes: just under 2 GiB, 4 GiB less 16 MiB, and 1 TiB. 0 stands for an
// unknown kind, which GetMaxFileSizeForPath replaces with its own default.
int64_t GetMaxFileSizeForFileSystem(int kind)
{
    switch (kind) {
    case kFileSystemFat:
        return 0x7F800000;
    case kFileSystemFat32:
        return 0xFF000000;
    case kFileSystemNtfs:
        return int64_t{0x10000000000};
    default:
        return 0;
    }
}

// Sorts file system types into size classes rather than naming them exactly: each FAT name gets
// the FAT32 limit, and the large Linux types and network shares share the NTFS one. Names are
// compared in lower case.
int FileSystemKindOf(const std::string& fsType)
{
    static const char* const kFat[] = {"vfat", "msdos", "fat", "umsdos"};
    static const char* const kLarge[] = {"ntfs",  "ntfs3",    "fuseblk", "exfat", "ext2",  "ext3",
                                         "ext4",  "xfs",      "btrfs",   "f2fs",  "jfs",   "reiserfs",
                                         "zfs",   "bcachefs", "tmpfs",   "ramfs", "overlay"};
    const std::string type = plat::AsciiToLower(fsType);
    for (const char* fat : kFat) {
        if (type == fat) {
            return kFileSystemFat32;
        }
    }
    for (const char* large : kLarge) {
        if (type == large) {
            return kFileSystemNtfs;
        }
    }
    if (plat::VolumeKindOfFileSystem(type) == plat::VolumeKind::Network) {
        return kFileSystemNtfs;
    }
    return 0;
}

int64_t GetMaxFileSizeForPath(int /*ignored*/, const char* path)
{
    if (path == nullptr) {
        return 0;
    }
    const int megaBytes = AppServices().GetIniInt("Video", "MaxFileSizeInMegaByte", 0);
    if (megaBytes > 0) {
        // A positive setting overrides whatever the volume allows. Widening before the
        // multiplication matters: 4096 megabytes is 4294967296 bytes, too large for an int.
        return static_cast<int64_t>(megaBytes) * kMegaByte;
    }
    plat::VolumeInfo info;
    plat::GetVolumeInfo(path, info);
    const int kind = FileSystemKindOf(info.fsType);
    return kind != 0 ? GetMaxFileSizeForFileSystem(kind) : kMaxFileSizeUnknownFileSystem;
}

int CheckFreeDiskSpace(const char* path, int64_t needed)
{
    if (path == nullptr || path[0] == '\0') {
        return 0;
    }
    // Free space is measured again after each "Continue", so space the user has just freed counts.
    // An unreadable volume measures as 0 and so leads to the question, unless needed is 0 or less,
    // which passes at once.
    while (true) {
        const int64_t free = GetFreeDiskSpaceOfPath(path);
        if (free >= needed) {
            return 1;
        }
        const std::string text =
            FormatRuntimeArgs(LoadStringTempOr(kStringNotEnoughSpace, kNotEnoughSpaceText).c_str(), static_cast<int>(path[0]),
                              FormatByteSize(free, 100.0f, 1), FormatByteSize(needed, 100.0f, 1));
        if (!AskFirstOfTwo(text, kStringContinue, kStringCancel)) {
            return 0;
        }
    }
}

// True means the caller should not write: the path is on an optical volume, or the user declined
// to overwrite. False covers a new file, an accepted overwrite and an empty path.
bool CheckWriteTarget(const char* path)
{
    if (path == nullptr || path[0] == '\0') {
        return false;
    }
    // Tested before existence, so a file on a disc gets the message and no pointless overwrite
    // question.
    if (IsCdromPath(path)) {
        ShowMessage(FormatRuntimeArgs(LoadMessageText(kStringPathOnCdrom).c_str(), path).c_str());
        return true;
    }
    if (plat::PathExists(path)) {
        const std::string text = FormatRuntimeArgs(LoadMessageText(kStringFileExistsOverwrite).c_str(), path);
        return !AskFirstOfTwo(text, kStringOverwrite, kStringCancel);
    }
    return false;
}
