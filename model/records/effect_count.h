#pragma once
// Number of effect ids ("ListNumber" 0..118): every object keeps one current
// value per id and every track one envelope curve per id.

#include <cstdint>

inline constexpr int32_t kEffectIdCount = 119;
