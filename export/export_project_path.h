#pragma once
// The movie that exports name by default: its folder and file name, set
// when a movie is made or opened. User-interface thread.

#include <string>

struct ExportProjectPath {
    std::string folder;
    std::string fileName;
};

void SetExportProjectPath(const std::string& folder, const std::string& fileName);
ExportProjectPath GetExportProjectPath();
