#pragma once
// The parameter access of an effect plug-in instance: reading and writing
// one named parameter inside a bracket of begin, transfer and end calls.
// The colour-correction plug-in answers it; hosts query it from the effect
// instance.

#include <cstdint>

#include "platform/com/unknown.h"

// {AF2FAF37-21DF-455D-BE5F-BDA8EDE83D83}
inline constexpr IID IID_IQZParameterAccess = {
    0xAF2FAF37, 0x21DF, 0x455D, {0xBE, 0x5F, 0xBD, 0xA8, 0xED, 0xE8, 0x3D, 0x83}};
// The access kind of single parameter values:
// {64F855A6-BEAF-4EC6-8431-54062F4F15AA}
inline constexpr GUID kParameterValueAccess = {
    0x64F855A6, 0xBEAF, 0x4EC6, {0x84, 0x31, 0x54, 0x06, 0x2F, 0x4F, 0x15, 0xAA}};

// QZValueDescriptor::type
inline constexpr uint32_t kParameterTypeInt32 = 4;
inline constexpr uint32_t kParameterTypeDouble = 6;
// QZValueDescriptor::code of the on/off switch of the whole plug-in.
inline constexpr uint32_t kParameterCodeOnOff = 33;

// TransferValue modes.
inline constexpr uint32_t kParameterWrite = 1;
inline constexpr uint32_t kParameterRead = 2;

struct QZValueDescriptor {
    uint32_t size;        // sizeof(QZValueDescriptor) as the caller knows it
    uint32_t bufferSize;  // bytes at `value`
    uint32_t type;
    uint32_t code;
    uint32_t reserved;
    void* value;
};

struct IQZParameterAccess : IUnknown {
    // Slot 3: opens an access bracket.
    virtual HRESULT BeginAccess(REFGUID access, uint32_t reserved1, const uint8_t* groupKey, uint32_t reserved2,
                                uint32_t reserved3) = 0;
    // Slot 4: closes it.
    virtual HRESULT EndAccess(REFGUID access, uint32_t reserved) = 0;
    // Slots 5 and 6 are not used by the hosts.
    virtual HRESULT ReservedSlot5() = 0;
    virtual HRESULT ReservedSlot6() = 0;
    // Slot 7: reads or writes the parameter named by `paramKey` (16 bytes).
    virtual HRESULT TransferValue(REFGUID access, const uint8_t* groupKey, const uint8_t* paramKey, uint32_t mode,
                                  uint32_t reserved, QZValueDescriptor* value) = 0;

protected:
    ~IQZParameterAccess() = default;
};
