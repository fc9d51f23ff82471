#pragma once
// Effect type families: runs of effect types that stand for variants of one
// effect, and the parts of the compound denoiser/dehisser/FFT filter effect.

#include <cstdint>

// 203 for 200..202, 353 for 350..352, 363 for 360..362, else 3.
int32_t CompoundOfPart(int32_t type);
// CompoundOfPart where that is not 3; 210 for 211..230; else 0.
int32_t FamilyOfType(int32_t type);
// True when `type` belongs to `family`: family 0 holds every type, a family id
// holds itself and the types whose FamilyOfType it is.
bool TypeInFamily(int32_t type, int32_t family);
// The search filter of effect types: 0 every type, 4 none, 20 types 22..58,
// 21 22..38, 40 40..58, 60 60..78, 80 81..98 and 236, 100 101..118,
// 120 120..138, 140 140..169, 170 171..188 and 235, 211 212..219,
// 221 222..229; any other filter exactly that type.
bool EffectTypeMatches(int32_t type, int32_t filter);
