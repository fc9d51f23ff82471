#pragma once
// Small settings chunks of a virtual project: "maud", one of the eight audio
// streams of a disc ("DvdAudioTrackSlot"), and "dcrt", the description text.

#include <array>
#include <cstdint>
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
