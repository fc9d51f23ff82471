/*
 * Copies a speaker set-up into a record that the caller must already have stamped with the
 * expected version; otherwise the record stays untouched.
 */
#include "engine/audio/chains/surround_setup.h"

#include <cstring>

#include "engine/audio/trace/audio_trace.h"

bool CopySurroundSetup(const AfxSpeakerEntry* speakers, AfxSurroundInfo* record) {
    if (speakers == nullptr || record == nullptr || record->version != kSurroundInfoVersion) {
        AudioTrace("CopySurroundSetup: no set-up or a record of another version\n");
        return false;
    }
    record->headerA = 5;
    record->headerB = 1;
    for (int32_t i = 0; i < kSurroundSpeakers; ++i) {
        // Leaves the last byte for the terminator, so a name filling the whole field is cut but
        // still ends properly.
        std::memcpy(record->names[i], speakers[i].name, kSurroundNameBytes - 1);
        record->names[i][kSurroundNameBytes - 1] = '\0';
        record->values[i] = speakers[i].value;
        record->channelTable[i] = speakers[i].code;
    }
    return true;
}
