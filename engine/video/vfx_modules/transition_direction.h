#pragma once
// The direction of a transition object (object flag 0x4000: direction 1,
// else 2; flag 0x2000: the direction is fixed), set automatically from the
// visual objects next to it on the tracks above and below.

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;

inline constexpr uint32_t kTransitionDirection1 = 0x4000;
inline constexpr uint32_t kTransitionDirectionFixed = 0x2000;

void SetTransitionDirection(PlayListEntry* ple, int32_t direction);
int32_t GetTransitionDirection(const PlayListEntry* ple);
// Nothing for a fixed direction; a linked part gets 1; otherwise the visual
// object at the transition's start on the track above decides (2 when it
// starts exactly there, else 1), else the one below (1 when it starts
// there, else 2), else 1.
void AutoSetTransitionDirection(PlayListEntry* ple);
// The visual object (video, picture or title) spanning the position on track
// `track` of the project: upward mode walks the track from its first object
// and goes on with the tracks above, downward mode from its last object and
// goes on with the tracks below. Null when there is none.
PlayListEntry* FindVisualObjectAt(ProjektInfo* pi, int32_t track, int32_t position, bool upward);
