#pragma once
// Two small questions the DSP host, the FFT filter dialog and the MIDI
// interface ask about a project. They hold no state.

struct ProjektInfo;

// The material bit of sounding material that only offers tempo processing.
inline constexpr unsigned kMaterialFlag8 = 0x08;

// A wave project: whether its material flags carry bit 8. An arrangement:
// false when arrangements are excluded, else whether the media project of
// its first selected object carries the bit (false without one).
bool HasMaterialFlag8(ProjektInfo* pi, bool arrangementsExcluded);
// Always false; a given out value is set to 0.
bool QueryAlwaysFalse(const void* first, const void* second, int* out = nullptr);
