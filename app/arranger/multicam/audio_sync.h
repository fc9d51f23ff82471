#pragma once
// Lining camera takes up by their sound: the user selects the audio objects
// of a reference track and of a second track and asks for the alignment.
// The comparison of the signals is an outside module's ("Quelrond"); this
// build does not have it, so the request, once it has its two selections,
// tells the user that the feature is not available (nothing is said before
// anyone asks). Also the frame alignment of audio objects that multicam
// mode uses. User-interface thread only.

#include <cstdint>

#include "app/arranger/object_command_services.h"

struct PlayListEntry;
struct ProjektInfo;

// Exactly two tracks hold selected objects, and both hold only sound.
bool HasTwoAudioSelections(ProjektInfo* pi);
// Command 36827: kRefused without the two selections (the command shows
// its message), kNotAvailable (with one message) without the comparison module.
ObjectToolAnswer AlignTakesByAudio(ProjektInfo* pi);
// The object moves so that its start falls on the nearest video frame.
void AlignObjectToFrame(ProjektInfo* pi, PlayListEntry* ple);
