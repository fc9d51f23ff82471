/*
 * Sets the mixer's two plain records to their starting state, ignoring null and clearing each
 * record before its non-zero fields are set.
 */
#include "model/records/track_mix_state.h"

void InitMixerChannelRecord(MixerChannelRecord* record) {
    if (record == nullptr) return;
    *record = MixerChannelRecord{};
    record->mcr_GainLeft = 1.0f;
    record->mcr_GainRight = 1.0f;
}

void InitTrackMixState(TrackMixState* state, bool stereo) {
    if (state == nullptr) return;
    *state = TrackMixState{};
    state->tms_Flags = kTrackMixPairFlag;
    state->tms_Mode = 2;
    state->tms_Volume = 0x7FFF;
    state->tms_Pan = stereo ? 0 : -0x8000;
}
