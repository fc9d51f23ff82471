#pragma once
// The level arithmetic of the object volume popup, apart from its window:
// the fader runs from 0 to 600 in steps of 0.1 dB (0 is -40 dB, 400 is
// 0 dB, 600 is +20 dB), and a change applies to one object or to every
// sound object of the project.

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;

inline constexpr long kVolumeFaderMax = 600;
inline constexpr double kVolumeFaderMinDb = -40.0;
inline constexpr double kVolumeFaderMaxDb = 20.0;
// Media material bits that make an object a sound object for the all-objects mode.
inline constexpr uint32_t kSoundObjectMaterial = 0x802B;

// Clamped to -40..+20 dB, then round((dB + 40) x 10) to nearest.
long DbToFaderPos(double decibels);
double FaderPosToDb(long position);
// The fader position an object opens with: its level, -40 dB and below at 0.
long ObjectFaderPos(const PlayListEntry* ple);
bool IsSoundObject(const PlayListEntry* ple);

// Sets the level of the fader position on the object, or with `allObjects`
// on every sound object of every track of the project.
void ApplyFaderPos(ProjektInfo* pi, PlayListEntry* ple, bool allObjects, long position);
// Sets or clears the mute bit and marks the objects changed, the same way.
void ApplyMute(ProjektInfo* pi, PlayListEntry* ple, bool allObjects, bool mute);
