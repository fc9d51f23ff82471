#pragma once
// Folders the program makes and clears: creating one folder, the folder of a
// file, checking for emptiness, and deleting a folder tree.

#include <cstddef>

// True when the folder holds nothing, also when it cannot be listed; false
// for a null folder.
bool IsFolderEmpty(const char* folder);

// Normalises the caller's path in place to a folder (a trailing '/'), then
// creates that one folder when it does not exist; parent folders are not
// created. Non-zero when the folder exists or was made; 0 when it could not
// be made, or the normalised path does not fit the buffer (left unchanged).
int CreateFolder(char* path, size_t size);
// Writes the folder of a file path into the buffer and creates it as above.
int CreateFolderOfPath(const char* filePath, char* folder, size_t size);
// Keeps the buffer's folder when it exists, else CreateFolderOfPath.
int EnsureFolderOfPath(const char* filePath, char* folder, size_t size);

// Deletes a folder with its files and sub-folders, leaving sub-folders whose
// names begin with '.' (and so the folders above them) in place. Symbolic
// links are removed as links and never followed, so nothing outside the tree
// is touched; a folder given through a link loses only the link. The root
// folder is never deleted. Failures are ignored.
void DeleteFolderTree(const char* folder);

template <size_t N>
int CreateFolder(char (&path)[N])
{
    return CreateFolder(path, N);
}
template <size_t N>
int CreateFolderOfPath(const char* filePath, char (&folder)[N])
{
    return CreateFolderOfPath(filePath, folder, N);
}
template <size_t N>
int EnsureFolderOfPath(const char* filePath, char (&folder)[N])
{
    return EnsureFolderOfPath(filePath, folder, N);
}
