// Renaming the files of a project that takes a new name.

#include "app/movies/project_file_renames.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/files/file_access_copy.h"
#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "engine/video/samples/sample_readers.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/wave_data_file.h"
#include "model/projects/clips/clip_projects.h"
#include "model/projects/project_save.h"
#include "model/records/file_access.h"
#include "platform/text/cp1252.h"
#include "platform/text/nocase.h"
#include "platform/text/utf8.h"

namespace {

// The title of a new movie is kept to this many bytes in the names of its wave projects.
constexpr size_t kWaveTitleBytes = 65;

bool PathIsThere(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The data file as it lies on disk. A name read from an older file may hold
// the degree sign of its channel extension as one CP1252 byte; the file the
// program made for it carries the sign in UTF-8.
std::string DataFileOnDisk(const char* recorded) {
    const std::string name = recorded;
    if (PathIsThere(name)) return name;
    const std::string text = plat::TextFromLegacyBytes(name);
    return text != name && PathIsThere(text) ? text : name;
}

bool HasOwnDataFile(const SampleInfo* si) {
    return si != nullptr && (si->si_Flags & SI_FLAG_DISK) != 0 && si->si_Extension != nullptr;
}

// A data file the project made for itself: in the project's folder, and not
// a wave file of the user's that the track reads in place. Another file (the
// user's media elsewhere) keeps its name whatever the project is called.
bool IsProjectsOwnFile(const ProjektInfo* pi, const SampleInfo* si, const std::string& file) {
    if ((si->si_Flags & SI_FLAG_REUSE_WAV) != 0 || pi == nullptr || pi->pi_DirName[0] == '\0') return false;
    std::string folder = ToForwardSlashes(pi->pi_DirName);
    AppendBackslash(folder);
    return ToForwardSlashes(GetFolderOfPath(file.c_str())) == folder;
}

// Opens the track's data file again under the name in its record: a
// compressed file through its reader, any other as it was opened before.
bool ReopenDataFile(ProjektInfo* pi, SampleInfo* si) {
    FileSampleExtension* ext = si->si_Extension;
    ext->fsi_Position = 0;
    if ((si->si_Flags & SI_FLAG_EXTERNAL_READER) != 0) return OpenSampleReader(pi, si, ext->fsi_Name, nullptr) != 0;
    const DWORD flags = ext->fsi_ReadOnly != 0 ? (MMIO_READ | MMIO_DENYNONE) : MMIO_READWRITE;
    ext->fsi_File = FileOpen(ext->fsi_Name, flags, 0);
    return ext->fsi_File != nullptr;
}

// The project's own file under the new path, after the project was written
// under its current name. The file that is the first track's data file
// itself went with the track already.
bool RenameOwnFile(ProjektInfo* pi, const std::string& oldPath, const std::string& firstDataFile,
                   const std::string& newPath) {
    if (!SaveProjekt(pi)) TraceLine("Renaming %s: it could not be written before its rename\n", oldPath.c_str());
    if (oldPath == firstDataFile) return true;
    return RenameFile(oldPath.c_str(), newPath.c_str(), 1) != 0;
}

// Every track's data file (and its overview's) after the new path; then the
// project's own file.
int RenameFilesAfter(ProjektInfo* pi, const std::string& newPath) {
    SampleInfo* first = GetTrack(pi, 0);
    const std::string oldPath = JoinPathStr(pi->pi_DirName, pi->pi_FileName);
    const std::string firstDataFile = HasOwnDataFile(first) ? DataFileOnDisk(first->si_Extension->fsi_Name) : "";
    int32_t n = 0;
    for (auto* si = first; si != nullptr; si = ListNextAs(si), ++n) {
        if (RenameTrackDataFile(pi, si, n, newPath.c_str(), 0, pi->pi_SampleInfoCount) == 0) return 0;
        if (si->si_Overview != nullptr &&
            RenameTrackDataFile(pi, si->si_Overview, n, newPath.c_str(), 1, pi->pi_SampleInfoCount) == 0)
            return 0;
    }
    if (HasOwnDataFile(first) && !RenameOwnFile(pi, oldPath, firstDataFile, newPath)) return 0;
    return 1;
}

}  // namespace

int RenameTrackDataFile(ProjektInfo* pi, SampleInfo* track, int32_t n, const char* newPath, int mode,
                        int32_t trackCount) {
    if (!HasOwnDataFile(track)) return 1;
    if (newPath == nullptr) return 0;
    FileSampleExtension* ext = track->si_Extension;
    const std::string oldName = DataFileOnDisk(ext->fsi_Name);
    if (!IsProjectsOwnFile(pi, track, oldName)) {
        TraceLine("Renaming: %s is not the project's own file and keeps its name\n", oldName.c_str());
        return 1;
    }
    char newName[kSampleNameSize];
    const bool made = mode == 0 ? MakeSampleFileNameFromPath(newPath, n, newName, sizeof newName, track->si_Flags,
                                                             trackCount)
                                : MakeChannelFileName(newPath, n, newName, sizeof newName, false);
    if (!made) {
        TraceLine("Renaming %s: the new name after %s does not fit\n", oldName.c_str(), newPath);
        return 0;
    }
    const bool compressed = (track->si_Flags & SI_FLAG_EXTERNAL_READER) != 0;
    if (compressed) {
        // The reader knows its format by the file's own extension.
        const PathParts oldParts = SplitPathParts(oldName);
        const PathParts newParts = SplitPathParts(newName);
        const std::string kept = MakePathFromParts("", newParts.folder, newParts.title, oldParts.extension);
        if (kept.size() >= sizeof newName) return 0;
        std::memcpy(newName, kept.c_str(), kept.size() + 1);
        CloseSampleReader(track);
    }
    if (ext->fsi_File != nullptr) {
        if (const UINT err = FileClose(ext->fsi_File)) TraceLine("Renaming %s: closing gave %u\n", oldName.c_str(), err);
        ext->fsi_File = nullptr;
    }
    if (RenameFile(oldName.c_str(), newName, 1) == 0) {
        // The track goes on with its old file.
        std::memcpy(ext->fsi_Name, oldName.c_str(), std::min(oldName.size() + 1, sizeof ext->fsi_Name));
        if (!ReopenDataFile(pi, track)) TraceLine("Renaming %s: the old file cannot be opened again\n", oldName.c_str());
        return 0;
    }
    std::memcpy(ext->fsi_Name, newName, std::strlen(newName) + 1);
    if (!ReopenDataFile(pi, track)) {
        TraceLine("Renaming %s: the renamed file %s cannot be opened\n", oldName.c_str(), newName);
        return 0;
    }
    return 1;
}

int RenameProjectFiles(ProjektInfo* pi, const char* newPath) {
    if (pi == nullptr || newPath == nullptr) return 0;
    if (pi->pi_Type == PI_TYPE_VIRTUAL) RenameDependentWaveProjects(pi, newPath);
    return RenameFilesAfter(pi, newPath);
}

int RenameWaveProjectFiles(ProjektInfo* wave, const char* newName) {
    if (wave == nullptr || newName == nullptr || newName[0] == '\0') return 0;
    const std::string newPath = JoinPathStr(wave->pi_DirName, newName);
    if (std::strlen(newName) >= sizeof wave->pi_FileName) return 0;
    if (RenameFilesAfter(wave, newPath) == 0) return 0;
    SetProjektFileName(wave, newName);
    return 1;
}

int RenameDependentWaveProjects(ProjektInfo* movie, const char* newPath) {
    if (movie == nullptr || newPath == nullptr) return 1;
    if (!plat::EqualsNoCase(GetFileNameOfPath(movie->pi_FileName), "NEW.ZUZ")) return 1;
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return 1;
    // The list is taken first: a rename saves projects, which must not
    // change what is walked.
    std::vector<ProjektInfo*> used;
    for (auto* wave = ListFirstAs<ProjektInfo>(&root->sb_ProjektList); wave != nullptr; wave = ListNextAs(wave)) {
        if (ProjektUsesSource(movie, wave)) used.push_back(wave);
    }
    for (ProjektInfo* wave : used) RenameWaveProjectAfterMovie(wave, movie, newPath);
    return 1;
}

int RenameWaveProjectAfterMovie(ProjektInfo* wave, ProjektInfo* movie, const char* newMoviePath) {
    if (wave == nullptr || movie == nullptr || newMoviePath == nullptr) return 1;
    const std::string movieName = GetFileNameOfPath(movie->pi_FileName);
    const std::string waveName = GetFileNameOfPath(wave->pi_FileName);
    if (movieName.size() < 4) return 1;
    const std::string prefix = movieName.substr(0, movieName.size() - 4);
    if (waveName.size() <= prefix.size() || !plat::EqualsNoCase(waveName.substr(0, prefix.size()), prefix)) return 1;
    // The rest: a decimal number, then exactly the wave project's extension.
    const std::string extension = SplitPathParts(waveName).extension;
    const std::string rest = waveName.substr(prefix.size());
    if (rest.size() <= extension.size() || rest.compare(rest.size() - extension.size(), extension.size(), extension))
        return 1;
    const std::string number = rest.substr(0, rest.size() - extension.size());
    if (number.find_first_not_of("0123456789") != std::string::npos) return 1;
    if (!HasOwnDataFile(GetTrack(wave, 0))) return 1;

    std::string title = SplitPathParts(newMoviePath).title;
    title.resize(plat::Utf8CutPoint(title, kWaveTitleBytes));
    const std::string newName = title + number + extension;
    if (newName.size() >= sizeof wave->pi_FileName) return 1;
    const std::string newPath = JoinPathStr(wave->pi_DirName, newName.c_str());
    if (RenameProjectFiles(wave, newPath.c_str()) != 0) SetProjektFileName(wave, newName.c_str());
    else TraceLine("Renaming %s after %s stopped; it keeps its name\n", waveName.c_str(), newMoviePath);
    return 1;
}
