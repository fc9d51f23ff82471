#pragma once
// Small editing services on single objects of an arrangement: an object
// takes another media file while it keeps its place (and, where both media
// kinds allow it, its effects); a sound pool object switches to another
// numbered variant of its file; the length of a file about to be inserted
// follows the project's tempo.
// Variant files lie in one folder and differ only in the last character of
// their titles, a digit 1..7 after a character that is not a digit: "Loop3"
// is variant 3 of "Loop"; "Take12" and "Take8" are no variants.
// User-interface thread; arrangements only.

#include <cstdint>
#include <string>

struct PlayListEntry;
struct ProjektInfo;

inline constexpr int kHighestVariant = 7;

// True when the file's title ends in a variant digit; the path without that
// digit and extension, the digit, and the extension (with its dot).
bool ParseVariantFileName(const std::string& path, std::string* stem, int* variant, std::string* extension);
std::string MakeVariantFileName(int variant, const std::string& stem, const std::string& extension);
// The path's variant number (0 when it is none) and in *highest the highest
// variant 1..7 whose file exists (0 when none does).
int GetVariantNumbers(const std::string& path, int* highest);

// Gives the object the media of the file: a wave or video file directly, a
// clip file holding one object through that object's media (its effect
// settings taken over). With refreshEffects the object's picture effects
// start afresh and its sound chain is brought up to date; with takeName it
// takes the file's (or the clip object's) name. False, and the object
// unchanged, for an empty path, a path too long for the object's file name
// field, a file that cannot be loaded, a clip not of exactly one object, a
// clip object whose sound effects cannot be copied, or a project of another
// kind. A project loaded only for the exchange is closed again.
bool ReplaceObjectMedia(PlayListEntry* object, const char* path, ProjektInfo* pi, bool refreshEffects, bool redraw,
                        bool takeName);
// The source's effect settings on the target: the picture effects' values
// and flag words when both are picture material, else the sound effects'
// chains when both are sound; then the curves with their switches. False
// when a copy could not be made.
bool CopyObjectSettings(PlayListEntry* target, const PlayListEntry* source);

// The object takes variant n of its file; false when its file is no variant,
// already is variant n, or the variant cannot be loaded.
bool ReplaceObjectWithVariant(PlayListEntry* object, ProjektInfo* pi, int variant);
// Every selected object; when any changed, the project is marked changed and
// one undo step is recorded. True when any changed.
bool ReplaceSelectedWithVariant(ProjektInfo* pi, int variant);
// The current object steps to the next (+1) or previous (-1) variant that
// exists, wrapping at both ends; false when nothing changed.
bool StepObjectVariant(ProjektInfo* pi, int step);
// The current object's file is a variant and some variant file exists.
bool HasObjectVariants(ProjektInfo* pi);

// A length at the given tempo in the project's tempo: in a bars-and-beats
// project whose tempo and the given one are valid (2..480) and differ, and
// which holds no audible object yet, length x project tempo / tempo
// (truncated); else the length unchanged.
int32_t AdaptLengthToTempo(ProjektInfo* pi, double tempo, int32_t length);
// The tempo of the file (its sound pool entry, else its loaded project).
int32_t AdaptLengthToFileTempo(ProjektInfo* pi, const char* path, int32_t length);
// The base tempo of the source project's tempo information.
int32_t AdaptLengthToSourceTempo(ProjektInfo* pi, ProjektInfo* source, int32_t length);

// Answers the document's sound pool variant commands (the numbered
// variants and the steps) with the functions above; start-up installs it
// with the media processing.
void InstallObjectMediaExchange();
void UninstallObjectMediaExchange();
