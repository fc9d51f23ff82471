#pragma once
// The one way the program makes objects of its outside modules (exporter and
// reader modules, the capture engine module, video output modes and the
// effect plug-ins): CreateModuleObject. Through the pool a module is loaded
// once for the whole run, keyed by the path text its caller built, and
// offered the program's host object through its "QZSetHost"; at exit the
// pool tells those modules the host goes away, unloads them and refuses every
// later load.
//
// Modules are code: a module name is looked up only inside the program's own
// module folders ("X.dll" is "X.so" or "libX.so" there; a name with '/' or
// "..", or a file outside the folder, is refused). Only a caller that has
// checked a full path by its own folder rule (the effect host) passes one.

#include <cstdint>
#include <string>

#include "platform/com/unknown.h"
#include "platform/module/module.h"

// Flags of CreateModuleObject.
inline constexpr uint32_t kModuleThroughPool = 0x01;  // loaded once, kept until exit
inline constexpr uint32_t kModuleSetHost = 0x02;      // with the pool: "QZSetHost" when loaded
inline constexpr uint32_t kModuleFullPath = 0x04;     // the name is a full path the caller checked

// The object handed to every module's "QZSetHost" (null until the program
// sets one).
void SetHostCommObject(IUnknown* host);
IUnknown* GetHostCommObject();

// Calls the module's "QZSetHost"(host object, 0): S_OK, or E_FAIL when the
// module has no such export.
HRESULT OfferHostToModule(plat::Module& module);

// Makes the object `clsid` as `iid` from the module `dllName`: in the
// program folder `folderName` when given, else as a full path (flag 0x04),
// else in "RegModule". E_POINTER for a null name or out pointer; E_FAIL for a
// module that is not there or not allowed, or after the pool was shut down;
// else the module's own failure code.
HRESULT CreateModuleObject(const char* dllName, REFCLSID clsid, REFIID iid, void** out, uint32_t flags,
                           const char* folderName);

// The "RegModule" folder (tests set their own; empty: the program's).
void SetRegModuleFolder(const std::string& folder);
std::string RegModuleFolder();

// At exit, after the modules' objects are gone: "QZSetHost"(null) for the
// modules that were offered the host, every module unloaded, and no load
// any more for the rest of the run.
void EmptyModulePool();
// For tests: unloads every module and opens the pool again.
void RestartModulePool();
// How many files the pool has loaded, and how many module paths it looked
// up, since it started (tests).
int ModulePoolLoadCount();
int ModulePoolLookupCount();
