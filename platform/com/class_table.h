// The program's in-process class table: class identifiers of the program's own
// classes and of test fakes mapped to their factories. There is no system-wide
// registry; a class that nobody registered cannot be created.
#pragma once

#include "platform/com/class_factory.h"

// Where an object may run; only in-process objects exist here, so the value is
// accepted and otherwise ignored.
inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
inline constexpr DWORD CLSCTX_ALL = 0x17;

namespace plat {

// Registers `factory` (the table keeps its own reference) or a factory over
// `create` under `clsid`. False when `clsid` is taken or nothing is given.
bool RegisterComClass(REFCLSID clsid, IClassFactory* factory);
bool RegisterComClass(REFCLSID clsid, ComCreateFn create);
// Removes the class; false when it was not registered.
bool RevokeComClass(REFCLSID clsid);
// The registered factory's interface `iid`; REGDB_E_CLASSNOTREG for an
// unknown class. *out is nulled on failure.
HRESULT GetComClassObject(REFCLSID clsid, REFIID iid, void** out);

}  // namespace plat

// Class objects and new objects from the class table.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsctx, void* reserved, REFIID iid, void** out);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsctx, REFIID iid, void** out);
