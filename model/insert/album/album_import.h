#pragma once
// Importing an album file (".ALB", ".SPD": pictures, videos and music with
// slide-show times) as a new arrangement: its pictures and videos end to end
// on the first track with their display times and transitions, its music on
// track 5 under every stretch that has no sound of its own, cut where the
// stretch ends and carried on in the next one, with 1 s fades.
//
// Files that moved since the album was written are looked for beside the
// album (the same folder tree moved elsewhere), in the folders the user chose
// for earlier files, and finally by asking (string 3800: search manually,
// ignore all missing files, ignore this file).

#include <cstdint>
#include <string>
#include <vector>

#include "model/media/album/album_file.h"

struct PlayListEntry;
struct ProjektInfo;

// What the album import asks of the parts around the model. The defaults
// apply no transition (logged as not available), align nothing, refresh
// nothing, and cancel the file dialog.
class IAlbumImportServices {
public:
    virtual ~IAlbumImportServices() = default;
    // A built-in cross-fade (kind 3) of `length` samples after the object;
    // false when none was applied.
    virtual bool ApplyTransition(ProjektInfo* pi, PlayListEntry* ple, int32_t length);
    // The objects attached to the object are realigned to it.
    virtual void AlignAttachedObjects(ProjektInfo* /*pi*/, PlayListEntry* /*ple*/) {}
    // The media explorer's marks of files in use.
    virtual void RefreshExplorerUsedMarks() {}
    // The file dialog "Search for missing file" (3804) in the folder with the
    // file name proposed (filter 3805); the chosen path, empty when cancelled.
    virtual std::string AskForMissingFile(const std::string& /*fileName*/, const std::string& /*folder*/) {
        return std::string();
    }
};
IAlbumImportServices& AlbumImportServices();
// Null restores the defaults. The caller keeps ownership.
void SetAlbumImportServices(IAlbumImportServices* services);

// The import layout.
inline constexpr int32_t kAlbumPictureTrack = 0;
inline constexpr int32_t kAlbumMusicTrack = 4;
inline constexpr int32_t kAlbumFadeMs = 1000;
// String ids of the missing-file question.
inline constexpr long kStringAlbumFileMissing = 3800;
inline constexpr long kStringAlbumSearchManually = 3801;
inline constexpr long kStringAlbumIgnoreFile = 3802;
inline constexpr long kStringAlbumIgnoreAllMissing = 3803;

// Finds the files of an album where they lie now.
class AlbumFileLocator {
public:
    // albumPath: where the album lies now; albumSavedPath: where it lay when written.
    AlbumFileLocator(std::string albumPath, std::string albumSavedPath);
    // True with info.resolvedPath set to an existing file. Asks the user while
    // the question is not switched off ("Ignore all missing files").
    bool Locate(GVFileInfo& info);
    bool AsksForMissingFiles() const { return ask_; }
    const std::vector<std::string>& SearchFolders() const { return folders_; }

private:
    bool LocateBesideAlbum(GVFileInfo& info) const;
    bool AskUser(GVFileInfo& info);

    std::string albumPath_;
    std::string albumSaved_;
    std::vector<std::string> folders_;  // newest first
    bool ask_ = true;
};

// Reads the album and imports it into a new arrangement named after it
// (".ZUZ"), made the current import; null with the reason in *error for a
// file that is no album or is damaged, or when no arrangement can be made.
// Files that cannot be found or loaded are left out.
ProjektInfo* ImportAlbumFile(const std::string& path, std::string* error = nullptr);
// The loader's entry for list files of kind 126: only the name is used.
ProjektInfo* AlbLoadRiffProjectFromFile(const char* name, void* file, uint32_t windowFlag, ProjektInfo* parent,
                                        int32_t channel, int32_t position, int32_t showRequester,
                                        uint32_t openFlags, const char* upgradeProject);
