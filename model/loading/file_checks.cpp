/*
 * Answers whether a path is a regular file from two stores: finished answers by path, and for busy
 * folders a sorted list of names. IsRegularFile fills the first through Check, which gets its
 * folder record from FolderOf. Forget empties both and must also reset last_, which points into
 * the folder map.
 */
#include "model/loading/file_checks.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/fs/file_info.h"
#include "platform/fs/folders.h"

bool FileChecks::IsRegularFile(const std::string& path) {
    const auto [known, fresh] = answers_.try_emplace(path, false);
    if (fresh) known->second = Check(path);
    return known->second;
}

void FileChecks::Forget() {
    answers_.clear();
    folders_.clear();
    lastFolder_.clear();
    last_ = nullptr;
}

FileChecks::Folder& FileChecks::FolderOf(std::string_view folder) {
    if (last_ == nullptr || folder != lastFolder_) {
        lastFolder_.assign(folder);
        last_ = &folders_[lastFolder_];  // a node's address stays while the map grows
    }
    return *last_;
}

bool FileChecks::Check(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size()) return plat::IsRegularFile(path);
    const std::string_view name = std::string_view(path).substr(slash + 1);
    if (name == "." || name == "..") return plat::IsRegularFile(path);
    Folder& folder = FolderOf(std::string_view(path).substr(0, slash + 1));
    // Only a hit is trusted; a name missing from the listing is still asked of the file system.
    if (folder.listed && std::binary_search(folder.regular.begin(), folder.regular.end(), name,
                                            [](std::string_view a, std::string_view b) { return a < b; }))
        return true;
    const bool regular = plat::IsRegularFile(path);
    if (!folder.listed) {
        ++folder.asked;
        folder.found = folder.found || regular;
        if (folder.asked >= kListAfter && folder.found) {
            // Set before reading, so a folder whose listing fails is not read again until Forget.
            folder.listed = true;
            if (plat::ListRegularFileNames(path.substr(0, slash + 1), kMostListed, folder.regular))
                std::sort(folder.regular.begin(), folder.regular.end());
            else
                folder.regular.clear();
        }
    }
    return regular;
}
