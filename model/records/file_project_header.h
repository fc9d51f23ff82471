#pragma once
// `FileProjectHeader`: the 1,804-byte record that heads virtual projects,
// object files and effect files (chunks "SVIP", "SOBJ", "SIFX", "STFX",
// "S3FX", "SCFX", "SAFX"), with its fixed little-endian layout, its defaults
// for fields a shorter chunk lacks, and the checks a loader makes on it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/riff/mmio_file.h"

inline constexpr uint32_t kFileProjectHeaderSize = 1804;
inline constexpr uint32_t kProgramVersionBlockSize = 52;
// What this program writes into `fph_ProgramKind`.
inline constexpr int32_t kOwnProgramKind = 16;
// Most tracks a loaded project may have in use.
inline constexpr int32_t kMaxUsedTracks = 99;
// Load flag that skips the used-track check (the track count is capped anyway).
inline constexpr uint32_t kLoadSkipTrackLimit = 0x200;

struct FileProjectHeader {
    int64_t fph_Size = 44100;
    int32_t fph_Tracks = 2;
    int32_t fph_PresetNumber = 9;
    int32_t fph_Periods = 44100;
    int32_t fph_ProgramKind = 0;
    double fph_FrameRate = 25.0;
    float fph_BPM = -1.0f;
    int32_t fph_ProjectOption = 1;
    // The writing program's fixed file-version record (0xFEEF04BD), zero when unknown.
    std::array<uint8_t, kProgramVersionBlockSize> fph_ProgramVersion{};
    int32_t fph_SaveDate = 0;  // YYYYMMDD, local time
    int32_t fph_Width = 0;
    int32_t fph_Height = 0;
    double fph_AspectRatio = 0.0;
    int32_t fph_UsedTracks = -1;
    int32_t fph_ProjectFlags2 = 0;
    int32_t fph_TemplateChoice1 = -1;
    int32_t fph_TemplateChoice2 = -1;
    std::string fph_TemplateName;  // UTF-8
    int32_t fph_TemplateValue = 0;
    std::string fph_FileName;  // UTF-8
    std::string fph_DirName;   // UTF-8

    bool operator==(const FileProjectHeader&) const = default;
};

// The defaults a reader assumes: the frame rate follows the user's TV system
// (30000/1001 for 60 Hz countries, else 25).
FileProjectHeader DefaultFileProjectHeader(bool sixtyHertzTv);

// The program's own version block: file and product version 4.5.0.0.
std::array<uint8_t, kProgramVersionBlockSize> OwnProgramVersionBlock();

// The record's file bytes. Texts are cut between characters to fit their
// fields; a file or folder name that does not fit is refused (false, nothing
// written), since a cut path would name another file.
bool EncodeFileProjectHeader(const FileProjectHeader& header,
                             std::array<uint8_t, kFileProjectHeaderSize>& out);

// Reads a chunk of `size` bytes (any size, also hostile ones) over the
// defaults in `header`: the first min(size, 1804) bytes are taken, later
// fields keep their defaults, bytes past the record are ignored. Texts that
// are not UTF-8 are taken as CP1252. `size` counts the bytes at `data`.
void DecodeFileProjectHeader(const uint8_t* data, uint64_t size, FileProjectHeader& header);

// Programs whose files are read: 1, 3 and 9 to 16. needsConsent is set for
// 12, 14 and 15, whose projects may not stay editable there once converted.
bool CheckProgramKind(int32_t programKind, bool& needsConsent);

// Whether the file's used tracks fit the limit: `fph_UsedTracks` against 99,
// or for files without it (below 1) `fph_Tracks` against 99 + 3. Load flag
// 0x200 skips the check.
bool CheckUsedTrackLimit(const FileProjectHeader& header, uint32_t loadFlags);

// How many tracks a load creates from `fph_Tracks`: never more than the
// limit, whatever the flags, and never a negative count.
int32_t CappedTrackCount(const FileProjectHeader& header);

// The message of a refused file.
std::string TooManyTracksMessage();

// Reads the record from a chunk the file is descended into: min(chunk size,
// 1804) bytes over the defaults in `header`. A short read fails (the load
// fails with it); the caller ascends past the chunk's rest.
bool ReadFileProjectHeaderChunk(plat::MmioFile& file, const MMCKINFO& chunk,
                                FileProjectHeader& header);

// Writes one chunk `id` of 1,804 bytes holding the record; false when a path
// does not fit or the file refuses a byte.
bool WriteFileProjectHeaderChunk(plat::MmioFile& file, FOURCC id, const FileProjectHeader& header);
