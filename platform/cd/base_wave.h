#pragma once
// Where copied CD audio goes: a sink of stereo 16-bit 44.1 kHz frames.

#include <cstdint>

#include "platform/base/hresult.h"

class CBaseWave {
public:
    virtual ~CBaseWave() = default;
    // Appends `frames` frames of 4 bytes each.
    virtual HRESULT WriteFrames(uint32_t frames, const void* data) = 0;
};
