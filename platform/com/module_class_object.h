// Objects from the program's own modules: the entry points such a module
// exports, and creation through its "DllGetClassObject".
#pragma once

#include "platform/com/class_factory.h"
#include "platform/module/module.h"

namespace plat {

// The exports of a module that serves objects.
using DllGetClassObjectFn = HRESULT (*)(REFCLSID clsid, REFIID iid, void** out);
using DllCanUnloadNowFn = HRESULT (*)();

// Calls the module's "DllGetClassObject" for (clsid, iid). A module that is
// not loaded or has no such export gives HRESULT_FROM_WIN32 of the module's
// error (ERROR_INVALID_HANDLE, ERROR_PROC_NOT_FOUND); module.ErrorText() says
// more. *out is nulled on failure.
HRESULT GetModuleClassObject(Module& module, REFCLSID clsid, REFIID iid, void** out);

// The class factory of `clsid` in the module makes a new object and hands out
// its interface `iid`.
HRESULT CreateModuleObject(Module& module, REFCLSID clsid, REFIID iid, void** out);

}  // namespace plat
