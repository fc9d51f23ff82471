#pragma once
// The search for a media file that is not where its project expected it:
// the project was copied to another computer or disc, a drive changed its
// mount point, a folder got another name. Places are tried in a fixed order
// of likely places; the first existing regular file wins. Projects written
// on Windows name their media as "D:\Video\Clip.avi": such paths are taken
// apart too, and their "drive" is looked for on every mounted drive.
//
// Every search is bounded: at most 31 tail steps, a depth limit on folder
// walks, and symlinked folders are never entered (a link loop or a link to
// "/" would otherwise walk the whole machine). A candidate whose path would
// not fit a project's path field (260 characters) or that would step out of
// its folder ("..") is never taken.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <mutex>
#include <vector>

#include "platform/base/hresult.h"

struct ProjektInfo;

// A stored media path taken apart.
struct StoredMediaPath {
    std::string drive;                 // "D:" for a Windows drive letter, else the mount point holding the file
    std::vector<std::string> folders;  // the folder names below the drive, outermost first
    std::string name;                  // the file name
    bool usable = false;               // false: empty name, or a "." / ".." step

    // The folder on this machine ("/a/b/"), empty for a Windows path.
    std::string LocalFolder() const;
};
StoredMediaPath ParseStoredMediaPath(const std::string& path);

// The "drives" searched for a file moved to another drive: "/", the folders
// under /media, /mnt and /run/media/<user>, and the home folder.
std::vector<std::string> FinderDrives();
// Replaces the drive list (tests use temporary folders); null restores it.
void SetFinderDrives(const std::vector<std::string>* drives);

inline constexpr uint32_t kFindWholeOwnFolder = 0x100;   // load flag: walk the file's own folder at any depth
inline constexpr uint32_t kFindDecodeOriginal = 0x80;    // load flag: decode the compressed original (place 3)
inline constexpr uint32_t kFindAudioElsewhere = 0x40;    // load flag set when place 2 stands in for an ".HDP"
inline constexpr uint32_t kFindNoSecondPlace = 0x800;    // second load flag: place 2 is not taken itself

// What the search asks of the subsystems that own two of its places:
// decoding a compressed original into the expected wave file, and offering a
// missing camcorder video for recapture. The defaults answer "not
// available": nothing is decoded or captured (and the search goes on).
class IProjectFinderServices {
public:
    virtual ~IProjectFinderServices() = default;
    // Decodes the compressed audio file `original` into a PCM wave file at
    // `wave` (which is not there yet); true when the wave file was written.
    virtual bool DecodeCompressedAudio(const std::string& original, const std::string& wave);
    // Offers the missing video at `path`, captured from a DV camcorder, for
    // recapture to that path; true when the file is there now.
    virtual bool OfferDvRecapture(const std::string& path);
};
// The installed services, or the process-wide defaults.
IProjectFinderServices& ProjectFinderServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetProjectFinderServices(IProjectFinderServices* services);

class CProjectFinder {
public:
    // Place 0 is the expected path; places 1 to 4 are extra paths (where the
    // media was seen before, the project's folder), empty when not known.
    explicit CProjectFinder(std::string place0, std::string place1 = {}, std::string place2 = {},
                            std::string place3 = {}, std::string place4 = {});

    // S_OK with *out set to the file found; 0x80004F01 when none. *flags may
    // gain kFindAudioElsewhere (see above). The parent's remembered folders
    // are searched (import_path_memory.h). With kFindDecodeOriginal the
    // compressed original at place 3 is decoded into the expected path; with
    // flags given a missing ".avi" is offered for recapture.
    HRESULT FindMissingFile(std::string* out, uint32_t* flags, uint32_t flags2, const ProjektInfo* parent) const;

    // A walk from the folder of `start` (which is tried first) down into its
    // subfolders for a file of the same name; depthLimit -1 is unbounded
    // (still stopped at a safety depth).
    static bool FindInSubfolders(std::string* out, const std::string& start, int depthLimit);

private:
    bool Step(std::string* out, const std::string& folder, const std::string& name) const;
    bool FindOnOtherDrives(std::string* out) const;
    bool FindInImportFolders(std::string* out, const ProjektInfo* parent) const;
    bool FindUnderFolder(std::string* out, const std::string& folder) const;
    bool FindByFolderTail(std::string* out) const;
    bool DecodeOriginal(std::string* out) const;

    std::array<std::string, 5> places_;
    StoredMediaPath expected_;
};

// The filter of the search for a loaded video project: a loaded video is
// reused only by an arrangement of its sample rate. Loaders share one
// filter; each holds it from init until release, and while one holds it a
// loader with a parent of another rate is refused.
class CFindAviProjectFilter {
public:
    bool init(ProjektInfo* parent);
    void release();
    // A wave project of video material at the held parent's sample rate.
    bool test(const ProjektInfo* pi) const;
    int32_t UseCount() const { return useCount_.load(); }

private:
    mutable std::mutex lock_;
    std::atomic<int32_t> useCount_{0};
    ProjektInfo* parent_ = nullptr;
};
CFindAviProjectFilter& FindAviProjectFilter();
