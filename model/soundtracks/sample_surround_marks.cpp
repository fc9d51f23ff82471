/*
 * Reads and writes the soundtrack flag word held in the sample record, where a null sample reads
 * as 0 and ignores writes; the surround mark functions change bit 4 and keep the other bits.
 */
#include "model/soundtracks/sample_surround_marks.h"

#include "model/arrangement/sample_info.h"

uint32_t GetSampleSoundtrackFlags(const SampleInfo* si) { return si != nullptr ? si->si_SoundtrackFlags : 0; }

void SetSampleSoundtrackFlags(SampleInfo* si, uint32_t flags) {
    if (si != nullptr) si->si_SoundtrackFlags = flags;
}

bool HasSurroundMark(const SampleInfo* si) { return (GetSampleSoundtrackFlags(si) & kSoundtrackSurround) != 0; }

void SetSurroundMark(SampleInfo* si, bool on) {
    const uint32_t flags = GetSampleSoundtrackFlags(si);
    SetSampleSoundtrackFlags(si, on ? (flags | kSoundtrackSurround) : (flags & ~kSoundtrackSurround));
}
