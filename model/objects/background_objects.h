#pragma once
// Backgrounds of picture and video objects, as the model holds them: a
// colour background is effect 107 of the object (its value 0x00BBGGRR); a
// file background is a background object (ple_Flags4 PLE4_BACKGROUND) in
// the object's group, with the same start and an end within one second
// (pi_Periods samples) of the object's end, on the next track.
// Null arguments answer false or null.

struct PlayListEntry;
struct ProjektInfo;

// The effect that holds a colour background.
inline constexpr int kFxIdBackgroundColour = 107;

bool IsBackgroundObject(const PlayListEntry* ple);
// The first background object of the project with the object's group number
// and start and an end within one second of the object's end.
PlayListEntry* FindBackgroundObject(ProjektInfo* pi, const PlayListEntry* ple);
// The object is a background object and the project holds an object (the
// object itself counts) with its group number and start and an end within
// one second of its end.
bool IsSameObjectPresent(ProjektInfo* pi, const PlayListEntry* ple);
// Effect 107 is on, or the object has a background object.
bool HasBackground(ProjektInfo* pi, const PlayListEntry* ple);
