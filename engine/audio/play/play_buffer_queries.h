#pragma once
// How long the play buffers are now, as the audio plug-in host sizes its
// filter graph by them: the frames of one output buffer of the play unit
// opened last ("StudioBuffer" until one opens), and its bytes for two
// interleaved channels in the mixer's sample format (8 bytes a frame while
// it mixes in 32-bit float, else 4). Plain reads of current values, from
// any thread; nothing is kept from an earlier call.

#include <cstdint>

int32_t GetCurrentPlayBufferFrames();
int32_t GetCurrentPlayBufferBytes();

// The play unit, when it opens with buffers of this many frames.
void NoteOpenedPlayBufferFrames(int32_t frames);
// Back to "no unit opened yet" (tests).
void ForgetOpenedPlayBufferFrames();
