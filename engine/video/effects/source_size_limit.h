#pragma once
// The check the size, position and rotation functions run before they start:
// media wider or higher than kMaxGeometrySourceSize pixels cannot be used.

#include <cstdint>

struct PlayListEntry;

inline constexpr int32_t kMaxGeometrySourceSize = 10920;
inline constexpr long kSourceTooLargeMessage = 7466;

// True for a null object and for media within the limit; otherwise the
// message naming the limit is shown (OK button) and the answer is false.
bool CheckSourceSizeLimit(PlayListEntry* object);
