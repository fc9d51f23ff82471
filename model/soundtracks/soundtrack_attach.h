#pragma once
// An audio object becomes the soundtrack of the video objects it
// accompanies: trimmed to them, grouped with them and, for several videos,
// split at each video's start; each video's media project remembers where
// its sound lies (the recording or the soundtrack file and its range).

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;

// pi_Flags bit of a media project whose sound was recorded into a file of its own.
inline constexpr uint32_t kProjektFlagRecordedAudio = 0x20000000;

// With isRecording the path becomes the wave project's recorded audio file
// (and bit 29 of pi_Flags is set); without it the path and the bit are
// cleared. The object's sample range becomes the wave project's recorded
// range, and the project's video description file is written. False for a
// null project or object, or a path too long for the field (nothing changed).
bool LinkWaveProjectToRecording(ProjektInfo* wave, PlayListEntry* ple, const char* path, bool isRecording);

// Attaches the audio object to the `count` video objects (in arrangement
// order): the first video passing the end of the sound is cut there with
// `trim`, and the later ones are deleted; the audio object is cut to the
// videos. One video: both share one group; several: the audio object is
// split at each further video's start and each video-part pair gets its own
// saved group number. *end (may be null) is the end of the result. 0 on
// invalid arguments or an audio object of length 0 (nothing changed), else 1.
int AttachSoundtrackToVideoObjects(ProjektInfo* pi, PlayListEntry** videos, int32_t count, PlayListEntry* audio,
                                   int32_t* end, bool trim);
