#pragma once
// Traits an object takes from its file's name when a file is opened into the
// movie: the key mode its name asks for ("..._green", "...alpha" and the
// like) and whether it is one part of a sound pool instrument (files named
// <stem>1, <stem>2, <stem>3 ... side by side in the content folder).
// User-interface thread only.

#include <cstdint>

struct PlayListEntry;

// Bit of ple_Flags2: the object is a sound pool part.
inline constexpr uint32_t PLE2_SOUND_POOL_PART = 0x800;

// ApplyKeyModeFromFileName, then MarkSoundPoolPart. `text` is not used.
void ApplyFileTraitsToObject(PlayListEntry* ple, const char* text = nullptr);
// An object with a source project that is not a title gets the key mode its
// source file name asks for, when it asks for one.
void ApplyKeyModeFromFileName(PlayListEntry* ple);
// A sound pool part goes to the sound pool and gets PLE2_SOUND_POOL_PART.
void MarkSoundPoolPart(PlayListEntry* ple);
// The object's media file lies on a CD-ROM or below the content folder, its
// name matches no "InstrumentsWithoutHarmonies" pattern, and the explorer's
// folder lists the parts 1, 2 and 3 of its stem (the base name without its
// last character), every file of that stem ending in a digit 1 to 7.
bool IsSoundPoolPartFile(const PlayListEntry* ple);
