// The envelope dialog's commands.

#include "model/projects/object_curve_commands.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/projects/object_curve_chunks.h"
#include "model/projects/project_save_services.h"

namespace {

// Asks for a path through the program's file dialog and passes it to the curve file functions;
// both commands share ChooseCurveFile, which remembers the chosen folder before the save or load
// is tried, so a failure there does not undo it.
constexpr int kFileDialogOpen = 0;

// The file dialog in the curve folder; the chosen path, or empty when cancelled.
std::string ChooseCurveFile(long titleId, const std::string& name, int option) {
    IProjectLookupServices& lookups = ProjectLookupServices();
    std::string path;
    if (ProjektSaveServices().ShowFileDialogById(path, titleId, lookups.GetFolderByType(kCurveFolderKind, nullptr),
                                                 name, kCurveFilterId, option) != 1 ||
        path.empty())
        return {};
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A choice of /a/b.MOK has the parent /a, which is remembered as /a/.
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    lookups.RememberFolderByType(kCurveFolderKind, folder);
    return path;
}

}  // namespace

int SaveCurveCommand(PlayListEntry* ple, int32_t effectId) {
    if (ple == nullptr) return 0;
    // The length is bounded because a name that fills its field may have no terminator.
    const std::string name = std::string(ple->ple_Name, strnlen(ple->ple_Name, kPleNameSize)) + ".MOK";
    const std::string path = ChooseCurveFile(kSaveCurveTitleId, name, kFileDialogSave);
    if (path.empty()) return 0;
    const ObjectCurve* curve = ORFXFindCurve(ple, effectId);
    return curve != nullptr && SaveCurveFile(curve, path) ? 1 : 0;
}

int LoadCurveCommand(PlayListEntry* ple, int /*reserved*/, bool fit) {
    if (ple == nullptr) return 0;
    const std::string path = ChooseCurveFile(kLoadCurveTitleId, "*.MOK", kFileDialogOpen);
    if (path.empty()) return 0;
    // The id -1 makes the curve keep the id and keys stored in the file, so the null keys are not
    // looked at.
    return LoadCurveFileIntoObject(ple, path, fit, -1, nullptr, nullptr);
}
