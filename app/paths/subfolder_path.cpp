/*
 * Joins a folder and a single name into one path with '/' separators, creates both levels in one
 * call and returns the path after checking the result.
 */
#include "app/paths/subfolder_path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

std::string CreateSubfolderPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos)
        return {};
    std::string path = folder;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.back() != '/') path += '/';
    path += name;
    path += '/';
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // A folder that already exists is no error, so repeated calls give the same path.
    if (ec || !std::filesystem::is_directory(path, ec)) return {};
    return path;
}
