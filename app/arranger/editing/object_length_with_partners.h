#pragma once
// Setting an object's length together with what belongs to it: its move
// group (audio partner, overlaid titles and pictures, linked objects, group
// members) changes its ends with it, the transitions at its two ends are
// shortened when it becomes too short for them, and the objects after it on
// its track move by the change. The media edges move symmetrically, so the
// content stays centred as far as the media allows.
// User-interface thread; arrangements only.

#include <cstdint>
#include <vector>

struct PlayListEntry;
struct ProjektInfo;

// Result of ChangeGroupLength when the last object's end would pass the
// arrangement's last position.
inline constexpr int32_t kGroupLengthTooLong = 0;

// The object's move group gets the length. The resulting length, -1 without
// object or when the object is in no arrangement.
int32_t SetObjectLengthWithPartners(PlayListEntry* object, int32_t length);

// The group (lead first) gets the length L. The resulting length; 0 when the
// last object's end would pass 0x7FFFFFFE (nothing changes); -1 for an empty
// group. When the transitions leave no room to shrink, the old length.
int32_t ChangeGroupLength(const std::vector<PlayListEntry*>& group, int32_t length, ProjektInfo* pi);

// Shrinks the lead's start and end transitions proportionally (each snapped)
// until they fit into L; the length they allow (at least L).
int32_t FitTransitionsToLength(const std::vector<PlayListEntry*>& group, int32_t length, ProjektInfo* pi);

// The end delta that applies to a partner when the lead's end moves by d: a
// partner ending at or after the lead's end follows fully; one ending before
// it is only cut where the lead's new end cuts into it.
int32_t PartnerEndDelta(const PlayListEntry* partner, const PlayListEntry* lead, int32_t delta);

// Limits the end delta e by the object's edit limits and splits it over the
// media edges (start-sample delta s, end-sample delta t, e = t - s), half
// each as far as the media allows.
void LimitLengthChange(PlayListEntry* object, int32_t* endDelta, int32_t* startSampleDelta, int32_t* endSampleDelta,
                       ProjektInfo* pi);

// The duration a user sets for a storyboard slot: true when the length goes
// with the partners (the project shows its storyboard and the object lies on
// its first track).
bool LengthGoesWithPartners(ProjektInfo* pi, PlayListEntry* object);
// The user's length for such an object: SetObjectLengthWithPartners, then
// the storyboard views fit the project, the arrangement is redrawn and the
// object's change is broadcast. False when nothing could be set.
bool ApplyLengthWithPartners(ProjektInfo* pi, PlayListEntry* object, int32_t length);
