#pragma once
// The chapter marker of a piece of music: at the music object's start, with
// its album, artist and title, so that a disc's chapter shows them.

struct MarkerListEntry;
struct PlayListEntry;
struct ProjektInfo;

// Creates the CHAPTER entry at the object's start, or updates the one that
// stands there, with the object's music texts (unset texts clear the
// entry's). The chapter id is the object's, else a free one. Marks the
// project changed. Null for a null argument, a start below 0 or when no
// entry could be made.
MarkerListEntry* SetMusicChapterMarker(ProjektInfo* pi, PlayListEntry* music);
