/*
 * Creates, checks and deletes folders for callers that hold paths in fixed char buffers.
 * EnsureFolderOfPath falls back to CreateFolderOfPath, which fills the buffer and hands it to
 * CreateFolder, so the buffer ends up holding the normalised folder. Deletion first rules out the
 * root and then leaves the work to the platform layer.
 */
#include "core/files/file_access_folders.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/file_access_info.h"
#include "core/files/path_helpers.h"
#include "platform/fs/folders.h"

bool IsFolderEmpty(const char* folder)
{
    if (folder == nullptr) {
        return false;
    }
    std::vector<plat::FolderEntry> entries;
    if (!plat::ListFolder(folder, entries)) {
        return true;
    }
    return entries.empty();
}

int CreateFolder(char* path, size_t size)
{
    // A strnlen equal to size means there is no terminator inside the buffer, so it must not be
    // read as a string.
    if (path == nullptr || size == 0 || strnlen(path, size) == size) {
        return 0;
    }
    PathParts parts;
    if (!SplitFolderPath(path, parts)) {
        return 0;
    }
    const std::string folder = parts.drive + parts.folder;
    // The terminator needs a byte too: a 5-character folder does not fit a 5-byte buffer. Checking
    // before the copy keeps the caller's path unchanged on failure.
    if (folder.size() >= size) {
        return 0;
    }
    std::memcpy(path, folder.c_str(), folder.size() + 1);
    // An existing folder returns the directory bit and a new one returns 1, so callers may only
    // test for non-zero.
    if (const DWORD directory = GetPathAttributes(path) & FILE_ATTRIBUTE_DIRECTORY) {
        return static_cast<int>(directory);
    }
    std::string single = folder;
    while (single.size() > 1 && IsPathSeparator(single.back())) {
        single.pop_back();
    }
    return plat::CreateFolder(single) ? 1 : 0;
}

int CreateFolderOfPath(const char* filePath, char* folder, size_t size)
{
    if (filePath == nullptr || !StorePathInBuffer(GetFolderOfPath(filePath), folder, size)) {
        return 0;
    }
    return CreateFolder(folder, size);
}

int EnsureFolderOfPath(const char* filePath, char* folder, size_t size)
{
    // The terminator check must come before IsFolder reads the string. When the buffer already
    // names an existing folder, filePath is not looked at, even if it lies elsewhere.
    if (folder != nullptr && size > 0 && strnlen(folder, size) < size && folder[0] != '\0' && IsFolder(folder)) {
        return 1;
    }
    return CreateFolderOfPath(filePath, folder, size);
}

void DeleteFolderTree(const char* folder)
{
    if (folder == nullptr) {
        return;
    }
    // Without its trailing separators: "link/" would make the system follow
    // the link into a folder outside the tree.
    std::string path(folder);
    while (!path.empty() && IsPathSeparator(path.back())) {
        path.pop_back();
    }
    if (path.empty()) {
        return;  // empty, or the root
    }
    // "/..", "/./" and the like name the root as well.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        const bool root = std::strcmp(real, "/") == 0;
        std::free(real);
        if (root) {
            return;
        }
    }
    plat::DeleteFolderTree(path, plat::TreeDelete::KeepDotFolders);
}
