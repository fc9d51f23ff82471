// The movie exports are named after.

#include "export/export_project_path.h"

namespace {
ExportProjectPath g_exportProjectPath;
}  // namespace

void SetExportProjectPath(const std::string& folder, const std::string& fileName) {
    g_exportProjectPath = ExportProjectPath{folder, fileName};
}

ExportProjectPath GetExportProjectPath() { return g_exportProjectPath; }
