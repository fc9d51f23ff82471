#pragma once
// The effect that stands in a chain where an effect could not be made.

#include "engine/audio/effect/audio_effect.h"

// The effect that stands where an effect could not be made: off, passes data
// through unchanged.
class CNULLEffect : public CAudioEffect {
public:
    CNULLEffect()
        : CAudioEffect(kSwitchOff, AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON,
                       nullptr) {
        SetEffectType(3, 0);
    }
    const char* GetName() override { return "no effect"; }
    int32_t UserCalc(void*, int32_t, ChannelBufferSet*) override { return 0; }
};
