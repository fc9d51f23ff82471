#pragma once
// A loaded media project (the root record's current import project) becomes
// objects of an arrangement: one object per sample info of the media, on
// consecutive tracks from the target track down.

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;
struct SampleInfo;

// Option bits of InsertVideoSoundtrack.
inline constexpr uint32_t kInsertMediaRedraw = 0x1;  // redraw the touched tracks at the end
inline constexpr uint32_t kInsertMediaUpdateSize =
    0x2;  // update the project length after each object

// Background and foreground that ask for the media's own object colours.
inline constexpr uint32_t kInsertMediaDefaultBackground = 16777215;
inline constexpr uint32_t kInsertMediaDefaultForeground = 0;

// Turns the current import project into objects of the virtual project pi at
// position x, starting at track index track (negative: one object on the
// first master track).
// Names longer than the name field are cut. Returns the last object created,
// or null (messages 1730, 1600, 1496 for a track beyond the project, a
// project that is not virtual and a missing import project).
PlayListEntry* InsertVideoSoundtrack(ProjektInfo* pi, int32_t x, int32_t track, uint32_t background,
                                     uint32_t foreground, uint32_t stateFlags, uint32_t flags2,
                                     const char* name, const char* sourceName, uint32_t options);

// Inserts the current import project at track `track` (below 0: the first)
// after making room: a track whose span is taken gets a new empty track in
// its place (the span is the import project's range at x with useRange,
// else the project's length from 0), and a track index beyond the project
// appends the tracks missing up to it. No second flags, no source name; all
// insert options but bit 4. The last object made, or null (nothing changed
// without an import project).
PlayListEntry* InsertMediaAtTrack(ProjektInfo* pi, int32_t x, int32_t track, uint32_t background,
                                  uint32_t foreground, uint32_t stateFlags, const char* name,
                                  bool useRange);

// False when an object of the track (index clamped to the last track)
// overlaps [position, position + length); true otherwise.
bool IsTrackSpanFree(ProjektInfo* pi, int32_t track, int32_t position, int32_t length);

// The tempo written into the project's folder name: the last group of three
// digits of pi_DirName (without drive), or fallback when there is none.
float TempoFromFolderName(const ProjektInfo* pi, float fallback);

// Copies source into track at x (INT_MAX: behind the track's content; a
// negative x keeps the source's place). The copy is selected and changed,
// ungrouped, and fitted to the project's tempo. Unless flags bit 0, the
// source loses its selection. The copy, or null.
PlayListEntry* InsertObjectCopy(ProjektInfo* pi, SampleInfo* track, int32_t x,
                                PlayListEntry* source, uint32_t flags);
