#pragma once
// The few chunks of an audio project (".HDP" or ".RAP", a "KTRV" form) and
// of a video description file that other code asks about without loading
// the project: the headers "SHDP" and "SRAP", the kept fingerprints "mcso"
// and "mcao", the recorded-audio record "HOAN", the parent video "HOVN" and
// where the sample data "data" lies. Each is read only as far as its own
// chunk and its own record reach: a header at most 824 bytes, "HOAN" at most
// 280, "HOVN" at most 260, a fingerprint only when it holds exactly 16 bytes.

#include <cstdint>
#include <optional>
#include <string>

inline constexpr size_t kAudioProjectHeaderBytes = 824;
inline constexpr size_t kRecordedAudioInfoBytes = 280;
inline constexpr size_t kKeptFingerprintBytes = 16;
inline constexpr size_t kParentVideoPathBytes = 260;

// Offsets in the "SHDP" and "SRAP" records.
inline constexpr size_t kHeaderLengthAt = 0;       // int64 frames
inline constexpr size_t kHeaderChannelsAt = 8;
inline constexpr size_t kHeaderOldBitsAt = 12;     // bits, as older files kept them
inline constexpr size_t kHeaderElementAt = 16;     // bytes per element of the first channel
inline constexpr size_t kHeaderReservedAt = 20;
inline constexpr size_t kHeaderRateAt = 24;
inline constexpr size_t kHeaderFlagsAt = 28;
inline constexpr size_t kHeaderBitsAt = 32;
inline constexpr size_t kHeaderFirstDataFileAt = 40;
inline constexpr size_t kHeaderOriginalNameAt = 300;
inline constexpr size_t kHeaderSourceNameAt = 560;

struct AudioProjectChunks {
    std::optional<std::string> header;  // the first "SHDP", at most kAudioProjectHeaderBytes
    // The first "mcso" and "mcao": present (possibly of a wrong size, which
    // never matches) or not; a right-sized one holds its 16 bytes.
    std::optional<std::string> mcso, mcao;
    std::optional<std::string> recordedAudio;  // the first "HOAN", at most kRecordedAudioInfoBytes
    std::optional<std::string> rapHeader;      // the first "SRAP", at most kAudioProjectHeaderBytes
    std::optional<std::string> parentVideo;    // the first "HOVN", at most kParentVideoPathBytes
    // The first "data": where its bytes start in the file and how many it
    // declares (whole inside the form, or the walk would have stopped).
    std::optional<uint64_t> dataAt;
    uint64_t dataSize = 0;
    // The order the headers came in matters to a reader: "HOVN" only counts
    // after an "SHDP".
    bool parentVideoAfterHeader = false;
    bool cut = false;  // a chunk ran past the form or the file: the walk stopped there
};

// The chunks of the "KTRV" form at path; nullopt when the file cannot be
// read or is no such form.
std::optional<AudioProjectChunks> ReadAudioProjectChunks(const std::string& path);
// The same over bytes in memory (a file's whole content).
std::optional<AudioProjectChunks> ParseAudioProjectChunks(const std::string& bytes);

// A zero-terminated name of at most 260 characters at the offset of a
// record (cut at the record's end); empty when the record is shorter.
std::string RecordNameAt(const std::string& record, size_t at);
// A little-endian 32-bit value at the offset; 0 when the record is shorter.
uint32_t RecordU32At(const std::string& record, size_t at);
