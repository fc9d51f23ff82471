#pragma once
// The data file behind a disk sample: a plain channel data file or a wave
// file ("RIFF"/"WAVE" with "fmt " and "data"), opened from creation of the
// sample to FreeSampleMemory. A wave file's sizes, its "smpl" and "cue "
// chunks and its format are fixed up when it is closed.

#include <cstdint>

#include "model/arrangement/sample_info.h"
#include "platform/riff/mmio.h"

struct ProjektInfo;

inline constexpr int32_t kFileSampleExtensionMemType = 9;

inline constexpr int16_t WAVE_FORMAT_PCM = 1;
inline constexpr int16_t WAVE_FORMAT_IEEE_FLOAT = 3;
inline constexpr int32_t kWaveFormatBytes = 16;
inline constexpr int16_t WAVE_FORMAT_EXTENSIBLE = static_cast<int16_t>(0xFFFE);
inline constexpr int32_t kWaveExtensibleFormatBytes = 40;
// The sub-format GUID of the extensible format behind its first two bytes
// (which hold the plain format tag): {xxxx0000-0000-0010-8000-00AA00389B71},
// at byte 26 of the format.
inline constexpr uint8_t kWaveSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The 16 bytes of a "fmt " chunk.
struct WaveFormatRecord {
    int16_t wf_FormatTag;
    int16_t wf_Channels;
    uint32_t wf_SamplesPerSec;
    uint32_t wf_AvgBytesPerSec;
    int16_t wf_BlockAlign;
    int16_t wf_BitsPerSample;
};

struct FileSampleExtension {
    char fsi_Name[kSampleNameSize];  // path of the data file
    HMMIO fsi_File;                  // null for an external reader
    int32_t fsi_Position;            // 0 after opening
    int64_t fsi_DataOffset;          // file offset of the first sample byte
    MMCKINFO fsi_RiffChunk;
    MMCKINFO fsi_FmtChunk;           // its data offset is where the format is rewritten
    MMCKINFO fsi_DataChunk;
    WaveFormatRecord fsi_Format;
    uint32_t fsi_LastWriteTime[2];   // of an existing file that was reused (ns since 1970, low and high)
    uint8_t* fsi_ExtraChunk;         // written behind the data chunk on closing (not owned)
    int32_t fsi_ExtraLength;
    void* fsi_Reader;                // external reader and its parameter
    uint32_t fsi_ReaderParam;
    // An existing file with chunks behind its data (tags, markers of other
    // programs, even its format) keeps them as long as the sample keeps the
    // size it was opened with: closing then leaves the file as it was.
    int32_t fsi_ChunksBehindData;
    int64_t fsi_OpenedDataBytes;     // data bytes when opened; -1 for a file made here
    // An existing file in the extensible format: fsi_Format holds its plain
    // tag; its valid bits and speaker mask as stored. Closing leaves its
    // header as it is while the sample keeps its opened size.
    int32_t fsi_Extensible;
    int32_t fsi_ValidBits;
    uint32_t fsi_ChannelMask;
    // A stream whose sizes were never written, opened for reading only:
    // closing never writes into it.
    int32_t fsi_ReadOnly;
};

// A new disk sample of `values` sample values: creates (or, with 0x10000000
// and 0x20, reuses) the data file, writes the wave header and sets the file
// length. 1, or 0 with nothing left behind (a file this call created is removed).
int FileSampleInfo(ProjektInfo* pi, SampleInfo* si, int64_t values, int32_t bits, const char* name, uint32_t flags,
                   const SampleParams* params);
// A disk sample over an existing data file. A wave file is checked (messages
// 1493, 1602, 1552, 1601, 1553); a failed check closes it untouched. The
// extensible format counts as its PCM or float sub-format; a "data" size of
// 0xFFFFFFFF in a file without "ds64" means the whole frames up to the end,
// and such a file is kept open for reading only. 1 or 0.
int OpenFileSample(SampleInfo* si, int64_t values, int32_t bits, const char* name, uint32_t flags, int openOption,
                   const SampleParams* params);
// Fixes up a wave file (data size, "smpl" and "cue ", extra bytes, RIFF size,
// format) before it is closed. end: -1 for the whole sample, else the most
// data bytes to keep. 1 when done or nothing to do, 0 on an I/O error.
int CloseWaveFile(ProjektInfo* pi, SampleInfo* si, int64_t end);
// Closes the file (no fix-up), releases an external reader and frees the
// extension; nothing without one.
void ReleaseFileSampleExtension(SampleInfo* si);

// The 16 bytes as stored in a "fmt " chunk, and back.
void EncodeWaveFormat(const WaveFormatRecord& format, uint8_t out[kWaveFormatBytes]);
WaveFormatRecord DecodeWaveFormat(const uint8_t in[kWaveFormatBytes]);
