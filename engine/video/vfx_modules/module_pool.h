#pragma once
// The module pool of the effect hosts: modules of the program's plug-in
// folders, offered the program's host object and asked for objects through
// "DllGetClassObject". A module loaded here stays loaded until the pool is
// emptied (objects it made may still be alive).

#include <string>

#include "platform/com/unknown.h"
#include "platform/module/module.h"

// The object handed to every module's "QZSetHost" (null until the program
// sets one).
void SetHostCommObject(IUnknown* host);
IUnknown* GetHostCommObject();

// Calls the module's "QZSetHost"(host object, 0): S_OK, or E_FAIL when the
// module has no such export.
HRESULT OfferHostToModule(plat::Module& module);

// Loads the module `path` (a name in the "RegModule" folder, or an absolute
// path lying directly in a plug-in folder), offers it the host object and
// creates the object of `clsid` as interface `iid`. A failure code when any
// step fails; E_ACCESSDENIED for a module outside the plug-in folders.
HRESULT CreateModuleObject(const std::string& path, REFCLSID clsid, REFIID iid, void** out, uint32_t options);

// Unloads every module of the pool (at exit, after all objects are gone).
void EmptyModulePool();
