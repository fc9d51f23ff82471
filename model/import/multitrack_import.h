#pragma once
// Importing a set of surround channel files that an outside audio program
// hands over with a small INI-format description (".WX" beside the opened
// file): each channel file goes onto its own track of the surround block of
// the current movie (or of a new one), the tracks get their channel
// assignments, the movie switches to surround mixing, and the description's
// track list becomes chapter markers.
//
// The description comes from another program and is read as untrusted data:
// its entry count is capped, nonsensical sample rates are ignored, channel
// paths must be absolute paths of regular files that fit the 260-character
// path field (never cut), and they are only ever opened as media.
//
// User-interface thread only.

#include <cstdint>
#include <string>

struct ProjektInfo;
struct MarkerListEntry;

// At most this many "Track%d" entries of a description are read.
inline constexpr int32_t kMaxDescriptionTracks = 99;
// Sample rates a description may name; others count as not given.
inline constexpr int32_t kMinDescriptionRate = 1000;
inline constexpr int32_t kMaxDescriptionRate = 768000;
// The surround block: six tracks (five channels and the subwoofer).
inline constexpr int32_t kSurroundBlockTracks = 6;
// The tracks of the block without the subwoofer's.
inline constexpr int32_t kSurroundChannelTracks = 5;
// Longest text ReadProfileText hands back (before line breaks are expanded).
inline constexpr size_t kProfileTextMax = 2047;

// Imports the description beside path (its extension replaced by ".WX").
// False when there is no description or no project to import into; true
// otherwise, also when the import was refused for lack of free tracks.
bool ImportMultiTrackDescription(const char* path, int newProject);

// The first track of the surround block: track count - 6, limited to 0..5;
// -1 for a null project.
int32_t GetFirstSurroundTrack(const ProjektInfo* pi);
// The last track of the surround block (the subwoofer's): first + 5; -1 for
// a null project.
int32_t GetSurroundTrackEnd(const ProjektInfo* pi);
// True when all six tracks of the surround block are free, after moving the
// material that lies in the block down when the tracks below it are free.
// False for a null project or one with too few tracks. The object
// selection is cleared when material was moved.
bool MakeRoomForSurroundTracks(ProjektInfo* pi);
// The same for the first blockTracks tracks of the block (5 when no channel
// goes onto the subwoofer's track, else 6): material lying in them moves
// down by first + blockTracks - (its first track) when that many tracks at
// the end of the project are free. A project needs at least six tracks.
bool MakeRoomForSurroundTracks(ProjektInfo* pi, int32_t blockTracks);

// The profile text of at most kProfileTextMax characters, with each "\n"
// escape turned into CR LF.
std::string ReadProfileText(const char* section, const char* key, const char* def,
                            const char* file);
// The profile text read as a plain decimal number: optional sign, digits up
// to the first other character, 0 when there are none.
int32_t ReadDescriptionInt(const char* section, const char* key, const char* def, const char* file);
// position * multiplier / divisor in 64-bit arithmetic (saturating); 0 for
// a divisor of 0.
int64_t ScalePosition64(int64_t position, int32_t divisor, int32_t multiplier);

// A CHAPTER marker at the position snapped to the nearest grid point of the
// active view. With takeFirstObjectId its chapter id is that of the first
// object of the first track (the smallest free id when there is none),
// otherwise the smallest free id. Records an undo step, marks the project
// changed and redraws its markers. Null for a null project, a position
// outside 0..INT_MAX or when no entry could be made.
MarkerListEntry* CreateChapterMarker(ProjektInfo* pi, int64_t position, bool takeFirstObjectId,
                                     bool check);
