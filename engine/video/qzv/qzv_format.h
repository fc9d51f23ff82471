#pragma once
// The program's own video file: motion JPEG frames (whole or as two fields)
// interleaved with PCM audio chunks in a 64-bit RIFF form, indexed by a frame
// table at its end. All records are little-endian and packed as on disk.
//
// Layout: "QZRIFF64"/"QZJVID64" form holding "QZJVH264" (whole header),
// "QZJVHD64" (its first 72 bytes), "QZWFMT64" (audio format, with audio),
// "QZJVCO64" (codec id), "QZJVPD64" (writer version), "QZRVPI64" (scramble
// record, optional), the frames list "QZLIST64"/"QZJVFL64" of "QZJVVF64" and
// "QZJVAF64" chunks, then "QZJVFT64" (frame offsets) and the 32-bit list
// "QZLIST32"/"QZJVTL32" of "VFTE" and "AFTE" entries.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/hresult.h"
#include "platform/image/mem_jpeg.h"

namespace qzv {

inline constexpr char kFormType[] = "QZJVID64";
inline constexpr char kHeaderChunk[] = "QZJVH264";
inline constexpr char kShortHeaderChunk[] = "QZJVHD64";
inline constexpr char kAudioFormatChunk[] = "QZWFMT64";
inline constexpr char kCodecChunk[] = "QZJVCO64";
inline constexpr char kVersionChunk[] = "QZJVPD64";
inline constexpr char kScrambleChunk[] = "QZRVPI64";
inline constexpr char kFramesListType[] = "QZJVFL64";
inline constexpr char kVideoChunk[] = "QZJVVF64";
inline constexpr char kAudioChunk[] = "QZJVAF64";
inline constexpr char kOffsetTableChunk[] = "QZJVFT64";
inline constexpr char kScrambledOffsetTableChunk[] = "QZRVFT64";
inline constexpr char kTableListType[] = "QZJVTL32";
inline constexpr char kVideoEntryId[] = "VFTE";
inline constexpr char kAudioEntryId[] = "AFTE";

// Header flags.
inline constexpr uint32_t kFlagVideoOnly = 1;
inline constexpr uint32_t kFlagScrambled = 2;
inline constexpr uint32_t QZV_FLAG_AVI = 4;        // audio chunks interleaved, format chunk present
inline constexpr uint32_t kFlagFieldsEvenFirst = 8;   // lines 0, 2, 4 … in "FLDA"
inline constexpr uint32_t kFlagFieldsOddFirst = 16;   // lines 1, 3, 5 … in "FLDA"

inline constexpr uint32_t kHeaderVersion = 3;
inline constexpr uint32_t kShortHeaderSize = 72;
inline constexpr uint64_t kUnfinishedTablePosition = 16;
inline constexpr uint32_t kCompressionYV12 = 0x32315659;  // "YV12"
inline constexpr uint32_t kCompressionYUY2 = 0x32595559;  // "YUY2"
inline constexpr uint32_t kChunkHeaderSize = 16;
inline constexpr uint32_t kAudioChunkHeaderSize = 32;     // chunk header plus the 16-byte audio header

struct QzvHeader {
    uint32_t size;
    uint32_t version;
    uint64_t tablePosition;
    uint64_t videoFrames;
    uint32_t maxFrameDistance;
    uint32_t quality;
    uint32_t one;
    uint32_t reserved36;
    double frameRate;
    uint32_t qzv_width;
    uint32_t qzv_height;
    uint32_t width2;
    uint32_t height2;
    uint32_t flags;
    uint32_t jpgvh_ulMaxVideoFrameSize;
    uint64_t audioFrames;
    uint32_t maxAudioChunk;
    uint32_t reserved84;
    double aspectRatio;
    uint32_t qzv_compression;
    uint32_t reserved100;
    int64_t audioLength;  // -1 while unknown
};
static_assert(sizeof(QzvHeader) == 112);
static_assert(offsetof(QzvHeader, jpgvh_ulMaxVideoFrameSize) == 68);
static_assert(offsetof(QzvHeader, audioFrames) == 72 && offsetof(QzvHeader, audioLength) == 104);

#pragma pack(push, 1)
struct WaveFormat {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t extraSize;
};
static_assert(sizeof(WaveFormat) == 18);

struct QzvExportSettings {
    uint32_t tag;
    uint32_t size;
    uint32_t width;
    uint32_t height;
    double frameRate;
    uint32_t quality;
    uint32_t reserved28;
    double aspectRatio;
    uint8_t reserved40[16];
    WaveFormat audioFormat;
    uint8_t reserved74[50];
    uint32_t fieldMode;  // 0 whole frames, 1 odd lines first, 2 even lines first
    uint32_t audioMode;  // 0 with audio, 1 video only, 2 treated as 0
    uint32_t options;    // bit 0 sample-rate drift correction, bit 1 frame-rate jitter correction
};
static_assert(sizeof(QzvExportSettings) == 136);
static_assert(offsetof(QzvExportSettings, audioFormat) == 56 && offsetof(QzvExportSettings, fieldMode) == 124);

// The data of an audio frame chunk before its samples.
struct AudioFrameHeader {
    uint32_t headerSize;  // 16
    uint64_t startSample;
    uint32_t sampleCount;
};
static_assert(sizeof(AudioFrameHeader) == 16);

// "VFTE" and "AFTE" data.
struct VideoEntryRecord {
    uint64_t position;
    uint32_t size;
};
static_assert(sizeof(VideoEntryRecord) == 12);
struct AudioEntryRecord {
    uint64_t position;
    uint32_t size;
    uint64_t startSample;
    uint32_t sampleCount;
};
static_assert(sizeof(AudioEntryRecord) == 24);

// "QZRVPI64": a fixed stamp in the layout of a calendar time record, the
// scramble value and 32 zero bits.
struct ScrambleRecord {
    uint16_t stamp[8];
    uint32_t value;
    uint32_t zero;
};
static_assert(sizeof(ScrambleRecord) == 24);
#pragma pack(pop)

inline constexpr uint32_t kExportSettingsTag = 1024;
inline constexpr char kBuildingTableText[] = "Building a frame table";
inline constexpr uint32_t kScrambleValue = 0x5A3C96E1;
inline constexpr uint16_t kScrambleStamp[8] = {2004, 6, 2, 1, 0, 0, 0, 0};

// The codec identifier {B596747F-71E3-4D87-9A8F-1C69EAA3E416} in GUID byte
// order, then 8 zero bytes.
inline constexpr uint8_t kCodecRecord[24] = {0x7F, 0x74, 0x96, 0xB5, 0xE3, 0x71, 0x87, 0x4D, 0x9A, 0x8F, 0x1C, 0x69,
                                             0xEA, 0xA3, 0xE4, 0x16, 0,    0,    0,    0,    0,    0,    0,    0};
// The writer's file version as the version record carries it.
inline constexpr uint32_t kWriterVersionMs = (8u << 16) | 0u;
inline constexpr uint32_t kWriterVersionLs = (0u << 16) | 1u;

// Exclusive or of every whole 32-bit little-endian word with the value; the
// trailing bytes stay. Scrambling and unscrambling are the same.
void ScrambleData(uint8_t* data, size_t size, uint32_t value);

// The settings a new export starts from (640 × 480 at 25, quality 75, 4/3,
// stereo 16-bit 44100) and their check.
QzvExportSettings DefaultExportSettings();
bool IsValidExportSettings(const QzvExportSettings& settings);

// "clip.qzv" gives "clip_qzv.H0": the extension, lowered and its dot made an
// underscore, goes onto the base name.
std::string MakeChannelDataFileName(const std::string& path);
// The next file of a split: "name.qzv" → "name_001.qzv", "name_001.qzv" →
// "name_002.qzv" (numbers 1 to 1000). Empty when no number is left. Only a
// title longer than the suffix continues its number ("_001" gives "_001_001").
inline constexpr int kLastFileNumber = 1000;
std::string GetNextFileName(const std::string& path);
// Like GetNextFileName, but the first name from there that is free on disk:
// an existing file is skipped, or deleted and its name taken when
// `deleteExisting` is set (one that cannot be deleted is skipped). E_FAIL
// when all numbers up to 1000 are taken (the path holds the last try),
// E_POINTER without a path.
HRESULT MakeNumberedFileName(std::string* path, bool deleteExisting);

// The bitmap header of a file's frames, from its header: size, one plane,
// the compression and its bit count (24 for RGB, 12, 16 or 9 for the known
// YUV layouts, 0 for others) and the image size of 4-byte aligned rows (0
// when it does not fit 32 bits). The header size field stays 0.
void QzvHeaderToBitmapHeader(vidcraft::image::MemJpegDibHeader* bitmap, const QzvHeader& header);

}  // namespace qzv
