#pragma once
// The program-wide list of effect types that the effects rack keeps when
// chains are saved and loaded selectively, the format version words of
// the effect data, and a state flag setter for arrays of effects.

#include <cstdint>

class IAudioEffect;

// Puts the type into the filter (capacity entries; another capacity makes a
// new array keeping the old entries as far as they fit). Present or full:
// nothing changes.
void AddEffectTypeToFilter(int32_t type, int32_t capacity);
void ClearEffectTypeFilter();
bool IsEffectTypeFilterSet();
// Null effect: false. Type 0 or no filter: true. Otherwise true when a listed
// type equals the effect's or lies in its family (20..38, 40..58, 60..78,
// 80..98, 120..138); the family's representative type (24, 40, 60, 84, 120)
// is written to *group for a type inside a family, match or not.
bool IsEffectInFilter(IAudioEffect* effect, int32_t* group);
// The representative type of a family, or 0 outside the families.
int32_t EffectTypeGroup(int32_t type);

uint32_t GetAFXFormatVersion();          // 0x0D250000
uint32_t GetAFXTempoAdaptionVersion();   // 0x0D240103: older data is adapted to the project rate

// State flag 0x800000 set or cleared on every non-null effect of the array.
// False for a null array, a null first entry or a count of 0.
bool SetEffectsStateFlag(IAudioEffect** effects, int32_t count, bool set);
