/*
 * Answers a few questions about files in the Linux desktop's terms, without keeping state.
 */
#include "core/system/system_info_shell.h"

#include <cstring>
#include <string>

#include "platform/fs/special_folders.h"

bool IsShowHiddenFilesOn(int) { return false; }

bool IsHiddenFileName(const char* name) {
    if (name == nullptr || name[0] != '.') return false;
    // Only the exact names "." and ".." are excluded; "..." counts as hidden.
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

int GetDownloadDirectory(char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return 0;
    const std::string folder = plat::UserDir(plat::UserDirKind::Download);
    // The terminator counts: a path of 20 bytes needs a buffer of 21. The result 1 means that the
    // path was copied; nothing here checks that the folder exists.
    if (folder.size() + 1 > size) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return 1;
}
