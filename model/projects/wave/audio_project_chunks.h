#pragma once
// The few chunks of an audio project (".HDP", a "KTRV" form) and of a video
// description file that other code asks about without loading the project:
// the header "SHDP", the kept fingerprints "mcso" and "mcao" and the
// recorded-audio record "HOAN". Each is read only as far as its own chunk
// and its own record reach: "SHDP" at most 824 bytes, "HOAN" at most 280,
// a fingerprint only when it holds exactly 16 bytes.

#include <cstdint>
#include <optional>
#include <string>

inline constexpr size_t kAudioProjectHeaderBytes = 824;
inline constexpr size_t kRecordedAudioInfoBytes = 280;
inline constexpr size_t kKeptFingerprintBytes = 16;

// Offsets in the "SHDP" record.
inline constexpr size_t kHeaderChannelsAt = 8;
inline constexpr size_t kHeaderFlagsAt = 28;
inline constexpr size_t kHeaderFirstDataFileAt = 40;
inline constexpr size_t kHeaderOriginalNameAt = 300;
inline constexpr size_t kHeaderSourceNameAt = 560;

struct AudioProjectChunks {
    std::optional<std::string> header;  // the first "SHDP", at most kAudioProjectHeaderBytes
    // The first "mcso" and "mcao": present (possibly of a wrong size, which
    // never matches) or not; a right-sized one holds its 16 bytes.
    std::optional<std::string> mcso, mcao;
    std::optional<std::string> recordedAudio;  // the first "HOAN", at most kRecordedAudioInfoBytes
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
