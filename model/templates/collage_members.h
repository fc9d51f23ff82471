#pragma once
// Working on a collage once it is in an arrangement: aligning the members'
// start and end parts with the collage's transitions, spreading the slot
// members out on a track again, and the small preview of the collage.

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;

// Every member (slot or decoration) that starts (ends) where the collage
// starts (ends) gets the collage's start (end) part length, limited so that
// both parts and one second fit into the member. Only for a collage object
// with a group number. Number of members changed.
int32_t AlignCollageMembers(ProjektInfo* pi, PlayListEntry* collage);

// Dissolves the collage: its decoration members and the collage object go,
// the slot members are laid out one after another on the collage's track
// from the collage's start, in slot order. Only for a collage object with a
// group number; false when nothing was done.
bool DissolveCollage(ProjektInfo* pi, PlayListEntry* collage);

// Draws the frame in the middle of the collage, rendered with only the
// tracks that hold its members, into the window's area (left, top, right,
// bottom). False when it could not be drawn.
bool DrawCollagePreview(void* window, const int32_t area[4], ProjektInfo* pi, PlayListEntry* collage);
