#pragma once
// Setting an object's length in an arrangement: what loading a picture with
// a voice memo, album slides, the transition commands and generated titles
// do to the objects they made.

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;

// The object's end moves to start + length (as far as its media allows) and
// what follows on its track moves with it; END follows when it stood at the
// end of the last object. False without object or project, for a length <=
// 0, a video object without force, or a content end past INT_MAX - 1; true
// without a change when the object has the length already. With redraw the
// storyboard views fit the project and the arrangement is redrawn.
// Broadcasts object event 3.
bool SetObjectLength(ProjektInfo* pi, PlayListEntry* ple, int32_t length, int redraw, int force);
