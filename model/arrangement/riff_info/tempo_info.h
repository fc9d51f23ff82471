#pragma once
// The tempo record of a project (the tuvo_* fields of ProjektInfo) and its
// 176-byte little-endian form, the "tuvo" chunk of wave and project files.
//
// A tempo is stored as an integer part and a fraction in units of 1e-8. Kind
// 0 is the base tempo; kind 1 (set by hand) and kind 2 (detected) take
// precedence over it.

#include <cstddef>
#include <cstdint>

struct ProjektInfo;

inline constexpr size_t kTempoInfoBytes = 176;

// The tempo record's bytes as they go into a "tuvo" chunk.
void StoreTempoInfo(const ProjektInfo* pi, uint8_t (&out)[kTempoInfoBytes]);
// Decodes `size` bytes (at most 176) of a record into the project's fields;
// fields past the end keep their values, texts are always terminated.
void LoadTempoInfo(ProjektInfo* pi, const uint8_t* bytes, size_t size);

// A tempo from its integer part and its fraction in units of 1e-8.
double ComposeTempoBPM(int32_t integer, int32_t fraction);
// The tempo of kind 0, 1 or 2; 0 for a null project or another kind.
double GetTempoInfoBPM(const ProjektInfo* pi, int kind);
// Whether that tempo lies in the valid range (2 to 480).
bool IsTempoInfoBPMValid(const ProjektInfo* pi, int kind);
// Kind 1 when above 0, else kind 2, else kind 0, else `fallback`.
double GetEffectiveBPM(const ProjektInfo* pi, double fallback);
// Stores bpm as the base tempo (both parts truncated toward zero). With
// onlyWithoutPrecedence nothing is stored while kind 1 or 2 holds a valid
// tempo. False for a null project or when refused.
bool SetTempoInfoBPM(ProjektInfo* pi, double bpm, bool onlyWithoutPrecedence);
// The same for a tempo held as a 32-bit float (comment tags, tempo detection).
bool SetTempoInfoBPMFloat(ProjektInfo* pi, float bpm, bool onlyWithoutPrecedence);
// The base tempo becomes the detected one.
void CopyBaseToDetectedBPM(ProjektInfo* pi);
// Clears the stretch information, the tempos of kinds 1 and 2 and the text of kind 1.
void InitTempoInfo(ProjektInfo* pi);

// Takes a tempo record read from a file into the project: its texts and
// fields, a base tempo that nothing overrides promoted to kind 1, and the
// key of a one-letter key text (its second value from the last character of
// fileName's title when given).
void ApplyTempoInfo(ProjektInfo* pi, const uint8_t* bytes, size_t size, const char* fileName);
