#pragma once
// Companion files of a media file, and the video description file (".AVD")
// in which the program keeps what it learned about a video: the video
// reader's media information record with its data block, the recorded audio
// reference, and the checksums that tie the description to the exact media
// file, so that opening the media again reads the description instead of
// analysing the media anew.
//
// RIFF "KTRV" { "mcso" (media checksum), "mcao" (recorded audio checksum),
// "HOAN" (recorded audio, 280 bytes), LIST "fran" (the commercial
// detection's analysis: "faio" four words, a "fafc" pair per entry, a
// "fabf" start, end and flags per black-frame run), "vdpr" (first 1472 bytes of the
// record, version and size words 0, then the block), "vdp2" (the record,
// 2240 bytes, version 3), "vpsd" (the block) }.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ProjektInfo;

inline constexpr size_t kDescribedRecordSize = 2240;
inline constexpr size_t kDescribedRecordOlderSize = 1472;
inline constexpr size_t kDescribedBlockSizeOffset = 1456;
inline constexpr size_t kDescribedBlockPointerOffset = 1464;
inline constexpr size_t kRecordedAudioInfoSize = 280;
inline constexpr uint32_t kRecordedAudioFlag = 0x20000000;  // pi_Flags

// The companion name of a media file with the new extension: in mode 1 the
// plain "title.ext" beside the media when that file exists; otherwise the
// media's extension, lower-cased with its dot made an underscore, joins the
// title ("clip.MPG" -> "clip_mpg.AVD"). Empty for an empty path.
std::string MakeCompanionFileName(const std::string& mediaPath, const std::string& extension, int mode);
std::string MakeVideoDescriptionFileName(const std::string& mediaPath, int mode = 1);

// A black-frame run of the commercial detection: media frames and flags.
struct DescribedFrameRun {
    int32_t start = 0;
    int32_t end = 0;
    int32_t flags = 0;
    bool operator==(const DescribedFrameRun&) const = default;
};
// The analysis words as a media project starts with them, in file order.
inline constexpr std::array<uint32_t, 4> kDefaultAnalysisWords = {0x40A00000u, 1, 1, 0};

// What a description holds besides the checksums.
struct VideoDescription {
    bool hasRecord = false;
    // The media information record as the reader keeps it: version word at
    // 0, size word at 4, block size at 1456; the pointer word at 1464 is
    // written as 0 and never taken from a file.
    std::array<uint8_t, kDescribedRecordSize> record{};
    std::vector<uint8_t> block;
    bool hasRecordedAudio = false;
    std::string recordedAudioPath;
    int32_t recordedAudioValues[2] = {0, 0};
    // The commercial detection's analysis; the runs in their list order
    // (by start, a later one of equal start before an earlier one).
    bool hasAnalysis = false;
    std::array<uint32_t, 4> analysisWords = kDefaultAnalysisWords;
    std::vector<std::array<int32_t, 2>> analysisPairs;
    std::vector<DescribedFrameRun> blackFrameRuns;
    bool operator==(const VideoDescription&) const = default;
};

// Writes the description beside the media (name by mode 1) through the
// crash-safe writer. A project (may be null) gives the recorded audio
// reference (its "mcao" checksum when the path differs from the media's)
// and its black-frame runs (LIST "fran", always written with a project;
// without one only when the description has an analysis).
// False with the reason in *error.
bool SaveVideoDescriptionFile(const ProjektInfo* media, const std::string& mediaPath, const VideoDescription& d,
                              std::string* error = nullptr);
// Reads the description of the media into `d`, and with a project its
// recorded audio reference into the project, only when the whole file was
// read: a file made for another media file (checksum differs), a short
// record, a chunk larger than its form or a cut file change nothing.
// "vdp2" is read up to its size word and 2240 bytes; a block is taken only
// from "vdpr" or "vpsd" and never beyond the record's block size.
bool LoadVideoDescriptionFile(ProjektInfo* media, const std::string& mediaPath, VideoDescription& d,
                              std::string* error = nullptr);
// The same over the bytes of a description file at `path` (the fuzz entry):
// the checksum is compared with the media at mediaPath when it can be computed.
bool ReadVideoDescriptionFile(const std::string& path, const std::string& mediaPath, VideoDescription& d,
                              std::string* error = nullptr);

// Media projects: the companion ".AVD" of the project's media file (its
// source file, else its folder and file name) read when the project is made
// with PI_CREATE_VIDEO_DESCRIPTION, so that the video reader takes the
// stored record instead of analysing the media anew. The description is
// kept with the project until it is deleted; a description of another file
// (checksum differs) or a damaged one keeps nothing and answers 0.
int LoadProjektVideoDescription(ProjektInfo* media);
// The description kept for the project; null when none was read.
const VideoDescription* GetProjektVideoDescription(const ProjektInfo* media);
// The media file a project describes.
std::string ProjektMediaPath(const ProjektInfo* media);
// Makes project creation read descriptions (installed at start-up).
void InstallVideoDescriptionLoader();
