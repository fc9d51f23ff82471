/*
 * Drives the restore dialog from choosing a disc to putting its videos back. Picking a drive
 * stores its root in the shared restore state, and the description file found there supplies the
 * rows. Restoring rereads that file, so rows and tracks are matched by track number. The target
 * folder also lives in the shared state, and the dialog keeps just a shortened label of it.
 */
#include "model/backup/restore_backup_dialog.h"

#include <unistd.h>

#include <filesystem>

#include "core/files/file_system_limits.h"
#include "core/files/path_helpers_names.h"
#include "core/messages/message_box.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/backup/backup_description.h"
#include "model/backup/backup_services.h"
#include "model/backup/movie_backup.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLabelLength = 32;

// The directory test comes first because access alone would also accept a writable plain file; a
// missing folder gives false instead of an exception.
bool IsWritableFolder(const std::string& folder) {
    std::error_code ec;
    return fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK) == 0;
}

std::string DescriptionPath() {
    std::string root = ProgramRestoreState().discRoot;
    if (!root.empty() && root.back() != '/') root += '/';
    return root + kBackupDescriptionName;
}

}  // namespace

bool RestoreProjectBackupDlg::OnInitDialog() {
    RestoreState& state = ProgramRestoreState();
    // The fallback is written to the shared state, so the label and the later restore use the same
    // folder.
    if (!IsWritableFolder(state.restoreFolder)) state.restoreFolder = ProjectLookupServices().GetFolderByType(1, nullptr);
    ShowFolder();
    bool anyOptical = false;
    const std::vector<std::string> roots = GetDriveRoots();
    for (size_t i = 0; i < roots.size(); ++i) {
        // The index counts all drive roots, not the entries kept in drives_.
        if (!IsCdromDrive(static_cast<int>(i))) continue;
        anyOptical = true;
        std::error_code ec;
        if (fs::is_directory(roots[i], ec) && !fs::is_empty(roots[i], ec)) drives_.push_back(roots[i]);
    }
    if (drives_.empty()) {
        ShowMessageID(anyOptical ? kStringNoDiscInDrive : kStringNoOpticalDrive, MB_OK);
        return false;
    }
    OnDriveSelected(0);
    if (imageFilesOnly_) listEnabled_ = false;
    return true;
}

void RestoreProjectBackupDlg::OnDriveSelected(int index) {
    if (index < 0 || static_cast<size_t>(index) >= drives_.size()) return;
    selected_ = index;
    ProgramRestoreState().discRoot = drives_[static_cast<size_t>(index)];
    rows_.clear();
    BackupDescription description;
    ReadBackupDescription(DescriptionPath(), description);
    for (const BackupTrack& track : description.tracks) {
        // The first track without a file ends the list, so rows have no gaps; a file "holiday.mvp"
        // is shown as "holiday.ZUZ".
        if (track.file.empty()) break;
        rows_.push_back(Row{fs::path(track.file).stem().string() + ".ZUZ", true});
    }
    restoreEnabled_ = !rows_.empty();
    if (rows_.empty()) ShowMessageID(kStringNoBackupOnDisc, MB_OK);
}

void RestoreProjectBackupDlg::OnChooseFolder() {
    std::string folder = ProgramRestoreState().restoreFolder;
    // The chooser edits a copy, so cancelling leaves the shared folder as it was.
    if (!BackupServices().ChooseFolder(kStringRestorePath, folder)) return;
    ProgramRestoreState().restoreFolder = folder;
    ShowFolder();
}

void RestoreProjectBackupDlg::OnImageFilesOnlyClicked() {
    imageFilesOnly_ = !imageFilesOnly_;
    listEnabled_ = !imageFilesOnly_;
}

int RestoreProjectBackupDlg::OnRestore() {
    RestoreState& state = ProgramRestoreState();
    std::error_code ec;
    if (state.restoreFolder.empty() || !fs::is_directory(state.restoreFolder, ec)) {
        ShowMessageID(kStringPathNotFound, MB_OK);
        return -1;
    }
    if (!IsWritableFolder(state.restoreFolder)) {
        ShowMessageID(kStringWriteProtected, MB_OK);
        return -1;
    }
    // Must be set before RestoreBackup runs, as the restore shares this state.
    state.imageFilesOnly = imageFilesOnly_;
    bool anyTicked = false;
    for (const Row& row : rows_) anyTicked = anyTicked || row.checked;
    if (!anyTicked && !imageFilesOnly_) {
        ShowMessageID(kStringChooseMovie, MB_OK);
        return -1;
    }
    IBackupServices& services = BackupServices();
    // This code is also what the user sees when the disc project change is refused.
    int result = kRestoreLoadFailed;
    if (services.PrepareDiscProjectChange()) {
        std::string folder;
        result = RestoreBackup(DescriptionPath(), folder, false);
        if (result == kRestoreDone) {
            BackupDescription description;
            ReadBackupDescription(DescriptionPath(), description);
            if (description.tracks.empty() || description.tracks[0].origin.empty()) result = kRestoreBadDescription;
            for (const BackupTrack& track : description.tracks) {
                if (track.origin.empty()) break;
                // Track numbers start at 1, so track 1 maps to row 0; a number 0 wraps to a huge
                // index and fails the bound check.
                const size_t row = static_cast<size_t>(track.number - 1);
                if (row < rows_.size() && rows_[row].checked)
                    result = RestoreContentEntry(folder, track.origin, track.number, DescriptionPath());
            }
            // Has to follow the loop: movies of unticked rows got no video there, and those left
            // without an enabled object are closed here.
            CloseEmptyRestoredProjects();
        }
    }
    ShowRestoreResult(result, false);
    return result;
}

void RestoreProjectBackupDlg::ShowFolder() {
    folderLabel_ = ShortenPath(ProgramRestoreState().restoreFolder, kLabelLength, false);
}
