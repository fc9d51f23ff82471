#pragma once
// Audio memory of the effect framework: counted memory of type 32, never
// zero-filled, freed with the size it was allocated with.

#include <cstdint>

inline constexpr int32_t kAudioMemType = 32;

// Null for a size of 0 (or below) and when the allocation fails.
void* AllocAudioMemory(int64_t size);
// Nothing for a null block or a size of 0 (or below).
void FreeAudioMemory(void* block, int64_t size);

// Sees every fresh block before its owner does (tests poison it, benchmarks
// count it); null removes the hook. Returns the previous hook.
using AudioMemoryHook = void (*)(void* block, int64_t size);
AudioMemoryHook SetAudioMemoryHook(AudioMemoryHook hook);
