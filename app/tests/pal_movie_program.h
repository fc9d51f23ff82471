#pragma once
// The program started for an export test: its module pool fresh, and its
// current movie made a PAL movie (720 x 576 at 25 frames a second, 4:3).

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame/current_project.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "export/export_movie.h"
#include "model/arrangement/project_lookup_services.h"
#include "app/tests/program_start.h"
#include "engine/video/export/module_pool.h"
#include "model/arrangement/project_info.h"

namespace program_test {

// Null when the program does not start (its messages are in program.err).
inline ProjektInfo* StartWithPalMovie(ProgramRun& program) {
    RestartModulePool();
    if (!program.app.InitInstance()) return nullptr;
    ProjektInfo* movie = GetCurrentPI();
    if (movie == nullptr) return nullptr;
    movie->pi_FrameRate = 25.0;
    movie->pi_Res[0] = 720;
    movie->pi_Res[1] = 576;
    movie->pi_AspectRatio = 4.0 / 3.0;
    return movie;
}

// Runs the export type's menu command `command` with the save dialog taking
// the name it proposes; the file of `extension` (".mpg") that appeared in the
// movie's export folder, or an empty text.
inline std::string ExportByCommandWithSaveDialog(ProjektInfo* movie, uint32_t command, const std::string& extension) {
    namespace fs = std::filesystem;
    SetFileDialogsShowWindows([] { return true; });
    CQzFileDialog::OnShown() = [](CQzFileDialog& dialog) {
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
        if (dialog.GetStartPosition() == nullptr) dialog.EndDialog(IDCANCEL);
    };
    const std::string folder = ProjectLookupServices().GetFolderByType(7, movie);
    std::vector<fs::path> before;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder)) before.push_back(entry.path());
    const bool ran = ExportProjectByType(movie, command);
    CQzFileDialog::OnShown() = nullptr;
    SetFileDialogsShowWindows(nullptr);
    if (!ran || !fs::is_directory(folder)) return {};
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == extension && std::find(before.begin(), before.end(), entry.path()) == before.end())
            return entry.path().string();
    return {};
}

}  // namespace program_test
