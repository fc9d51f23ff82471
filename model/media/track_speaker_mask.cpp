/*
 * Reads and writes the mask in the track's own field, with no copy kept here.
 */
#include "model/media/track_speaker_mask.h"

#include "model/arrangement/sample_info.h"

void SetTrackSpeakerMask(SampleInfo* si, uint32_t mask) {
    if (si != nullptr) si->si_SpeakerMask = mask;
}

uint32_t GetTrackSpeakerMask(const SampleInfo* si) { return si != nullptr ? si->si_SpeakerMask : 0; }
