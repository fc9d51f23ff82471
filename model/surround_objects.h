#pragma once
// Surround (5.1) soundtracks shown as three audio objects: the marks that tie
// a triple together, finding it, the test the export uses, and the channel
// assignment of a track.

#include <cstdint>

#include "platform/base/hresult.h"

struct ProjektInfo;
struct PlayListEntry;
struct SampleInfo;

// ple_Flags2 marks of the triple's objects.
inline constexpr uint32_t kSurroundFirst = 1u << 28;   // keeps the original soundtrack
inline constexpr uint32_t kSurroundSecond = 1u << 29;
inline constexpr uint32_t kSurroundThird = 1u << 30;
inline constexpr uint32_t kSurroundCollapsed = 1u << 31;  // soundtrack shown as one object
inline constexpr uint32_t kSurroundTripleMarks = kSurroundFirst | kSurroundSecond | kSurroundThird;

// The channel assignment for a speaker mask (Left 2 -> 256, Right 4 -> 512,
// front pair 6 -> 4, Center 8 -> 4096, rear left 16 -> 1024, rear right
// 32 -> 2048, rear pair 48 -> 8, Subwoofer 64 -> 8192, centre and LFE
// 72 -> 2); other masks give 0.
uint32_t SurroundChannelForMask(uint32_t mask);
// False for a null project or track; otherwise the track takes the channel
// assignment of the mask. The track must belong to the project.
bool SetTrackSurroundChannel(ProjektInfo* pi, SampleInfo* track, uint32_t mask);
// 0 when none was assigned.
uint32_t GetTrackSurroundChannel(const SampleInfo* track);

// True when the object carries one of the triple marks.
bool IsSurroundSoundtrackObject(const PlayListEntry* ple);

// Looks in the group of *first (or of the first audio object found when
// *first is null) for exactly one audio object with each triple mark and no
// other audio object without one. The outs are what was found.
bool FindSurroundTriple(ProjektInfo* pi, PlayListEntry** first, PlayListEntry** second, PlayListEntry** third);

// E_POINTER without a project; 1 when some object does not belong to a
// surround triple together with its video, 0 when every object does.
HRESULT HasObjectsOutsideSurroundGroups(ProjektInfo* pi);
