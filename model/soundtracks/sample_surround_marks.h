#pragma once
// The surround marks of a sample info: the audio soundtrack of a video is a
// surround (5.1) soundtrack, or a video's soundtrack is shown as surround
// channels. Both live in the sample's soundtrack flag word (bit 4), never in
// its material flags: the material flags say what the media is, and bit 4
// there is the video bit itself. The word is the sample's si_SoundtrackFlags.

#include <cstdint>

struct SampleInfo;

// Bit of the soundtrack flag word.
inline constexpr uint32_t kSoundtrackSurround = 0x10;

uint32_t GetSampleSoundtrackFlags(const SampleInfo* si);
// Nothing for a null sample.
void SetSampleSoundtrackFlags(SampleInfo* si, uint32_t flags);

bool HasSurroundMark(const SampleInfo* si);
// Sets or clears bit 4 of the soundtrack flag word.
void SetSurroundMark(SampleInfo* si, bool on);
