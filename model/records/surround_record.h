#pragma once
// `SurroundRecord`: the surround panner's settings of a project, the 4,372
// bytes of the "surr" chunk. Per-object values are kept for 32 objects.

#include <array>
#include <cstdint>
#include <string>

#include "platform/riff/mmio_file.h"

inline constexpr uint32_t kSurroundRecordSize = 4372;
inline constexpr size_t kSurroundObjects = 32;

struct SurroundRecord {
    std::array<int32_t, 5> head{};
    std::array<int32_t, kSurroundObjects> panA{};
    std::array<int32_t, kSurroundObjects> panB{};
    int32_t word276 = 0;
    std::array<int32_t, kSurroundObjects> valueC{};
    int32_t word408 = 0;
    std::array<std::string, kSurroundObjects> names{};  // UTF-8, up to 99 bytes each
    std::array<int32_t, 2> words3612{};
    std::array<int32_t, 2> words3624{};
    std::array<int32_t, kSurroundObjects> valueD{};
    std::array<int32_t, kSurroundObjects> valueE{};
    std::string layoutName = "5_1 ITU";

    bool operator==(const SurroundRecord&) const = default;
};

// The chunk bytes: the fixed channel order 0..5 and speaker angles -30, 30,
// -110, 110, 0 go with every record.
std::array<uint8_t, kSurroundRecordSize> EncodeSurroundRecord(const SurroundRecord& record);
// min(size, 4372) bytes over `record`.
void DecodeSurroundRecord(const uint8_t* data, uint64_t size, SurroundRecord& record);

bool WriteSurroundChunk(plat::MmioFile& file, const SurroundRecord& record);
// Reads the chunk the file is descended into over a default record; a short
// read fails.
bool ReadSurroundChunk(plat::MmioFile& file, const MMCKINFO& chunk, SurroundRecord& record);
