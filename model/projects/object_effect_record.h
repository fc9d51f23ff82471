#pragma once
// The older effect record of an object ("oeff", 236 bytes): still written for
// every visual object and read first, so that files of versions without
// "oefa"/"oefc" keep their effects. Built from the object's flag words, mix
// parameters, switches and values; read back over the record the object
// would write.

#include <array>
#include <cstddef>
#include <cstdint>

struct PlayListEntry;

inline constexpr size_t kFileEffectsSize = 236;
inline constexpr int32_t kFileEffectsVersion = 9;

// Offsets of the record's fields used by callers.
inline constexpr size_t kFileEffectsVersionAt = 220;

// The record for the object; `strip` leaves the mix and keying bits out.
std::array<uint8_t, kFileEffectsSize> EncodeFileEffects(const PlayListEntry* ple, bool strip);

// The preview area an older record's position fields are relative to; 0
// when not known (the fields are then passed over).
struct PreviewSize {
    int32_t width = 0;
    int32_t height = 0;
};

// Applies a record to the object: flag words (the effects that older versions
// kept as bits switched on), mix parameters, switches, rotation and crop
// flags, crop values, the tempo factor, and the older position fields
// converted to the position and size effects. The values older versions
// kept in the record are cleared ("oefa" follows with the real ones).
// Returns the record's version.
int32_t ApplyFileEffects(PlayListEntry* ple, const uint8_t* record, PreviewSize preview);
