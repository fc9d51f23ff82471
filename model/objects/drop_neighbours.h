#pragma once
// The neighbours of a span on a track where something would be dropped: the
// object that ends before the span starts and the one that starts after the
// span ends, each allowed to reach into the span by a tolerance (a few
// pixels' worth of samples, so that a drop placed by hand still counts as
// between them). Linked parts belong to their object and are never
// neighbours themselves. Disabled objects are skipped.

#include <cstdint>

struct PlayListEntry;
struct SampleInfo;

struct DropNeighbours {
    PlayListEntry* before = nullptr;  // the last object ending at or before start + tolerance
    PlayListEntry* after = nullptr;   // the first object starting at or after end - tolerance
    // The one after is the next object of the track behind the one before.
    bool adjacent = false;
};

// Nothing for a null track or an empty span (end < start); tolerance below 0 counts as 0.
DropNeighbours FindDropNeighbours(SampleInfo* track, int32_t start, int32_t end, int32_t tolerance);
