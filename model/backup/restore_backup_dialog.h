#pragma once
// The logic of the "Restore backup project" dialog: the optical drives with
// a medium, the movies the disc's description file lists (ticked), the
// folder that receives the restore, "Restore image files only", and the
// restore button's enabling. The window draws this state later; messages go
// through the program's message boxes.

#include <string>
#include <vector>

inline constexpr long kStringNoDiscInDrive = 3528;
inline constexpr long kStringNoOpticalDrive = 3529;
inline constexpr long kStringNoBackupOnDisc = 3952;
inline constexpr long kStringRestorePath = 3527;
inline constexpr long kStringPathNotFound = 1778;
inline constexpr long kStringWriteProtected = 3326;
inline constexpr long kStringChooseMovie = 3580;

class RestoreProjectBackupDlg {
public:
    struct Row {
        std::string text;  // the movie's project name with ".ZUZ"
        bool checked = true;
    };

    explicit RestoreProjectBackupDlg(bool imageFilesOnly) : imageFilesOnly_(imageFilesOnly) {}

    // Fills the drives and selects the first; false when the dialog closes
    // at once (no optical drive: 3529; none with a medium: 3528).
    bool OnInitDialog();
    // Selection change of the drive list: the disc's movies listed.
    void OnDriveSelected(int index);
    // The folder button: the chooser edits the restore folder.
    void OnChooseFolder();
    // The "image files only" box: the list is disabled while it is ticked.
    void OnImageFilesOnlyClicked();
    // The restore button: the restore's result code, or -1 when a message
    // about the folder or the selection kept the dialog as it was.
    int OnRestore();

    const std::vector<std::string>& Drives() const { return drives_; }
    int SelectedDrive() const { return selected_; }
    std::vector<Row>& Rows() { return rows_; }
    bool ListEnabled() const { return listEnabled_; }
    bool RestoreEnabled() const { return restoreEnabled_; }
    bool ImageFilesOnly() const { return imageFilesOnly_; }
    // The restore folder as the label shows it (at most 32 characters).
    const std::string& FolderLabel() const { return folderLabel_; }

private:
    void ShowFolder();

    bool imageFilesOnly_;
    std::vector<std::string> drives_;
    int selected_ = -1;
    std::vector<Row> rows_;
    bool listEnabled_ = true;
    bool restoreEnabled_ = false;
    std::string folderLabel_;
};
