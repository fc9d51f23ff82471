#pragma once
// `FileProjectInfo`: the 848-byte "PROI" chunk of a virtual project, the
// project's view and settings words. This is the file record with its fixed
// layout and the corrections a reader makes to it before the project takes
// the values over.

#include <array>
#include <cstdint>
#include <string>

#include "platform/riff/mmio_file.h"

inline constexpr uint32_t kFileProjectInfoSize = 848;
// The MIDI synchronisation settings, carried as one block of bytes 744..827
// (their listed fields do not add up to the room they have).
inline constexpr uint32_t kMidiSyncBlockSize = 84;

struct FileProjectTrackView {
    int32_t a = 0;
    int32_t b = 0;
    int64_t c = 0;
    int64_t d = 0;
    bool operator==(const FileProjectTrackView&) const = default;
};

struct FileProjectInfo {
    int32_t fpi_ViewWord1 = 0;
    int32_t fpi_ViewWord2 = 0;
    int32_t fpi_DrawMode = 0;
    int32_t fpi_ViewWord3 = 0;
    int32_t fpi_ViewWord4 = 0;
    int32_t fpi_Periods = 0;
    int32_t fpi_Word28 = 0;
    float fpi_BPM = 0.0f;
    int32_t fpi_Word36 = 0;
    int32_t fpi_Word40 = 0;
    int32_t fpi_Word44 = 0;
    int16_t fpi_RasterOn = 0;
    int16_t fpi_Word50 = 0;
    int32_t fpi_Word52 = 0;
    int32_t fpi_Word56 = 0;
    int32_t fpi_Word84 = 0;
    std::array<FileProjectTrackView, 3> fpi_TrackView{};
    uint32_t fpi_Flags = 0;
    int32_t fpi_BPMRaster = 0;
    int32_t fpi_Word480 = 0;
    int32_t fpi_SaveTime = 0;  // seconds since 1970, 32 bits
    int32_t fpi_ShiftBits = 0;
    int32_t fpi_Word500 = 0;
    float fpi_ScaleX = 0.0f;
    float fpi_ScaleY = 0.0f;
    int32_t fpi_Word536 = 1;
    std::string fpi_Text540;  // UTF-8, 16-byte field
    std::string fpi_Text556;  // UTF-8, 128-byte field
    int32_t fpi_FirstTrack = 0;
    int32_t fpi_EndTrack = 0;  // a reader starts from the track count
    int32_t fpi_Word708 = 0;
    int32_t fpi_Word712 = 0;
    double fpi_FrameRate = -1.0;
    double fpi_BPMInitial = 0.0;
    int32_t fpi_Word736 = 0;
    uint32_t fpi_Flags2 = 0;
    std::array<uint8_t, kMidiSyncBlockSize> fpi_MidiSync{};
    int32_t fpi_MidiSyncWord = 0;
    int32_t fpi_SurroundOn = 0;
    int32_t fpi_BarNumerator = 4;
    int32_t fpi_BarDenominator = 4;

    bool operator==(const FileProjectInfo&) const = default;
};

// The record a reader starts from for a project of `trackCount` tracks.
FileProjectInfo DefaultFileProjectInfo(int32_t trackCount);

// The chunk bytes, the reserved fields with their fixed values. Texts are cut
// between characters.
std::array<uint8_t, kFileProjectInfoSize> EncodeFileProjectInfo(const FileProjectInfo& info);

// min(size, 848) bytes over `info` (any size; bytes past the record are ignored).
void DecodeFileProjectInfo(const uint8_t* data, uint64_t size, FileProjectInfo& info);

// The reader's corrections before the values are applied: tempo 0 becomes
// 120, bar measures of 0 or less become 4, word 28 of 0 or less becomes 4,
// word 36 of 0 becomes 96, word 56 of 12..16 becomes 3, the shown track range
// is clamped to the track count, an initial tempo below 2 takes the tempo,
// and a shift of 1..3 halves the scale factors that often (any other shift
// is dropped).
void CorrectFileProjectInfo(FileProjectInfo& info, int32_t trackCount);

// Reads the chunk the file is descended into over `info`; a short read fails.
bool ReadFileProjectInfoChunk(plat::MmioFile& file, const MMCKINFO& chunk, FileProjectInfo& info);
// Writes the "PROI" chunk.
bool WriteFileProjectInfoChunk(plat::MmioFile& file, const FileProjectInfo& info);
