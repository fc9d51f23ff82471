#pragma once
// Folders: create, list, remove, and the plain file operations that go with
// them (delete, rename).

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Creates one folder (mode 0775 less the umask); true when it exists as a
// folder afterwards. The parent must exist.
bool CreateFolder(const std::string& path, int* err = nullptr);
// Creates the folder and every missing parent.
bool CreateFolders(const std::string& path, int* err = nullptr);
// Removes an empty folder.
bool RemoveFolder(const std::string& path, int* err = nullptr);

enum class TreeDelete {
    All,             // everything below the folder, then the folder
    KeepDotFolders,  // sub-folders whose names begin with '.' are left alone
};

// Deletes a folder with everything in it. Symbolic links are removed as
// links, never followed: a link to a folder outside the tree leaves that
// folder untouched, and a link given as the path is itself removed. Goes on
// past failures and returns true only when the folder is gone.
bool DeleteFolderTree(const std::string& path, TreeDelete mode = TreeDelete::All);

struct FolderEntry {
    std::string name;
    bool isFolder = false;  // a real folder (a link to a folder is not one)
    bool isSymlink = false;
    int64_t size = 0;  // of regular files (of the link for links)
};

// The entries of a folder except "." and "..", in no particular order.
bool ListFolder(const std::string& path, std::vector<FolderEntry>& out, int* err = nullptr);

// The names of the folder's entries that are regular files by the folder's
// own record of their type (no call per entry: links, entries of unknown
// type and everything else are left out). False, with `out` empty, when the
// folder cannot be read or holds more than `most` entries.
bool ListRegularFileNames(const std::string& path, size_t most, std::vector<std::string>& out);

// Deletes a file or a symbolic link (never a folder).
bool DeleteFile(const std::string& path, int* err = nullptr);

// Renames a file or folder. Without replace, an existing target makes it fail
// with EEXIST (checked atomically where the file system allows).
bool RenamePath(const std::string& from, const std::string& to, bool replace, int* err = nullptr);

}  // namespace plat
