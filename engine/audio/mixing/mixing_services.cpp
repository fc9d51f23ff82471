/*
 * Passes each member to its seam's setter as it is, so a null member also replaces what was
 * installed before.
 */
#include "engine/audio/mixing/mixing_services.h"

#include "engine/audio/mixing/object_mixing.h"
#include "engine/audio/mixing/object_reading.h"
#include "engine/audio/mixing/record_decision.h"

void InstallMixingServices(const MixingServices& services) {
    SetRecordDecisionUi(services.recordDecisionUi);
    SetObjectEffectSeam(services.objectEffectSeam);
    SetTempoPitchSeam(services.tempoPitchSeam);
}
