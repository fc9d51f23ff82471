// Operations of the effect base whose parts are not built yet: the marker
// copy. It answers that nothing was done (-1) and changes nothing.
#include "engine/audio/effect/audio_effect.h"

int32_t CAudioEffect::CopyMarkers(TAEMarker*, int32_t) { return -1; }

void CAudioEffect::GetDrawRange(int32_t* first, int32_t* second) {
    if (first != nullptr) *first = static_cast<int32_t>(0x80000000u);
    if (second != nullptr) *second = static_cast<int32_t>(0x80000000u);
}

