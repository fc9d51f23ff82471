#pragma once
// The movie that exports name by default: its folder and file name, set
// when a movie is made or opened. User-interface thread.

#include <string>

struct ExportProjectPath {
    std::string folder;
    std::string fileName;
};

// The longest path the exporters take, in bytes, without the terminator.
inline constexpr size_t kExportProjectPathMax = 259;

// Stores the folder and name; false, with the path stored before kept, when
// the folder, a separator and the name do not fit the exporters' path.
bool SetExportProjectPath(const std::string& folder, const std::string& fileName);
ExportProjectPath GetExportProjectPath();
// The folder, '/' (unless it ends with a separator) and the name; empty before a movie was named.
std::string GetExportProjectFilePath();
