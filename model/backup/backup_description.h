#pragma once
// The description file at the root of a backup disc ("Content.plv", INI
// form): the disc project's file name inside the backup archive and, per
// movie, the name its rendered video is restored under, the movie's project
// name and the video's path on the disc as it was burnt.
//
// The file comes from a disc: it is read bounded (a file above 1 MiB is
// refused, values are cut at 260 bytes, at most 999 movie sections).

#include <string>
#include <vector>

inline constexpr const char* kBackupDescriptionName = "Content.plv";
inline constexpr const char* kBackupFolderName = "Backup";
inline constexpr size_t kMaxBackupDescriptionBytes = 1 << 20;
inline constexpr int kMaxBackupTracks = 999;

struct BackupTrack {
    int number = 0;      // the n of its section "Track_n"
    std::string origin;  // "Origin": the restored video's file name
    std::string file;    // "File": the movie's project name
    std::string path;    // "Path": the rendered video on the disc as burnt
};

struct BackupDescription {
    std::string discName;              // "DISK"/"Name"
    std::vector<BackupTrack> tracks;   // "Track_1" ... while a section has "Origin" or "File"
};

// False when the file is missing, too large or has neither a disc name nor a
// movie section.
bool ReadBackupDescription(const std::string& path, BackupDescription& out);
// The same from the file's bytes.
bool ParseBackupDescription(const std::string& text, BackupDescription& out);

// The section name of movie n: "Track_" and n (never formatted from user text).
std::string BackupTrackSection(int n);
