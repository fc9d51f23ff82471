#pragma once
// The audio engine's playback state as the model asks for it. The engine is
// not part of the model: until it installs itself nothing is ever playing,
// and the calls that stop or update a playback have nothing to do.

#include <cstdint>

struct ProjektInfo;

// The virtual project being played, or null.
ProjektInfo* GetPlayingProject();
// True while arrangement playback runs (flags bit 0: also while a preview
// plays) and pi is null or the project being played.
bool IsPlaying(ProjektInfo* pi, uint32_t flags);
// Stops arrangement playback if it runs.
void StopPlayback(uint32_t options);
// Ends a running playback at once.
void AbortPlayback();
// The sample position at which the running playback started; -1 when none.
int32_t GetPlayStartPosition(ProjektInfo* pi);
// Makes a running playback of the project pick up a change.
void MarkPlayingProjectChanged(ProjektInfo* pi, int32_t from, int32_t to);
