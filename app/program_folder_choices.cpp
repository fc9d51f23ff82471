/*
 * Answers the lower layers' questions for a folder or a file with the program's own dialogs. The
 * folder questions end in ChooseFolderInDialog and the two file questions in ShowFileDialog, which
 * has to return 1 before the caller's path is written. The functions at the end hand out one
 * shared object for each class.
 */
#include "app/program_folder_choices.h"

#include "app/commands/save_backup_commands.h"
#include "app/widgets/file_dialogs/folder_chooser.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "core/text/text_helpers.h"

namespace vidcraft {

namespace {

constexpr long kStringCopyFolderTitle = 133;
constexpr long kStringSaveFileAs = 4987;

}  // namespace

bool ProgramCopyInServices::ChooseFolder(const std::string& initial, std::string& chosen)
{
    return ChooseFolderInDialog(LoadStringTemp(kStringCopyFolderTitle), initial, chosen);
}

// The leading :: is needed: inside the class the member's name hides the global function.
void ProgramSlideshowServices::UpdateProjectState(ProjektInfo* pi) { ::UpdateProjectState(pi, false); }

bool ProgramSlideshowServices::ChooseFolder(const std::string& initial, const std::string& title,
                                            const std::string& label, std::string& chosen)
{
    // The order differs from the interface's: the label goes last, after the result. All four are
    // strings, so a swapped pair would still compile.
    return ChooseFolderInDialog(title, initial, chosen, label);
}

// The caller's string is both the start folder and the place for the choice; a caller that needs
// the old folder afterwards keeps its own copy.
bool ProgramBackupServices::ChooseFolder(long titleId, std::string& folder)
{
    return ChooseFolderInDialog(LoadStringTemp(titleId), folder, folder);
}

bool ProgramVideoPluginManagerUi::BrowseForFolder(const std::string& title, std::string& folder)
{
    return ChooseFolderInDialog(title, folder, folder);
}

bool ProgramVideoPluginManagerUi::ChooseSaveFile(const std::string& folder, const std::string& filter,
                                                 std::string& path)
{
    if (!FileDialogsCanShow()) return false;
    std::string start = folder, name, chosen;
    if (ShowFileDialog(chosen, kStringSaveFileAs, &start, &name, filter.c_str(), false, OFN_OVERWRITEPROMPT) != 1)
        return false;
    path = chosen;
    return true;
}

bool ProgramAudioExportServices::ChooseFile(std::string& path, const std::string& filter)
{
    if (!FileDialogsCanShow()) return false;
    // The path names the file: the dialog opens in its folder with its name.
    std::string start = path, chosen;
    // The null name leaves the file name to the start path. The flags are 0, where ChooseSaveFile
    // passes OFN_OVERWRITEPROMPT.
    if (ShowFileDialog(chosen, kStringSaveFileAs, &start, nullptr, filter.c_str(), false, 0) != 1)
        return false;
    path = chosen;
    return true;
}

// Made at the first call and kept until the process ends, so callers may hold the reference; the
// four functions below work the same way.
ProgramCopyInServices& ProgramCopyIn()
{
    static ProgramCopyInServices services;
    return services;
}

ProgramSlideshowServices& ProgramSlideshows()
{
    static ProgramSlideshowServices services;
    return services;
}

ProgramBackupServices& ProgramBackups()
{
    static ProgramBackupServices services;
    return services;
}

ProgramVideoPluginManagerUi& ProgramVideoPluginManagerChoices()
{
    static ProgramVideoPluginManagerUi ui;
    return ui;
}

ProgramAudioExportServices& ProgramAudioExports()
{
    static ProgramAudioExportServices services;
    return services;
}

}  // namespace vidcraft
