#pragma once
// The fixed records of an effect set snapshot and of an object's preset slot
// lists: `EffectSetInfo` ("vdsi", 628 bytes) and the slot record ("cfxs",
// "ifxs", "pfxs", 264 bytes). Little-endian; a shorter chunk leaves the
// missing fields at their defaults, a longer one has its tail ignored.

#include <array>
#include <cstdint>
#include <string>

#include "core/memory/eff_flags.h"
#include "model/records/effect_count.h"

inline constexpr size_t kEffectSetInfoSize = 628;
inline constexpr size_t kEffectSetMixParams = 18;
inline constexpr size_t kPresetSlotRecordSize = 264;
inline constexpr size_t kPresetSlotPathField = 260;

struct EffectSetInfo {
    int32_t version = 1;
    int32_t curveCount = 0;  // informational: the curves follow as chunks
    uint32_t flagsA = 0;
    uint32_t flagsB = 0;
    uint32_t flagsC = 0;
    int32_t value6 = 0;
    uint32_t preprocessFlags = 0;
    int32_t fadeIn = 0;
    int32_t fadeOut = 0;
    int32_t selectedCurve = -1;  // an effect id, -1: none
    float timeStretch = 0.0f;
    std::array<int32_t, kEffectSetMixParams> mix{};
    CEffFlags active;
    CEffFlags curves;
    std::array<int32_t, kEffectIdCount> values{};

    bool operator==(const EffectSetInfo& o) const;
};

std::array<uint8_t, kEffectSetInfoSize> EncodeEffectSetInfo(const EffectSetInfo& info);
// min(size, 628) bytes over the defaults: a record of 152 bytes keeps the
// flags and both sets and leaves every effect value 0.
EffectSetInfo DecodeEffectSetInfo(const uint8_t* data, size_t size);

// The slot record: version 1 and the preset file's path, cut to fit its
// zero-terminated 260-byte field without splitting a UTF-8 character.
std::array<uint8_t, kPresetSlotRecordSize> EncodePresetSlotRecord(const std::string& path);
// The path of min(size, 264) bytes; empty when the path field is missing.
std::string DecodePresetSlotPath(const uint8_t* data, size_t size);
