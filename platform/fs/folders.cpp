/*
 * Creates, lists, removes and renames files and folders through POSIX calls. Functions that take
 * err leave an errno value there on failure and 0 on success, by way of FailFolder and Succeed.
 * DeleteFolderTree opens the top folder and hands the descriptor to EmptyFolderAt, which works
 * down the tree, and then removes the emptied folder by its path.
 */
#include "platform/fs/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace plat {
namespace {

bool FailFolder(int* err, int e) {
    if (err) *err = e;
    return false;
}

bool Succeed(int* err) {
    if (err) *err = 0;
    return true;
}

// Empties the folder open at dirFd (the descriptor is consumed). Every
// sub-folder is opened relative to its parent with O_NOFOLLOW, so a link or a
// folder swapped for a link while we work is never entered.
bool EmptyFolderAt(int dirFd, TreeDelete mode) {
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return false;
    }
    // A failure is noted but does not stop the loop, so as much as possible is removed.
    bool ok = true;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        // The stream now owns dirFd, which stays usable for the calls relative to it until
        // closedir closes it.
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            // A kept folder counts as a failure, because its parent can then not be removed
            // either. Plain files with a dot name are still deleted.
            if (mode == TreeDelete::KeepDotFolders && name[0] == '.') {
                ok = false;
                continue;
            }
            const int sub =
                ::openat(dirFd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // The sub-folder must be empty before it can be removed, hence this order. The
            // recursive call closes sub.
            if (sub < 0 || !EmptyFolderAt(sub, mode) ||
                ::unlinkat(dirFd, e->d_name, AT_REMOVEDIR) != 0)
                ok = false;
        } else if (::unlinkat(dirFd, e->d_name, 0) != 0) {
            ok = false;
        }
    }
    ::closedir(dir);
    return ok;
}

}  // namespace

bool CreateFolder(const std::string& path, int* err) {
    if (path.empty()) return FailFolder(err, ENOENT);
    if (::mkdir(path.c_str(), 0775) == 0) return Succeed(err);
    // Saved because the stat below may overwrite errno.
    const int e = errno;
    struct stat st;
    // A folder that already exists is a success, also when another process made it a moment ago.
    // Something else under that name gives ENOTDIR.
    if (e == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Succeed(err);
    return FailFolder(err, e == EEXIST ? ENOTDIR : e);
}

bool CreateFolders(const std::string& path, int* err) {
    if (path.empty()) return FailFolder(err, ENOENT);
    // Starts at 1 to pass over a leading '/'. For "/a//b/c" it handles "/a" at 2, skips the
    // doubled slash at 3, handles "/a//b" at 5, and leaves the full path to the last call.
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/' || path[i - 1] == '/') continue;
        const std::string part = path.substr(0, i);
        struct stat st;
        if (::stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        if (!CreateFolder(part, err)) return false;
    }
    return CreateFolder(path, err);
}

bool RemoveFolder(const std::string& path, int* err) {
    if (::rmdir(path.c_str()) != 0) return FailFolder(err, errno);
    return Succeed(err);
}

bool DeleteFolderTree(const std::string& path, TreeDelete mode) {
    if (path.empty()) return false;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(path.c_str()) == 0;  // a link is removed, not followed
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool emptied = EmptyFolderAt(fd, mode);
    // The removal is tried even after a failure below; true needs both.
    return ::rmdir(path.c_str()) == 0 && emptied;
}

bool ListFolder(const std::string& path, std::vector<FolderEntry>& out, int* err) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FailFolder(err, errno);
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int e = errno;
        ::close(fd);
        return FailFolder(err, e);
    }
    while (dirent* e = ::readdir(dir)) {
        FolderEntry entry;
        entry.name = e->d_name;
        if (entry.name == "." || entry.name == "..") continue;
        struct stat st;
        // An entry that vanishes before this call is still listed by name, with its other fields
        // as initialised.
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            entry.isFolder = S_ISDIR(st.st_mode);
            entry.isSymlink = S_ISLNK(st.st_mode);
            entry.size = (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) ? st.st_size : 0;
        }
        out.push_back(std::move(entry));
    }
    ::closedir(dir);
    return Succeed(err);
}

bool ListRegularFileNames(const std::string& path, size_t most, std::vector<std::string>& out) {
    out.clear();
    DIR* dir = path.empty() ? nullptr : ::opendir(path.c_str());
    if (dir == nullptr) return false;
    size_t seen = 0;
    bool whole = true;
    while (dirent* e = ::readdir(dir)) {
        // Entries of all kinds count toward the limit, not only regular files. With most = 3, five
        // entries including the two dots pass and the sixth stops the scan.
        if (++seen > most + 2) {  // "." and ".." are entries too
            whole = false;
            break;
        }
        if (e->d_type == DT_REG) out.emplace_back(e->d_name);
    }
    ::closedir(dir);
    // A cut-off scan hands back no names, so a partial list cannot be mistaken for the whole.
    if (!whole) out.clear();
    return whole;
}

bool DeleteFile(const std::string& path, int* err) {
    if (::unlink(path.c_str()) != 0) return FailFolder(err, errno);
    return Succeed(err);
}

bool RenamePath(const std::string& from, const std::string& to, bool replace, int* err) {
    if (replace) {
        if (::rename(from.c_str(), to.c_str()) != 0) return FailFolder(err, errno);
        return Succeed(err);
    }
    // The kernel tests for the target and renames in one step, so a file created in between is not
    // overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return Succeed(err);
    if (errno != EINVAL && errno != ENOSYS) return FailFolder(err, errno);
    // The file system cannot rename without replacing (FAT, some network
    // file systems): check first, accepting the small race.
    struct stat st;
    // lstat rather than stat, so a dangling link at the target also counts as existing.
    if (::lstat(to.c_str(), &st) == 0) return FailFolder(err, EEXIST);
    if (::rename(from.c_str(), to.c_str()) != 0) return FailFolder(err, errno);
    return Succeed(err);
}

}  // namespace plat
