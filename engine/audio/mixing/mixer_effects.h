#pragma once
// The effect chains the arrangement mixer runs in place on its own buffers:
// every chain of a track on the track's buffer (after its filter curves,
// before its EQ) and the master chains on the mixed piece (before the master
// gains, EQ and meters). Each chain is locked around its block; tempo and
// pitch members are not run here. Nothing allocates once the chains play.

#include <cstdint>

#include "engine/audio/mixing/object_reading.h"

class IAudioEffect;
struct MixerChainFormat;
struct ProjektInfo;
struct SampleInfo;

// The start description of a chain at the mixer for a block format, the
// project's rate and the owner level (0 master, 3 track, 4 object).
MixerChainFormat MixerChainFormatFor(const ProjektInfo* pi, MixFormat format, int32_t level);

// Runs the slots in order; true when any chain ran.
bool RunChainSlots(IAudioEffect** slots, int32_t count, void* buffer, int32_t frames,
                   const MixerChainFormat& format);

// The track's chains over its stereo buffer; false when none ran.
bool RunTrackChains(ProjektInfo* pi, SampleInfo* track, void* buffer, int32_t frames, MixFormat format);
// The project's master chains over the piece; false when none ran.
bool RunMasterChains(ProjektInfo* pi, void* buffer, int32_t frames, MixFormat format);
