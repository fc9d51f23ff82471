// The movie exports are named after.

#include "export/export_project_path.h"

namespace {

ExportProjectPath g_exportProjectPath;

std::string Joined(const std::string& folder, const std::string& fileName) {
    if (folder.empty()) return fileName;
    const char last = folder.back();
    return last == '/' || last == '\\' ? folder + fileName : folder + "/" + fileName;
}

}  // namespace

bool SetExportProjectPath(const std::string& folder, const std::string& fileName) {
    // A cut path would name another file: a path too long is refused.
    if (Joined(folder, fileName).size() > kExportProjectPathMax) return false;
    g_exportProjectPath = ExportProjectPath{folder, fileName};
    return true;
}

ExportProjectPath GetExportProjectPath() { return g_exportProjectPath; }

std::string GetExportProjectFilePath() {
    if (g_exportProjectPath.folder.empty() && g_exportProjectPath.fileName.empty()) return {};
    return Joined(g_exportProjectPath.folder, g_exportProjectPath.fileName);
}
