#pragma once
// Object files (takes, ".TAK": one object with its audio partner) and
// combined object files (every selected object with its track layout, also
// the ".cfx" and ".tfx" presets): writing them, and the small readers that
// look into such a file without loading it.
//
// Take: RIFF "KTRV" { "SOBJ" header, LIST "phys", LIST "objs" (object),
// LIST "objs" (its audio partner, when it has one) }.
// Combined: RIFF "KTRV" { header under the caller's id, "ISBJ" (optional
// description), "SCOI", LIST "phys", LIST "objs" per object, tracks from
// top to bottom and in list order on each track }.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/records/file_project_header.h"
#include "platform/riff/mmio_file.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

inline constexpr FOURCC kObjectFileHeaderId = mmioFOURCC('S', 'O', 'B', 'J');
inline constexpr FOURCC kGroupPresetHeaderId = mmioFOURCC('S', 'C', 'F', 'X');
inline constexpr FOURCC kTitlePresetHeaderId = mmioFOURCC('S', 'T', 'F', 'X');
inline constexpr FOURCC kSelectedObjectsInfoId = mmioFOURCC('S', 'C', 'O', 'I');
inline constexpr size_t kSelectedObjectsInfoSize = 20;

// "SCOI": the block the saved objects span.
struct SelectedObjectsInfo {
    int32_t soi_FirstTrack = 0;   // track of the first saved object
    int32_t soi_TrackCount = 0;   // last object's track - first + 1
    int32_t soi_Start = 0;        // smallest start
    int32_t soi_End = 0;          // largest end
    int32_t soi_LinkNumber = 0;   // the link number every saved object got
    bool operator==(const SelectedObjectsInfo&) const = default;
};
std::array<uint8_t, kSelectedObjectsInfoSize> EncodeSelectedObjectsInfo(const SelectedObjectsInfo& info);
// Zero-filled first; at most 20 bytes of `size` are taken.
SelectedObjectsInfo DecodeSelectedObjectsInfo(const uint8_t* data, size_t size);

// Writes one form of the objects (each with its track) under the header id:
// header, "ISBJ" when `description` is not empty, "phys" of their media and
// their object lists with the writer flags. 1, or 0 at the first failure.
int SaveObjectsFile(ProjektInfo* vip, const std::vector<std::pair<PlayListEntry*, SampleInfo*>>& objects,
                    FOURCC headerId, uint32_t writerFlags, const char* description, const std::string& path,
                    plat::MmioFile& file, std::string* error = nullptr);

// Writes the take of `ple` (on `track` of `vip`) into the open file at its
// position: 1, or 0 at the first failure (text in *error). The caller opens
// and closes the file.
int SaveObjectFile(ProjektInfo* vip, SampleInfo* track, PlayListEntry* ple, const std::string& path,
                   plat::MmioFile& file, std::string* error = nullptr);
// Writes every selected object of `vip` as a combined file under the header
// id given; they get one new link number first, the focus object (else the
// first one) as leader. `description` (may be null or empty) goes to "ISBJ".
// 0 without a selected object or at the first failure.
int SaveSelectedObjectsFile(ProjektInfo* vip, const std::string& path, plat::MmioFile& file, FOURCC headerId,
                            uint32_t writerFlags, const char* description, std::string* error = nullptr);

// The same into a file of that path, through the crash-safe writer: the old
// file stays unless the new one is complete.
bool WriteObjectFileAt(ProjektInfo* vip, SampleInfo* track, PlayListEntry* ple, const std::string& path,
                       std::string* error = nullptr);
bool WriteSelectedObjectsFileAt(ProjektInfo* vip, const std::string& path, FOURCC headerId, uint32_t writerFlags,
                                const char* description, std::string* error = nullptr);

// Asks for a file (dialog "Save objects...", the filter by string id,
// starting in `folder` with `defaultName` or none), gives the chosen name
// the extension when it lacks it, asks before overwriting a file (the answer
// to a closed question is "Cancel"), and writes the project's selected
// objects as a combined file under the header id. 1 when written; 0 when
// cancelled or the write failed (the old file then stays).
int SaveSelectedObjectsAsEffectFile(ProjektInfo* vip, FOURCC headerId, const std::string& extension, long filterId,
                                    const char* defaultName, const std::string& folder,
                                    std::string* written = nullptr);

// The selected objects that are saved as takes: video, synthesiser and
// title material, and audio without a video partner (that one goes with its
// video's take).
int32_t CountObjectsToSaveAsTakes(ProjektInfo* vip);
// Saves each of them as a take named by the first free numbered ".tak" name:
// in `folder` after its source file, or, with an empty folder, in the takes
// folder (GetFolderByType 4) after its name (its source file's when it has
// none). Other selected objects lose their selection with `deselect`.
// Titles alone are title presets, whose command is not available here: they
// are counted but not written. The paths written go to *written (may be
// null); 1 when at least one take was written.
int SaveSelectedObjectsAsTakes(ProjektInfo* vip, const std::string& folder, bool deselect,
                               std::vector<std::string>* written = nullptr);

// Readers of such files by path; none changes anything.
// The first non-empty header chunk of a known kind over the defaults the
// caller filled in; false (header untouched) when there is none.
bool ReadFileProjectHeader(const std::string& path, FileProjectHeader& header);
// The header's sample rate, -1 without one.
int32_t GetFileSampleRate(const std::string& path);
bool HasSelectedObjectsInfo(const std::string& path);
// The file's "SCOI"; false without one (a short one reads as far as it goes).
bool ReadSelectedObjectsInfo(const std::string& path, SelectedObjectsInfo& info);
// soi_TrackCount, 0 without "SCOI".
int32_t GetSelectedObjectsTrackCount(const std::string& path);
// The number of object lists of the file, 0 when it cannot be read.
int32_t CountObjectLists(const std::string& path);
// Whether a take (".TAK" only) lists a title among its media. The last path
// asked (compared without case) is answered again without reading.
bool IsTitleObjectFile(const std::string& path);
// A file's thumbnail ("tmbi" bitmap header, then "tmbd" pixels, bottom-up
// rows padded to 4 bytes).
struct FileThumbnail {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitCount = 0;
    std::vector<uint8_t> pixels;
};
// The thumbnail of a "KTRV" file; false when it has none or it is damaged:
// a size that is not positive, a bit count other than 8, 16, 24 or 32, or
// pixels that the "tmbd" chunk does not hold whole (nothing is allocated
// beyond the chunk's bytes).
bool ReadFileThumbnail(const std::string& path, FileThumbnail& out);
// The first object's media range and the path of the first media file.
// false (outputs untouched) when the file cannot be opened or holds none.
bool GetObjectFileLength(const std::string& path, int64_t& length);
bool GetObjectFileRange(const std::string& path, std::string& mediaPath, int32_t& start, int32_t& end);
