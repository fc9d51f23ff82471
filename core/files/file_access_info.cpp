/*
 * Answers questions about attributes, sizes and positions by calling the plat layer and mapping
 * its failures to fixed results. The folder predicates all go through GetPathAttributes, while the
 * size and attribute functions pass the name on unsplit. Failure values differ between functions,
 * so check which one a caller relies on before swapping them.
 */
#include "core/files/file_access_info.h"

#include <string>

#include "core/files/path_helpers.h"

int GetFileAttribs(const char* name, DWORD* attributes)
{
    const DWORD found = (name != nullptr && name[0] != '\0') ? plat::GetFileAttributes(name) : INVALID_FILE_ATTRIBUTES;
    if (found == INVALID_FILE_ATTRIBUTES) {
        if (attributes != nullptr) {
            *attributes = 0;
        }
        return -1;
    }
    if (attributes != nullptr) {
        *attributes = found;
    }
    return 0;
}

int SetFileAttribs(const char* name, DWORD attributes)
{
    if (name == nullptr || name[0] == '\0') {
        return -1;
    }
    return plat::SetFileAttributes(name, attributes) ? 0 : -1;
}

DWORD GetPathAttributes(const char* path)
{
    PathParts parts;
    if (!SplitFolderPath(path, parts)) {
        return 0;
    }
    std::string folder = parts.drive + parts.folder;
    if (folder.size() > 1 && IsPathSeparator(folder.back())) {
        folder.pop_back();  // the root keeps its '/'
    }
    const DWORD attributes = plat::GetFileAttributes(folder);
    // Failure becomes 0 because the predicates below test single bits, and the invalid marker must
    // not be read as attributes. A false from them therefore also covers a missing path.
    return attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes;
}

bool IsFolder(const char* path) { return (GetPathAttributes(path) & FILE_ATTRIBUTE_DIRECTORY) != 0; }

bool IsReadOnlyPath(const char* path) { return (GetPathAttributes(path) & FILE_ATTRIBUTE_READONLY) != 0; }

bool IsCompressedPath(const char* path) { return (GetPathAttributes(path) & FILE_ATTRIBUTE_COMPRESSED) != 0; }

bool IsEncryptedPath(const char* path) { return (GetPathAttributes(path) & FILE_ATTRIBUTE_ENCRYPTED) != 0; }

int64_t GetFileSizeByOpen(const char* name)
{
    if (name == nullptr) {
        return 0;
    }
    plat::File file = plat::File::Open(name, plat::kRead);
    if (!file.IsOpen()) {
        // An unopenable file and an empty one both give 0 here; GetFileSizeByName tells them apart
        // with -1.
        return 0;
    }
    const int64_t end = file.Seek(0, SEEK_END);
    return end < 0 ? 0 : end;
}

int64_t GetFileSizeByName(const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        return -1;
    }
    return plat::FileSizeOf(name);
}

// A missing file gives -1, not 0, so it does not count as empty.
bool IsFileEmpty(const char* name) { return GetFileSizeByName(name) == 0; }

// Translates the method into a SEEK_ constant and rejects unknown ones before the file is touched.
// With FILE_END the distance is normally negative: -10 on a 100-byte file moves to 90.
int64_t FileSeek64(plat::File& file, int64_t distance, DWORD method)
{
    int whence = SEEK_SET;
    switch (method) {
    case FILE_BEGIN:
        whence = SEEK_SET;
        break;
    case FILE_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILE_END:
        whence = SEEK_END;
        break;
    default:
        return -1;
    }
    if (!file.IsOpen()) {
        return -1;
    }
    return file.Seek(distance, whence);
}

int64_t FileLength64(plat::File& file)
{
    if (!file.IsOpen()) {
        return -1;
    }
    return file.Size();
}
