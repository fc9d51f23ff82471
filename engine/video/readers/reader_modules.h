#pragma once
// The outside reader modules of the import table: shared objects of the
// program's "RegModule" folder, each serving one reader class through
// DllGetClassObject. Nothing is loaded from anywhere else, and only by the
// names below. A module that is missing, does not load, lacks the entry point
// or does not make its class simply has no row; each such case is logged once
// per load and kept in SkippedReaderModules().

#include <string>
#include <vector>

#include "engine/video/readers/import_module_interfaces.h"

// The folder the modules are loaded from: the program folder's "RegModule"
// unless set (tests set a folder of their own; "" goes back to the default).
void SetReaderModuleFolder(const std::string& folder);
std::string ReaderModuleFolder();

// The factory of a table row of an outside reader module (rows 9, 10, 18, 23,
// 25, 28), null for any other row. These are the rows' factories unless a
// caller sets others (SetReaderModuleFactory).
ReaderModuleFactory OutsideReaderModuleFactory(int row);

// "qzwmsync.dll: <why>" for each module that was asked for and gave nothing
// since the last call of ClearSkippedReaderModules.
std::vector<std::string> SkippedReaderModules();
void ClearSkippedReaderModules();

// The object of `clsid` from module `name` of the reader module folder, asked
// for interface `iid`; null (and logged) when there is none.
IUnknown* CreateReaderModuleObject(const char* name, const CLSID& clsid, const IID& iid);
