#pragma once
// Small tests and setters with which the insertion code classifies media:
// material without a length of its own, key modes from file name suffixes,
// the program's own video effect clips, the interlace mode of a video
// object, and the object's source file name.

#include <cstdint>

#include "model/records/free_length_project.h"

struct PlayListEntry;

// Key mode bits of ple_KeyingFlags chosen by a file name.
inline constexpr uint32_t kKeyModeAlpha = 1u << 30;
inline constexpr uint32_t kKeyModeGreenBox = 1u << 29;
inline constexpr uint32_t kKeyModeBlueBox = 0x800;
inline constexpr uint32_t kKeyModeBlackBox = 0x2000;
inline constexpr uint32_t kKeyModeWhiteBox = 0x4000;

// Interlace word of an object: low four bits the field order, 0x10 deinterlace.
inline constexpr uint32_t kInterlaceProgressive = 0;
inline constexpr uint32_t kInterlaceTopFieldFirst = 1;
inline constexpr uint32_t kInterlaceBottomFieldFirst = 2;
inline constexpr uint32_t kInterlaceDeinterlace = 0x10;

// True when the object's sample info has material without a length of its own.
bool IsFreeLengthObject(const PlayListEntry* ple);

// Sets ple_SourceFileName; null or empty name: empty. A name that does not
// fit the field (259 bytes and a terminator) leaves the field empty and
// gives false: a cut path would name another file.
bool SetObjectSourceFileName(PlayListEntry* ple, const char* name);

// The place in the UTF-8 text from which n characters remain (the text
// itself when it has n characters or fewer; null for null).
const char* StringTail(const char* text, int32_t n);

// Key mode bits by the end of the file's base name (case-sensitive); a
// visualisation file (".vis") is keyed on black; else 0.
uint32_t KeyModeFromFileName(const char* path);

// The path is one of the program's video effect clips: inside the video
// effect folder, a plug-in folder with effect files, or an alpha clip.
bool IsVideoEffectMedia(const char* path);

// The object's interlace word. The object record has no named field for it
// yet; it lives in the record's unused word behind ple_Flags4.
uint32_t GetObjectInterlaceMode(const PlayListEntry* ple);
// Sets the interlace word from the source project's media description.
void SetObjectInterlaceMode(PlayListEntry* ple);
// Sets the object's interlace word (field order and the deinterlace bit).
void SetObjectInterlaceWord(PlayListEntry* ple, uint32_t word);
// Switches the deinterlace bit of the object's interlace word; the field order stays.
void SetObjectDeinterlace(PlayListEntry* ple, bool on);
