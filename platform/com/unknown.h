// The reference-counted interface every object of the program's interface
// families derives from: QueryInterface by interface identifier, AddRef and
// Release. Interfaces are pure virtual classes; an object deletes itself when
// its last reference is released, so an interface pointer is never deleted.
#pragma once

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/base/wintypes.h"

// {00000000-0000-0000-C000-000000000046}
inline constexpr IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IUnknown {
    // Hands out the interface `iid` with one more reference in *out, or nulls
    // *out and answers E_NOINTERFACE (E_POINTER for a null `out`).
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    // Both answer the new count, meant for diagnostics only.
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// True when both are the same identifier (the interface queries compare this way).
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }
