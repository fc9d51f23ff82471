#pragma once
// Loading whole virtual project files (".ZUZ", a "KTRV" form) into a new
// project, its media opened from the file's physical-file list (the writer
// is model/projects/project_file.h).
//
// Loading is transactional: the project and the media it opens are built
// first and handed out only when the whole file was read; on any failure
// they are freed again and the program's project lists are as before.

#include <cstdint>
#include <string>
#include <vector>

#include "model/projects/project_lists.h"
#include "platform/base/hresult.h"
#include "platform/riff/mmio_file.h"

struct MovieFileContents;
struct ProjektInfo;

// Answers of the missing-file question.
inline constexpr HRESULT kLoadRetry = MakeHResultFromBits(0x80004F08);
inline constexpr HRESULT kLoadFileChosen = MakeHResultFromBits(0x80004F09);
inline constexpr HRESULT kLoadCancel = MakeHResultFromBits(0x80004F0A);
inline constexpr HRESULT kLoadSkip = MakeHResultFromBits(0x80004F0B);
inline constexpr HRESULT kLoadSkipAll = MakeHResultFromBits(0x80004F0C);

// What loading a project asks of the user interface.
class IProjectFileLoadServices {
public:
    virtual ~IProjectFileLoadServices() = default;
    // A media file of the project was found nowhere: the missing-file
    // dialog. kLoadFileChosen with the new path in `newPath` tries that
    // file; the default is "Skip" (the project loads without the media).
    virtual HRESULT AskForMissingFile(std::string& /*newPath*/, const std::string& /*path*/, int32_t /*index*/,
                                      int32_t /*count*/, ProjektInfo* /*vip*/, int32_t /*mode*/) {
        return kLoadSkip;
    }
    // A media file of the project is at none of the places the list names:
    // the search of the places it may have moved to. `place` is the path the
    // list names, `projectPlace` the file's name in the project's folder,
    // `sourcePlace` where it was seen before (may be empty). The path found,
    // or empty; the default searches nowhere.
    virtual std::string FindMovedMedia(const std::string& /*place*/, const std::string& /*projectPlace*/,
                                       const std::string& /*sourcePlace*/, ProjektInfo* /*vip*/) {
        return {};
    }
    // Progress while a project's media are opened ("Loading...", 1554), for
    // more than 5 files: the range, then the position and the file; Step
    // answers false when the user asked to stop (the rest are skipped). The
    // default shows nothing and never stops.
    // Whether Step shows the file's name: a progress that does not is given
    // an empty text (the default and the program's progress window show none).
    virtual bool ShowsLoadProgressText() const { return false; }
    virtual void BeginLoadProgress(const std::string& /*title*/, int32_t /*range*/) {}
    virtual bool StepLoadProgress(int32_t /*position*/, const std::string& /*text*/) { return true; }
    virtual void EndLoadProgress() {}
    // A movie was loaded: the window layout engine applies the current
    // layout again (in the edit screen). Nothing to apply without windows.
    virtual void ReapplyCurrentLayout() {}
};
IProjectFileLoadServices& ProjectFileLoadServices();
void SetProjectFileLoadServices(IProjectFileLoadServices* services);

// Load flag: a movie already open under that path loads again without asking.
inline constexpr uint32_t kLoadAllowOpenDuplicate = 0x20000;
// Load flag: the program that wrote the file is not asked about.
inline constexpr uint32_t kLoadSkipProgramKind = 0x100;

// Reads a virtual project file into a new project named after the file, its
// media opened from the physical-file list (media found nowhere go through
// the missing-file question). Null with the reason in *error when the file
// is not a project, is damaged or cut short, or holds too many used tracks
// (load flag 0x200 skips that check; a project never gets more than 99
// tracks). When a movie of that path is open, the user is asked (2596) for
// a new name ("New name" loads and renames, "Cancel" loads nothing). A file
// of a program whose movies may not stay editable there once converted
// loads only when the user agrees (3579; "Cancel" gives null and no error).
ProjektInfo* LoadVirtualProjectFile(const std::string& path, uint32_t loadFlags = 0, std::string* error = nullptr);

// The movies of a movie project file (".MVP"), each "VIPL" list in file
// order (bin and menu projects are not loaded), the file's settings into
// *settings (may be null) and its disc data handed to the disc project.
// All or nothing: a damaged list or settings chunk loads no movie and
// closes the media only they opened (empty, the reason in *error). A
// loaded movie named like another open movie asks 2596: "New name" renames
// it, "Cancel" closes it (load flag kLoadAllowOpenDuplicate keeps it as it
// is). LoadVirtualProjectFile answers a movie file with the last movie.
std::vector<ProjektInfo*> LoadMovieProjectFile(const std::string& path, uint32_t loadFlags = 0,
                                               MovieFileContents* settings = nullptr, std::string* error = nullptr);

// Opens the media of a physical-file list for `vip`, in list order (null
// where a file was skipped); media already open are taken as they are, and
// one found nowhere goes through the missing-file question.
PhysicalProjectTable LoadPhysicalFiles(ProjektInfo* vip, const std::vector<FilePhysical>& records,
                                       const std::string& projectFolder, uint32_t loadFlags);

// The log line a load of that list writes once: how many of the media files
// were opened (non-null in `opened`) and the folder and name of each one
// that was not (the first 32, then how many more).
std::string MediaOpenedLine(const std::vector<FilePhysical>& records, const PhysicalProjectTable& opened);

// The same for the project in one list of an open file (a "KTRV" form or a
// movie file's project list) the file is descended into.
ProjektInfo* LoadProjectFromList(const std::string& path, plat::MmioFile& file, const MMCKINFO& list,
                                 uint32_t loadFlags = 0, std::string* error = nullptr);

// One arrangement of a movie file (".MVP"): the id-th of the lists the
// selection takes (kMovieListsMovies, kMovieListsMenus; the project bin's
// lists never), or the first whose header names it (compared without case,
// movies and menus). Null for a missing id or name, or a damaged list.
ProjektInfo* LoadVirtualProjectFromMovieFile(const std::string& path, int32_t id, uint32_t loadFlags,
                                             uint32_t selection, std::string* error = nullptr);
ProjektInfo* LoadVirtualProjectByName(const std::string& path, const std::string& name, uint32_t loadFlags = 0,
                                      std::string* error = nullptr);
