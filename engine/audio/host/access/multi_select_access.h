#pragma once
// Linked editing for DSP plug-ins (host directory slot 11): a change of one
// effect passes on to the effect of the same type in every selected audio
// object of the mixer's project, through the propagation services of the
// effects. Answers: 1 passed on in full, 0 some object took it otherwise,
// -1 nothing passed on.

#include <cstdint>

class IAudioEffect;

class IMultiSelectAccess {
public:
    virtual ~IMultiSelectAccess() = default;
    // 1 at once for no capabilities.
    virtual int32_t PropagateCapabilities(IAudioEffect* effect, uint32_t capabilities, int32_t value) = 0;
    virtual int32_t PropagateParameter(IAudioEffect* effect, int32_t parameter, float oldValue, float newValue,
                                       int32_t mode) = 0;
    // 1 at once for a value of 0.
    virtual int32_t PropagateSwitches(IAudioEffect* effect, uint32_t switches, uint32_t value) = 0;
    // Copies of parameter buffers and resets are not passed on by this
    // program's linked editing: -1.
    virtual int32_t PropagateParameterBuffer(IAudioEffect* effect, int32_t bufferId) = 0;
    virtual int32_t PropagateResetOf(IAudioEffect* effect) = 0;
    virtual int32_t Reserved6() = 0;
};

class CMultiSelectAccess final : public IMultiSelectAccess {
public:
    int32_t PropagateCapabilities(IAudioEffect* effect, uint32_t capabilities, int32_t value) override;
    int32_t PropagateParameter(IAudioEffect* effect, int32_t parameter, float oldValue, float newValue,
                               int32_t mode) override;
    int32_t PropagateSwitches(IAudioEffect* effect, uint32_t switches, uint32_t value) override;
    int32_t PropagateParameterBuffer(IAudioEffect* effect, int32_t bufferId) override;
    int32_t PropagateResetOf(IAudioEffect* effect) override;
    int32_t Reserved6() override { return 0; }
};
