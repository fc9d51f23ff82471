#pragma once
// What a project plays: the play range by the project's play mode, the jump
// into it, and the fill of one output buffer. A wave project is copied from
// its channel samples forwards or backwards, looped or once; an arrangement
// goes to the arrangement mixer (MixArrangementIntoPlayBuffer), a seam that
// fails until the mixer is installed.

#include <cstdint>

struct ProjektInfo;
struct PlayUnit;

// Pre-listen length (frames) and around-cursor time (frames) of some modes.
void SetPreListenFrames(int64_t frames);
void SetAroundCursorFrames(int64_t frames);

// The range the mode plays; a, b the marked range, the project's length.
void GetRangeToPlay(ProjektInfo* pi, int64_t a, int64_t b, uint32_t mode, int64_t& start, int64_t& end);

// Sets the play range and jumps into it when the position left it (or a
// restart was asked). 0 when there is nothing to play.
int PrepareMixBuffer(PlayUnit* pu);

// Fills pu_TrackMix with pu_BufferSamples frames and, with `shift`, writes
// them into the output buffer `out` at the unit's format. 0 on failure.
int MixPlayBuffer(PlayUnit* pu, bool shift, uint8_t* out);

// Copies `frames` frames of the project's channel samples from frame
// `position` into `dest` as interleaved 16-bit values of `channels`
// channels. False when a sample cannot be read.
bool CopyChannelData(ProjektInfo* pi, int32_t firstTrack, int32_t lastTrack, int32_t channels, int64_t position,
                     int64_t frames, int16_t* dest);

// The arrangement mixer: fills pu_TrackMix with pu_BufferSamples frames of
// 16-bit interleaved samples. The default fails with a log line.
class IArrangementMixer {
public:
    virtual ~IArrangementMixer() = default;
    virtual bool MixIntoPlayBuffer(PlayUnit* pu);
};
// Null puts the default back.
void SetArrangementMixer(IArrangementMixer* mixer);
bool MixArrangementIntoPlayBuffer(PlayUnit* pu);

// Reverse the order of frames in place (value counts); null or 0 does nothing.
void ReverseFrames16Mono(int16_t* buffer, int64_t values);
void ReverseFrames16Stereo(int16_t* buffer, int64_t values);
void ReverseFrames24Mono(uint8_t* buffer, int64_t values);
void ReverseFrames24Stereo(uint8_t* buffer, int64_t values);
void ReverseFrames32Mono(int32_t* buffer, int64_t values);
void ReverseFrames32Stereo(int32_t* buffer, int64_t values);
// Any channel count (16-bit and 32-bit samples).
void ReverseFrames16(int16_t* buffer, int64_t frames, int32_t channels);
void ReverseFrames32(int32_t* buffer, int64_t frames, int32_t channels);
