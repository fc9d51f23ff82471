#pragma once
// An object's volume word (0xFFFF is 0 dB), set by the mixer, the audio
// objects and the import code.

#include <cstdint>

struct PlayListEntry;

// Sets the volume word and marks the object for redraw; with redraw the
// arrangement is redrawn, with undo an undo step of the object's arrangement
// is recorded. False for a null object or a negative volume.
bool SetObjectVolume(PlayListEntry* ple, int32_t volume, int redraw, int undo, int unused);
// The same from decibels: 10^(dB / 20) of 0xFFFF, rounded to nearest (no
// undo step). A value that is not finite or whose word would pass INT32_MAX
// changes nothing.
void SetObjectVolumeDb(PlayListEntry* ple, double decibels, int unused, int redraw);
// The volume word in decibels: 20 log10(word / 0xFFFF); minus infinity for a
// silent word or a null object.
double GetObjectVolumeDb(const PlayListEntry* ple);
