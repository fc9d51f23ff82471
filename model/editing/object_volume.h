#pragma once
// An object's volume word (0xFFFF is 0 dB, +20 dB is 655,350), set by the
// mixer, the audio objects, the volume presets and the import code.

#include <cstdint>

struct PlayListEntry;

// Stores the volume word when it differs from the object's: the object is
// marked for redraw, a picture or title object drops its cached pictures, and
// with redraw the arrangement is redrawn, with undo an undo step of the
// object's arrangement is recorded. Changed or not, resetPan centres the pan.
// False for a null object or a negative volume.
bool SetObjectVolume(PlayListEntry* ple, int32_t volume, int redraw, int undo, int resetPan);
// Full volume (0 dB).
bool SetObjectVolumeFull(PlayListEntry* ple, int resetPan, int redraw, int undo);
// The word of a linear factor (0xFFFF within 1e-6 of 1.0), with redraw and
// without undo step. A factor that is negative, not finite or whose word
// would pass INT32_MAX changes nothing.
void SetObjectVolumeFactor(PlayListEntry* ple, double factor, int resetPan);
// The same from decibels: 10^(dB x 0.05) of 0xFFFF (0xFFFF within 1e-6 of
// 0 dB), rounded to nearest, without undo step. 0.05 is taken in single
// precision, as the words stored in older projects were computed: -20 dB is
// 6,553, +6 dB is 130,760.
void SetObjectVolumeDb(PlayListEntry* ple, double decibels, int resetPan, int redraw);
// The volume word in decibels: 20 log10(word / 0xFFFF); 0.0 for a null
// object and, for a silent word, the smallest positive double (callers that
// divide or take logarithms never meet minus infinity).
double GetObjectVolumeDb(const PlayListEntry* ple);
