#pragma once
// The class of the pool's test module and what its object answers.

#include <cstdint>

#include "platform/com/unknown.h"

// {6E1B0F4A-5C2D-4B8E-9A7F-3D2C1B0A9E8F}
inline constexpr CLSID CLSID_HostCountingProbe = {
    0x6E1B0F4A, 0x5C2D, 0x4B8E, {0x9A, 0x7F, 0x3D, 0x2C, 0x1B, 0x0A, 0x9E, 0x8F}};
// {7F2C1A5B-6D3E-4C9F-8B0A-4E3D2C1B0A9F}
inline constexpr IID IID_IHostCountingProbe = {
    0x7F2C1A5B, 0x6D3E, 0x4C9F, {0x8B, 0x0A, 0x4E, 0x3D, 0x2C, 0x1B, 0x0A, 0x9F}};

struct IHostCountingProbe : IUnknown {
    virtual HRESULT GetSetHostCalls(int32_t* calls) = 0;
    virtual HRESULT GetHost(IUnknown** host) = 0;

protected:
    ~IHostCountingProbe() = default;
};
