#pragma once
// Backing a movie (the disc project with all its arrangements) up with its
// media into a folder, packed into one zip archive when asked, as a disc
// burnt with "Add project backup" carries it; and restoring it from such a
// disc: the description file read, the archive unpacked into a fresh
// numbered folder ("Backup00", "Backup01" ...), the restored disc project
// loaded and the rendered videos of the disc put back into its movies.

#include <cstddef>
#include <cstdint>
#include <string>

struct ProjektInfo;

// Result codes of the restore.
inline constexpr int kRestoreNoBackup = 0;
inline constexpr int kRestoreUnpackFailed = 1;
inline constexpr int kRestoreBadDescription = 2;
inline constexpr int kRestoreLoadFailed = 3;
inline constexpr int kRestoreImagesOnly = 4;
inline constexpr int kRestoreDone = 5;

inline constexpr long kStringZipFailed = 6556;
inline constexpr long kStringOnDiscLoaded = 3667;

// The restore state the restore dialog and the restore share.
struct RestoreState {
    std::string restoreFolder;  // where restored projects and files go
    std::string discRoot;       // the chosen disc's mount folder
    bool imageFilesOnly = false;  // keep only the media, delete the restored project files
};
RestoreState& ProgramRestoreState();

// Backup: the disc project is saved, then saved with its media into the
// folder named after the target path's title beside it; with `zip` the folder is packed into
// "<folder>.ZIP" beside it and removed, but only when the archive was made
// (a failed archive keeps the folder and says so). Non-zero on success.
int BackupMovie(const char* targetPath, bool zip);
// Saves the disc project with its media into the backup folder. While it is
// written, the chapter markers of every shown or OnDisc movie carry
// kChapterMarkBackedUp and each such movie's disc option is 1; both are put
// back afterwards. The saver's result.
int32_t SaveDiscProjectForBackup(ProjektInfo* disc, const std::string& folder);
inline constexpr uint32_t kChapterMarkBackedUp = 0x8000000;
// The callback the disc-authoring module calls: 0 on success, 1 otherwise.
int DiscModuleBackupCallback(const char* targetPath, int zip);
// Packs the folder into "<folder>.ZIP" in its parent folder; 0 after the
// message 6556 on failure.
int ZipBackupFolder(const std::string& folder);

// The original files of the pictures the movies show, copied into the
// subfolder "OriginalPictures" of the backup folder (made with the first one) (a picture used by
// several movies once for each; a taken name gets the first free numbered
// one), each with its companion ".jpx" file. Border pictures and pictures
// only used as linked copies are left out. The count of copied pictures.
int BackupOriginalPictures(const std::string& backupFolder);
// Copies the picture's companion file (same folder and title, extension
// "jpx") next to the copy, under the copy's title, when it exists.
void CopyPictureCompanion(const std::string& targetPicture, const std::string& sourcePicture);
// The wave project's file lies in a "borders" folder.
bool IsBorderPicture(const ProjektInfo* wave);
// A shown movie uses the picture through an object of a link group that is
// a linked copy.
bool IsLinkedPictureUse(const ProjektInfo* movie, const ProjektInfo* wave);

// Restore.
// The first of "<base>/Backup00/" ... "<base>/Backup99/" that does not exist: 1, else 0.
int FindFreeBackupFolder(const std::string& base, std::string& out);
// Unpacks the archive into the folder: 5, or 1 when it cannot be unpacked
// (an entry leading out of the folder refuses the whole archive). With
// `discName`, the last extracted ".DIP" or ".MVP" file's name.
int UnpackBackupArchive(const std::string& folder, const std::string& archive, std::string* discName);
// The archive of the disc's backup folder unpacked into a fresh numbered
// folder below the chosen restore folder (or the project folder).
int RestoreFromBackupFolder(const std::string& discBackupFolder, std::string& restoreFolder,
                            const std::string& discName, bool useProjectFolder);
// Section n of the description: the disc's rendered video (a ".VOB" title
// set: each of its files) copied into the restore folder under the origin
// name (numbered when taken) and placed at the end of track 0 of every
// loaded movie the section names. 5 with the first placed object; 2 when
// the section lacks its entries or nothing could be placed.
// In the OnDisc flow (`onDisc`) the objects of a ".VOB" title set play the
// files on the disc itself, nothing is copied.
int RestoreContentEntry(const std::string& restoreFolder, const std::string& origin, int n,
                        const std::string& descriptionPath, bool onDisc = false);
// Closes the shown movies (not disc menus) left without an enabled object.
void CloseEmptyRestoredProjects();
// The whole restore of a disc's description file; `restoreFolder` receives
// the numbered folder.
int RestoreBackup(const std::string& descriptionPath, std::string& restoreFolder, bool onDisc);
// The restore the disc-authoring front end starts to edit a burnt disc's
// movies again ("OnDisc"): the backup of the disc in the restore state's
// disc root is restored into the project folder, its movies get their
// rendered videos played from the disc, and when the former disc project
// held movies the user may append them.
class OnDiscRestore {
public:
    void Init();
    // The result code, shown to the user and told to the disc-authoring module.
    int Restore();
    // Marks a loaded movie as edited from the disc and keeps the size of its
    // title set's menu file ("VTS_nn_0.VOB" beside the section's "Path").
    void MarkOnDiscProject(ProjektInfo* movie);
    // The shown movies holding at least one enabled object.
    static int CountMoviesWithObjects();

private:
    std::string formerDiscProject_;
    int moviesWithObjects_ = 0;
};

// The message of a result code.
void ShowRestoreResult(int code, bool onDisc);
long RestoreResultStringId(int code, bool onDisc);

// Base64 (RFC 4648, zero-terminated). Without a buffer *size receives the
// room needed, 4 * ceil(length / 3) + 1, and the result is 0; a smaller
// *size gives -1. Else the result is the output length with its zero byte.
int EncodeBase64(const void* data, size_t length, char* buffer, size_t* size, int lineBreaks);
