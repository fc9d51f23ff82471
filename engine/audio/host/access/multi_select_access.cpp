/*
 * Passes an effect change made by a plug-in on to the linked effects by handing it to the effect
 * propagation services. Those services need the concrete CAudioEffect, so a call converts the
 * interface pointer first and answers 0 when that fails.
 */
#include "engine/audio/host/access/multi_select_access.h"

#include "engine/audio/effect/audio_effect.h"
#include "engine/audio/effect/audio_effect_services.h"

namespace {
// Null comes back both for a null effect and for one that is not a CAudioEffect.
CAudioEffect* AsEffect(IAudioEffect* effect) { return dynamic_cast<CAudioEffect*>(effect); }
}  // namespace

int32_t CMultiSelectAccess::PropagateCapabilities(IAudioEffect* effect, uint32_t capabilities, int32_t value) {
    // Tested before the effect, so even a null effect gets 1 here.
    if (capabilities == 0) return 1;
    CAudioEffect* e = AsEffect(effect);
    return e != nullptr ? PropagateCapabilityChange(e, capabilities, value) : 0;
}

int32_t CMultiSelectAccess::PropagateParameter(IAudioEffect* effect, int32_t parameter, float oldValue,
                                               float newValue, int32_t mode) {
    CAudioEffect* e = AsEffect(effect);
    return e != nullptr ? PropagateParameterChange(e, parameter, oldValue, newValue, false, mode) : 0;
}

int32_t CMultiSelectAccess::PropagateSwitches(IAudioEffect* effect, uint32_t switches, uint32_t value) {
    // The value only decides whether anything is passed on; the service receives the switches
    // alone.
    if (value == 0) return 1;
    CAudioEffect* e = AsEffect(effect);
    return e != nullptr ? PropagateSwitchChange(e, switches) : 0;
}

int32_t CMultiSelectAccess::PropagateParameterBuffer(IAudioEffect* /*effect*/, int32_t /*bufferId*/) { return -1; }

int32_t CMultiSelectAccess::PropagateResetOf(IAudioEffect* /*effect*/) { return -1; }
