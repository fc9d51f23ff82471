#pragma once
// Saving an arrangement, or every arrangement of the disc project, into a
// folder together with the media it uses, so that the folder holds a copy
// that loads on its own. Each used wave project's file is copied (or
// converted, or written when it is held in memory), the wave projects are
// pointed at the copies, audio projects are written beside them and the
// project file last.
//
// The user's files are only ever read: copies are made under new names (a
// name taken in the target gets "_001" ...), never over an existing file. A
// save that fails part-way puts everything back: the project and its wave
// projects point at the originals again, the copies it made are removed.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/hresult.h"

struct ProjektInfo;

// What to do with each kind of media.
struct SaveWithMediaOptions {
    int32_t audioMode = 1;          // 1 copy audio files; else convert by that converter type (3: WAV)
    int32_t pictureMode = 1;        // 1 copy pictures; else E_NOTIMPL
    int32_t videoMode = 1;          // 1 copy videos; else E_NOTIMPL
    int32_t copyOtherMedia = 1;     // 1 copy the files of other reader media (material 0x20000)
    int32_t relinkTemporarily = 0;  // 1 the arrangement's objects point at the copies only during the save
    int32_t capitalizeNames = 0;    // 1 upper-case the first character of every media name
    int32_t skipProjectFile = 0;    // nonzero: the project's own file is neither written nor listed
    int32_t collectFlags = 0;       // bit 0: only list the files, copy and change nothing
};

inline constexpr int32_t kCollectListOnly = 0x1;
// Numbered target names go up to "title_998".
inline constexpr int kMaxTargetNumber = 998;

// String-table texts.
inline constexpr long kStringSaving = 1555;            // "Saving..."
inline constexpr long kStringCdromPath = 1645;         // "The path\n%s\nlinks to a CD/DVD drive ..."
inline constexpr long kStringOnlyRamOrHd = 1488;       // "Only with RAM or HD project!"
inline constexpr long kStringCannotSaveFile = 1500;    // "Cannot save file \"%s\"."

class CProjectSaver {
public:
    // One handled wave project: where its project file and its media file
    // are, and where their copies go.
    struct Entry {
        ProjektInfo* project = nullptr;
        std::string sourceProject;
        std::string sourceMedia;
        std::string targetProject;
        std::string targetMedia;
    };

    // A saver for the arrangement; null for one that saves the disc project.
    explicit CProjectSaver(ProjektInfo* project = nullptr) : project_(project) {}
    CProjectSaver(const CProjectSaver&) = delete;
    CProjectSaver& operator=(const CProjectSaver&) = delete;

    // Saves the arrangement with its media into the folder. E_FAIL without
    // an arrangement, E_POINTER for a null folder, E_INVALIDARG for the
    // arrangement's own folder; null options keep the options held. E_NOTIMPL for a picture or video mode other than 1 or
    // for audio held in memory with a converting audio mode, E_FAIL for a
    // failed copy, write or conversion. On failure nothing has changed.
    HRESULT SaveProjectWithMedia(const char* folder, const SaveWithMediaOptions* options);
    // Saves every shown arrangement and the bin into the folder, then the
    // disc project beside them; the wave projects get their own names back
    // and the disc project its folder. E_FAIL without a disc project or
    // without a loaded arrangement.
    HRESULT SaveMovieWithMedia(ProjektInfo* disc, const char* folder, const SaveWithMediaOptions* options);

    // Numbers the title of `path` (and of `second`, with the same number)
    // "title_001" ... until no file has either name. E_FAIL when all numbers
    // up to kMaxTargetNumber are taken.
    static HRESULT MakeUniqueTargetNames(std::string& path, std::string* second);

    // Every file that makes up the saved project, in the order handled.
    const std::vector<std::string>& FileList() const { return files_; }
    const std::vector<Entry>& Entries() const { return entries_; }
    const SaveWithMediaOptions& Options() const { return options_; }

private:
    struct Undo;

    HRESULT SaveOne(ProjektInfo* project, Undo& undo);
    HRESULT CollectMedia(Undo& undo);
    HRESULT HandleSourceProject(ProjektInfo* r, Undo& undo);
    HRESULT CopyEntryFile(const std::string& from, const std::string& to, Undo& undo);
    HRESULT CopyAudioSource(Entry& entry, ProjektInfo* r, Undo& undo);
    HRESULT CopyPictureSource(Entry& entry, Undo& undo);
    HRESULT CopyVideoSource(Entry& entry, ProjektInfo* r, Undo& undo);
    HRESULT RelinkWaveProjects(ProjektInfo* project, Undo& undo);
    void RepointToSharedCopy(ProjektInfo* r, Undo& undo);
    const Entry* EntryOf(const ProjektInfo* r) const;
    bool ListOnly() const { return (options_.collectFlags & kCollectListOnly) != 0; }

    ProjektInfo* project_;
    std::string folder_;
    SaveWithMediaOptions options_;
    std::vector<Entry> entries_;
    std::vector<std::string> files_;
    std::unordered_map<const ProjektInfo*, int32_t> groups_;  // the entry group serving each wave project
    std::vector<ProjektInfo*> used_;                          // the used wave projects, in list order
    std::unordered_map<const ProjektInfo*, std::string> sharedCopies_;  // media copied for another entry
};

// Writes the arrangement under its own folder and name: used wave projects
// held in memory with unsaved changes are written first (through the wave
// project writer; flag 4 skips that), and every object's media must have a
// file. False, after the message, for a CD/DVD path (1645), a project that
// is no arrangement (1488) or media without a file (1500).
bool SaveVirtualProjectFile(ProjektInfo* project, uint32_t flags);

// "Save project with media...": asks for the folder and saves the
// arrangement with its media there; a failure says so. S_FALSE when the
// question was cancelled.
HRESULT SaveProjectIntoFolder(ProjektInfo* project);
