#pragma once
// Combined presets (".tfx"/".cfx" files holding several objects, marked by a
// "SCOI" chunk): the objects they are given to and the room they need.

#include <cstdint>
#include <string>

struct PlayListEntry;
struct ProjektInfo;

// The number of objects a combined preset holds; 1 for a file without
// "SCOI" and 0 for one that cannot be read.
int32_t GetCombinedPresetObjectCount(const std::string& path);

// The first object on another track overlapping the object in time: audio
// or video (material 0x23), not the sound of a video, without the object's
// link number, and carrying a music text (title, artist, album or comment).
PlayListEntry* FindOverlappingEffectObject(ProjektInfo* pi, PlayListEntry* ple);

// After a combined preset of n >= 2 objects was loaded into the object: the
// tracks above it are checked from the nearest upwards over its span; at the
// first holding an object of another link number the object moves down by
// n - 1 - (free tracks passed) tracks (as far as there are tracks). True
// when it moved.
bool MakeRoomForCombinedPreset(ProjektInfo* pi, PlayListEntry* ple, const std::string& presetPath);
