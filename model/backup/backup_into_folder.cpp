/*
 * Saves a movie or the disc project together with its media into a folder through CProjectSaver.
 * Both commands let the user change a proposed folder and stop on cancel; a folder on a CD or DVD
 * is turned down with a message before the saver starts. During a single movie's save the
 * program's audio temporary folder is redirected and put back afterwards.
 */
#include "model/backup/backup_into_folder.h"

#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/backup/backup_services.h"
#include "model/projects/saving/project_saver.h"
#include "model/records/program_settings.h"

namespace {

// Sets the program's audio temporary folder for the lifetime of the object.
class AudioFolderDuringBackup {
public:
    // The settings access ends with the constructor, so it is not held while the project is saved.
    explicit AudioFolderDuringBackup(const std::string& folder) {
        ProgramSettingsAccess settings;
        kept_ = settings->ssb_HDDirectory;
        settings->ssb_HDDirectory = folder;
    }
    ~AudioFolderDuringBackup() {
        ProgramSettingsAccess settings;
        settings->ssb_HDDirectory = kept_;
    }
    // A copy would put the old folder back twice, the first time while the save may still be
    // running.
    AudioFolderDuringBackup(const AudioFolderDuringBackup&) = delete;
    AudioFolderDuringBackup& operator=(const AudioFolderDuringBackup&) = delete;

private:
    std::string kept_;
};

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

HRESULT BackupProjectIntoFolder(ProjektInfo* project, const std::string& folder) {
    if (folder.empty()) return E_POINTER;
    if (ProjectLookupServices().IsCdromPath(folder)) {
        ShowMessage(FormatRuntimeArgs(LoadMessageText(kStringCdromPath).c_str(), folder).c_str());
        return E_FAIL;
    }
    // Declared before the saver and so destroyed after it: the old folder returns once the saver
    // is gone, also when the save fails.
    AudioFolderDuringBackup audioFolder(WithSlash(folder));
    IBackupServices& services = BackupServices();
    services.BeginWaitCursor();
    const SaveWithMediaOptions options{1, 1, 1, 1, 0, 0, 0, 0};
    CProjectSaver saver(project);
    const HRESULT hr = saver.SaveProjectWithMedia(WithSlash(folder).c_str(), &options);
    services.EndWaitCursor();
    return hr;
}

HRESULT BackupFilmIntoFolderCommand(ProjektInfo* project) {
    IBackupServices& services = BackupServices();
    std::string folder = ProjectLookupServices().GetFolderByType(7, project);
    if (!services.ChooseFolder(kStringCreateBackupIn, folder)) return E_FAIL;
    // Counted once a folder is chosen, whether or not the backup then succeeds.
    services.RecordFeatureUse("MODULES", "FilmBackupInVerzeichnis");
    return BackupProjectIntoFolder(project, folder);
}

HRESULT BackupDiscProjectIntoFolderCommand() {
    IBackupServices& services = BackupServices();
    ProjektInfo* disc = services.GetDiscProject();
    // The disc project is saved under its own name first, so a later cancel ends the backup but
    // leaves this save in place.
    if (disc == nullptr || !services.SaveDiscProject(disc)) return E_FAIL;
    if (!services.AskRemoveUnusedProjectFiles()) return E_FAIL;
    std::string folder = ProjectLookupServices().GetFolderByType(7, nullptr);
    if (!services.ChooseFolder(kStringCreateBackupIn, folder)) return E_FAIL;
    services.RecordFeatureUse("MODULES", "ProjektBackupInVerzeichnis");
    if (ProjectLookupServices().IsCdromPath(folder)) {
        ShowMessage(FormatRuntimeArgs(LoadMessageText(kStringCdromPath).c_str(), folder).c_str());
        return E_FAIL;
    }
    // The values go by position; the seventh is 1 here, where BackupProjectIntoFolder passes 0.
    const SaveWithMediaOptions options{1, 1, 1, 1, 0, 0, 1, 0};
    CProjectSaver saver;
    return saver.SaveMovieWithMedia(disc, WithSlash(folder).c_str(), &options);
}
