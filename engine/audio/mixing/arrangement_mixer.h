#pragma once
// The arrangement mixer: fills one output buffer of a play unit from an
// arrangement. Every buffer is mixed in pieces from the tracks (each track's
// objects, then its channel strip and AUX sends), run through the master
// channel with its meters and converted to the unit's 16-bit mix. The range
// the unit plays wraps inside the buffer: a range shorter than what is left
// of the buffer is mixed once and repeated. Reverse play mixes each stretch
// forward and turns it round. A range played once ends the material.
//
// Runs on the output pump under the playback lock that the play unit holds;
// it allocates nothing (its buffers are fixed) and takes no other lock but
// each effect chain's own lock around its block. The chains run in place: an
// object's on each of its regions, a track's in its channel strip, the
// master's on each mixed piece before the master gains and meters.

#include <cstdint>

struct PlayUnit;
struct ProjektInfo;
struct SampleInfo;

// Frames one mixing pass takes; longer buffers are mixed in pieces.
inline constexpr int32_t kArrangementPieceFrames = 4096;

// Fills pu_TrackMix with pu_BufferSamples frames from pu_Position in
// [pu_LoopStart, pu_LoopEnd) and moves pu_Position on; meterIndex 0..9 (or
// negative for none) names the meter slots. 1 done, 0 failed (no project,
// not an arrangement, an odd channel count or more than
// kMaxArrangementOutputChannels, a buffer too small, or an object that could
// not be read). Above two channels pu_TrackMix holds pu_Channels channels:
// each track plays on its pair (output_routing.h), without the master strip.
// A 16-bit mix for a 16-bit output buffer (pu_MixOut) without a headroom
// shift is made in that buffer instead (pu_MixOutWritten).
int FillArrangementBuffer(PlayUnit* pu, int32_t meterIndex);

// Puts FillArrangementBuffer into the play units' arrangement seam, the
// objects' chains into the object mixer's effect seam and their tempo into
// the object reader's tempo seam.
void InstallArrangementMixer();

// A track is silenced by flag 0x10, or by mute (1) without solo (4); every
// track is silenced without a project.
bool IsTrackSilenced(const ProjektInfo* pi, const SampleInfo* track);

// Whether the track plays on the unit's output `outputNumber`: every track
// does while the project routes all tracks to one output.
bool TrackTakesPart(const ProjektInfo* pi, const SampleInfo* track, int32_t outputNumber);

// The play speed of a speed code: 1 → 0.5, 2 → 0.25, 3 → 0.125, −1 → 2,
// −2 → 4, anything else 1.
double SpeedFactorFromCode(int32_t code);
