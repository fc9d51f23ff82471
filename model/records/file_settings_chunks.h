#pragma once
// Small settings chunks of a virtual project: "maud", one of the eight audio
// streams of a disc ("DvdAudioTrackSlot"), "dcrt", the description text,
// "atcr", the title area, and "baup", the backup-state word.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/riff/mmio_file.h"

inline constexpr uint32_t kDvdAudioSlotCount = 8;
inline constexpr uint32_t kDvdAudioSlotHeaderSize = 48;
inline constexpr uint32_t kDvdAudioSlotNameBytes = 36;
// Longer description chunks fail the load.
inline constexpr uint32_t kMaxDescriptionBytes = 2000;

struct DvdAudioTrackSlot {
    int32_t slot = 0;
    std::string name;           // UTF-8, cut between characters to 35 bytes
    std::vector<uint8_t> data;  // the stream's bytes, if any
    bool operator==(const DvdAudioTrackSlot&) const = default;
};

// Writes "maud": slot number, name, data length, a pointer word written as 0,
// then the data.
bool WriteDvdAudioSlotChunk(plat::MmioFile& file, const DvdAudioTrackSlot& slot);

// Reads a "maud" chunk the file is descended into into its slot of `slots`.
// Fails (the load with it) for a chunk under 48 bytes, a slot outside 0..7 or
// a short read. A length the chunk does not hold leaves the slot without data.
bool ReadDvdAudioSlotChunk(plat::MmioFile& file, const MMCKINFO& chunk,
                           std::array<DvdAudioTrackSlot, kDvdAudioSlotCount>& slots);

// Writes "dcrt" with the text and its terminating zero (callers write none
// for an empty text).
bool WriteDescriptionChunk(plat::MmioFile& file, const std::string& text);

// Reads "dcrt": a chunk over 2,000 bytes or a short read fails. Text up to the
// first zero; old non-UTF-8 text is taken as CP1252.
bool ReadDescriptionChunk(plat::MmioFile& file, const MMCKINFO& chunk, std::string& text);

// The title area: margins in percent of the frame and whether it is on.
struct TitleArea {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t on = 0;
    bool operator==(const TitleArea&) const = default;
};

inline constexpr uint32_t kTitleAreaSize = 20;

bool WriteTitleAreaChunk(plat::MmioFile& file, const TitleArea& area);
// Up to 20 bytes over a zeroed record; a short read fails.
bool ReadTitleAreaChunk(plat::MmioFile& file, const MMCKINFO& chunk, TitleArea& area);

bool WriteBackupStateChunk(plat::MmioFile& file, int32_t state);
// Up to 4 bytes over 0; a short read fails.
bool ReadBackupStateChunk(plat::MmioFile& file, const MMCKINFO& chunk, int32_t& state);

// "ofnm": a wave project's original file name, 260 bytes zero-padded.
inline constexpr uint32_t kOriginalFileNameBytes = 260;
// False (nothing written) for a name that does not fit: a cut path names another file.
bool WriteOriginalFileNameChunk(plat::MmioFile& file, const std::string& name);
// Up to 260 bytes; a short read fails.
bool ReadOriginalFileNameChunk(plat::MmioFile& file, const MMCKINFO& chunk, std::string& name);

// "mpri": six optional 268-byte records the project carries for others; the
// writer puts the slot number into the word at offset 4.
inline constexpr uint32_t kCarriedRecordSize = 268;
inline constexpr size_t kCarriedRecordSlots = 6;
using CarriedRecord = std::array<uint8_t, kCarriedRecordSize>;
bool WriteCarriedRecordChunk(plat::MmioFile& file, const CarriedRecord& record, int32_t slot);
// Reads a record into the slot its word at offset 4 names; a slot outside
// 0..5 is ignored (true), a short read fails.
bool ReadCarriedRecordChunk(plat::MmioFile& file, const MMCKINFO& chunk,
                            std::array<std::optional<CarriedRecord>, kCarriedRecordSlots>& slots);
