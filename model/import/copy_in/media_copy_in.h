#pragma once
// Copying an imported media file onto the hard disk before it is loaded: a
// video on a CD/DVD (a DVD title with all its segments), a video on a
// removable drive, or a file outside the folder of the current disc project.
// The loader runs CopyMediaIntoProject first and then loads `loadName`.

#include <cstdint>
#include <string>

#include "platform/base/hresult.h"

struct MediaCopyInRequest;
struct ProjektInfo;

// The loader's file and flags, as far as the copy-in reads and changes them.
struct CopyInLoad {
    std::string loadName;       // the file to load; becomes the copy's path
    std::string requestedName;  // the name the caller asked for
    int fileType = -1;          // reset to -1 when the file was replaced
    int pathReplaced = 0;       // 1 when loadName now names a copy
    uint32_t loadFlags = 0;
    uint32_t loadFlags2 = 0;
};

inline constexpr uint32_t kLoadFlagNoCopyConsidered = 0x20;
inline constexpr uint32_t kLoadFlagNoCopy = 0x40;
inline constexpr uint32_t kLoadFlag2NoFolderQuestion = 0x100000;

// The import of several files at once, as the copy-in shares it between the
// files of one batch.
struct MultiFileImportBatch {
    uint32_t flags = 0;        // kSkipCopyQuestions
    uint32_t flags2 = 0;       // kReuseCopyFolder
    std::string copyFolder;    // the folder chosen for the first file
    bool severalFiles = false; // set while the batch imports more than one file
};
inline constexpr uint32_t kSkipCopyQuestions = 0x20;
inline constexpr uint32_t kReuseCopyFolder = 0x100000;

// The program-wide batch record (the import of several files sets it up and
// clears it with ResetImportBatch).
MultiFileImportBatch& ImportBatch();
void ResetImportBatch();

// The file kind of imported video and other media read through an import module.
inline constexpr int kFileKindImportedMedia = 45;

// What the copy-in asks of the rest of the program. The defaults answer for a
// program without disc project, explorer or folder dialog: no disc project,
// no folder chosen (a cancel), no camera structure recognised.
class ICopyInServices {
public:
    virtual ~ICopyInServices() = default;
    // The file's kind (negative on failure). The default asks the media kinds.
    virtual int AskFileKind(const std::string& path);
    // The folder of the current disc project when it exists and its disc
    // state has bits 0x3000; empty otherwise.
    virtual std::string GetDiscProjectFolder() { return {}; }
    // The current project's export folder, where optical copies go by
    // default. The default asks the project lookups for the folder of media
    // copied from discs (kind 7).
    virtual std::string GetExportFolder();
    // The media explorer shows its configuration type 5.
    virtual bool IsExplorerConfigType5() { return false; }
    // A shown or bin project uses the file already.
    virtual bool IsPathUsedByProjects(const std::string& /*path*/) { return false; }
    virtual bool IsProjectBinImporting() { return false; }
    // False for a parent made by the disc maker whose state lacks bit 0x40000.
    virtual bool ParentAllowsCopyQuestion(ProjektInfo* /*parent*/) { return true; }
    // The folder dialog (title string 133) opened on `initial`; false on cancel
    // or when no dialog can be shown.
    virtual bool ChooseFolder(const std::string& /*initial*/, std::string& /*chosen*/) { return false; }
    // The camera or disc structure copy: 0 with the copy's path when the
    // source folder is such a structure and the clip was copied, 1 when it is
    // not one, an error when the copy failed. The default knows no structure.
    virtual HRESULT CopyCameraClip(const std::string& /*source*/, const std::string& /*folder*/,
                                   std::string& /*copied*/) { return 1; }
    // The sound pool a file of a sound pool CD belongs to; empty for any other file.
    virtual std::string GetSoundPoolName(const std::string& /*path*/) { return {}; }
    // Looks for the audio project of a requested name; 0x80004F01 when none is found.
    virtual HRESULT FindAudioProject(const std::string& requestedName);
    // The label of the disc a file lies on. The default takes the name of the
    // folder that holds VIDEO_TS, else the name of the file's folder.
    virtual std::string GetVolumeLabel(const std::string& path);
};

ICopyInServices& CopyInServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetCopyInServices(ICopyInServices* services);

inline constexpr HRESULT kProjectNotFound = MakeHResultFromBits(0x80004F01u);

// The pre-step of the loader's mode 1; 0 when nothing had to be done or the
// file was copied (then `loadName` names the copy).
HRESULT CopyMediaIntoProject(int mode, ProjektInfo* parent, CopyInLoad& load);
// Copies the loader's file from a CD/DVD into `target` (a folder, or empty
// for the export folder); on success `target` names the copy.
HRESULT CopyFromOpticalDrive(const CopyInLoad& load, std::string& target);
// Copies the loader's file from a removable drive into a folder the user
// chooses (or the batch's folder); on success `target` names the copy.
HRESULT CopyFromRemovableDrive(const CopyInLoad& load, std::string& target);
// Offers to copy a file from outside the disc project's folder into it; 0
// also when no question is needed, so the file loads from where it is.
HRESULT CopyIntoDiscProjectFolder(int mode, ProjektInfo* parent, CopyInLoad& load);
// The DVD part of the optical copy: non-zero when it handled the file, with
// `copied` set when the title was copied and `target` naming the loaded copy.
int CopyDvdTitle(const std::string& source, std::string* target, bool* copied);

// Whether a file's title has the form of a piece of a DVD title copied
// earlier: "vts_tt_n_XXXXXXXX" (title set, segment, eight hex digits).
bool IsDvdTitleCopyName(const std::string& path);
// 1 for a copy target whose name is not such a piece; otherwise the user is
// asked whether to copy it all the same, and 0 when they refuse.
int CheckDvdTitleCopy(const std::string& target);

// A copy name made unique by the file's modification time: "_%04X%04X" of
// the time's two halves before the extension.
std::string AddTimeStampToName(const std::string& target, const std::string& source);
// Copies one file with progress; E_FAIL after telling the user when the
// target's file system cannot hold a file of its size (nothing is written).
HRESULT CopyMediaFile(const std::string& source, const std::string& target);

// The loader's copy step (the program's loader imports run it): runs
// CopyMediaIntoProject on the loader's file and hands the copy's path back.
HRESULT RunMediaCopyInForLoader(int mode, ProjektInfo* parent, MediaCopyInRequest& request);
