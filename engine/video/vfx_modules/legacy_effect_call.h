#pragma once
// The record the video engine hands over for one frame of an effect object:
// the effect file, the module and its entry, the object's data, its place,
// the transition direction and the object's plug-in instance.

#include <cstdint>

#include "engine/video/vfx_modules/legacy_effect_abi.h"

struct PlayListEntry;
class VfxInstance;

inline constexpr int32_t kLegacyCallPathSize = 260;

struct LegacyEffectCall {
    char path[kLegacyCallPathSize];  // media folder and file name
    void* module;                    // the loaded module, or null
    LegacyEffectData* data;          // the object's, not owned
    LegacyEffectEntry entry;
    int32_t track;
    int32_t start;
    int32_t end;
    int32_t direction;  // 1 or 2
    int32_t rect[4];    // -1 on every side
    VfxInstance* instance;  // the object's, not owned
};

// A new record for the object at the position (its data initialised first,
// its plug-in instance set to the frame); null for a null object, a path
// that does not fit, or short memory.
LegacyEffectCall* BuildLegacyEffectCall(PlayListEntry* ple, int32_t position, int32_t track);
void FreeLegacyEffectCall(LegacyEffectCall* call);
// The call has data whose capability flags have the bit (0x01 ... 0x08).
bool HasLegacyEffectFlag(const LegacyEffectCall* call, uint32_t bit);
