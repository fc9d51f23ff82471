#include "model/loading/file_checks.h"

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
}

bool FileChecks::Check(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size()) return plat::IsRegularFile(path);
    const std::string name = path.substr(slash + 1);
    if (name == "." || name == "..") return plat::IsRegularFile(path);
    Folder& folder = folders_[path.substr(0, slash + 1)];
    if (folder.listed && folder.regular.count(name) != 0) return true;
    const bool regular = plat::IsRegularFile(path);
    if (!folder.listed) {
        ++folder.asked;
        folder.found = folder.found || regular;
        if (folder.asked >= kListAfter && folder.found) {
            folder.listed = true;
            std::vector<std::string> names;
            if (plat::ListRegularFileNames(path.substr(0, slash + 1), kMostListed, names))
                folder.regular.insert(names.begin(), names.end());
        }
    }
    return regular;
}
