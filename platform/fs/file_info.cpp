/*
 * Answers questions about a path from a stat that follows links, and maps permission bits and dot
 * names to Windows-style attribute bits. The queries share StatOf, which treats an empty path as
 * missing.
 */
#include "platform/fs/file_info.h"

#include <sys/stat.h>

#include <cerrno>

namespace plat {
namespace {

bool StatOf(const std::string& path, struct stat& st) {
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// Trailing slashes are skipped: "/a/.b/" ends at 5, its name starts at 3, and ".b" is hidden. For
// "/" the start reaches the end, so it is not hidden.
bool HasHiddenName(const std::string& path) {
    size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') --end;
    const size_t slash = path.rfind('/', end - 1);
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    if (start >= end || path[start] != '.') return false;
    const std::string name = path.substr(start, end - start);
    return name != "." && name != "..";
}

}  // namespace

bool PathExists(const std::string& path) {
    struct stat st;
    return StatOf(path, st);
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return StatOf(path, st) && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return StatOf(path, st) && S_ISDIR(st.st_mode);
}

int64_t FileSizeOf(const std::string& path) {
    struct stat st;
    if (!StatOf(path, st) || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
}

DWORD GetFileAttributes(const std::string& path) {
    struct stat st;
    if (!StatOf(path, st)) return INVALID_FILE_ATTRIBUTES;
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
    if (HasHiddenName(path)) attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

bool SetFileAttributes(const std::string& path, DWORD attributes, int* err) {
    struct stat st;
    if (!StatOf(path, st)) {
        // StatOf makes no system call for an empty path, so errno would be stale.
        if (err) *err = path.empty() ? ENOENT : errno;
        return false;
    }
    mode_t mode = st.st_mode & 07777;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    // Unchanged modes skip chmod, so asking for the present state works without owning the file.
    // Setting read-only turns 0664 into 0444; clearing it then gives 0644.
    if (mode != (st.st_mode & 07777) && ::chmod(path.c_str(), mode) != 0) {
        if (err) *err = errno;
        return false;
    }
    if (err) *err = 0;
    return true;
}

}  // namespace plat
