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
// The callback the disc-authoring module calls: 0 on success, 1 otherwise.
int DiscModuleBackupCallback(const char* targetPath, int zip);
// Packs the folder into "<folder>.ZIP" in its parent folder; 0 after the
// message 6556 on failure.
int ZipBackupFolder(const std::string& folder);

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
int RestoreContentEntry(const std::string& restoreFolder, const std::string& origin, int n,
                        const std::string& descriptionPath);
// Closes the shown movies (not disc menus) left without an enabled object.
void CloseEmptyRestoredProjects();
// The whole restore of a disc's description file; `restoreFolder` receives
// the numbered folder.
int RestoreBackup(const std::string& descriptionPath, std::string& restoreFolder, bool onDisc);
// The message of a result code.
void ShowRestoreResult(int code, bool onDisc);
long RestoreResultStringId(int code, bool onDisc);

// Base64 (RFC 4648, zero-terminated). Without a buffer *size receives the
// room needed, 4 * ceil(length / 3) + 1, and the result is 0; a smaller
// *size gives -1. Else the result is the output length with its zero byte.
int EncodeBase64(const void* data, size_t length, char* buffer, size_t* size, int lineBreaks);
