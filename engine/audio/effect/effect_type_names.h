#pragma once
// Display names of the effect types.

#include <cstdint>

// The type's display name; with numbered set the numbered name where the type
// has one ("Denoiser 2"). "unknown Effect ID" for types without a name.
const char* GetAudioEffectTypeName(int32_t type, bool numbered);
