// Operations of the effect base whose parts are not built yet: backups,
// settings copies and the marker copy. Each answers that nothing was done
// ("refused or not supported", -1; "not found", -2) and changes nothing.
#include "engine/audio/audio_effect.h"

IAudioEffect* CAudioEffect::BackupInChain(IAudioEffect*) { return nullptr; }
IAudioEffect* CAudioEffect::BackupAt(void*) { return nullptr; }
int32_t CAudioEffect::RestoreAudioEffectBackup(void*) { return -1; }
int32_t CAudioEffect::CopyEffectSettings(IAudioEffect* source) { return source == nullptr ? -3 : -1; }


int32_t CAudioEffect::CopyMarkers(TAEMarker*, int32_t) { return -1; }

void CAudioEffect::GetDrawRange(int32_t* first, int32_t* second) {
    if (first != nullptr) *first = static_cast<int32_t>(0x80000000u);
    if (second != nullptr) *second = static_cast<int32_t>(0x80000000u);
}

