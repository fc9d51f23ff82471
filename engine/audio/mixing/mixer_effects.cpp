/*
 * Runs the effect chains of a track or of the master in place over one block. The two owner
 * functions fetch the slot array with its count, describe the block as a chain format and hand
 * both to the shared slot loop, whose result tells the caller whether a chain ran.
 */
#include "engine/audio/mixing/mixer_effects.h"

#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/chains/chain_at_mixer.h"
#include "engine/audio/mixing/arrangement_mixer.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"

namespace {
constexpr int32_t kDefaultRate = 48000;
}  // namespace

MixerChainFormat MixerChainFormatFor(const ProjektInfo* pi, MixFormat format, int32_t level) {
    MixerChainFormat f;
    f.formatCode = format == MixFormat::Float ? 7 : 6;
    f.sampleRate = pi != nullptr && pi->pi_Periods > 0 ? pi->pi_Periods : kDefaultRate;
    f.maxFrames = kArrangementPieceFrames;
    f.level = level;
    return f;
}

bool RunChainSlots(IAudioEffect** slots, int32_t count, void* buffer, int32_t frames,
                   const MixerChainFormat& format) {
    bool ran = false;
    // The call stands left of the ||, so a later slot still runs after an earlier one has
    // succeeded; a null array gives false.
    for (int32_t i = 0; slots != nullptr && i < count; ++i)
        ran = RunChainAtMixer(slots[i], buffer, frames, format) > 0 || ran;
    return ran;
}

bool RunTrackChains(ProjektInfo* pi, SampleInfo* track, void* buffer, int32_t frames, MixFormat format) {
    int32_t count = 0;
    IAudioEffect** slots = GetTrackAFXChains(track, &count);
    return RunChainSlots(slots, count, buffer, frames, MixerChainFormatFor(pi, format, 3));
}

bool RunMasterChains(ProjektInfo* pi, void* buffer, int32_t frames, MixFormat format) {
    int32_t count = 0;
    IAudioEffect** slots = GetMasterAFXChains(pi, &count);
    return RunChainSlots(slots, count, buffer, frames, MixerChainFormatFor(pi, format, 0));
}
